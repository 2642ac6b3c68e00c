import QtQuick
import QtQuick.Layouts
import Lareo

// "← Voltar" at the left and the screen's title centred, as the main heading.
Item {
    id: cabecalho
    property string titulo
    signal voltar()
    Layout.fillWidth: true
    implicitHeight: Math.max(botao.implicitHeight, tituloTela.implicitHeight)

    BotaoVoltar {
        id: botao
        objectName: "voltar"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        onClicked: cabecalho.voltar()
    }
    TituloTela {
        id: tituloTela
        anchors.centerIn: parent
        width: Math.max(0, parent.width - 2 * botao.implicitWidth - 2 * Tema.espacamentoSm)
        text: cabecalho.titulo
    }
}
