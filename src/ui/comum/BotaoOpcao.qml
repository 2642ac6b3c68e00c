import QtQuick
import QtQuick.Controls
import Lareo

// One option of a radio group drawn as a button (a Button keeps its own role,
// so this is a RadioButton with the button's look). Only the chosen option (or
// `paradaTab`) is a Tab stop; the arrow keys ask the group to move the choice
// (signal `mover`), and every way of choosing (click, keys, a screen reader's
// press or toggle) ends in `escolher`.
RadioButton {
    id: opcao
    // Hidden, it leaves the accessibility tree.
    Accessible.ignored: !visible
    property bool escolhida: false
    property bool paradaTab: escolhida
    property color corFundo: Tema.fundoCartao
    property color corTexto: Tema.textoPrincipal
    property color corBorda: Tema.bordaCampo
    property color corFundoPassando: corFundo
    property int espessuraBorda: Tema.bordaCampoEspessura
    signal escolher()
    signal mover(int passo)

    checkable: false
    checked: escolhida
    indicator: null
    spacing: 0
    hoverEnabled: true
    focusPolicy: paradaTab ? Qt.StrongFocus : Qt.ClickFocus
    opacity: enabled ? 1 : Tema.opacidadeDesativado
    implicitHeight: Math.max(Tema.botaoAlturaMinima, implicitContentHeight + topPadding + bottomPadding)
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    topPadding: Tema.espacamentoSm
    bottomPadding: Tema.espacamentoSm
    leftPadding: Tema.espacamentoSm
    rightPadding: Tema.espacamentoSm

    onClicked: escolher()
    Accessible.name: text
    Accessible.onPressAction: if (enabled) escolher()
    // A screen reader's "toggle" chooses in the view-model, as a click does.
    Accessible.onToggleAction: if (enabled) escolher()
    Keys.onReturnPressed: if (enabled) escolher()
    Keys.onEnterPressed: if (enabled) escolher()
    Keys.onLeftPressed: mover(-1)
    Keys.onUpPressed: mover(-1)
    Keys.onRightPressed: mover(1)
    Keys.onDownPressed: mover(1)

    contentItem: Label {
        text: opcao.text
        color: opcao.corTexto
        font.pixelSize: Tema.botaoTamanhoTexto
        font.weight: Tema.pesoBotao
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }

    background: Rectangle {
        radius: Tema.raioBotao
        color: opcao.hovered && opcao.enabled ? opcao.corFundoPassando : opcao.corFundo
        border.color: opcao.corBorda
        border.width: opcao.espessuraBorda
        Rectangle {
            visible: opcao.visualFocus
            anchors.fill: parent
            anchors.margins: -(Tema.focoAfastamento + Tema.focoEspessura)
            radius: Tema.raioBotao + Tema.focoAfastamento + Tema.focoEspessura
            color: "transparent"
            border.color: Tema.foco
            border.width: Tema.focoEspessura
        }
    }
}
