import QtQuick
import QtQuick.Layouts
import Lareo

// Card: card background, radius 16, 24 px padding, 1 px border; children are
// laid out in a column. A thin band under it stands in for the shadow.
Item {
    id: cartao
    default property alias conteudo: coluna.data
    property alias espacamento: coluna.spacing
    property color corFundo: Tema.fundoCartao
    property color corBorda: Tema.borda
    property int preenchimento: Tema.espacamentoLg
    implicitHeight: coluna.implicitHeight + 2 * preenchimento
    implicitWidth: coluna.implicitWidth + 2 * preenchimento

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 1
        anchors.bottomMargin: -1
        radius: Tema.raioCartao
        color: Tema.sombraCartao
        Accessible.ignored: true
    }
    Rectangle {
        anchors.fill: parent
        radius: Tema.raioCartao
        color: cartao.corFundo
        border.color: cartao.corBorda
        border.width: 1
        Accessible.ignored: true
    }
    ColumnLayout {
        id: coluna
        anchors.fill: parent
        anchors.margins: cartao.preenchimento
        spacing: Tema.espacamentoMd
    }
}
