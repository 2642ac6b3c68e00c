import QtQuick
import QtQuick.Controls
import Lareo

// Section and card title: 1.25rem bold, read as a heading. A Label keeps its
// static-text role whatever it is given, so the role sits on a plain item
// around it.
Item {
    id: titulo
    // Hidden, it leaves the accessibility tree.
    Accessible.ignored: !visible
    property alias text: rotulo.text
    property alias color: rotulo.color
    property alias horizontalAlignment: rotulo.horizontalAlignment
    property alias font: rotulo.font
    property alias wrapMode: rotulo.wrapMode
    implicitWidth: rotulo.implicitWidth
    implicitHeight: rotulo.implicitHeight
    Accessible.role: Accessible.Heading
    Accessible.name: text

    Label {
        id: rotulo
        width: titulo.width
        color: Tema.textoPrincipal
        font.pixelSize: Tema.tamanhoTitulo
        font.weight: Tema.pesoForte
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
