pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// JanelaLevarEApagar: where the uses of a category go before it is deleted,
// possibly into a category created here.
JanelaModal {
    id: janela
    objectName: "janelaLevarEApagar"
    required property TiposVM vm
    titulo: TextosTipos.levarTitulo(vm.usos)
    readonly property bool temDestino: vm.destino !== undefined && vm.destino !== null

    onOpened: primeiraEscolha.forceActiveFocus(Qt.TabFocusReason)

    Connections {
        target: janela.vm
        function onFocarNomeNovo() { campoNovo.forceActiveFocus(Qt.TabFocusReason) }
    }

    CabecalhoTela {
        tituloAbaixo: true
        titulo: TextosTipos.levarTitulo(janela.vm.usos)
        enabled: !janela.vm.trabalhando
        onVoltar: janela.vm.cancelarApagar()
    }

    Rotulo { id: rotuloLevar; text: TextosTipos.levarPara; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoSm }
    GridLayout {
        columns: 2
        columnSpacing: Tema.espacamentoSm
        rowSpacing: Tema.espacamentoSm
        Layout.fillWidth: true
        Accessible.role: Accessible.Grouping
        Accessible.name: TextosTipos.levarPara

        Repeater {
            id: destinos
            model: {
                var lista = janela.vm.destinos.slice()
                if (janela.vm.podeCriarNovo) lista.push({ id: "novo", nome: TextosTipos.criarNovo })
                return lista
            }
            delegate: BotaoOpcao {
                id: escolha
                required property var modelData
                required property int index
                escolhida: String(janela.vm.destino) === String(modelData.id)
                // Before any choice the first option is the group's Tab stop.
                paradaTab: escolhida || (index === 0 && !janela.temDestino)
                objectName: modelData.id === "novo" ? "destinoNovo" : "destino_" + modelData.nome
                text: modelData.nome
                enabled: !janela.vm.trabalhando
                corFundo: escolhida ? Tema.destaque : Tema.fundoCartao
                corTexto: escolhida ? Tema.destaqueTexto : Tema.textoPrincipal
                corBorda: escolhida ? Tema.destaque : Tema.bordaCampo
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Component.onCompleted: if (index === 0) primeiraEscolha.alvo = escolha
                onEscolher: janela.vm.escolherDestino(modelData.id)
                onMover: (passo) => {
                    var n = destinos.count
                    var outra = destinos.itemAt((index + passo + n) % n)
                    outra.forceActiveFocus(Qt.TabFocusReason)
                    janela.vm.escolherDestino(outra.modelData.id)
                }
            }
        }
    }
    QtObject {
        id: primeiraEscolha
        property Item alvo
        function forceActiveFocus(motivo) { if (alvo) alvo.forceActiveFocus(motivo) }
    }

    ColumnLayout {
        visible: String(janela.vm.destino) === "novo"
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true
        Rotulo { text: TextosTipos.nomeNovoLabel; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoSm }
        CampoTexto {
            id: campoNovo
            objectName: "campoNomeNovo"
            rotulo: TextosTipos.nomeNovoLabel
            placeholderText: TextosTipos.nomePlaceholder
            maximumLength: TextosCategorias.limiteNome
            text: janela.vm.nomeNovo
            erro: janela.vm.erroLevar
            enabled: !janela.vm.trabalhando
            Layout.fillWidth: true
            onTextEdited: janela.vm.nomeNovo = text
            onAccepted: janela.vm.levarEApagar()
        }
    }
    TextoErroCampo { objectName: "erroLevar"; text: janela.vm.erroLevar; Layout.fillWidth: true }

    RowLayout {
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoMd
        BotaoSecundario {
            objectName: "cancelarLevar"
            text: TextosTipos.cancelar
            enabled: !janela.vm.trabalhando
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: janela.vm.cancelarApagar()
        }
        BotaoDestrutivo {
            objectName: "levarEApagar"
            text: janela.vm.trabalhando ? TextosTipos.apagando : TextosTipos.levarEApagar
            enabled: !janela.vm.trabalhando && janela.temDestino
            Accessible.description: janela.temDestino ? "" : TextosTipos.levarEscolhaAntes
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: janela.vm.levarEApagar()
        }
    }
}
