pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The restore card: its phases (start, checking, confirmation, scheduled,
// failed restart), one action at a time, the passing message in the start phase.
// On the start's error screen (`naTelaDeErro`) it leads with the way back to
// the safety copy and takes the keyboard focus once it knows what it offers.
Cartao {
    id: painel
    objectName: "painelRecuperacao"
    espacamento: Tema.espacamentoSm
    Accessible.role: Accessible.Grouping
    Accessible.name: titulo.text
    // Between two questions the focus waits on the title (GuardaFoco).
    readonly property Item tituloDoGrupo: titulo

    property alias naTelaDeErro: vm.naTelaDeErro
    readonly property string fase: vm.fase
    readonly property bool inicial: fase === "inicial" || fase === "conferindo"
    readonly property bool agendada: fase === "agendada" || fase === "erroReiniciar"
    // Only the way back to the safety copy is offered.
    readonly property bool soDesfazer: vm.temCopiaSeguranca && !vm.oferecerRecuperar

    PainelRecuperacaoVM {
        id: vm
        Component.onCompleted: abrir()
        onMudou: if (painel.naTelaDeErro && carregado && !painel.focado) Qt.callLater(painel.focarPrimeiro)
    }

    property bool focado: false
    function focarPrimeiro() {
        if (focado) return
        const botoes = [desfazerTroca, recuperarCopia, reiniciarAgora]
        for (let i = 0; i < botoes.length; ++i) {
            if (botoes[i].visible && botoes[i].enabled) {
                botoes[i].forceActiveFocus(Qt.TabFocusReason)
                focado = true
                return
            }
        }
    }

    // When the panel moves to a new question, the keyboard focus (if it was in
    // the panel, or lost with a button that went away) moves to its first answer,
    // whose description carries the question for a screen reader.
    onFaseChanged: Qt.callLater(focarFase)
    function focarFase() {
        const janela = painel.Window.window
        const atual = janela ? janela.activeFocusItem : null
        let dentro = !atual || !atual.visible
        for (let p = atual; p && !dentro; p = p.parent)
            if (p === painel) dentro = true
        if (!dentro) return
        const alvos = fase === "confirmacao" ? [naoTrocar]
                    : agendada ? [reiniciarAgora]
                    : fase === "inicial" ? [desfazerTroca, recuperarCopia] : []
        for (let i = 0; i < alvos.length; ++i) {
            if (alvos[i].visible && alvos[i].enabled) {
                alvos[i].forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    TituloSecao {
        id: titulo
        objectName: "tituloRecuperar"
        readonly property bool pousoDoFoco: true
        text: painel.inicial ? (painel.soDesfazer ? TextosAjustes.recuperarDesfazerTitulo
                                                  : TextosAjustes.recuperarTitulo)
              : painel.fase === "confirmacao" ? TextosAjustes.recuperarConfirmarTitulo
              : TextosAjustes.recuperarAgendadaTitulo
        Layout.fillWidth: true
    }

    // Start and checking.
    Ajuda {
        visible: painel.inicial && !painel.soDesfazer
        text: TextosAjustes.recuperarExplicacao
        Layout.fillWidth: true
    }
    TextoErroCampo {
        objectName: "erroRecuperar"
        visible: text.length > 0 && (painel.fase === "inicial" || painel.agendada)
        text: vm.erro
        Layout.fillWidth: true
    }
    Label {
        objectName: "mensagemRecuperar"
        visible: painel.fase === "inicial" && vm.mensagem.length > 0
        Accessible.ignored: !visible
        text: vm.mensagem
        color: Tema.destaqueSobreFundo
        font.weight: Tema.pesoForte
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Accessible.role: Accessible.StatusBar
        Accessible.name: text
    }
    BotaoSecundario {
        id: recuperarCopia
        objectName: "recuperarCopia"
        visible: painel.fase === "inicial" && !painel.soDesfazer
        text: TextosAjustes.recuperarBotao
        enabled: vm.carregado && !vm.processando
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoSm
        onClicked: vm.recuperar()
    }
    // The safety copies could not be looked at: the way back may be missing
    // from this panel for that reason alone.
    TextoErroCampo {
        objectName: "erroCopias"
        visible: text.length > 0 && painel.fase === "inicial"
        text: vm.erroCopias
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoSm
    }
    BotaoPrincipal {
        objectName: "conferindo"
        visible: painel.fase === "conferindo"
        text: TextosAjustes.recuperarBotaoConferindo
        enabled: false
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoSm
    }
    Rectangle {
        visible: painel.fase === "inicial" && vm.temCopiaSeguranca && !painel.soDesfazer
        color: Tema.borda
        implicitHeight: 1
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoMd
        Layout.bottomMargin: Tema.espacamentoSm
        Accessible.ignored: true
    }
    Rotulo {
        visible: painel.fase === "inicial" && vm.temCopiaSeguranca && !painel.soDesfazer
        Accessible.ignored: !visible
        text: TextosAjustes.recuperarDesfazerTitulo
        Layout.fillWidth: true
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Ajuda {
        visible: painel.fase === "inicial" && vm.temCopiaSeguranca
        text: TextosAjustes.recuperarDesfazerExplicacao
        Layout.fillWidth: true
    }
    BotaoSecundario {
        id: desfazerTroca
        objectName: "desfazerTroca"
        visible: painel.fase === "inicial" && vm.temCopiaSeguranca
        text: TextosAjustes.recuperarDesfazerBotao(vm.rotuloCopiaSeguranca)
        enabled: vm.carregado && !vm.processando
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoSm
        onClicked: vm.desfazer()
    }

    // Confirmation.
    Label {
        objectName: "linhaOrigem"
        visible: painel.fase === "confirmacao"
        Accessible.ignored: !visible
        text: vm.linhaOrigem
        color: Tema.textoPrincipal
        font.weight: Tema.pesoForte
        wrapMode: Text.WrapAnywhere
        Layout.fillWidth: true
    }
    Label {
        visible: painel.fase === "confirmacao"
        Accessible.ignored: !visible
        text: TextosAjustes.recuperarConfirmarTexto
        color: Tema.textoPrincipal
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        objectName: "linhaAtualizar"
        visible: painel.fase === "confirmacao" && vm.precisaAtualizar
        Accessible.ignored: !visible
        text: TextosAjustes.recuperarConfirmarAtualizar
        color: Tema.textoSecundario
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    RowLayout {
        visible: painel.fase === "confirmacao"
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoSm
        BotaoSecundario {
            id: naoTrocar
            objectName: "naoTrocar"
            text: TextosAjustes.recuperarConfirmarNao
            Accessible.description: vm.linhaOrigem + " " + TextosAjustes.recuperarConfirmarTexto
            enabled: !vm.processando
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: vm.recusar()
        }
        BotaoPrincipal {
            objectName: "simTrocar"
            text: TextosAjustes.recuperarConfirmarSim
            enabled: !vm.processando
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: vm.confirmar()
        }
    }

    // Scheduled, and after a failed restart.
    Label {
        visible: painel.agendada
        Accessible.ignored: !visible
        text: TextosAjustes.recuperarAgendadaTexto
        color: Tema.textoPrincipal
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    RowLayout {
        visible: painel.agendada
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoSm
        BotaoSecundario {
            objectName: "cancelarTroca"
            text: TextosAjustes.recuperarCancelarTroca
            enabled: !vm.processando
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: vm.cancelarTroca()
        }
        BotaoPrincipal {
            id: reiniciarAgora
            objectName: "reiniciarAgora"
            Accessible.description: TextosAjustes.recuperarAgendadaTexto
            text: painel.fase === "erroReiniciar" ? TextosAjustes.recuperarTentarDeNovo : TextosAjustes.recuperarReiniciar
            enabled: !vm.processando
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: vm.reiniciar()
        }
    }
}
