import QtQuick
import QtQuick.Controls
import Lareo

// The shared button: at least 56 px high, radius 12, 18 px text weight 600,
// 60 % opacity when disabled, a 3 px focus ring 2 px away on keyboard focus.
Button {
    id: botao
    // Hidden, it leaves the accessibility tree.
    Accessible.ignored: !visible
    property color corFundo: Tema.fundoPagina
    property color corTexto: Tema.textoPrincipal
    property color corBorda: "transparent"
    property color corFundoPassando: corFundo
    property int espessuraBorda: 0
    property bool escurecerAoPassar: false
    property bool encolherAoPressionar: false
    property int tamanhoTexto: Tema.botaoTamanhoTexto
    property int alinhamento: Text.AlignHCenter
    // Kept apart from "text" so a screen may give a different accessible name.
    property string nomeAcessivel: text

    implicitHeight: Math.max(Tema.botaoAlturaMinima, implicitContentHeight + topPadding + bottomPadding)
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    topPadding: Tema.espacamentoSm
    bottomPadding: Tema.espacamentoSm
    leftPadding: Tema.espacamentoLg
    rightPadding: Tema.espacamentoLg
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : Tema.opacidadeDesativado
    scale: encolherAoPressionar && pressed && enabled ? Tema.escalaPressionado : 1
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: nomeAcessivel
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    contentItem: Label {
        text: botao.text
        color: botao.corTexto
        font.pixelSize: botao.tamanhoTexto
        font.weight: Tema.pesoBotao
        lineHeight: Tema.alturaLinha
        horizontalAlignment: botao.alinhamento
        verticalAlignment: Text.AlignVCenter
        // A long label wraps onto a second line at narrow widths instead of
        // losing its end (a date, a time).
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }

    background: Rectangle {
        radius: Tema.raioBotao
        color: botao.hovered && botao.enabled
               ? (botao.escurecerAoPassar ? Qt.darker(botao.corFundo, 1.05) : botao.corFundoPassando)
               : botao.corFundo
        border.color: botao.corBorda
        border.width: botao.espessuraBorda
        Behavior on color { ColorAnimation { duration: Tema.transicaoRapida } }

        Rectangle {
            visible: botao.visualFocus
            anchors.fill: parent
            anchors.margins: -(Tema.focoAfastamento + Tema.focoEspessura)
            radius: Tema.raioBotao + Tema.focoAfastamento + Tema.focoEspessura
            color: "transparent"
            border.color: Tema.foco
            border.width: Tema.focoEspessura
        }
    }
}
