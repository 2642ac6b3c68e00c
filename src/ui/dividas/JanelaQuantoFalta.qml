import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// "Quanto falta pagar agora?": the amount left stated again; zero pays it off.
JanelaModal {
    id: janela
    objectName: "janelaQuantoFalta"
    required property QuantoFaltaVM form
    signal fechar()
    titulo: TextosDividas.atualizarTitulo

    onOpened: campo.forceActiveFocus(Qt.TabFocusReason)

    Connections {
        target: janela.form
        function onFocar() { campo.forceActiveFocus(Qt.TabFocusReason) }
    }

    CabecalhoTela {
        titulo: TextosDividas.atualizarTitulo
        enabled: !janela.form.salvando
        onVoltar: janela.fechar()
    }
    Label {
        text: TextosDividas.atualizarTexto
        color: Tema.textoPrincipal
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoSm
    }
    Rotulo { text: TextosDividas.atualizarLabel; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoSm }
    CampoTexto {
        id: campo
        objectName: "campoAtualizar"
        rotulo: TextosDividas.atualizarLabel
        prefixo: TextosRegistrar.prefixoMoeda
        placeholderText: TextosDividas.atualizarPlaceholder
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        text: janela.form.valor
        erro: janela.form.erroValor
        enabled: !janela.form.salvando
        Layout.fillWidth: true
        onTextEdited: janela.form.valor = text
        onAccepted: janela.form.salvar()
    }
    TextoErroCampo { objectName: "erroAtualizar"; text: janela.form.erroValor; Layout.fillWidth: true }
    CaixaErro {
        objectName: "erroGeralAtualizar"
        visible: janela.form.erroGeral.length > 0
        texto: janela.form.erroGeral
        Layout.fillWidth: true
    }
    RowLayout {
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoMd
        BotaoSecundario {
            objectName: "cancelarAtualizar"
            text: TextosDividas.cancelar
            enabled: !janela.form.salvando
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: janela.fechar()
        }
        BotaoPrincipal {
            objectName: "salvarAtualizar"
            text: janela.form.salvando ? TextosDividas.salvando : TextosDividas.salvar
            enabled: !janela.form.salvando
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: janela.form.salvar()
        }
    }
}
