import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// "Editar dívida": the name and, when the debt has one, the instalment and its
// due day. How much is left stays as it was.
JanelaModal {
    id: janela
    objectName: "janelaEditarDivida"
    required property EditarDividaVM form
    signal fechar()
    titulo: TextosDividas.editarTitulo

    onOpened: campoNome.forceActiveFocus(Qt.TabFocusReason)

    Connections {
        target: janela.form
        function onFocar(campo) { campoNome.forceActiveFocus(Qt.TabFocusReason) }
    }

    CabecalhoTela {
        titulo: TextosDividas.editarTitulo
        enabled: !janela.form.salvando
        onVoltar: janela.fechar()
    }
    Label {
        text: TextosDividas.editarTexto
        color: Tema.textoPrincipal
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoSm
    }
    Rotulo { text: TextosDividas.nomeLabel; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoSm }
    CampoTexto {
        id: campoNome
        objectName: "campoEditarNome"
        rotulo: TextosDividas.nomeLabel
        placeholderText: TextosDividas.nomePlaceholder
        text: janela.form.nome
        erro: janela.form.erroNome
        enabled: !janela.form.salvando && janela.form.pronto
        Layout.fillWidth: true
        onTextEdited: janela.form.nome = text
        onAccepted: janela.form.salvar()
    }
    TextoErroCampo { objectName: "erroEditarNome"; text: janela.form.erroNome; Layout.fillWidth: true }

    Rotulo {
        visible: janela.form.temParcela
        text: TextosDividas.parcelaLabel
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoSm
    }
    CampoTexto {
        objectName: "campoEditarParcela"
        visible: janela.form.temParcela
        rotulo: TextosDividas.parcelaLabel
        prefixo: TextosRegistrar.prefixoMoeda
        placeholderText: TextosDividas.parcelaPlaceholder
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        text: janela.form.parcela
        erro: janela.form.erroParcela
        enabled: !janela.form.salvando
        Layout.fillWidth: true
        onTextEdited: janela.form.parcela = text
        onAccepted: janela.form.salvar()
    }
    TextoErroCampo { objectName: "erroEditarParcela"; text: janela.form.erroParcela; Layout.fillWidth: true }

    Rotulo {
        visible: janela.form.temParcela
        text: TextosDividas.diaLabel
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoSm
    }
    CampoTexto {
        objectName: "campoEditarDia"
        visible: janela.form.temParcela
        rotulo: TextosDividas.diaLabel
        placeholderText: TextosDividas.diaPlaceholder
        inputMethodHints: Qt.ImhDigitsOnly
        maximumLength: 2
        text: janela.form.dia
        erro: janela.form.erroDia
        enabled: !janela.form.salvando
        Layout.fillWidth: true
        onTextEdited: janela.form.dia = text
        onAccepted: janela.form.salvar()
    }
    TextoErroCampo { objectName: "erroEditarDia"; text: janela.form.erroDia; Layout.fillWidth: true }

    CaixaErro {
        objectName: "erroGeralEditar"
        visible: janela.form.erroGeral.length > 0
        texto: janela.form.erroGeral
        Layout.fillWidth: true
    }
    RowLayout {
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoMd
        BotaoSecundario {
            objectName: "cancelarEditar"
            text: TextosDividas.cancelar
            enabled: !janela.form.salvando
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: janela.fechar()
        }
        BotaoPrincipal {
            objectName: "salvarEditar"
            text: janela.form.salvando ? TextosDividas.salvando : TextosDividas.salvar
            enabled: !janela.form.salvando && janela.form.pronto
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: janela.form.salvar()
        }
    }
}
