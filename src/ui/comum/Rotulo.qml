import QtQuick
import QtQuick.Controls
import Lareo

// Field label: bold, 1rem, main text colour.
Label {
    color: Tema.textoPrincipal
    font.pixelSize: Tema.rem
    font.weight: Tema.pesoForte
    wrapMode: Text.Wrap
}
