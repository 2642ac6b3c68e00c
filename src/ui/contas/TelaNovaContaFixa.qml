pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// "Nova conta fixa": name, usual amount, due day and category.
Item {
    id: tela

    NovaContaFixaVM {
        id: vm
        Component.onCompleted: {
            if (Casca.contaEmEdicao > 0)
                abrirEdicao(Casca.contaEmEdicao, Casca.mesContas)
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
            titulo: vm.editando ? TextosContas.tituloEditarContaFixa : TextosContas.novaContaFixa
            enabled: !vm.salvando
            onVoltar: Casca.irPara("contas")
        }

        Cartao {
            objectName: "cartaoCodigo"
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            visible: !vm.editando

            PainelCodigo {
                leitor: vm.codigo
                ocupado: vm.salvando
                Layout.fillWidth: true
            }
        }

        Cartao {
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm

            Ajuda {
                objectName: "avisoEdicao"
                visible: vm.editando
                text: vm.avisoEdicao
                Layout.fillWidth: true
            }

            Rotulo { text: TextosContas.nomeDaConta; Layout.fillWidth: true }
            CampoTexto {
                objectName: "campoNome"
                rotulo: TextosContas.nomeDaConta
                placeholderText: TextosContas.nomeDaContaExemplo
                erro: vm.erroNome
                enabled: !vm.salvando
                text: vm.nome
                Layout.fillWidth: true
                Component.onCompleted: forceActiveFocus()
                onTextEdited: vm.nome = text
            }
            TextoErroCampo { objectName: "erroNome"; text: vm.erroNome; Layout.fillWidth: true }

            Rotulo { text: TextosContas.quantoCostuma; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoMd }
            CampoTexto {
                objectName: "campoValor"
                rotulo: TextosContas.quantoCostuma
                prefixo: TextosContas.prefixoMoeda
                placeholderText: TextosContas.exemploValor150
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                erro: vm.erroValor
                enabled: !vm.salvando
                text: vm.valor
                Layout.fillWidth: true
                onTextEdited: vm.valor = text
            }
            TextoErroCampo { objectName: "erroValor"; text: vm.erroValor; Layout.fillWidth: true }

            Rotulo { text: TextosContas.venceTodoDia; Layout.fillWidth: true; Layout.topMargin: Tema.espacamentoMd }
            CampoTexto {
                objectName: "campoDia"
                rotulo: TextosContas.venceTodoDia
                placeholderText: TextosContas.umA31
                inputMethodHints: Qt.ImhDigitsOnly
                erro: vm.erroDia
                enabled: !vm.salvando
                text: vm.dia
                Layout.fillWidth: true
                onTextEdited: vm.dia = text
            }
            Ajuda { text: TextosContas.ajudaDia; Layout.fillWidth: true }
            TextoErroCampo { objectName: "erroDia"; text: vm.erroDia; Layout.fillWidth: true }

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
