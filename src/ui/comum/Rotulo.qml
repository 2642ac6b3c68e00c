import QtQuick
import QtQuick.Controls
import Lareo

// Field label: bold, 1rem, main text colour.
Label {
    // Hidden, it leaves the accessibility tree.
    Accessible.ignored: !visible
    color: Tema.textoPrincipal
    font.pixelSize: Tema.rem
    font.weight: Tema.pesoForte
    wrapMode: Text.Wrap
}
