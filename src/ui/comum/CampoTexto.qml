import QtQuick
import QtQuick.Controls
import Lareo

// Text field: full width, card background, 2 px border, radius 8, padding
// 8 by 16, 18 px text; on keyboard focus the border and a 3 px ring take the
// focus colour. An optional fixed prefix ("R$") is drawn inside at the left.
TextField {
    id: campo
    // Hidden, it leaves the accessibility tree.
    Accessible.ignored: !visible
    property string rotulo
    property string prefixo
    // The error shown under the field; a screen reader hears it with the field.
    property string erro
    readonly property bool comErro: erro.length > 0

    Accessible.name: rotulo
    Accessible.description: erro
    font.pixelSize: Tema.tamanhoBase
    color: Tema.textoPrincipal
    placeholderTextColor: Tema.textoSecundario
    selectionColor: Tema.destaque
    selectedTextColor: Tema.destaqueTexto
    topPadding: Tema.espacamentoSm
    bottomPadding: Tema.espacamentoSm
    rightPadding: Tema.espacamentoMd
    leftPadding: Tema.espacamentoMd + (prefixo.length > 0 ? marcaPrefixo.implicitWidth + Tema.espacamentoSm : 0)
    implicitHeight: Math.max(Tema.botaoAlturaMinima, contentHeight + topPadding + bottomPadding)
    opacity: enabled ? 1 : Tema.opacidadeDesativado

    background: Rectangle {
        radius: Tema.raioCampo
        color: Tema.fundoCartao
        border.width: Tema.bordaCampoEspessura
        border.color: campo.activeFocus ? Tema.foco : (campo.comErro ? Tema.bordaErroCampo : Tema.bordaCampo)
        Behavior on border.color { ColorAnimation { duration: Tema.transicaoRapida } }

        Rectangle {
            visible: campo.activeFocus
            anchors.fill: parent
            anchors.margins: -Tema.focoEspessura
            radius: Tema.raioCampo + Tema.focoEspessura
            color: "transparent"
            border.color: Tema.foco
            border.width: Tema.focoEspessura
            opacity: 0.5
        }
        Label {
            id: marcaPrefixo
            visible: campo.prefixo.length > 0
            text: campo.prefixo
            anchors.left: parent.left
            anchors.leftMargin: Tema.espacamentoMd
            anchors.verticalCenter: parent.verticalCenter
            color: Tema.textoSecundario
            font.pixelSize: Tema.tamanhoBase
            Accessible.ignored: true
        }
    }
}
