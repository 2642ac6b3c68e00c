pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// "Nova dívida": name, amount left and, with "Sim", the instalment, its day
// and its first month. Every check runs together on submit.
JanelaModal {
    id: janela
    objectName: "janelaNovaDivida"
    required property NovaDividaVM form
    signal fechar()
    titulo: TextosDividas.novaTitulo

    onOpened: campoNome.forceActiveFocus(Qt.TabFocusReason)

    Connections {
        target: janela.form
        function onFocar(campo) {
            if (campo === "nome") campoNome.forceActiveFocus(Qt.TabFocusReason)
            else campoFalta.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    CabecalhoTela {
        titulo: TextosDividas.novaTitulo
        enabled: !janela.form.salvando
        onVoltar: janela.fechar()
    }

    Rotulo { text: TextosDividas.nomeLabel; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoSm }
    CampoTexto {
        id: campoNome
        objectName: "campoNomeDivida"
        rotulo: TextosDividas.nomeLabel
        placeholderText: TextosDividas.nomePlaceholder
        text: janela.form.nome
        erro: janela.form.erroNome
        enabled: !janela.form.salvando
        Layout.fillWidth: true
        onTextEdited: janela.form.nome = text
        onAccepted: janela.form.salvar()
    }
    TextoErroCampo { objectName: "erroNomeDivida"; text: janela.form.erroNome; Layout.fillWidth: true }

    Rotulo { text: TextosDividas.quantoFaltaLabel; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoSm }
    CampoTexto {
        id: campoFalta
        objectName: "campoQuantoFalta"
        rotulo: TextosDividas.quantoFaltaLabel
        prefixo: TextosRegistrar.prefixoMoeda
        placeholderText: TextosDividas.quantoFaltaPlaceholder
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        text: janela.form.quantoFalta
        erro: janela.form.erroQuantoFalta
        enabled: !janela.form.salvando
        Layout.fillWidth: true
        onTextEdited: janela.form.quantoFalta = text
        onAccepted: janela.form.salvar()
    }
    TextoErroCampo { objectName: "erroQuantoFalta"; text: janela.form.erroQuantoFalta; Layout.fillWidth: true }

    Rotulo { text: TextosDividas.temParcela; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoSm }
    RowLayout {
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true
        Accessible.role: Accessible.Grouping
        Accessible.name: TextosDividas.temParcela
        Repeater {
            id: opcoesParcela
            model: [ { valor: true, texto: TextosDividas.sim }, { valor: false, texto: TextosDividas.nao } ]
            delegate: BotaoOpcao {
                id: opcao
                required property var modelData
                required property int index
                escolhida: janela.form.temParcela === modelData.valor
                objectName: modelData.valor ? "parcelaSim" : "parcelaNao"
                text: modelData.texto
                enabled: !janela.form.salvando
                corBorda: escolhida ? Tema.destaque : Tema.bordaCampo
                espessuraBorda: escolhida ? Tema.focoEspessura : Tema.bordaCampoEspessura
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onEscolher: janela.form.temParcela = opcao.modelData.valor
                onMover: (passo) => {
                    var outra = opcoesParcela.itemAt((index + passo + 2) % 2)
                    outra.forceActiveFocus(Qt.TabFocusReason)
                    janela.form.temParcela = outra.modelData.valor
                }
            }
        }
    }

    ColumnLayout {
        visible: janela.form.temParcela
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true

        Rotulo { text: TextosDividas.parcelaLabel; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoSm }
        CampoTexto {
            objectName: "campoParcela"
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
        TextoErroCampo { objectName: "erroParcela"; text: janela.form.erroParcela; Layout.fillWidth: true }

        Rotulo { text: TextosDividas.diaLabel; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoSm }
        CampoTexto {
            objectName: "campoDia"
            rotulo: TextosDividas.diaLabel
            placeholderText: TextosDividas.diaPlaceholder
            inputMethodHints: Qt.ImhDigitsOnly
            maximumLength: 2
            text: janela.form.diaVencimento
            erro: janela.form.erroDia
            enabled: !janela.form.salvando
            Layout.fillWidth: true
            onTextEdited: janela.form.diaVencimento = text
            onAccepted: janela.form.salvar()
        }
        TextoErroCampo { objectName: "erroDia"; text: janela.form.erroDia; Layout.fillWidth: true }

        Rotulo { text: TextosDividas.mesLabel; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoSm }
        CaixaEscolha {
            id: escolhaMes
            objectName: "escolhaMes"
            model: janela.form.meses
            textRole: "rotulo"
            valueRole: "valor"
            enabled: !janela.form.salvando
            currentIndex: indexOfValue(janela.form.mesInicio)
            Layout.fillWidth: true
            Accessible.name: TextosDividas.mesLabel
            Accessible.description: janela.form.erroMes
            onActivated: janela.form.mesInicio = currentValue
        }
        TextoErroCampo { objectName: "erroMes"; text: janela.form.erroMes; Layout.fillWidth: true }
    }

    CaixaErro {
        objectName: "erroGeralNova"
        visible: janela.form.erroGeral.length > 0
        texto: janela.form.erroGeral
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoMd
        BotaoSecundario {
            objectName: "cancelarNova"
            text: TextosDividas.cancelar
            enabled: !janela.form.salvando
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: janela.fechar()
        }
        BotaoPrincipal {
            objectName: "salvarNova"
            text: janela.form.salvando ? TextosDividas.salvando : TextosDividas.salvar
            enabled: !janela.form.salvando
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: janela.form.salvar()
        }
    }
}
