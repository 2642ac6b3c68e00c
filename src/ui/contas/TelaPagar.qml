pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// "Paguei": records the payment of the bill chosen on the bills screen, for
// the month that screen shows.
Item {
    id: tela

    PagarVM {
        id: vm
        compromisso: Casca.contaAPagar
        mesMostrado: Casca.mesContas
        Component.onCompleted: iniciar()
        onVoltar: Casca.concluirPagamento()
    }

    SaidaFormulario {
        alterado: vm.alterado
        ocupado: vm.salvando
        onSair: Casca.concluirPagamento()
    }

    Pagina {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: rodape.top

        CabecalhoTela {
            tituloAbaixo: true
            titulo: TextosContas.paguei
            enabled: !vm.salvando
            onVoltar: Casca.concluirPagamento()
        }
        Label {
            objectName: "subtituloPagar"
            text: vm.subtitulo
            color: Tema.textoSecundario
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Cartao {
            objectName: "cartaoCodigo"
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm

            PainelCodigo {
                leitor: vm.codigo
                ocupado: vm.salvando
                Layout.fillWidth: true
            }
        }

        Cartao {
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm

            Rotulo { text: TextosContas.quantoPagou; Layout.fillWidth: true }
            CampoTexto {
                id: campoValor
                objectName: "campoValor"
                rotulo: TextosContas.quantoPagou
                prefixo: TextosContas.prefixoMoeda
                placeholderText: TextosContas.exemploValor150
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                erro: vm.erroValor
                enabled: !vm.salvando
                text: vm.valor
                Layout.fillWidth: true
                Component.onCompleted: {
                    forceActiveFocus()
                    selectAll()
                }
                onTextEdited: vm.valor = text
            }
            TextoErroCampo { objectName: "erroValor"; text: vm.erroValor; Layout.fillWidth: true }

            SeletorData {
                objectName: "seletorData"
                rotulo: TextosContas.quandoPagou
                escolha: vm.escolhaData
                outroDia: vm.outroDia
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoMd
                onEscolher: (escolha) => vm.escolhaData = escolha
                onMudarOutroDia: (data) => vm.outroDia = data
            }
            TextoErroCampo { objectName: "erroData"; text: vm.erroData; Layout.fillWidth: true }

            SeletorCategoria {
                objectName: "seletorCategoria"
                tipo: "saiu"
                categorias: vm.categorias
                escolhida: vm.categoriaId > 0 ? vm.categoriaId : -1
                erro: vm.erroCategoria
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoMd
                onEscolher: (id) => vm.categoriaId = id
            }
        }

        CaixaErro {
            objectName: "erroGeral"
            visible: vm.erroGeral.length > 0
            texto: vm.erroGeral
            Layout.fillWidth: true
        }
    }

    RodapeFormulario {
        id: rodape
        ocupado: vm.salvando
        onCancelar: Casca.concluirPagamento()
        onSalvar: vm.salvar()
    }

    Toast {
        objectName: "toast"
        mensagem: vm.mensagem
        afastamento: rodape.height + Tema.espacamentoMd
    }
}
