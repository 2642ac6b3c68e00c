import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// JanelaNomeTipo: the name of a new category, or a new name for one.
JanelaModal {
    id: janela
    objectName: "janelaNomeTipo"
    required property TiposVM vm
    titulo: vm.tituloNome

    onOpened: campo.forceActiveFocus(Qt.TabFocusReason)

    Connections {
        target: janela.vm
        function onFocarNome() { campo.forceActiveFocus(Qt.TabFocusReason) }
    }

    CabecalhoTela {
        titulo: janela.vm.tituloNome
        enabled: !janela.vm.salvandoNome
        onVoltar: janela.vm.fecharNome()
    }
    Rotulo { text: TextosTipos.nomeLabel; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoSm }
    CampoTexto {
        id: campo
        objectName: "campoNomeTipo"
        rotulo: TextosTipos.nomeLabel
        placeholderText: TextosTipos.nomePlaceholder
        maximumLength: TextosCategorias.limiteNome
        text: janela.vm.nomeTexto
        erro: janela.vm.erroNome
        enabled: !janela.vm.salvandoNome
        Layout.fillWidth: true
        onTextEdited: janela.vm.nomeTexto = text
        onAccepted: janela.vm.salvarNome()
    }
    TextoErroCampo { objectName: "erroNomeTipo"; text: janela.vm.erroNome; Layout.fillWidth: true }
    RowLayout {
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoMd
        BotaoSecundario {
            objectName: "cancelarNomeTipo"
            text: TextosTipos.cancelar
            enabled: !janela.vm.salvandoNome
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: janela.vm.fecharNome()
        }
        BotaoPrincipal {
            objectName: "salvarNomeTipo"
            text: janela.vm.salvandoNome ? TextosTipos.salvando : TextosTipos.salvar
            enabled: !janela.vm.salvandoNome
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: janela.vm.salvarNome()
        }
    }
}
