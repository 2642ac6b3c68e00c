import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// A restore is scheduled: until the restart, anything recorded ends up only in
// the safety copy. Restart now, or cancel the swap (the same actions as the
// settings screen's restore card, through its view-model). The card exists
// only while the swap waits, so nothing of it stays in the accessibility tree.
Loader {
    id: carregador
    property PainelRecuperacaoVM vm: null
    property bool permitido: true
    active: vm !== null && vm.trocaEsperando && permitido
    visible: active

    sourceComponent: Cartao {
        objectName: "cartaoTrocaEsperando"
        espacamento: Tema.espacamentoSm
        corFundo: Tema.destaqueSuave
        Accessible.role: Accessible.Grouping
        Accessible.name: TextosInicio.trocaEsperandoTitulo

        TituloSecao {
            text: TextosInicio.trocaEsperandoTitulo
            Layout.fillWidth: true
        }
        Label {
            text: TextosInicio.trocaEsperandoTexto
            color: Tema.textoPrincipal
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        TextoErroCampo {
            objectName: "erroTrocaEsperando"
            text: carregador.vm.erro
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: Tema.espacamentoSm
            Layout.fillWidth: true
            Layout.topMargin: Tema.espacamentoSm
            BotaoSecundario {
                objectName: "cancelarTrocaInicio"
                text: TextosAjustes.recuperarCancelarTroca
                enabled: !carregador.vm.processando
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: carregador.vm.cancelarTroca()
            }
            BotaoPrincipal {
                objectName: "reiniciarInicio"
                text: carregador.vm.fase === "erroReiniciar" ? TextosAjustes.recuperarTentarDeNovo
                                                             : TextosAjustes.recuperarReiniciar
                enabled: !carregador.vm.processando
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: carregador.vm.reiniciar()
            }
        }
    }
}
