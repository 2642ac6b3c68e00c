pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// "Minhas dívidas": the debt to finish first, one card per debt, and the
// three dialogs (new debt, amount left now, delete confirmation).
Item {
    id: tela

    DividasVM {
        id: vm
        Component.onCompleted: carregar()
    }

    Pagina {
        id: pagina
        objectName: "paginaDividas"
        anchors.fill: parent

        CabecalhoTela {
            titulo: TextosDividas.titulo
            onVoltar: Casca.irPara("inicio")
        }

        Label {
            objectName: "carregandoDividas"
            visible: vm.carregando
            Accessible.ignored: !visible
            text: TextosDividas.carregando
            color: Tema.textoSecundario
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.minimumHeight: Tema.alturaMinimaCarregando
            Accessible.role: Accessible.StatusBar
            Accessible.name: text
        }

        CaixaErro {
            objectName: "erroCargaDividas"
            visible: !vm.carregando && vm.erroCarga.length > 0
            texto: vm.erroCarga
            Layout.fillWidth: true
        }
        BotaoSecundario {
            objectName: "tentarDeNovoDividas"
            visible: !vm.carregando && vm.erroCarga.length > 0
            text: TextosDividas.tentarDeNovo
            Layout.fillWidth: true
            onClicked: vm.tentarDeNovo()
        }

        readonly property bool comLista: !vm.carregando && vm.erroCarga.length === 0

        TextoVazio {
            objectName: "vazioDividas"
            visible: pagina.comLista && vm.itens.length === 0
            text: TextosDividas.vazio
            Layout.fillWidth: true
        }

        CaixaErro {
            objectName: "erroApagarDivida"
            visible: pagina.comLista && vm.itens.length > 0 && vm.erroApagar.length > 0
            texto: vm.erroApagar
            Layout.fillWidth: true
        }
        BotaoSecundario {
            objectName: "fecharErroApagar"
            visible: pagina.comLista && vm.itens.length > 0 && vm.erroApagar.length > 0
            text: TextosDividas.fechar
            Layout.fillWidth: true
            onClicked: vm.fecharErroApagar()
        }

        Rectangle {
            objectName: "blocoComecePor"
            visible: pagina.comLista && vm.comecoPorNome.length > 0
            Accessible.ignored: !visible
            color: Tema.destaqueSuave
            radius: Tema.raioCartao
            implicitHeight: blocoColuna.implicitHeight + 2 * Tema.espacamentoMd
            Layout.fillWidth: true
            Accessible.role: Accessible.Grouping
            Accessible.name: TextosDividas.comecePor(vm.comecoPorNome)
            ColumnLayout {
                id: blocoColuna
                anchors.fill: parent
                anchors.margins: Tema.espacamentoMd
                spacing: Tema.espacamentoXs
                TituloSecao {
                    text: TextosDividas.comecePor(vm.comecoPorNome)
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    Layout.fillWidth: true
                }
                Label {
                    text: TextosDividas.comecePorTexto
                    Accessible.ignored: !visible
                    color: Tema.textoPrincipal
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        Repeater {
            model: pagina.comLista ? vm.itens : []
            delegate: Item {
                id: cartaoDivida
                required property var modelData
                required property int index
                objectName: "divida_" + index
                Layout.fillWidth: true
                implicitHeight: cartao.implicitHeight
                opacity: modelData.quitada ? 0.7 : 1

                Cartao {
                    id: cartao
                    anchors.fill: parent
                    espacamento: Tema.espacamentoSm

                    RowLayout {
                        spacing: Tema.espacamentoSm
                        Layout.fillWidth: true
                        TituloSecao {
                            text: cartaoDivida.modelData.nome
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                            Layout.fillWidth: true
                        }
                        Selo {
                            visible: cartaoDivida.modelData.ehComecePor
                            text: TextosDividas.seloComecePor
                        }
                        Selo {
                            visible: cartaoDivida.modelData.quitada
                            text: TextosDividas.seloQuitada
                            // The card is drawn at 70 %: main text keeps the badge at 4.5:1.
                            color: Tema.textoPrincipal
                        }
                    }
                    Label {
                        visible: text.length > 0
                        Accessible.ignored: !visible
                        text: cartaoDivida.modelData.faltaPagar
                        color: Tema.saiu
                        font.weight: Tema.pesoForte
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: text.length > 0
                        Accessible.ignored: !visible
                        text: cartaoDivida.modelData.linhaParcela
                        color: Tema.textoSecundario
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Rectangle {
                        color: Tema.borda
                        implicitHeight: 1
                        Layout.fillWidth: true
                        Accessible.ignored: true
                    }
                    RowLayout {
                        spacing: Tema.espacamentoSm
                        Layout.fillWidth: true
                        BotaoSecundario {
                            objectName: "atualizar_" + cartaoDivida.index
                            visible: !cartaoDivida.modelData.quitada
                            text: TextosDividas.atualizar
                            nomeAcessivel: TextosDividas.atualizarNome(cartaoDivida.modelData.nome)
                            Layout.fillWidth: true
                            onClicked: vm.abrirAtualizar(cartaoDivida.modelData.id)
                        }
                        Item { visible: cartaoDivida.modelData.quitada; Layout.fillWidth: true }
                        Botao {
                            objectName: "editar_" + cartaoDivida.index
                            text: TextosDividas.editar
                            nomeAcessivel: TextosDividas.editarNome(cartaoDivida.modelData.nome)
                            corFundo: "transparent"
                            corTexto: Tema.textoPrincipal
                            font.underline: true
                            leftPadding: Tema.espacamentoSm
                            rightPadding: Tema.espacamentoSm
                            onClicked: vm.abrirEditar(cartaoDivida.modelData.id)
                        }
                        Botao {
                            objectName: "apagar_" + cartaoDivida.index
                            text: TextosDividas.apagar
                            nomeAcessivel: TextosDividas.apagarNome(cartaoDivida.modelData.nome)
                            corFundo: "transparent"
                            corTexto: Tema.saiu
                            font.underline: true
                            leftPadding: Tema.espacamentoSm
                            rightPadding: Tema.espacamentoSm
                            onClicked: vm.pedirApagar(cartaoDivida.modelData.id)
                        }
                    }
                }
                Rectangle {
                    visible: cartaoDivida.modelData.ehComecePor || cartaoDivida.modelData.quitada
                    color: cartaoDivida.modelData.quitada ? Tema.textoSecundario : Tema.destaqueSobreFundo
                    // Inside the card's rounded corners, like the bills' stripe.
                    width: Tema.faixaConta
                    radius: width / 2
                    anchors.left: parent.left
                    anchors.leftMargin: 1
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.topMargin: Tema.raioCartao / 2
                    anchors.bottomMargin: Tema.raioCartao / 2
                    Accessible.ignored: true
                }
            }
        }

        BotaoPrincipal {
            objectName: "adicionarDivida"
            visible: pagina.comLista
            text: TextosDividas.adicionar
            Layout.fillWidth: true
            onClicked: vm.abrirNova()
        }
    }

    // The three dialogs are made the first time each opens, so entering the
    // screen builds only the list.
    property var janelaNova: null
    property var janelaAtualizar: null
    property var janelaEditar: null
    function criarJanela(arquivo, form) {
        var janela = Qt.createComponent(arquivo).createObject(tela, { form: form })
        janela.fechar.connect(vm.fecharDialogo)
        return janela
    }
    DialogoConfirmacao {
        id: confirmacao
        objectName: "confirmarApagarDivida"
        titulo: TextosDividas.apagarTitulo
        texto: TextosDividas.apagarTexto
        textoCancelar: TextosDividas.cancelar
        textoConfirmar: TextosDividas.apagar
        onConfirmado: vm.confirmarApagar()
        onCancelado: vm.fecharDialogo()
    }

    // Something taken back changes the list.
    Connections {
        target: ControleDesfazer
        function onDesfeito() { vm.carregar() }
    }
    // So do changes of the other computers of the household.
    Connections {
        target: ControleSincronia
        function onRecebido() { vm.carregar() }
    }
    Connections {
        target: vm
        function onDialogoMudou() {
            if (vm.dialogo === "nova") {
                if (!tela.janelaNova) tela.janelaNova = tela.criarJanela("JanelaNovaDivida.qml", vm.nova)
                tela.janelaNova.open()
            } else if (tela.janelaNova) tela.janelaNova.close()
            if (vm.dialogo === "atualizar") {
                if (!tela.janelaAtualizar) tela.janelaAtualizar = tela.criarJanela("JanelaQuantoFalta.qml", vm.atualizacao)
                tela.janelaAtualizar.open()
            } else if (tela.janelaAtualizar) tela.janelaAtualizar.close()
            if (vm.dialogo === "editar") {
                if (!tela.janelaEditar) tela.janelaEditar = tela.criarJanela("JanelaEditarDivida.qml", vm.edicao)
                tela.janelaEditar.open()
            } else if (tela.janelaEditar) tela.janelaEditar.close()
            if (vm.dialogo === "apagar") { if (!confirmacao.opened) confirmacao.abrir() }
            else if (confirmacao.opened) confirmacao.close()
        }
    }

    Toast {
        objectName: "toast"
        mensagem: vm.mensagem
        anchors.bottomMargin: Tema.espacamentoMd
    }
}
