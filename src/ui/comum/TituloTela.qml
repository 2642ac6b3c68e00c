import QtQuick
import QtQuick.Controls
import Lareo

// A screen's main heading, centred.
TituloSecao {
    horizontalAlignment: Text.AlignHCenter
}
