import QtQuick
import QtQuick.Controls
import Lareo

// A screen's main heading, centred. Where the focus goes when the control
// that had it is gone and nothing closer is left (GuardaFoco).
TituloSecao {
    readonly property bool tituloDaTela: true
    horizontalAlignment: Text.AlignHCenter
}
