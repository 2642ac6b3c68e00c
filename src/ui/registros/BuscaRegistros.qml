import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// Finding entries across every month: the search field, the category and
// kind filters, and the results, newest first, under a heading per month with
// its subtotal, in a list that builds only the rows in view. Shown over the
// records screen; "← Voltar ao mês" or Escape returns to the month.
Rectangle {
    id: painel
    readonly property alias vm: buscaVM
    signal fechado()

    // Opens the search; with a category name, filtered by it.
    function abrir(categoria) {
        if (categoria !== undefined)
            buscaVM.categoria = categoria
        visible = true
        campo.forceActiveFocus()
        campo.cursorPosition = campo.text.length
    }
    function fechar() {
        buscaVM.limpar()
        visible = false
        fechado()
    }

    visible: false
    color: Tema.fundoPagina
    Accessible.role: Accessible.Pane
    Accessible.name: TextosBusca.campo
    Accessible.ignored: !visible
    Keys.onEscapePressed: fechar()

    BuscaVM {
        id: buscaVM
        Component.onCompleted: iniciar()
    }
    ExportarPlanilhaVM { id: exportador }

    ColumnLayout {
        id: coluna
        y: Tema.espacamentoMd
        width: Math.min(Tema.larguraMaxima, painel.width) - 2 * Tema.espacamentoMd
        x: (painel.width - width) / 2
        height: painel.height - Tema.espacamentoMd
        spacing: Tema.espacamentoSm

        // The way back and the field share a row: the results keep the height.
        RowLayout {
            spacing: Tema.espacamentoSm
            Layout.fillWidth: true
            BotaoVoltar {
                objectName: "fecharBusca"
                text: TextosBusca.fechar
                onClicked: painel.fechar()
            }
            CampoTexto {
                id: campo
                objectName: "campoBusca"
                rotulo: TextosBusca.campo
                placeholderText: TextosBusca.campo
                text: buscaVM.texto
                inputMethodHints: Qt.ImhNoPredictiveText
                Layout.fillWidth: true
                onTextEdited: buscaVM.texto = text
                onAccepted: buscaVM.buscarAgora()
                Keys.onEscapePressed: painel.fechar()
            }
        }

        GridLayout {
            columns: 2
            columnSpacing: Tema.espacamentoSm
            rowSpacing: Tema.espacamentoSm
            Layout.fillWidth: true

            CaixaEscolha {
                id: escolhaTipo
                objectName: "filtroCategoria"
                model: [TextosBusca.todosOsTipos].concat(buscaVM.categorias)
                currentIndex: buscaVM.categoria.length === 0 ? 0 : Math.max(0, model.indexOf(buscaVM.categoria))
                Layout.fillWidth: true
                Accessible.name: TextosBusca.filtroTipo
                onActivated: (i) => buscaVM.categoria = i === 0 ? "" : model[i]
            }
            CaixaEscolha {
                objectName: "filtroEntrouSaiu"
                model: [
                    { rotulo: TextosBusca.entrouESaiu, valor: "" },
                    { rotulo: TextosBusca.soEntrou, valor: "entrou" },
                    { rotulo: TextosBusca.soSaiu, valor: "saiu" }
                ]
                textRole: "rotulo"
                valueRole: "valor"
                currentIndex: indexOfValue(buscaVM.tipo)
                Layout.fillWidth: true
                Accessible.name: TextosBusca.filtroKind
                onActivated: buscaVM.tipo = currentValue
            }
        }

        ListView {
            id: lista
            objectName: "resultadosBusca"
            model: buscaVM.resultados
            clip: true
            spacing: Tema.espacamentoSm
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.bottomMargin: Tema.espacamentoMd
            keyNavigationEnabled: true
            Accessible.role: Accessible.List
            Accessible.name: TextosBusca.resultados
            Accessible.ignored: !visible
            ScrollBar.vertical: ScrollBar { Accessible.ignored: !visible }

            // The count, the hint, errors and the export scroll away with the
            // results, which so take the panel's height.
            header: ColumnLayout {
                id: cabecalhoResultados
                readonly property bool exportavel: buscaVM.ativa && !buscaVM.semResultados && buscaVM.erro.length === 0
                width: lista.width
                spacing: Tema.espacamentoSm
                Item {
                    // The count of results, announced politely as it changes.
                    objectName: "resumoBusca"
                    Accessible.role: Accessible.StatusBar
                    Accessible.ignored: !visible
                    Accessible.name: buscaVM.buscando ? TextosBusca.buscando : buscaVM.resumo
                    Layout.fillWidth: true
                    implicitHeight: rotuloResumo.implicitHeight
                    Label {
                        id: rotuloResumo
                        width: parent.width
                        text: buscaVM.buscando ? TextosBusca.buscando : buscaVM.resumo
                        color: Tema.textoSecundario
                        wrapMode: Text.Wrap
                        Accessible.ignored: true
                    }
                }

                TextoVazio {
                    objectName: "dicaBusca"
                    visible: !buscaVM.ativa
                    text: TextosBusca.dica
                    Layout.fillWidth: true
                }
                CaixaErro {
                    objectName: "erroBusca"
                    visible: buscaVM.erro.length > 0
                    texto: buscaVM.erro
                    Layout.fillWidth: true
                }

                // The two exports side by side, short; their names say "these results".
                RowLayout {
                    visible: cabecalhoResultados.exportavel
                    spacing: Tema.espacamentoSm
                    Layout.fillWidth: true
                    BotaoSecundario {
                        objectName: "exportarBusca"
                        enabled: !exportador.exportando && !buscaVM.buscando
                        text: exportador.exportando ? TextosPlanilha.botaoExportando : TextosPlanilha.botao
                        nomeAcessivel: exportador.exportando ? TextosPlanilha.botaoExportando : TextosPlanilha.botaoBusca
                        leftPadding: Tema.espacamentoSm
                        rightPadding: Tema.espacamentoSm
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 3
                        onClicked: exportador.exportarBusca(buscaVM.texto, buscaVM.categoria, buscaVM.tipo, false)
                    }
                    BotaoSecundario {
                        objectName: "exportarBuscaCsv"
                        enabled: !exportador.exportando && !buscaVM.buscando
                        text: TextosPlanilha.botaoCsv
                        nomeAcessivel: TextosPlanilha.botaoBuscaCsv
                        leftPadding: Tema.espacamentoSm
                        rightPadding: Tema.espacamentoSm
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 2
                        onClicked: exportador.exportarBusca(buscaVM.texto, buscaVM.categoria, buscaVM.tipo, true)
                    }
                }
                CaixaErro {
                    objectName: "erroExportarBusca"
                    visible: exportador.erro.length > 0
                    texto: exportador.erro
                    Layout.fillWidth: true
                }
                Item { implicitHeight: Tema.espacamentoXs }
            }

            // The month's heading is drawn by its first result, inside the
            // row, so a screen reader meets it before the result (ListView
            // creates section headings after their first item).
            section.property: "secao"

            // Activating a result opens the entry in the record form.
            delegate: FocusScope {
                id: linha
                required property var registro
                required property string categoria
                required property string nota
                required property string valor
                required property string quando
                required property string letra
                required property bool entrou
                required property int index
                readonly property bool primeiroDoMes: ListView.section !== ListView.previousSection
                readonly property real alturaMes: primeiroDoMes ? tituloMes.implicitHeight + Tema.espacamentoMd : 0
                width: ListView.view.width
                implicitHeight: alturaMes + cartao.implicitHeight

                Item {
                    visible: linha.primeiroDoMes
                    width: parent.width
                    height: linha.alturaMes
                    Accessible.role: Accessible.Heading
                    Accessible.name: linha.ListView.section
                    Accessible.ignored: !visible
                    Label {
                        id: tituloMes
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: Tema.espacamentoXs
                        width: parent.width
                        text: linha.ListView.section
                        color: Tema.textoPrincipal
                        font.weight: Tema.pesoForte
                        wrapMode: Text.Wrap
                        Accessible.ignored: true
                    }
                }

                Cartao {
                    id: cartao
                    y: linha.alturaMes
                    width: parent.width
                    preenchimento: Tema.espacamentoMd
                    Accessible.role: Accessible.ListItem
                    Accessible.name: [linha.categoria, linha.nota, linha.quando, linha.valor].filter((t) => t.length > 0).join(", ")

                    ItemAtivavel {
                        id: ativavel
                        objectName: "resultado_" + linha.registro
                        focus: true
                        // Only the current result takes Tab (kept while focused); the arrows move.
                        activeFocusOnTab: linha.ListView.isCurrentItem || activeFocus
                        Layout.fillWidth: true
                        nome: TextosRegistrar.editarItem(linha.categoria, linha.valor)
                        descricao: [linha.nota, linha.quando].filter((t) => t.length > 0).join(", ")
                        onAtivado: Casca.editarRegistro(linha.registro)
                        onActiveFocusChanged: if (activeFocus) lista.positionViewAtIndex(linha.index, ListView.Contain)
                        Rectangle {
                            implicitWidth: Tema.espacamentoXl + Tema.espacamentoSm
                            implicitHeight: implicitWidth
                            radius: Tema.raioCampo
                            color: linha.entrou ? Tema.destaqueSuave : Tema.saiuSuave
                            Layout.alignment: Qt.AlignTop
                            Accessible.ignored: true
                            Label {
                                anchors.centerIn: parent
                                text: linha.letra
                                font.weight: Tema.pesoForte
                                color: linha.entrou ? Tema.entrou : Tema.saiu
                                Accessible.ignored: true
                            }
                        }
                        ColumnLayout {
                            spacing: 0
                            Layout.fillWidth: true
                            Label {
                                text: linha.categoria
                                textFormat: Text.PlainText
                                color: Tema.textoPrincipal
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                                Accessible.ignored: true
                            }
                            // Two lines at most, the whole note while the result has the focus.
                            Label {
                                objectName: "notaResultado"
                                visible: text.length > 0
                                text: linha.nota
                                textFormat: Text.PlainText
                                color: Tema.textoSecundario
                                font.pixelSize: Tema.tamanhoAjuda
                                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                maximumLineCount: ativavel.activeFocus ? Tema.linhasSemLimite : 2
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                                Accessible.ignored: true
                            }
                        }
                        ColumnLayout {
                            spacing: Tema.espacamentoXs
                            Layout.alignment: Qt.AlignTop
                            Label {
                                text: linha.valor
                                color: linha.entrou ? Tema.entrou : Tema.saiu
                                font.weight: Tema.pesoForte
                                Layout.alignment: Qt.AlignRight
                                Accessible.ignored: true
                            }
                            Label {
                                text: linha.quando
                                color: Tema.textoSecundario
                                font.pixelSize: Tema.tamanhoAjuda
                                Layout.alignment: Qt.AlignRight
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
        }
    }

    Toast {
        objectName: "toastBusca"
        mensagem: exportador.mensagem
    }
}
