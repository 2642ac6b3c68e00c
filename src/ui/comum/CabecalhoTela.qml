import QtQuick
import QtQuick.Layouts
import Lareo

// "← Voltar" at the left and the screen's title centred, as the main heading:
// beside the button, or below it with the whole width (`tituloAbaixo`).
Item {
    id: cabecalho
    property string titulo
    property bool tituloAbaixo: false
    signal voltar()
    Layout.fillWidth: true
    implicitHeight: tituloAbaixo ? botao.implicitHeight + Tema.espacamentoSm + tituloTela.implicitHeight
                                 : Math.max(botao.implicitHeight, tituloTela.implicitHeight)

    BotaoVoltar {
        id: botao
        objectName: "voltar"
        anchors.left: parent.left
        y: cabecalho.tituloAbaixo ? 0 : (cabecalho.height - height) / 2
        onClicked: cabecalho.voltar()
    }
    TituloTela {
        id: tituloTela
        x: (cabecalho.width - width) / 2
        y: cabecalho.tituloAbaixo ? botao.height + Tema.espacamentoSm : (cabecalho.height - height) / 2
        width: cabecalho.tituloAbaixo ? cabecalho.width
                                      : Math.max(0, cabecalho.width - 2 * botao.implicitWidth - 2 * Tema.espacamentoSm)
        text: cabecalho.titulo
    }
}
