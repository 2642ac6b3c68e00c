pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// "Nova compra parcelada": what was bought, the amount of each instalment,
// how many are left, when the next one falls due, and the category.
Item {
    id: tela

    NovaCompraParceladaVM {
        id: vm
        Component.onCompleted: {
            if (Casca.contaEmEdicao > 0)
                abrirEdicao(Casca.contaEmEdicao)
            else
                iniciar()
        }
        onVoltar: Casca.irPara("contas")
    }

    SaidaFormulario {
        alterado: vm.alterado
        ocupado: vm.salvando
        onSair: Casca.irPara("contas")
    }

    Pagina {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: rodape.top

        CabecalhoTela {
            tituloAbaixo: true
            titulo: vm.editando ? TextosContas.tituloEditarCompra : TextosContas.novaCompraParcelada
            enabled: !vm.salvando
            onVoltar: Casca.irPara("contas")
        }

        Cartao {
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm

            Ajuda {
                objectName: "avisoEdicao"
                visible: vm.editando
                text: TextosContas.avisoEdicaoCompra
                Layout.fillWidth: true
            }

            Rotulo { text: TextosContas.oQueFoiComprado; Layout.fillWidth: true }
            CampoTexto {
                objectName: "campoDescricao"
                rotulo: TextosContas.oQueFoiComprado
                placeholderText: TextosContas.oQueFoiCompradoExemplo
                erro: vm.erroDescricao
                enabled: !vm.salvando
                text: vm.descricao
                Layout.fillWidth: true
                Component.onCompleted: forceActiveFocus()
                onTextEdited: vm.descricao = text
            }
            TextoErroCampo { objectName: "erroDescricao"; text: vm.erroDescricao; Layout.fillWidth: true }

            Rotulo { text: TextosContas.valorDaParcela; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoMd }
            CampoTexto {
                objectName: "campoValor"
                rotulo: TextosContas.valorDaParcela
                prefixo: TextosContas.prefixoMoeda
                placeholderText: TextosContas.exemploValor300
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                erro: vm.erroValor
                enabled: !vm.salvando
                text: vm.valor
                Layout.fillWidth: true
                onTextEdited: vm.valor = text
            }
            TextoErroCampo { objectName: "erroValor"; text: vm.erroValor; Layout.fillWidth: true }

            Rotulo {
                text: vm.editando ? TextosContas.quantasParcelasAoTodo : TextosContas.quantasParcelas
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoMd
            }
            CampoTexto {
                objectName: "campoQuantidade"
                rotulo: vm.editando ? TextosContas.quantasParcelasAoTodo : TextosContas.quantasParcelas
                placeholderText: TextosContas.umA120
                inputMethodHints: Qt.ImhDigitsOnly
                erro: vm.erroQuantidade
                enabled: !vm.salvando
                text: vm.quantidade
                Layout.fillWidth: true
                onTextEdited: vm.quantidade = text
            }
            TextoErroCampo { objectName: "erroQuantidade"; text: vm.erroQuantidade; Layout.fillWidth: true }

            SeletorData {
                objectName: "seletorData"
                visible: !vm.editando
                rotulo: TextosContas.quandoVence
                oferecerOntem: false
                permitirFuturo: true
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
    }

    RodapeFormulario {
        id: rodape
        ocupado: vm.salvando
        onCancelar: Casca.irPara("contas")
        onSalvar: vm.salvar()
    }

    Toast {
        objectName: "toast"
        mensagem: vm.mensagem
        afastamento: rodape.height + Tema.espacamentoMd
    }
}
