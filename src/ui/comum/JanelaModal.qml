import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The modal card of the debts and types dialogs: dimmed backdrop, at most
// 480 px (and 92 % of the window) wide and 90 % high, scrolling inside. The
// Escape key and a click outside do nothing: it closes only by its buttons.
Popup {
    id: janela
    default property alias conteudo: coluna.data
    property string titulo

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Tema.larguraMaximaDialogo, (parent ? parent.width : Tema.larguraMaximaDialogo) * 0.92)
    height: Math.min(coluna.implicitHeight + 2 * Tema.espacamentoLg, (parent ? parent.height : 600) * 0.9)
    padding: 0

    Overlay.modal: Rectangle { color: Tema.fundoSobreposicao }

    background: Rectangle {
        radius: Tema.raioCartao
        color: Tema.fundoCartao
        border.color: Tema.borda
        border.width: 1
    }

    contentItem: Flickable {
        id: rolagem
        clip: true
        contentWidth: width
        contentHeight: coluna.implicitHeight + 2 * Tema.espacamentoLg
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }
        Accessible.role: Accessible.Dialog
        Accessible.name: janela.titulo

        ColumnLayout {
            id: coluna
            x: Tema.espacamentoLg
            y: Tema.espacamentoLg
            width: rolagem.width - 2 * Tema.espacamentoLg
            spacing: Tema.espacamentoSm
        }
    }
}
