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
    // Hidden (on forms), the bar and its tabs leave the accessibility tree.
    Accessible.ignored: !visible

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
            delegate: TabButton {
                id: aba
                required property var modelData
                required property int index
                readonly property bool ativa: barra.atual === modelData.tela
                objectName: "aba_" + modelData.tela
                text: modelData.nome
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignVCenter
                implicitHeight: Tema.botaoAlturaMinima
                topPadding: barra.estreita ? Tema.espacamentoXs : Tema.espacamentoSm
                bottomPadding: topPadding
                leftPadding: barra.estreita ? Tema.espacamentoXs : Tema.espacamentoMd
                rightPadding: leftPadding
                checkable: false
                checked: ativa
                Accessible.name: modelData.nome
                Accessible.ignored: !visible
                Accessible.selectable: true
                Accessible.selected: ativa
                Accessible.onPressAction: if (!ativa) barra.escolher(modelData.tela)
                Keys.onReturnPressed: if (!ativa) barra.escolher(modelData.tela)
                Keys.onSpacePressed: if (!ativa) barra.escolher(modelData.tela)
                onClicked: if (!ativa) barra.escolher(modelData.tela)
                ToolTip.visible: hovered
                ToolTip.text: TextosAtalhos.dica(TextosAtalhos.teclaAba(index + 1))

                background: Rectangle {
                    radius: Tema.raioBotao
                    color: aba.ativa ? Tema.destaque : (aba.hovered ? Tema.fundoPagina : "transparent")
                    Behavior on color { ColorAnimation { duration: Tema.transicaoRapida } }
                    Rectangle {
                        visible: aba.visualFocus
                        anchors.fill: parent
                        anchors.margins: -(Tema.focoAfastamento + Tema.focoEspessura)
                        radius: Tema.raioBotao + Tema.focoAfastamento + Tema.focoEspessura
                        color: "transparent"
                        border.color: Tema.foco
                        border.width: Tema.focoEspessura
                    }
                }
                contentItem: Label {
                    text: aba.modelData.nome
                    color: aba.ativa ? Tema.destaqueTexto : Tema.textoSecundario
                    font.pixelSize: barra.estreita ? Tema.tamanhoAbaEstreita : Tema.tamanhoBase
                    font.weight: Tema.pesoBotao
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
        }
    }
}
