pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The home screen: how much can be spent today, the two record buttons, the
// last entries and the way to the debts.
Pagina {
    id: tela

    InicioVM {
        id: vm
        Component.onCompleted: carregar()
    }
    // Something taken back changes the day's amount and the last entries.
    Connections {
        target: ControleDesfazer
        function onDesfeito() { vm.carregar() }
    }
    // So do changes of the other computers of the household.
    Connections {
        target: ControleSincronia
        function onRecebido() { vm.carregar() }
    }
    // Back from the record form, the keyboard starts again at the first control.
    property bool focarPrimeiro: Casca.telaAnterior === "registrar"
    Connections {
        target: vm
        function onMudou() {
            if (!tela.focarPrimeiro || vm.carregando) return
            tela.focarPrimeiro = false
            const alvo = contarRenda.visible ? contarRenda : saiuDinheiro
            alvo.forceActiveFocus(Qt.TabFocusReason)
        }
    }
    // Coming back from another program loads again.
    Connections {
        target: tela.Window.window
        function onActiveChanged() { vm.janelaAtivada(tela.Window.window.active) }
    }

    RowLayout {
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true
        Marca {
            objectName: "marcaInicio"
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
        }
        Item { Layout.fillWidth: true }
        // The household on other computers, in a word; its screen on a click.
        ItemAtivavel {
            id: marcaSincronia
            objectName: "marcaSincronia"
            visible: ControleSincronia.linha.length > 0
            nome: ControleSincronia.linha
            descricao: TextosSincronia.nomeMarca
            implicitHeight: Math.max(Tema.botaoAlturaMinima, textoMarca.implicitHeight + Tema.espacamentoXs)
            Layout.maximumWidth: tela.width / 2
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            onAtivado: Casca.irPara("outroComputador")
            Label {
                id: textoMarca
                Layout.fillWidth: true
                Layout.maximumWidth: tela.width / 2
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignRight
                text: ControleSincronia.linha
                color: ControleSincronia.estado === ControleSincronia.EmDia ? Tema.textoSecundario : Tema.erroTexto
                font.pixelSize: Tema.tamanhoAjuda
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }

    // A swap scheduled for the next start, read off the UI thread with the
    // restore card's own view-model; the card exists only while it waits.
    PainelRecuperacaoVM {
        id: troca
        Component.onCompleted: abrir()
    }
    CartaoTrocaEsperando {
        vm: troca
        permitido: !vm.carregando
        Layout.fillWidth: true
    }

    TextoCarregando {
        objectName: "carregandoInicio"
        visible: vm.carregando
        Layout.fillWidth: true
    }

    CaixaErro {
        objectName: "erroInicio"
        visible: !vm.carregando && vm.erro.length > 0
        texto: vm.erro
        Layout.fillWidth: true
    }

    Rectangle {
        id: cartaoDia
        objectName: "cartaoDia"
        visible: !vm.carregando
        Accessible.ignored: !visible
        Layout.fillWidth: true
        implicitHeight: conteudoDia.implicitHeight + 2 * Tema.espacamentoLg
        radius: Tema.raioCartao
        color: vm.tom === "atencao" ? Tema.saiuDestaque : Tema.destaque
        Accessible.role: Accessible.Grouping
        Accessible.name: TextosAcessibilidade.inicioCard
        Accessible.description: [vm.titulo, vm.valorGrande, vm.apoio, vm.reservado].filter(t => t.length > 0).join(" ")

        ColumnLayout {
            id: conteudoDia
            anchors.fill: parent
            anchors.margins: Tema.espacamentoLg
            spacing: Tema.espacamentoSm

            Label {
                objectName: "tituloDia"
                visible: vm.temCartao
                Accessible.ignored: !visible
                text: vm.titulo
                color: Tema.sobreDestaque
                font.pixelSize: Tema.tamanhoTitulo
                font.weight: Tema.pesoForte
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Accessible.name: text
            }
            Label {
                objectName: "valorGrande"
                visible: vm.valorGrande.length > 0
                Accessible.ignored: !visible
                text: vm.valorGrande
                color: Tema.sobreDestaque
                font.pixelSize: Tema.tamanhoValorGrande
                font.weight: Tema.pesoValorGrande
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: Tema.alturaBarraProgresso
                radius: height / 2
                color: Tema.trilhaSobreDestaque
                Accessible.ignored: true
                Rectangle {
                    width: parent.width * vm.progresso / 100
                    height: parent.height
                    radius: height / 2
                    color: Tema.sobreDestaque
                }
            }
            Label {
                objectName: "apoio"
                visible: vm.temCartao
                Accessible.ignored: !visible
                text: vm.apoio
                color: Tema.sobreDestaque
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "reservado"
                visible: vm.reservado.length > 0
                Accessible.ignored: !visible
                text: vm.reservado
                color: Tema.sobreDestaque
                font.pixelSize: Tema.rem
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    BotaoPrincipal {
        id: contarRenda
        objectName: "contarRenda"
        visible: !vm.carregando && vm.tom === "comecar"
        text: TextosInicio.contarRenda
        Layout.fillWidth: true
        onClicked: Casca.irPara("ajustes")
    }

    RowLayout {
        visible: !vm.carregando
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true
        Botao {
            id: saiuDinheiro
            objectName: "saiuDinheiro"
            text: TextosInicio.saiuDinheiro
            corFundo: Tema.saiuDestaque
            corTexto: Tema.destaqueTexto
            escurecerAoPassar: true
            encolherAoPressionar: true
            leftPadding: Tema.espacamentoSm
            rightPadding: Tema.espacamentoSm
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: Casca.registrar("saiu")
            Accessible.description: TextosAtalhos.dica(TextosAtalhos.teclaSaiu)
            ToolTip.visible: hovered || visualFocus
            ToolTip.text: TextosAtalhos.dica(TextosAtalhos.teclaSaiu)
        }
        Botao {
            objectName: "entrouDinheiro"
            text: TextosInicio.entrouDinheiro
            corFundo: Tema.fundoPagina
            corTexto: Tema.entrou
            corBorda: Tema.entrou
            corFundoPassando: Tema.destaqueSuave
            espessuraBorda: Tema.bordaCampoEspessura
            leftPadding: Tema.espacamentoSm
            rightPadding: Tema.espacamentoSm
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: Casca.registrar("entrou")
            Accessible.description: TextosAtalhos.dica(TextosAtalhos.teclaEntrou)
            ToolTip.visible: hovered || visualFocus
            ToolTip.text: TextosAtalhos.dica(TextosAtalhos.teclaEntrou)
        }
    }

    RowLayout {
        visible: !vm.carregando
        Layout.fillWidth: true
        Layout.topMargin: Tema.espacamentoSm
        TituloSecao {
            text: TextosInicio.ultimosRegistros
            Layout.fillWidth: true
        }
        BotaoTexto {
            objectName: "verTodos"
            text: TextosInicio.verTodos
            onClicked: Casca.irPara("registros")
        }
    }

    TextoVazio {
        objectName: "semRegistros"
        visible: !vm.carregando && vm.registros.length === 0
        text: TextosInicio.semRegistros
        Layout.fillWidth: true
    }

    Cartao {
        visible: !vm.carregando && vm.registros.length > 0
        preenchimento: Tema.espacamentoMd
        espacamento: Tema.espacamentoSm
        Layout.fillWidth: true

        Repeater {
            objectName: "ultimos"
            model: vm.registros
            // Each card opens its entry in the record form.
            delegate: ItemAtivavel {
                id: linha
                required property var modelData
                required property int index
                objectName: "registro_" + index
                Layout.fillWidth: true
                nome: TextosRegistrar.editarItem(modelData.nome, modelData.valor)
                descricao: modelData.detalhe
                onAtivado: Casca.editarRegistro(modelData.id)

                Rectangle {
                    implicitWidth: Tema.espacamentoXl + Tema.espacamentoSm
                    implicitHeight: implicitWidth
                    radius: Tema.raioCampo
                    color: linha.modelData.tipo === "entrou" ? Tema.destaqueSuave : Tema.saiuSuave
                    Accessible.ignored: true
                    Label {
                        anchors.centerIn: parent
                        text: linha.modelData.letra
                        font.weight: Tema.pesoForte
                        color: linha.modelData.tipo === "entrou" ? Tema.entrou : Tema.saiu
                        Accessible.ignored: true
                    }
                }
                ColumnLayout {
                    spacing: 0
                    Layout.fillWidth: true
                    Label {
                        text: linha.modelData.nome
                        textFormat: Text.PlainText
                        color: Tema.textoPrincipal
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                        Accessible.ignored: true
                    }
                    RowLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        Label {
                            objectName: "notaRegistro"
                            visible: text.length > 0
                            text: linha.modelData.nota
                            textFormat: Text.PlainText
                            color: Tema.textoSecundario
                            font.pixelSize: Tema.tamanhoAjuda
                            elide: Text.ElideRight
                            Layout.fillWidth: true
                            Layout.maximumWidth: implicitWidth
                            Accessible.ignored: true
                        }
                        Label {
                            objectName: "dataRegistro"
                            text: linha.modelData.data
                            color: Tema.textoSecundario
                            font.pixelSize: Tema.tamanhoAjuda
                            Layout.minimumWidth: implicitWidth
                            Accessible.ignored: true
                        }
                    }
                }
                Label {
                    objectName: "valor"
                    text: linha.modelData.valor
                    color: linha.modelData.tipo === "entrou" ? Tema.entrou : Tema.saiu
                    font.weight: Tema.pesoForte
                    Accessible.ignored: true
                }
            }
        }
    }

    Cartao {
        objectName: "cartaoDividas"
        visible: !vm.carregando
        Layout.fillWidth: true
        TituloSecao {
            text: TextosInicio.dividasTitulo
            Layout.fillWidth: true
        }
        Label {
            text: TextosInicio.dividasTexto
            color: Tema.textoPrincipal
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        BotaoSecundario {
            objectName: "abrirDividas"
            text: TextosInicio.dividasAbrir
            Layout.fillWidth: true
            onClicked: Casca.irPara("dividas")
        }
    }
}
