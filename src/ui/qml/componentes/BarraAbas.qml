pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The tab bar: a navigation region "Navegação principal" with "Início",
// "Registros", "Contas" and "Ajustes"; the current one drawn active and
// announced as the current page. Narrow windows (480 px or less) get
// tighter buttons and smaller text.
Rectangle {
    id: barra
    property string atual
    property bool estreita: false
    signal escolher(string tela)

    implicitHeight: Tema.alturaBarra
    color: Tema.fundoCartao
    Accessible.role: Accessible.PageTabList
    Accessible.name: TextosAcessibilidade.navLabel

    // Top border and the floating shadow just above it.
    Rectangle {
        anchors.bottom: parent.top
        width: parent.width
        height: 2
        color: Tema.sombraFlutuante
        Accessible.ignored: true
    }
    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Tema.borda
        Accessible.ignored: true
    }

    RowLayout {
        anchors.fill: parent
        anchors.topMargin: Tema.espacamentoXs
        anchors.bottomMargin: Tema.espacamentoXs
        anchors.leftMargin: Tema.espacamentoSm
        anchors.rightMargin: Tema.espacamentoSm
        spacing: Tema.espacamentoXs

        Repeater {
            model: [
                { tela: "inicio", nome: TextosAbas.inicio },
                { tela: "registros", nome: TextosAbas.registros },
                { tela: "contas", nome: TextosAbas.contas },
                { tela: "ajustes", nome: TextosAbas.ajustes }
            ]
            delegate: Botao {
                id: aba
                required property var modelData
                readonly property bool ativa: barra.atual === modelData.tela
                objectName: "aba_" + modelData.tela
                text: modelData.nome
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignVCenter
                topPadding: barra.estreita ? Tema.espacamentoXs : Tema.espacamentoSm
                bottomPadding: topPadding
                leftPadding: barra.estreita ? Tema.espacamentoXs : Tema.espacamentoMd
                rightPadding: leftPadding
                tamanhoTexto: barra.estreita ? Tema.tamanhoAbaEstreita : Tema.tamanhoBase
                corFundo: ativa ? Tema.destaque : "transparent"
                corFundoPassando: ativa ? Tema.destaque : Tema.fundoPagina
                corTexto: ativa ? Tema.destaqueTexto : Tema.textoSecundario
                Accessible.role: Accessible.PageTab
                Accessible.selected: ativa
                Accessible.checkable: true
                Accessible.checked: ativa
                onClicked: if (!ativa) barra.escolher(modelData.tela)
            }
        }
    }
}
