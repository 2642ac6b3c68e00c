pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// "Contas do mês": the bills of the month the shell keeps, how much is paid
// and still to pay, each bill with "Paguei" / "Apagar", the two forms, and
// what is still to pay in the six following months.
Item {
    id: tela

    readonly property int contasDeUmaVez: 10
    property real alturaDeUmaConta: 0

    ContasVM {
        id: vm
        mes: Casca.mesContas
        Component.onCompleted: iniciar()
        onMesMudou: Casca.definirMesContas(mes)
        onConfirmacaoMudou: if (confirmando && !dialogo.opened) dialogo.abrir()
    }

    // Something taken back changes the month's bills.
    Connections {
        target: ControleDesfazer
        function onDesfeito() { vm.recarregar() }
    }
    // So do changes of the other computers of the household.
    Connections {
        target: ControleSincronia
        function onRecebido() { vm.recarregar() }
    }

    Pagina {
        objectName: "paginaContas"
        anchors.fill: parent

        BotaoVoltar {
            objectName: "voltar"
            Layout.alignment: Qt.AlignLeft
            onClicked: Casca.irPara("inicio")
        }

        TituloSecao {
            objectName: "tituloContas"
            visible: !vm.carregando
            text: TextosContas.titulo
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }

        BarraMes {
            titulo: vm.titulo
            onAnterior: vm.mesAnterior()
            onProximo: vm.proximoMes()
        }

        TextoCarregando {
            objectName: "carregandoContas"
            visible: vm.carregando
            Layout.fillWidth: true
        }

        CaixaErro {
            objectName: "erroContas"
            visible: !vm.carregando && vm.erro.length > 0
            texto: vm.erro
            Layout.fillWidth: true
        }
        BotaoSecundario {
            objectName: "tentarDeNovo"
            visible: !vm.carregando && vm.erro.length > 0
            text: TextosContas.tentarDeNovo
            Layout.fillWidth: true
            onClicked: vm.tentarDeNovo()
        }

        Rectangle {
            id: resumo
            objectName: "resumoContas"
            visible: !vm.carregando
            Accessible.ignored: !visible
            Layout.fillWidth: true
            implicitHeight: colunaResumo.implicitHeight + 2 * Tema.espacamentoLg
            radius: Tema.raioCartao
            color: Tema.destaque
            Accessible.role: Accessible.Grouping
            Accessible.name: TextosContas.resumoRotulo
            Accessible.description: TextosContas.jaPago + " " + vm.jaPago + ", " + TextosContas.faltaPagar + " " + vm.faltaPagar

            ColumnLayout {
                id: colunaResumo
                anchors.fill: parent
                anchors.margins: Tema.espacamentoLg
                spacing: Tema.espacamentoSm
                // Side by side while both amounts fit; stacked otherwise, and an
                // amount wider than the panel shrinks to fit.
                GridLayout {
                    id: gradeResumo
                    readonly property bool empilhar:
                        valorJaPago.implicitWidth + valorFalta.implicitWidth + Tema.espacamentoLg > colunaResumo.width
                    columns: empilhar ? 1 : 2
                    columnSpacing: Tema.espacamentoLg
                    rowSpacing: Tema.espacamentoSm
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: Tema.espacamentoXs
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Label {
                            text: TextosContas.jaPago
                            color: Tema.sobreDestaque
                            font.pixelSize: Tema.rem
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Label {
                            id: valorJaPago
                            objectName: "jaPago"
                            text: vm.jaPago
                            color: Tema.sobreDestaque
                            font.pixelSize: Tema.tamanhoValorResumo
                            font.weight: Tema.pesoForte
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: Tema.rem
                            Layout.fillWidth: true
                        }
                    }
                    ColumnLayout {
                        spacing: Tema.espacamentoXs
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Label {
                            text: TextosContas.faltaPagar
                            color: Tema.sobreDestaque
                            font.pixelSize: Tema.rem
                            wrapMode: Text.Wrap
                            horizontalAlignment: gradeResumo.empilhar ? Text.AlignLeft : Text.AlignRight
                            Layout.fillWidth: true
                        }
                        Label {
                            id: valorFalta
                            objectName: "faltaPagar"
                            text: vm.faltaPagar
                            color: Tema.sobreDestaque
                            font.pixelSize: Tema.tamanhoValorResumo
                            font.weight: Tema.pesoForte
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: Tema.rem
                            horizontalAlignment: gradeResumo.empilhar ? Text.AlignLeft : Text.AlignRight
                            Layout.fillWidth: true
                        }
                    }
                }
                Rectangle {
                    objectName: "barraPaga"
                    Layout.fillWidth: true
                    implicitHeight: Tema.alturaBarraProgresso
                    radius: height / 2
                    color: Tema.trilhaSobreDestaque
                    Accessible.ignored: true
                    Rectangle {
                        objectName: "preenchimentoPago"
                        width: parent.width * vm.partePaga / 100
                        height: parent.height
                        radius: parent.radius
                        color: Tema.sobreDestaque
                        Behavior on width { NumberAnimation { duration: Tema.transicaoBarra } }
                    }
                }
            }
        }

        TextoVazio {
            objectName: "nenhumaConta"
            visible: !vm.carregando && vm.contas.length === 0
            text: TextosContas.nenhumaNoMes
            Layout.fillWidth: true
        }

        Repeater {
            model: vm.carregando ? [] : vm.contas
            delegate: Item {
                id: cartaoConta
                required property var modelData
                required property int index
                objectName: "conta_" + index
                Layout.fillWidth: true
                implicitHeight: carregador.item ? carregador.item.implicitHeight : tela.alturaDeUmaConta
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData.nome + ", " + modelData.linha + ", " + modelData.valor + ", "
                                 + (modelData.pago ? TextosContas.pago : TextosContas.faltaPagar)

                // The first cards are built at once; the rest, below the fold in a
                // month of many bills, a few a frame, so the screen appears at once.
                Loader {
                    id: carregador
                    anchors.left: parent.left
                    anchors.right: parent.right
                    asynchronous: cartaoConta.index >= tela.contasDeUmaVez
                    onLoaded: if (cartaoConta.index === 0) tela.alturaDeUmaConta = Qt.binding(() => item.implicitHeight)
                    Component.onCompleted: setSource("CartaoConta.qml", {
                        dados: cartaoConta.modelData, indice: cartaoConta.index, vm: vm })
                }
            }
        }

        RowLayout {
            visible: !vm.carregando
            spacing: Tema.espacamentoSm
            Layout.fillWidth: true
            BotaoSecundario {
                objectName: "novaContaFixa"
                text: TextosContas.novaContaFixa
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: Casca.irPara("novaContaFixa")
            }
            BotaoSecundario {
                objectName: "novaCompraParcelada"
                text: TextosContas.novaCompraParcelada
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: Casca.irPara("novaCompraParcelada")
            }
        }

        ColumnLayout {
            objectName: "proximosMeses"
            visible: !vm.carregando
            Accessible.ignored: !visible
            spacing: Tema.espacamentoSm
            Layout.fillWidth: true
            Accessible.role: Accessible.Grouping
            Accessible.name: TextosContas.proximosMeses

            TituloSecao {
                text: TextosContas.proximosMeses
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoMd
            }
            Label {
                visible: vm.proximos.length === 0
                Accessible.ignored: !visible
                text: TextosContas.nenhumaConta
                color: Tema.textoSecundario
                Layout.fillWidth: true
            }
            Repeater {
                model: vm.proximos
                delegate: Cartao {
                    id: cartaoMes
                    required property var modelData
                    preenchimento: Tema.espacamentoMd
                    Layout.fillWidth: true
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData.titulo + ", " + modelData.valor
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            text: cartaoMes.modelData.titulo
                            textFormat: Text.PlainText
                            color: Tema.textoPrincipal
                            Layout.fillWidth: true
                            Accessible.ignored: true
                        }
                        Label {
                            text: cartaoMes.modelData.valor
                            color: Tema.textoPrincipal
                            font.weight: Tema.pesoForte
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }

    DialogoConfirmacao {
        id: dialogo
        objectName: "dialogoApagarConta"
        titulo: vm.tituloConfirmacao
        texto: vm.textoConfirmacao
        textoCancelar: TextosComum.cancelar
        textoConfirmar: TextosContas.apagar
        onConfirmado: vm.confirmarApagar()
        onCancelado: vm.cancelarApagar()
    }

    Toast {
        objectName: "toast"
        mensagem: vm.mensagem
    }
}
