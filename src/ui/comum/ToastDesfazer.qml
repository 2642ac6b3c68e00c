import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The window's message after a delete or a new entry, with "Desfazer" while
// the change can be taken back. Read out politely as a status; the button is
// reached with Tab, and Ctrl+Z does the same (see Main.qml). Its time stands
// still while the button has the focus or the pointer is over the message.
Rectangle {
    id: toast
    visible: ControleDesfazer.mensagem.length > 0
    z: 200
    implicitWidth: linha.implicitWidth + 2 * Tema.espacamentoMd
    implicitHeight: linha.implicitHeight + 2 * Tema.espacamentoSm
    radius: Tema.raioBotao
    color: Tema.toastFundo
    Accessible.role: Accessible.StatusBar
    Accessible.name: ControleDesfazer.mensagem
    Accessible.ignored: !visible

    HoverHandler { id: ponteiro }
    Binding {
        target: ControleDesfazer
        property: "segurando"
        value: toast.visible && (botao.activeFocus || ponteiro.hovered)
    }

    RowLayout {
        id: linha
        anchors.fill: parent
        anchors.leftMargin: Tema.espacamentoMd
        anchors.rightMargin: Tema.espacamentoMd
        anchors.topMargin: Tema.espacamentoSm
        anchors.bottomMargin: Tema.espacamentoSm
        spacing: Tema.espacamentoMd
        Label {
            objectName: "mensagemDesfazer"
            text: ControleDesfazer.mensagem
            color: Tema.toastTexto
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.ignored: true
        }
        Botao {
            id: botao
            objectName: "botaoDesfazer"
            visible: ControleDesfazer.podeDesfazer || ControleDesfazer.desfazendo
            enabled: ControleDesfazer.podeDesfazer
            text: TextosDesfazer.desfazer
            nomeAcessivel: TextosDesfazer.nomeDesfazer
            corFundo: Tema.toastFundo
            corTexto: Tema.toastTexto
            corBorda: Tema.toastTexto
            espessuraBorda: 1
            ToolTip.visible: hovered || visualFocus
            ToolTip.text: TextosDesfazer.nomeDesfazer
            onClicked: ControleDesfazer.desfazer()
        }
    }
}
