import QtQuick
import QtQuick.Controls
import Lareo

// The error text shown under a field; hidden when empty.
Label {
    visible: text.length > 0
    color: Tema.erroTexto
    font.pixelSize: Tema.rem
    wrapMode: Text.Wrap
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
}
