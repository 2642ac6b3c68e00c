import QtQuick
import QtQuick.Controls
import Lareo

// Help text: secondary colour, 0.9rem.
Label {
    // Hidden, it leaves the accessibility tree.
    Accessible.ignored: !visible
    color: Tema.textoSecundario
    font.pixelSize: Tema.tamanhoAjuda
    wrapMode: Text.Wrap
}
