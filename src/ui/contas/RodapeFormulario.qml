import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The foot of the bill forms, fixed at the bottom of the window:
// "Cancelar" (secondary) and "Salvar" (primary).
Rectangle {
    id: rodape
    property bool ocupado: false
    signal cancelar()
    signal salvar()
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    implicitHeight: botoes.implicitHeight + 2 * Tema.espacamentoMd
    color: Tema.fundoCartao

    Rectangle {
        width: parent.width
        height: 1
        color: Tema.borda
        Accessible.ignored: true
    }
    RowLayout {
        id: botoes
        width: Math.min(Tema.larguraMaxima, parent.width) - 2 * Tema.espacamentoMd
        x: (parent.width - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        spacing: Tema.espacamentoSm
        BotaoSecundario {
            objectName: "cancelar"
            text: TextosComum.cancelar
            enabled: !rodape.ocupado
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: rodape.cancelar()
        }
        BotaoPrincipal {
            objectName: "salvar"
            text: TextosComum.salvar
            enabled: !rodape.ocupado
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: rodape.salvar()
        }
    }
}
