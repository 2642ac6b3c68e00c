import QtQuick
import QtQuick.Controls
import Lareo

// Section and card title: 1.25rem bold.
Label {
    color: Tema.textoPrincipal
    font.pixelSize: Tema.tamanhoTitulo
    font.weight: Tema.pesoForte
    wrapMode: Text.Wrap
    Accessible.name: text
}
