import QtQuick
import QtQuick.Controls
import Lareo

// A drop-down drawn like the text fields (card background, 2 px border, focus
// ring colour), showing its choice as plain text; hidden, it leaves the
// accessibility tree.
ComboBox {
    id: caixa
    implicitHeight: Tema.botaoAlturaMinima
    font.pixelSize: Tema.tamanhoBase
    opacity: enabled ? 1 : Tema.opacidadeDesativado
    Accessible.ignored: !visible

    background: Rectangle {
        radius: Tema.raioCampo
        color: Tema.fundoCartao
        border.width: Tema.bordaCampoEspessura
        border.color: caixa.activeFocus ? Tema.foco : Tema.bordaCampo
    }
    indicator: Label {
        x: caixa.width - width - Tema.espacamentoMd
        y: (caixa.height - height) / 2
        text: TextosComum.setaEscolha
        color: Tema.textoSecundario
        Accessible.ignored: true
    }
    // Plain text: the default editable-looking field would be a second node.
    contentItem: Text {
        leftPadding: Tema.espacamentoMd
        rightPadding: caixa.indicator.width + 2 * Tema.espacamentoMd
        text: caixa.displayText
        font: caixa.font
        color: Tema.textoPrincipal
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
