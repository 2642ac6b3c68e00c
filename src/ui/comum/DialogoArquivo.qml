pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// Lareo's own open and save dialog, for desktops that offer none: modal over
// the window, the folder listed with the places beside it, and the name field
// (focused, the suggested name selected) that also takes a whole path. The
// behaviour is the view-model's; "escolhido" or "cancelado" comes once.
Dialog {
    id: dialogo
    objectName: "dialogoArquivo"
    property string titulo
    property bool salvar: false
    property bool paraPasta: false
    property var filtros: []
    property string nomeSugerido
    property string pastaInicial
    signal escolhido(string caminho)
    signal cancelado()

    property bool respondido: false
    function abrir() {
        respondido = false
        vm.iniciar(pastaInicial, nomeSugerido)
        open()
    }

    title: titulo
    header: null
    footer: null
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(Tema.larguraMaximaDialogoArquivo, (parent ? parent.width : Tema.larguraMaximaDialogoArquivo) - 2 * Tema.espacamentoSm)
    height: (parent ? parent.height : Tema.larguraMaximaDialogoArquivo) - 2 * Tema.espacamentoSm
    padding: Tema.espacamentoMd

    Overlay.modal: Rectangle { color: Tema.fundoSobreposicao }

    background: Rectangle {
        radius: Tema.raioCartao
        color: Tema.fundoCartao
        border.color: Tema.borda
        border.width: 1
    }

    DialogoArquivoVM {
        id: vm
        salvar: dialogo.salvar
        paraPasta: dialogo.paraPasta
        filtros: dialogo.filtros
        onEscolhido: (caminho) => {
            dialogo.respondido = true
            dialogo.close()
            dialogo.escolhido(caminho)
        }
        onFocarNome: campoNome.focarComSelecao()
        onPerguntaMudou: if (arquivoASubstituir.length > 0) pergunta.abrir()
    }

    onOpened: campoNome.focarComSelecao()
    // Focus goes back to the control that had it.
    property Item abridor: null
    onAboutToShow: {
        var w = parent ? parent.Window.window : null
        abridor = w ? w.activeFocusItem : null
    }
    onClosed: {
        if (abridor) { abridor.forceActiveFocus(Qt.OtherFocusReason); abridor = null }
        if (!respondido) { respondido = true; cancelado() }
    }

    contentItem: ColumnLayout {
        spacing: Tema.espacamentoSm

        TituloSecao {
            text: dialogo.titulo
            Layout.fillWidth: true
        }

        // The folder listed, and the way up.
        RowLayout {
            spacing: Tema.espacamentoSm
            Layout.fillWidth: true
            Label {
                objectName: "pastaAtual"
                text: TextosDialogoArquivo.pasta(vm.pasta)
                color: Tema.textoPrincipal
                elide: Text.ElideLeft
                Layout.fillWidth: true
            }
            BotaoSecundario {
                objectName: "subir"
                text: TextosDialogoArquivo.subir
                nomeAcessivel: TextosDialogoArquivo.subirNome
                enabled: vm.podeSubir
                onClicked: vm.subir()
            }
        }

        // Places: home, documents, desktop, removable drives.
        Flow {
            objectName: "lugares"
            spacing: Tema.espacamentoSm
            Layout.fillWidth: true
            Accessible.role: Accessible.Grouping
            Accessible.name: TextosDialogoArquivo.lugares
            Repeater {
                model: vm.atalhos
                delegate: BotaoSecundario {
                    required property var modelData
                    objectName: "lugar_" + modelData.nome
                    text: modelData.nome
                    Accessible.description: modelData.removivel ? TextosDialogoArquivo.removivel : ""
                    onClicked: vm.irPara(modelData.caminho)
                }
            }
        }

        // The folder's entries: folders first, then files of the chosen type.
        Rectangle {
            color: Tema.fundoPagina
            border.color: Tema.borda
            border.width: 1
            radius: Tema.raioCampo
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Tema.botaoAlturaMinima * 2

            ListView {
                id: lista
                objectName: "listaArquivos"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                model: vm.arquivos
                currentIndex: -1
                activeFocusOnTab: true
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { Accessible.ignored: !visible }
                Accessible.role: Accessible.List
                Accessible.name: TextosDialogoArquivo.lista(vm.nomePasta)
                Keys.onReturnPressed: vm.ativarLinha(currentIndex)
                Keys.onEnterPressed: vm.ativarLinha(currentIndex)
                Keys.onPressed: (evento) => {
                    if (evento.key === Qt.Key_Backspace) { vm.subir(); evento.accepted = true }
                }
                onCurrentIndexChanged: if (activeFocus) vm.escolherLinha(currentIndex)
                Connections {
                    target: vm
                    function onPastaMudou() { lista.currentIndex = -1; lista.positionViewAtBeginning() }
                }

                delegate: Rectangle {
                    id: linha
                    required property int index
                    required property string nome
                    required property bool ehPasta
                    required property string detalhe
                    objectName: "arquivo_" + nome
                    width: ListView.view.width
                    implicitHeight: colunaLinha.implicitHeight + 2 * Tema.espacamentoSm
                    color: ListView.isCurrentItem ? Tema.destaqueSuave : "transparent"
                    Accessible.role: Accessible.ListItem
                    Accessible.name: nome
                    Accessible.description: detalhe
                    Accessible.selected: ListView.isCurrentItem
                    Accessible.onPressAction: vm.ativarLinha(index)

                    ColumnLayout {
                        id: colunaLinha
                        x: Tema.espacamentoMd
                        y: Tema.espacamentoSm
                        width: linha.width - 2 * Tema.espacamentoMd
                        spacing: 0
                        Label {
                            text: linha.nome
                            textFormat: Text.PlainText
                            color: Tema.textoPrincipal
                            font.weight: linha.ehPasta ? Tema.pesoForte : Font.Normal
                            elide: Text.ElideMiddle
                            Layout.fillWidth: true
                            Accessible.ignored: true
                        }
                        Label {
                            text: linha.detalhe
                            textFormat: Text.PlainText
                            color: Tema.textoSecundario
                            font.pixelSize: Tema.tamanhoAjuda
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                            Accessible.ignored: true
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        Accessible.ignored: true
                        onClicked: {
                            lista.currentIndex = linha.index
                            vm.escolherLinha(linha.index)
                        }
                        onDoubleClicked: vm.ativarLinha(linha.index)
                    }
                }
            }
            Label {
                objectName: "pastaVazia"
                visible: lista.count === 0
                anchors.centerIn: parent
                width: parent.width - 2 * Tema.espacamentoMd
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: vm.carregando ? TextosDialogoArquivo.carregando : TextosDialogoArquivo.vazia
                color: Tema.textoSecundario
                Accessible.ignored: !visible
            }
        }

        Rotulo {
            text: dialogo.paraPasta ? TextosDialogoArquivo.rotuloPasta
                  : dialogo.salvar ? TextosDialogoArquivo.rotuloNome : TextosDialogoArquivo.rotuloArquivo
            Layout.fillWidth: true
            Accessible.ignored: true
        }
        CampoTexto {
            id: campoNome
            objectName: "campoNome"
            rotulo: dialogo.paraPasta ? TextosDialogoArquivo.rotuloPasta
                    : dialogo.salvar ? TextosDialogoArquivo.rotuloNome : TextosDialogoArquivo.rotuloArquivo
            erro: vm.erro
            text: vm.nome
            Accessible.description: vm.erro.length > 0 ? vm.erro
                                    : dialogo.paraPasta ? TextosDialogoArquivo.ajudaPasta : TextosDialogoArquivo.ajudaCampo
            Layout.fillWidth: true
            onTextEdited: vm.nome = text
            onAccepted: vm.confirmar()
            function focarComSelecao() {
                forceActiveFocus(Qt.TabFocusReason)
                select(0, vm.fimDaSelecao)
            }
        }
        TextoErroCampo {
            objectName: "erroDialogoArquivo"
            text: vm.erro
            Layout.fillWidth: true
        }

        // The type of file: plain text for one, a choice for several.
        Label {
            objectName: "filtroUnico"
            visible: vm.nomesFiltros.length === 1
            text: TextosDialogoArquivo.rotuloTipo + " " + (vm.nomesFiltros.length > 0 ? vm.nomesFiltros[0] : "")
            color: Tema.textoSecundario
            font.pixelSize: Tema.tamanhoAjuda
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.ignored: !visible
        }
        CaixaEscolha {
            objectName: "filtros"
            visible: vm.nomesFiltros.length > 1
            model: vm.nomesFiltros
            currentIndex: vm.indiceFiltro
            Accessible.name: TextosDialogoArquivo.rotuloTipo
            Layout.fillWidth: true
            onActivated: (indice) => vm.indiceFiltro = indice
        }

        RowLayout {
            spacing: Tema.espacamentoSm
            Layout.fillWidth: true
            BotaoSecundario {
                objectName: "cancelarArquivo"
                text: TextosComum.cancelar
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: dialogo.close()
            }
            BotaoPrincipal {
                objectName: "confirmarArquivo"
                text: dialogo.paraPasta ? TextosDialogoArquivo.escolherEstaPasta
                      : dialogo.salvar ? TextosDialogoArquivo.salvar : TextosDialogoArquivo.abrir
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: vm.confirmar()
            }
        }
    }

    DialogoConfirmacao {
        id: pergunta
        objectName: "perguntaSubstituir"
        titulo: TextosDialogoArquivo.substituirTitulo(vm.arquivoASubstituir)
        texto: TextosDialogoArquivo.substituirTexto
        textoCancelar: TextosDialogoArquivo.escolherOutroNome
        textoConfirmar: TextosDialogoArquivo.substituir
        onConfirmado: vm.substituir()
        onCancelado: vm.escolherOutroNome()
    }
}
