pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The record form: amount, category, date, note; "Cancelar" and "Salvar" in
// a footer fixed at the bottom of the window; the toast above it.
Item {
    id: tela

    RegistrarVM {
        id: vm
        tipo: Casca.tipoRegistro
        Component.onCompleted: {
            if (Casca.registroEmEdicao > 0)
                abrirEdicao(Casca.registroEmEdicao)
            else
                abrir()
        }
        onVoltar: Casca.sairDoRegistro()
    }

    SaidaFormulario {
        alterado: vm.alterado
        ocupado: vm.salvando
        onSair: Casca.sairDoRegistro()
    }

    Pagina {
        id: pagina
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: rodape.top

        CabecalhoTela {
            titulo: vm.titulo
            onVoltar: Casca.sairDoRegistro()
        }

        CaixaErro {
            objectName: "erroAbrirRegistro"
            visible: vm.erroAbrir.length > 0
            texto: vm.erroAbrir
            Layout.fillWidth: true
        }

        Cartao {
            objectName: "cartaoCodigo"
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            visible: vm.aceitaCodigo

            PainelCodigo {
                leitor: vm.codigo
                ocupado: vm.salvando
                Layout.fillWidth: true
            }
            Ajuda {
                objectName: "contaSugerida"
                visible: vm.contaSugerida.length > 0
                text: vm.contaSugerida
                color: Tema.textoPrincipal
                Layout.fillWidth: true
            }
            BotaoPrincipal {
                objectName: "marcarContaPaga"
                visible: vm.contaSugerida.length > 0
                text: TextosCodigo.marcarPaga
                nomeAcessivel: vm.nomeContaSugerida
                enabled: !vm.salvando
                Layout.fillWidth: true
                onClicked: vm.pagarContaSugerida()
            }
        }

        Cartao {
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            visible: vm.erroAbrir.length === 0

            Ajuda {
                objectName: "avisoPagamento"
                visible: vm.ehPagamento
                text: TextosRegistrar.avisoPagamento
                Layout.fillWidth: true
            }

            Rotulo {
                text: TextosRegistrar.quanto
                Layout.fillWidth: true
            }
            CampoTexto {
                id: campoValor
                objectName: "campoValor"
                rotulo: TextosRegistrar.quanto
                prefixo: TextosRegistrar.prefixoMoeda
                placeholderText: TextosRegistrar.exemploValor
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                erro: vm.erroValor
                enabled: !vm.salvando
                text: vm.valorTexto
                focus: true
                Layout.fillWidth: true
                Component.onCompleted: forceActiveFocus()
                onTextEdited: vm.valorTexto = text
                onActiveFocusChanged: if (!activeFocus) vm.sairDoValor()
            }
            TextoErroCampo {
                objectName: "erroValor"
                text: vm.erroValor
                Layout.fillWidth: true
            }

            SeletorCategoria {
                id: seletorCategoria
                objectName: "seletorCategoria"
                tipo: vm.tipo
                categorias: vm.categorias
                escolhida: vm.categoriaId
                erro: vm.erroCategoria
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoMd
                onEscolher: (id) => vm.escolherCategoria(id)
            }

            SeletorData {
                objectName: "seletorData"
                escolha: vm.escolhaData
                outroDia: vm.outroDia
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoMd
                onEscolher: (escolha) => vm.escolhaData = escolha
                onMudarOutroDia: (data) => vm.outroDia = data
            }

            Rotulo {
                text: TextosRegistrar.anotacao
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoMd
            }
            CampoTexto {
                id: campoNota
                objectName: "campoNota"
                rotulo: TextosRegistrar.anotacao
                placeholderText: TextosRegistrar.anotacaoExemplo
                enabled: !vm.salvando
                text: vm.nota
                Layout.fillWidth: true
                onTextEdited: {
                    vm.nota = text
                    if (text !== vm.nota) text = vm.nota
                }
            }
            Ajuda {
                objectName: "contadorNota"
                visible: vm.contador.length > 0
                text: vm.contador
                horizontalAlignment: Text.AlignRight
                Layout.fillWidth: true
            }

            BotaoDestrutivo {
                objectName: "apagarEsteRegistro"
                visible: vm.editando && vm.erroAbrir.length === 0
                text: TextosRegistrar.apagarRegistro
                enabled: !vm.salvando
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoMd
                onClicked: vm.apagar()
            }
        }
    }

    Rectangle {
        id: rodape
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        implicitHeight: botoes.implicitHeight + 2 * Tema.espacamentoMd
        color: Tema.fundoCartao
        Rectangle {
            width: parent.width
            height: 1
            color: Tema.borda
            Accessible.ignored: true
        }
        RowLayout {
            id: botoes
            width: Math.min(Tema.larguraMaxima, parent.width) - 2 * Tema.espacamentoMd
            x: (parent.width - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: Tema.espacamentoSm
            BotaoSecundario {
                objectName: "cancelar"
                text: TextosComum.cancelar
                enabled: !vm.salvando
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: Casca.sairDoRegistro()
            }
            BotaoPrincipal {
                objectName: "salvar"
                text: vm.editando ? TextosRegistrar.salvarAlteracoes : TextosComum.salvar
                enabled: !vm.salvando && vm.erroAbrir.length === 0
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: {
                    vm.salvar()
                    // The form is taller than the window: the first field in
                    // error takes the focus, which brings it and its message
                    // into view, instead of a button that seems to do nothing.
                    if (vm.erroValor.length > 0) campoValor.forceActiveFocus(Qt.OtherFocusReason)
                    else if (vm.erroCategoria.length > 0) seletorCategoria.focar()
                }
            }
        }
    }

    Toast {
        objectName: "toast"
        mensagem: vm.mensagem
        afastamento: rodape.height + Tema.espacamentoMd
    }
}
