import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The records screen: one month at a time, its totals, where the money went,
// and every entry under its day's heading, with "Apagar". One list scrolls
// the whole page: the month bar, totals and charts are its header, and only
// the cards in view (and a screen's worth around them) exist.
Item {
    id: tela

    RegistrosVM {
        id: vm
        Component.onCompleted: iniciar()
        onConfirmacaoMudou: if (confirmando) dialogo.abrir()
    }

    ListView {
        id: lista
        objectName: "paginaRegistros"
        // The content column of every page: at most 640 px, 16 px from the edges.
        readonly property real larguraColuna: Math.min(Tema.larguraMaxima, width) - 2 * Tema.espacamentoMd
        anchors.fill: parent
        visible: !busca.visible
        clip: true
        // While the loading text shows, no cards (after "Tentar de novo" too).
        model: vm.carregandoInicial ? null : vm.linhas
        cacheBuffer: Math.max(0, Math.round(height))
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        Accessible.role: Accessible.List
        Accessible.name: vm.titulo
        // Under the open search the whole page leaves the tree: the list's own
        // flag hands its children to the parent, so each part says it too.
        Accessible.ignored: !visible
        ScrollBar.vertical: ScrollBar { Accessible.ignored: !visible }

        // Keys the focused card or control leaves unused: a screen at a time,
        // or to either end; on the cards they move the current card.
        function paginaDeLinhas() {
            var altura = currentItem ? Math.max(1, currentItem.height) : 1
            return Math.max(1, Math.floor((height - 2 * Tema.espacamentoXl) / altura))
        }
        // The header grows as its parts arrive (the year's chart, "Para onde
        // foi o dinheiro") and ListView keeps contentY as it was: a view still
        // at its top would open on the middle of the header. It stays at the
        // top until the person scrolls.
        property bool seguirTopo: true
        onContentYChanged: seguirTopo = atYBeginning

        function rolarPara(y) {
            contentY = Math.max(originY, Math.min(y, originY + contentHeight - height))
        }
        Keys.onPressed: (evento) => {
            var naLista = currentItem !== null && currentItem.activeFocus
            var passo = height - 2 * Tema.espacamentoXl
            if (naLista) {
                if (evento.key === Qt.Key_PageDown) currentIndex = Math.min(count - 1, currentIndex + paginaDeLinhas())
                else if (evento.key === Qt.Key_PageUp) currentIndex = Math.max(0, currentIndex - paginaDeLinhas())
                else if (evento.key === Qt.Key_Home) currentIndex = 0
                else if (evento.key === Qt.Key_End) currentIndex = count - 1
                else if (evento.key === Qt.Key_Up && currentIndex === 0) positionViewAtBeginning()
                else return
            } else {
                if (evento.key === Qt.Key_PageDown) rolarPara(contentY + passo)
                else if (evento.key === Qt.Key_PageUp) rolarPara(contentY - passo)
                else if (evento.key === Qt.Key_Home) positionViewAtBeginning()
                else if (evento.key === Qt.Key_End) positionViewAtEnd()
                else return
            }
            evento.accepted = true
        }

        function contem(pai, item) {
            for (var p = item ? item.parent : null; p; p = p.parent) {
                if (p === pai) return true
            }
            return false
        }

        // When rows come into an empty or reset list, ListView hands the focus
        // to its new current card, after the model's signals: a control of the
        // header that had it (the month's arrows) gets it back, and the view
        // does not jump to the card meanwhile.
        property Item focoDoCabecalho: null
        function guardarFoco() {
            var item = Window.activeFocusItem
            focoDoCabecalho = contem(headerItem, item) ? item : null
        }
        onCurrentItemChanged: {
            var item = focoDoCabecalho
            if (!item || !currentItem) return
            focoDoCabecalho = null
            if (item.visible) item.forceActiveFocus()
        }
        Connections {
            target: vm.linhas
            function onModelAboutToBeReset() { lista.guardarFoco() }
            // An empty month makes no card to wait for.
            function onModelReset() { if (vm.linhas.rowCount() === 0) lista.focoDoCabecalho = null }
            function onRowsAboutToBeInserted() { if (lista.count === 0) lista.guardarFoco() }
        }

        // Keeps the item with keyboard focus in view, so Tab never leads off screen.
        Connections {
            target: lista.Window.window
            function onActiveFocusItemChanged() {
                var janela = lista.Window.window
                var item = janela ? janela.activeFocusItem : null
                if (!item || !lista.visible || lista.focoDoCabecalho) return
                if (!lista.contem(lista.contentItem, item)) return
                if (lista.currentItem && lista.currentItem.activeFocus) {
                    lista.positionViewAtIndex(lista.currentIndex, ListView.Contain)
                    return
                }
                var topo = item.mapToItem(lista.contentItem, 0, 0).y
                var base = topo + item.height
                if (topo < lista.contentY)
                    lista.rolarPara(topo - Tema.espacamentoMd)
                else if (base > lista.contentY + lista.height)
                    lista.rolarPara(base - lista.height + Tema.espacamentoMd)
            }
        }

        header: Item {
            width: lista.width
            implicitHeight: colunaCabecalho.implicitHeight + Tema.espacamentoMd + Tema.espacamentoSm
            onHeightChanged: if (lista.seguirTopo) lista.positionViewAtBeginning()

            // Each load of the month brings the year's chart up to date too.
            Connections {
                target: vm
                function onCarregado() { graficoAno.recarregar() }
            }

            ColumnLayout {
                id: colunaCabecalho
                y: Tema.espacamentoMd
                width: lista.larguraColuna
                x: (lista.width - width) / 2
                spacing: Tema.espacamentoMd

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

                // The search field and the import share a row, so the
                // header leaves room for the month's entries.
                RowLayout {
                    spacing: Tema.espacamentoSm
                    Layout.fillWidth: true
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
                    BotaoSecundario {
                        objectName: "importarExtrato"
                        text: TextosImportar.botao
                        Layout.fillWidth: false
                        onClicked: Casca.irPara("importar")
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
                            Accessible.ignored: !visible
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

                // The two charts open and close together, as last chosen:
                // closed, the month's entries come into the first screen.
                BotaoTexto {
                    objectName: "abrirGraficos"
                    visible: graficoAno.temDados || vm.grafico.length > 0
                    text: graficoAno.aberto ? TextosBusca.esconderGraficos : TextosBusca.mostrarGraficos
                    font.underline: true
                    Layout.alignment: Qt.AlignLeft
                    onClicked: graficoAno.aberto = !graficoAno.aberto
                }

                GraficoAno {
                    id: graficoAno
                    objectName: "graficoAno"
                    Layout.fillWidth: true
                    onMesEscolhido: (mes) => vm.irParaMes(mes)
                }

                Cartao {
                    objectName: "grafico"
                    visible: vm.grafico.length > 0 && graficoAno.aberto
                    Layout.fillWidth: true
                    espacamento: Tema.espacamentoMd
                    Accessible.role: Accessible.List
                    Accessible.name: TextosRegistros.graficoTitulo
                    Accessible.ignored: !visible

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
                            Accessible.ignored: !visible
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
            }
        }

        // The day's heading is drawn by the first card of each day.
        section.property: "secao"

        delegate: CartaoRegistro {
            width: lista.width
            larguraColuna: lista.larguraColuna
            onEditar: Casca.editarRegistro(registro)
            onApagar: vm.pedirApagar(registro)
        }

        footer: Item {
            width: lista.width
            height: Tema.espacamentoLg
        }
    }

    // Something taken back changes the month's entries.
    Connections {
        target: ControleDesfazer
        function onDesfeito() { vm.recarregar(false) }
    }
    // So do changes of the other computers of the household.
    Connections {
        target: ControleSincronia
        function onRecebido() { vm.recarregar(false) }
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
