import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// Loading text: at least 120 px high, centred both ways, read out politely as
// a status (on a plain item: a Label keeps its static-text role).
Item {
    id: carregando
    property alias text: rotulo.text
    implicitWidth: rotulo.implicitWidth
    implicitHeight: Math.max(rotulo.implicitHeight, Tema.alturaMinimaCarregando)
    Layout.minimumHeight: Tema.alturaMinimaCarregando
    Accessible.role: Accessible.StatusBar
    Accessible.name: text
    Accessible.ignored: !visible

    Label {
        id: rotulo
        anchors.fill: parent
        text: TextosInicio.carregando
        color: Tema.textoSecundario
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
