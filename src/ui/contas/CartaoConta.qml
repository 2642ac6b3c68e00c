pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// One bill of the month on "Contas do mês": name, due line, amount, paid or
// not, and its buttons.
Item {
    id: raiz
    required property var dados
    required property int indice
    required property ContasVM vm

    implicitHeight: cartao.implicitHeight

    Cartao {
        id: cartao
        anchors.left: parent.left
        anchors.right: parent.right
        preenchimento: Tema.espacamentoMd

        RowLayout {
            spacing: Tema.espacamentoMd
            Layout.fillWidth: true
            Layout.leftMargin: Tema.faixaConta
            ColumnLayout {
                spacing: Tema.espacamentoXs
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Label {
                    text: raiz.dados.nome
                    textFormat: Text.PlainText
                    color: Tema.textoPrincipal
                    font.weight: Tema.pesoForte
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Accessible.ignored: true
                }
                Label {
                    objectName: "linhaVencimento"
                    text: raiz.dados.linha
                    color: Tema.textoSecundario
                    font.pixelSize: Tema.tamanhoAjuda
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Accessible.ignored: true
                }
            }
            ColumnLayout {
                spacing: Tema.espacamentoXs
                Layout.fillWidth: false
                Layout.preferredWidth: Tema.larguraColunaConta
                Layout.maximumWidth: Tema.larguraColunaConta
                Label {
                    text: raiz.dados.valor
                    color: Tema.textoPrincipal
                    font.weight: Tema.pesoForte
                    Layout.alignment: Qt.AlignRight
                    Accessible.ignored: true
                }
                Label {
                    objectName: raiz.dados.pago ? "seloPago" : "seloFalta"
                    text: raiz.dados.pago ? TextosContas.pago : TextosContas.faltaPagar
                    color: raiz.dados.pago ? Tema.destaqueSobreFundo : Tema.saiu
                    font.pixelSize: Tema.tamanhoAjuda
                    font.weight: Tema.pesoForte
                    leftPadding: Tema.espacamentoSm
                    rightPadding: Tema.espacamentoSm
                    topPadding: Tema.espacamentoXs
                    bottomPadding: Tema.espacamentoXs
                    Layout.alignment: Qt.AlignRight
                    Accessible.ignored: true
                    background: Rectangle {
                        radius: Tema.raioCampo
                        color: raiz.dados.pago ? Tema.destaqueSuave : Tema.saiuSuave
                    }
                }
                BotaoPrincipal {
                    objectName: "paguei"
                    visible: !raiz.dados.pago
                    text: TextosContas.paguei
                    nomeAcessivel: TextosAcessibilidade.botaoPagar(raiz.dados.nome)
                    implicitHeight: Math.max(Tema.botaoPagueiAltura, implicitContentHeight + topPadding + bottomPadding)
                    Layout.fillWidth: true
                    onClicked: Casca.pagar(raiz.vm.compromisso(raiz.indice))
                }
                Botao {
                    objectName: "editarConta"
                    visible: raiz.dados.podeApagar
                    text: TextosContas.editar
                    nomeAcessivel: TextosContas.editarItem(raiz.dados.nome)
                    corFundo: "transparent"
                    corTexto: Tema.textoPrincipal
                    tamanhoTexto: Tema.rem
                    implicitHeight: Math.max(Tema.botaoApagarMinimo, implicitContentHeight + topPadding + bottomPadding)
                    Layout.fillWidth: true
                    onClicked: {
                        if (raiz.dados.origem === "fixa")
                            Casca.editarContaFixa(raiz.dados.recorrenteId)
                        else
                            Casca.editarCompraParcelada(raiz.dados.parcelamentoId)
                    }
                }
                Botao {
                    objectName: "apagarConta"
                    visible: raiz.dados.podeApagar
                    text: TextosContas.apagar
                    nomeAcessivel: TextosAcessibilidade.botaoApagar(raiz.dados.nome)
                    corFundo: "transparent"
                    corTexto: Tema.saiu
                    tamanhoTexto: Tema.rem
                    implicitHeight: Math.max(Tema.botaoApagarMinimo, implicitContentHeight + topPadding + bottomPadding)
                    Layout.fillWidth: true
                    onClicked: raiz.vm.pedirApagar(raiz.indice)
                }
            }
        }
    }
    // The stripe along the left edge: accent when paid, secondary text colour otherwise.
    Rectangle {
        objectName: "faixa"
        anchors.left: parent.left
        anchors.leftMargin: 1
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: Tema.raioCartao / 2
        anchors.bottomMargin: Tema.raioCartao / 2
        width: Tema.faixaConta
        radius: width / 2
        color: raiz.dados.pago ? Tema.destaqueSobreFundo : Tema.textoSecundario
        Accessible.ignored: true
    }
}
