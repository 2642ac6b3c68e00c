import QtQuick
import QtQuick.Controls
import Lareo

// The error text shown under a field, announced as an alert; hidden (and out
// of the accessibility tree) when empty. The alert role sits on a plain item:
// a Label keeps its static-text role.
Item {
    id: erro
    property alias text: rotulo.text
    visible: text.length > 0
    implicitWidth: rotulo.implicitWidth
    implicitHeight: rotulo.implicitHeight
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
    Accessible.ignored: !visible

    Label {
        id: rotulo
        width: erro.width
        color: Tema.erroTexto
        font.pixelSize: Tema.rem
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
