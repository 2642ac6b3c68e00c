import QtQuick
import QtQuick.Controls
import Lareo

// A screen's main heading, centred.
Label {
    color: Tema.textoPrincipal
    font.pixelSize: Tema.tamanhoTitulo
    font.weight: Tema.pesoForte
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    Accessible.name: text
}
