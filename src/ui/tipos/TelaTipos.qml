pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The types screen: spending and income categories, the ones that come with
// the app marked, the person's own with "Renomear" and "Apagar".
Item {
    id: tela

    TiposVM {
        id: modelo
        Component.onCompleted: carregar()
    }

    Pagina {
        id: pagina
        objectName: "paginaTipos"
        anchors.fill: parent

        CabecalhoTela {
            titulo: TextosTipos.titulo
            onVoltar: Casca.irPara("ajustes")
        }

        Label {
            objectName: "carregandoTipos"
            visible: !modelo.carregado && !modelo.falhouCarga
            Accessible.ignored: !visible
            text: TextosTipos.carregando
            color: Tema.textoSecundario
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.minimumHeight: Tema.alturaMinimaCarregando
            Accessible.role: Accessible.StatusBar
            Accessible.name: text
        }

        CaixaErro {
            objectName: "erroApagarTipo"
            visible: modelo.erroApagar.length > 0
            texto: modelo.erroApagar
            Layout.fillWidth: true
        }

        CaixaErro {
            objectName: "erroCargaTipos"
            visible: modelo.falhouCarga
            texto: TextosTipos.erroCarregar
            Layout.fillWidth: true
        }
        BotaoSecundario {
            objectName: "tentarDeNovoTipos"
            visible: modelo.falhouCarga
            text: TextosTipos.tentarDeNovo
            Layout.fillWidth: true
            onClicked: modelo.carregar()
        }

        Repeater {
            model: modelo.carregado ? [
                { tipo: "saiu", titulo: TextosTipos.secaoSaiu, novo: TextosTipos.novoSaiu },
                { tipo: "entrou", titulo: TextosTipos.secaoEntrou, novo: TextosTipos.novoEntrou }
            ] : []
            delegate: Cartao {
                id: secao
                required property var modelData
                readonly property var lista: modelData.tipo === "saiu" ? modelo.saiu : modelo.entrou
                readonly property bool noLimite: modelData.tipo === "saiu" ? modelo.limiteSaiu : modelo.limiteEntrou
                objectName: "secao_" + modelData.tipo
                espacamento: 0
                Layout.fillWidth: true
                Accessible.role: Accessible.Grouping
                Accessible.name: modelData.titulo

                TituloSecao {
                    text: secao.modelData.titulo
                    Layout.fillWidth: true
                    Layout.bottomMargin: Tema.espacamentoSm
                }

                Repeater {
                    model: secao.lista
                    delegate: ColumnLayout {
                        id: linha
                        required property var modelData
                        spacing: 0
                        Layout.fillWidth: true
                        Rectangle {
                            color: Tema.borda
                            implicitHeight: 1
                            Layout.fillWidth: true
                            Accessible.ignored: true
                        }
                        RowLayout {
                            spacing: Tema.espacamentoSm
                            Layout.fillWidth: true
                            Layout.minimumHeight: Tema.botaoAlturaMinima
                            Label {
                                text: linha.modelData.nome
                                textFormat: Text.PlainText
                                color: Tema.textoPrincipal
                                wrapMode: Text.WrapAnywhere
                                Layout.fillWidth: true
                            }
                            Label {
                                visible: linha.modelData.padrao
                                Accessible.ignored: !visible
                                text: TextosTipos.vemComOApp
                                color: Tema.textoSecundario
                                font.pixelSize: Tema.tamanhoAjuda
                            }
                            BotaoTexto {
                                visible: !linha.modelData.padrao
                                objectName: "renomear_" + linha.modelData.nome
                                text: TextosTipos.renomear
                                nomeAcessivel: TextosTipos.renomearNome(linha.modelData.nome)
                                onClicked: modelo.abrirRenomear(linha.modelData.id)
                            }
                            BotaoTexto {
                                visible: !linha.modelData.padrao
                                objectName: "apagar_" + linha.modelData.nome
                                text: TextosTipos.apagar
                                corTexto: Tema.saiu
                                nomeAcessivel: TextosTipos.apagarNome(linha.modelData.nome)
                                onClicked: modelo.apagar(linha.modelData.id)
                            }
                        }
                    }
                }

                BotaoSecundario {
                    objectName: "novo_" + secao.modelData.tipo
                    text: secao.modelData.novo
                    enabled: !secao.noLimite
                    Layout.fillWidth: true
                    Layout.topMargin: Tema.espacamentoMd
                    Accessible.description: secao.noLimite ? TextosCategorias.limiteAtingido : ""
                    onClicked: modelo.abrirCriar(secao.modelData.tipo)
                }
                Ajuda {
                    objectName: "limite_" + secao.modelData.tipo
                    visible: secao.noLimite
                    text: TextosCategorias.limiteAtingido
                    Layout.fillWidth: true
                    Layout.topMargin: Tema.espacamentoXs
                }
            }
        }
    }

    JanelaNomeTipo {
        id: janelaNome
        vm: modelo
    }
    JanelaLevarEApagar {
        id: janelaLevar
        vm: modelo
    }
    DialogoConfirmacao {
        id: confirmacao
        objectName: "confirmarApagarTipo"
        titulo: TextosTipos.confirmarTitulo
        texto: TextosTipos.confirmarTexto
        textoCancelar: TextosTipos.confirmarNao
        textoConfirmar: TextosTipos.confirmarSim
        ocupado: modelo.trabalhando
        onConfirmado: modelo.confirmarApagar()
        onCancelado: modelo.cancelarApagar()
    }

    // Something taken back changes the list.
    Connections {
        target: ControleDesfazer
        function onDesfeito() { modelo.carregar() }
    }
    // So do changes of the other computers of the household.
    Connections {
        target: ControleSincronia
        function onRecebido() { modelo.carregar() }
    }
    Connections {
        target: modelo
        function onNomeMudou() {
            if (modelo.dialogoNome.length > 0) { if (!janelaNome.opened) janelaNome.open() }
            else janelaNome.close()
        }
        function onApagarMudou() {
            if (modelo.levando) { if (!janelaLevar.opened) janelaLevar.open() }
            else janelaLevar.close()
            if (modelo.confirmando) { if (!confirmacao.opened && !confirmacao.visible) confirmacao.abrir() }
            else if (confirmacao.opened) confirmacao.close()
        }
    }

    Toast {
        objectName: "toast"
        mensagem: modelo.mensagem
        anchors.bottomMargin: Tema.espacamentoMd
    }
}
