pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// Importing a statement: the open dialog, the column mapping of an unknown
// CSV, the preview to check (tick, category, card signs) with its totals, the
// import and its undo.
Item {
    id: tela
    readonly property bool estreita: width <= Tema.larguraEstreita
    // The lines are on the screen: the preview, or the lines read so far
    // while the rest of the file is read (shown, not yet to be changed).
    readonly property bool comLinhas: vm.fase === "previa" || vm.fase === "importando"
                                      || (vm.fase === "lendo" && vm.lidas > 0)

    ImportarVM {
        id: vm
        Component.onCompleted: escolherArquivo()
    }

    ColumnLayout {
        id: coluna
        objectName: "paginaImportar"
        y: Tema.espacamentoMd
        width: Math.min(Tema.larguraMaxima, tela.width) - 2 * Tema.espacamentoMd
        height: tela.height - 2 * Tema.espacamentoMd
        x: (tela.width - width) / 2
        spacing: Tema.espacamentoMd

        CabecalhoTela {
            titulo: TextosImportar.titulo
            onVoltar: Casca.irPara(Casca.telaAnterior)
        }

        // Choosing the file.
        Ajuda {
            visible: vm.fase === "escolher" || (vm.fase === "lendo" && !tela.comLinhas)
            text: TextosImportar.ajuda
            Layout.fillWidth: true
        }
        BotaoPrincipal {
            objectName: "escolherArquivo"
            visible: vm.fase === "escolher"
            text: TextosImportar.escolherArquivo
            Layout.fillWidth: true
            onClicked: vm.escolherArquivo()
        }
        // Before the first lines. Once lines are shown, how far the reading
        // is and "Cancelar" sit below them, where the totals and the import
        // come at its end: the lines never move when the reading ends.
        TextoCarregando {
            objectName: "lendo"
            visible: vm.fase === "lendo" && !tela.comLinhas
            text: vm.textoLendo
            Layout.fillWidth: true
        }
        BotaoSecundario {
            objectName: "cancelarLeitura"
            visible: vm.fase === "lendo" && !tela.comLinhas
            text: TextosImportar.cancelar
            Layout.fillWidth: true
            onClicked: vm.cancelar()
            // The first lines came: "Cancelar" goes below them with the focus.
            onVisibleChanged: if (!visible && activeFocus && tela.comLinhas) Qt.callLater(cancelarAbaixo.forceActiveFocus)
        }
        CaixaErro {
            objectName: "erroImportar"
            visible: vm.erro.length > 0
            texto: vm.erro
            Layout.fillWidth: true
        }

        // The columns of an unknown CSV.
        Cartao {
            objectName: "mapeamento"
            visible: vm.fase === "mapear"
            Accessible.ignored: !visible
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            Accessible.role: Accessible.Grouping
            Accessible.name: TextosImportar.mapearTitulo

            TituloSecao {
                text: TextosImportar.mapearTitulo
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosImportar.mapearAjuda
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosImportar.exemplos
                font.weight: Tema.pesoForte
                Layout.fillWidth: true
            }
            Repeater {
                model: vm.exemplos
                delegate: Ajuda {
                    required property string modelData
                    text: modelData
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                    Layout.fillWidth: true
                }
            }
            Repeater {
                id: escolhas
                model: [
                    { nome: "colunaData", rotulo: TextosImportar.colunaData, inicial: 0, sempre: true },
                    { nome: "colunaDescricao", rotulo: TextosImportar.colunaDescricao, inicial: 1, sempre: true },
                    { nome: "colunaValor", rotulo: TextosImportar.colunaValor, inicial: 2, sempre: false, valor: true },
                    { nome: "colunaDebito", rotulo: TextosImportar.colunaDebito, inicial: 2, sempre: false, valor: false },
                    { nome: "colunaCredito", rotulo: TextosImportar.colunaCredito, inicial: 3, sempre: false, valor: false }
                ]
                delegate: RowLayout {
                    id: escolhaColuna
                    required property var modelData
                    property alias indice: combo.currentIndex
                    visible: modelData.sempre || (modelData.valor === !separadas.checked)
                    Layout.fillWidth: true
                    spacing: Tema.espacamentoSm
                    Label {
                        text: escolhaColuna.modelData.rotulo
                        color: Tema.textoPrincipal
                        Layout.preferredWidth: tela.estreita ? implicitWidth : Tema.larguraColunaConta
                        Accessible.ignored: true
                    }
                    CaixaEscolha {
                        id: combo
                        objectName: escolhaColuna.modelData.nome
                        model: vm.colunas
                        currentIndex: Math.min(escolhaColuna.modelData.inicial, vm.colunas.length - 1)
                        Layout.fillWidth: true
                        Accessible.name: escolhaColuna.modelData.rotulo
                    }
                }
            }
            CheckBox {
                id: separadas
                objectName: "debitoECredito"
                text: TextosImportar.debitoECredito
                Layout.fillWidth: true
            }
            BotaoPrincipal {
                objectName: "continuarMapeamento"
                text: TextosImportar.continuar
                Layout.fillWidth: true
                onClicked: {
                    function indice(i) { return escolhas.itemAt(i).indice }
                    vm.aplicarMapeamento(indice(0), indice(1), indice(2), separadas.checked,
                                         indice(3), indice(4))
                }
            }
        }

        // The preview.
        Label {
            objectName: "nomeArquivo"
            visible: tela.comLinhas
            Accessible.ignored: !visible
            text: vm.nomeArquivo
            color: Tema.textoSecundario
            elide: Text.ElideMiddle
            Layout.fillWidth: true
        }
        CheckBox {
            id: inverter
            objectName: "inverterSinais"
            visible: (vm.fase === "previa" || vm.fase === "importando") && vm.perguntarSinais
            Accessible.ignored: !visible
            enabled: vm.fase === "previa"
            text: TextosImportar.inverter
            checked: vm.sinaisInvertidos
            Layout.fillWidth: true
            onToggled: {
                vm.definirSinaisInvertidos(checked)
                checked = Qt.binding(() => vm.sinaisInvertidos)
            }
            Accessible.checkable: true
            Accessible.checked: vm.sinaisInvertidos
            Accessible.onToggleAction: if (enabled) vm.definirSinaisInvertidos(!vm.sinaisInvertidos)
            Accessible.onPressAction: if (enabled) vm.definirSinaisInvertidos(!vm.sinaisInvertidos)
        }
        ListView {
            id: lista
            objectName: "linhasPrevia"
            visible: tela.comLinhas
            Accessible.ignored: !visible
            // Only while shown: a view that still holds the lines when they go
            // (a cancel, a file found bad) would be building rows that are gone.
            model: tela.comLinhas ? vm.linhas : null
            clip: true
            spacing: Tema.espacamentoXs
            reuseItems: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical: ScrollBar { Accessible.ignored: !visible }
            Accessible.role: Accessible.List
            Accessible.name: TextosImportar.listaTitulo

            // The tick box of the first line wholly on view: where the focus
            // goes from "Cancelar" when the reading ends, the list staying put.
            function focarNaVista() {
                const i = indexAt(width / 2, contentY + 1)
                let linha = itemAtIndex(i)
                if (linha && linha.y < contentY && itemAtIndex(i + 1)) linha = itemAtIndex(i + 1)
                if (linha) linha.focarMarca()
            }

            delegate: Rectangle {
                id: linha
                required property int index
                required property string quando
                required property string descricao
                required property string valor
                required property bool entrou
                required property bool marcada
                required property string marca
                required property int indiceCategoria
                required property string parcela
                required property string ofertaConta
                required property bool pagarConta
                // What the line is besides its date: a mark, its instalment.
                readonly property string detalhe: [linha.quando, linha.marca, linha.parcela]
                    .filter(t => t.length > 0).join(" · ")
                width: ListView.view.width
                implicitHeight: grade.implicitHeight + 2 * Tema.espacamentoSm
                radius: Tema.raioCampo
                color: marcada ? Tema.fundoCartao : Tema.fundoPagina
                border.color: Tema.borda
                border.width: 1
                Accessible.role: Accessible.ListItem
                Accessible.name: [descricao, valor, detalhe].join(", ")
                // The list's own ignored flag hands its rows to the parent:
                // each row leaves the tree itself when the preview is hidden.
                Accessible.ignored: !lista.visible

                function mostrar() { lista.positionViewAtIndex(linha.index, ListView.Contain) }
                function focarMarca() { marcar.forceActiveFocus(Qt.TabFocusReason) }

                GridLayout {
                    id: grade
                    anchors.fill: parent
                    anchors.margins: Tema.espacamentoSm
                    columns: tela.estreita ? 2 : 4
                    columnSpacing: Tema.espacamentoSm
                    rowSpacing: Tema.espacamentoXs

                    CheckBox {
                        id: marcar
                        objectName: "marcarLinha"
                        checked: linha.marcada
                        enabled: vm.fase === "previa"
                        Accessible.ignored: !visible
                        Accessible.name: TextosImportar.marcarLinha(linha.descricao, linha.valor)
                        // The model holds the state: a screen reader's toggle goes
                        // through the view-model like a click, and reads it back.
                        Accessible.checkable: true
                        Accessible.checked: linha.marcada
                        Accessible.onToggleAction: if (enabled) vm.alternarMarcada(linha.index)
                        Accessible.onPressAction: if (enabled) vm.alternarMarcada(linha.index)
                        onToggled: {
                            vm.alternarMarcada(linha.index)
                            // A click sets `checked` itself: bind it to the model again.
                            checked = Qt.binding(() => linha.marcada)
                        }
                        onActiveFocusChanged: if (activeFocus) linha.mostrar()
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        // Whole, wrapped: the payee comes at the end of a bank's description.
                        Label {
                            text: linha.descricao
                            textFormat: Text.PlainText
                            color: Tema.textoPrincipal
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                            Layout.fillWidth: true
                            Accessible.ignored: true
                        }
                        Label {
                            text: linha.detalhe
                            textFormat: Text.PlainText
                            color: linha.marca.length > 0 ? Tema.erroTexto : Tema.textoSecundario
                            font.pixelSize: Tema.tamanhoAjuda
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                            Accessible.ignored: true
                        }
                    }
                    Label {
                        text: linha.valor
                        color: linha.entrou ? Tema.entrou : Tema.saiu
                        font.weight: Tema.pesoForte
                        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                        Layout.leftMargin: tela.estreita ? Tema.espacamentoXl : 0
                        Accessible.ignored: true
                    }
                    CaixaEscolha {
                        objectName: "categoriaLinha"
                        model: linha.entrou ? vm.categoriasEntrou : vm.categoriasSaiu
                        currentIndex: linha.indiceCategoria
                        enabled: vm.fase === "previa"
                        Layout.preferredWidth: Tema.larguraColunaConta
                        Layout.fillWidth: tela.estreita
                        Accessible.name: TextosImportar.tipoDe(linha.descricao)
                        onActivated: (i) => vm.definirCategoria(linha.index, i)
                        onActiveFocusChanged: if (activeFocus) linha.mostrar()
                    }
                    CheckBox {
                        objectName: "pagarConta"
                        visible: linha.ofertaConta.length > 0
                        text: linha.ofertaConta
                        checked: linha.pagarConta
                        enabled: vm.fase === "previa"
                        Layout.columnSpan: grade.columns
                        Layout.fillWidth: true
                        Accessible.ignored: !visible || !lista.visible
                        Accessible.name: linha.ofertaConta
                        Accessible.checkable: true
                        Accessible.checked: linha.pagarConta
                        Accessible.onToggleAction: if (enabled) vm.alternarPagarConta(linha.index)
                        Accessible.onPressAction: if (enabled) vm.alternarPagarConta(linha.index)
                        onToggled: {
                            vm.alternarPagarConta(linha.index)
                            checked = Qt.binding(() => linha.pagarConta)
                        }
                        onActiveFocusChanged: if (activeFocus) linha.mostrar()
                    }
                }
            }
        }
        TextoCarregando {
            objectName: "lendo"
            visible: vm.fase === "lendo" && tela.comLinhas
            text: vm.textoLendo
            Layout.fillWidth: true
            // Below the lines, one line of text is enough.
            Layout.minimumHeight: 0
            Layout.preferredHeight: rotuloTotais.implicitHeight
        }
        Label {
            id: rotuloTotais
            objectName: "totaisImportar"
            visible: vm.fase === "previa" || vm.fase === "importando"
            Accessible.ignored: !visible
            text: vm.textoTotais
            color: Tema.textoPrincipal
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Ajuda {
            visible: (vm.fase === "previa" || vm.fase === "importando") && text.length > 0
            text: vm.textoIgnoradas
            Layout.fillWidth: true
        }
        BotaoPrincipal {
            objectName: "importar"
            visible: tela.comLinhas
            enabled: vm.fase === "previa" && vm.quantidade > 0
            text: vm.fase === "importando" ? TextosImportar.importando
                : vm.fase === "lendo" ? TextosImportar.importarAoFimDaLeitura
                : vm.textoImportar
            Layout.fillWidth: true
            onClicked: vm.importar()
        }
        BotaoSecundario {
            id: cancelarAbaixo
            objectName: "cancelarLeitura"
            visible: vm.fase === "lendo" && tela.comLinhas
            text: TextosImportar.cancelar
            Layout.fillWidth: true
            onClicked: vm.cancelar()
            // The reading ended with the lines on the screen: the focus goes
            // to them where the person left the list, not to its first line.
            onVisibleChanged: if (!visible && activeFocus && vm.fase === "previa") Qt.callLater(lista.focarNaVista)
        }

        // After the import.
        // A status line: the role sits on a plain item, a Label keeps its static-text role.
        Item {
            objectName: "resultadoImportar"
            visible: vm.fase === "importado"
            Accessible.role: Accessible.StatusBar
            Accessible.name: vm.resultado
            Accessible.ignored: !visible
            property alias text: rotuloResultado.text
            implicitHeight: rotuloResultado.implicitHeight
            Layout.fillWidth: true
            Label {
                id: rotuloResultado
                width: parent.width
                text: vm.resultado
                color: Tema.textoPrincipal
                font.weight: Tema.pesoForte
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }
        BotaoSecundario {
            objectName: "desfazerImportacao"
            visible: vm.fase === "importado" && vm.podeDesfazer
            text: TextosImportar.desfazer
            Layout.fillWidth: true
            onClicked: vm.desfazer()
        }
        BotaoPrincipal {
            objectName: "verRegistros"
            visible: vm.fase === "importado"
            text: TextosImportar.verRegistros
            Layout.fillWidth: true
            onClicked: Casca.irPara("registros")
        }
        BotaoSecundario {
            objectName: "outroArquivo"
            visible: vm.fase === "importado"
            text: TextosImportar.outroArquivo
            Layout.fillWidth: true
            onClicked: vm.escolherArquivo()
        }
        Item {
            visible: !tela.comLinhas
            Layout.fillHeight: true
        }
    }
}
