pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The records screen: one month at a time, its totals, where the money went,
// and every entry by day with "Apagar".
Item {
    id: tela

    RegistrosVM {
        id: vm
        Component.onCompleted: iniciar()
        onConfirmacaoMudou: if (confirmando) dialogo.abrir()
    }

    Pagina {
        objectName: "paginaRegistros"
        anchors.fill: parent
        visible: !busca.visible

        BotaoVoltar {
            objectName: "voltar"
            Layout.alignment: Qt.AlignLeft
            onClicked: Casca.irPara("inicio")
        }

        BarraMes {
            titulo: vm.titulo
            onAnterior: vm.mesAnterior()
            onProximo: vm.proximoMes()
        }

        // Typing here opens the search over the screen, with what was typed.
        CampoTexto {
            objectName: "campoEntradaBusca"
            rotulo: TextosBusca.campo
            placeholderText: TextosBusca.campo
            Layout.fillWidth: true
            onTextEdited: {
                busca.vm.texto = text
                text = ""
                busca.abrir()
            }
        }

        RowLayout {
            objectName: "resumo"
            spacing: Tema.espacamentoSm
            Layout.fillWidth: true
            Repeater {
                model: [
                    { rotulo: TextosRegistros.entrou, valor: vm.entradas, entrou: true },
                    { rotulo: TextosRegistros.saiu, valor: vm.saidas, entrou: false }
                ]
                delegate: Rectangle {
                    id: bloco
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: colunaBloco.implicitHeight + 2 * Tema.espacamentoMd
                    radius: Tema.raioCartao
                    color: modelData.entrou ? Tema.destaqueSuave : Tema.saiuSuave
                    Accessible.role: Accessible.Grouping
                    Accessible.name: modelData.rotulo + " " + modelData.valor
                    ColumnLayout {
                        id: colunaBloco
                        anchors.fill: parent
                        anchors.margins: Tema.espacamentoMd
                        spacing: Tema.espacamentoXs
                        Label {
                            text: bloco.modelData.rotulo
                            color: Tema.textoSecundario
                            font.pixelSize: Tema.rem
                            Accessible.ignored: true
                        }
                        Label {
                            objectName: bloco.modelData.entrou ? "totalEntrou" : "totalSaiu"
                            text: bloco.modelData.valor
                            color: bloco.modelData.entrou ? Tema.entrou : Tema.saiu
                            font.pixelSize: Tema.tamanhoTitulo
                            font.weight: Tema.pesoForte
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }

        BotaoSecundario {
            objectName: "importarExtrato"
            text: TextosImportar.botao
            Layout.fillWidth: true
            onClicked: Casca.irPara("importar")
        }

        GraficoAno {
            id: graficoAno
            objectName: "graficoAno"
            Layout.fillWidth: true
            onMesEscolhido: (mes) => vm.irParaMes(mes)
        }

        Cartao {
            objectName: "grafico"
            visible: vm.grafico.length > 0
            Layout.fillWidth: true
            espacamento: Tema.espacamentoMd
            Accessible.role: Accessible.List
            Accessible.name: TextosRegistros.graficoTitulo

            TituloSecao {
                text: TextosRegistros.graficoTitulo
                Layout.fillWidth: true
            }
            Repeater {
                model: vm.grafico
                delegate: ColumnLayout {
                    id: linhaGrafico
                    required property var modelData
                    // "Outras" gathers several categories: it has no search of its own.
                    readonly property bool filtravel: modelData.nome !== TextosRegistros.outras
                    function filtrar() { if (filtravel) busca.abrir(modelData.nome) }
                    spacing: Tema.espacamentoXs
                    Layout.fillWidth: true
                    activeFocusOnTab: filtravel
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData.nome + " " + modelData.valor
                    Accessible.description: filtravel ? TextosBusca.filtrarPor(modelData.nome) : ""
                    Accessible.onPressAction: filtrar()
                    Keys.onReturnPressed: filtrar()
                    Keys.onEnterPressed: filtrar()
                    Keys.onSpacePressed: filtrar()
                    TapHandler { onTapped: linhaGrafico.filtrar() }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            text: linhaGrafico.modelData.nome
                            color: linhaGrafico.activeFocus ? Tema.foco : Tema.textoPrincipal
                            font.underline: linhaGrafico.activeFocus
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                            Accessible.ignored: true
                        }
                        Label {
                            text: linhaGrafico.modelData.valor
                            color: Tema.textoSecundario
                            Accessible.ignored: true
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: Tema.alturaBarraGrafico
                        radius: height / 2
                        color: Tema.saiuSuave
                        Accessible.ignored: true
                        Rectangle {
                            width: parent.width * Math.min(100, linhaGrafico.modelData.largura) / 100
                            height: parent.height
                            radius: parent.radius
                            color: Tema.saiu
                        }
                    }
                }
            }
        }

        CaixaErro {
            objectName: "erroRegistros"
            visible: vm.erro.length > 0
            texto: vm.erro
            Layout.fillWidth: true
        }
        BotaoSecundario {
            objectName: "tentarDeNovo"
            visible: vm.erro.length > 0
            text: TextosRegistros.tentarDeNovo
            Layout.fillWidth: true
            onClicked: vm.recarregar(true)
        }

        TextoCarregando {
            objectName: "carregandoRegistros"
            visible: vm.carregandoInicial
            Layout.fillWidth: true
        }
        TextoVazio {
            objectName: "vazioRegistros"
            visible: vm.vazio
            text: TextosRegistros.vazio
            Layout.fillWidth: true
        }

        Repeater {
            model: vm.carregandoInicial ? [] : vm.grupos
            delegate: ColumnLayout {
                id: grupo
                required property var modelData
                spacing: Tema.espacamentoSm
                Layout.fillWidth: true
                Accessible.role: Accessible.Grouping
                Accessible.name: modelData.rotulo

                TituloSecao {
                    text: grupo.modelData.rotulo
                    Layout.fillWidth: true
                    Layout.topMargin: Tema.espacamentoSm
                }
                Repeater {
                    model: grupo.modelData.itens
                    delegate: Cartao {
                        id: cartaoRegistro
                        required property var modelData
                        preenchimento: Tema.espacamentoMd
                        Layout.fillWidth: true
                        Accessible.role: Accessible.ListItem
                        Accessible.name: modelData.categoria + ", " + modelData.valor

                        // The card opens its entry in the record form.
                        ItemAtivavel {
                            objectName: "registro_" + cartaoRegistro.modelData.id
                            Layout.fillWidth: true
                            nome: TextosRegistrar.editarItem(cartaoRegistro.modelData.categoria, cartaoRegistro.modelData.valor)
                            descricao: cartaoRegistro.modelData.nota
                            onAtivado: Casca.editarRegistro(cartaoRegistro.modelData.id)
                            Rectangle {
                                implicitWidth: Tema.espacamentoXl + Tema.espacamentoSm
                                implicitHeight: implicitWidth
                                radius: Tema.raioCampo
                                color: cartaoRegistro.modelData.entrou ? Tema.destaqueSuave : Tema.saiuSuave
                                Accessible.ignored: true
                                Label {
                                    anchors.centerIn: parent
                                    text: cartaoRegistro.modelData.letra
                                    font.weight: Tema.pesoForte
                                    color: cartaoRegistro.modelData.entrou ? Tema.entrou : Tema.saiu
                                    Accessible.ignored: true
                                }
                            }
                            ColumnLayout {
                                spacing: 0
                                Layout.fillWidth: true
                                Label {
                                    text: cartaoRegistro.modelData.categoria
                                    color: Tema.textoPrincipal
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                    Accessible.ignored: true
                                }
                                Label {
                                    visible: text.length > 0
                                    text: cartaoRegistro.modelData.nota
                                    color: Tema.textoSecundario
                                    font.pixelSize: Tema.tamanhoAjuda
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                    Accessible.ignored: true
                                }
                            }
                            ColumnLayout {
                                spacing: Tema.espacamentoXs
                                Label {
                                    text: cartaoRegistro.modelData.valor
                                    color: cartaoRegistro.modelData.entrou ? Tema.entrou : Tema.saiu
                                    font.weight: Tema.pesoForte
                                    Layout.alignment: Qt.AlignRight
                                    Accessible.ignored: true
                                }
                                Botao {
                                    objectName: "apagarRegistro"
                                    text: TextosRegistros.apagar
                                    nomeAcessivel: TextosNavegacao.apagarRegistro(cartaoRegistro.modelData.categoria)
                                    Accessible.description: cartaoRegistro.modelData.descricao
                                    corFundo: "transparent"
                                    corTexto: Tema.saiu
                                    tamanhoTexto: Tema.rem
                                    leftPadding: Tema.espacamentoSm
                                    rightPadding: Tema.espacamentoSm
                                    implicitHeight: Math.max(Tema.botaoApagarMinimo, implicitContentHeight + topPadding + bottomPadding)
                                    Layout.minimumWidth: Tema.botaoApagarMinimo
                                    Layout.alignment: Qt.AlignRight
                                    onClicked: vm.pedirApagar(cartaoRegistro.modelData.id)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Something taken back changes the month's entries.
    Connections {
        target: ControleDesfazer
        function onDesfeito() { vm.recarregar(false) }
    }

    Connections {
        target: vm
        function onCarregado() { graficoAno.recarregar() }
    }

    BuscaRegistros {
        id: busca
        objectName: "buscaRegistros"
        anchors.fill: parent
    }

    DialogoConfirmacao {
        id: dialogo
        objectName: "dialogoApagarRegistro"
        titulo: TextosRegistros.confirmarTitulo
        texto: vm.textoConfirmacao
        textoCancelar: TextosRegistros.naoManter
        textoConfirmar: TextosRegistros.simApagar
        onConfirmado: vm.confirmarApagar()
        onCancelado: vm.cancelarApagar()
    }

    Toast {
        objectName: "toast"
        mensagem: vm.mensagem
    }
}
