import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// Loading text: at least 120 px high, centred both ways, read out politely.
Label {
    text: TextosInicio.carregando
    color: Tema.textoSecundario
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.Wrap
    Layout.minimumHeight: Tema.alturaMinimaCarregando
    Accessible.role: Accessible.StatusBar
    Accessible.name: text
}
