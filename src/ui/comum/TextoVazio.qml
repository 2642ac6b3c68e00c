import QtQuick
import QtQuick.Controls
import Lareo

// Empty-state text: centred, secondary colour, 32 px padding.
Label {
    // Hidden, it leaves the accessibility tree.
    Accessible.ignored: !visible
    color: Tema.textoSecundario
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    padding: Tema.espacamentoXl
}
