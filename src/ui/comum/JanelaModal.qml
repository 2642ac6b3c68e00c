import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The modal card of the debts and types dialogs: dimmed backdrop, at most
// 480 px (and 92 % of the window) wide and 90 % high, scrolling inside. The
// Escape key and a click outside do nothing: it closes only by its buttons.
// A Dialog without its own header and footer, so that screen readers meet one
// dialog node named by the title.
Dialog {
    id: janela
    default property alias conteudo: coluna.data
    property string titulo
    title: titulo
    header: null
    footer: null

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Tema.larguraMaximaDialogo, (parent ? parent.width : Tema.larguraMaximaDialogo) * 0.92)
    height: Math.min(coluna.implicitHeight + 2 * Tema.espacamentoLg, (parent ? parent.height : 600) * 0.9)
    padding: 0
    // Focus goes back to the control that opened it.
    property Item abridor: null
    onAboutToShow: {
        var w = parent ? parent.Window.window : null
        abridor = w ? w.activeFocusItem : null
    }
    onClosed: if (abridor) { abridor.forceActiveFocus(Qt.OtherFocusReason); abridor = null }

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
        ScrollBar.vertical: ScrollBar { Accessible.ignored: !visible }

        // Keeps the control with keyboard focus in view, so Tab never leads
        // past the card's visible edge.
        Connections {
            target: janela.opened ? rolagem.Window.window : null
            function onActiveFocusItemChanged() {
                var item = rolagem.Window.window ? rolagem.Window.window.activeFocusItem : null
                if (!item) return
                var dentro = false
                for (var p = item.parent; p; p = p.parent) {
                    if (p === coluna) { dentro = true; break }
                }
                if (!dentro) return
                var topo = item.mapToItem(rolagem.contentItem, 0, 0).y
                var base = topo + item.height
                if (topo < rolagem.contentY)
                    rolagem.contentY = Math.max(0, topo - Tema.espacamentoMd)
                else if (base > rolagem.contentY + rolagem.height)
                    rolagem.contentY = Math.max(0, Math.min(rolagem.contentHeight - rolagem.height,
                                                            base - rolagem.height + Tema.espacamentoMd))
            }
        }

        ColumnLayout {
            id: coluna
            x: Tema.espacamentoLg
            y: Tema.espacamentoLg
            width: rolagem.width - 2 * Tema.espacamentoLg
            spacing: Tema.espacamentoSm
        }
    }
}
