import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// A screen's scrolling page: one column at most 640 px wide, centred, with
// 16 px padding on every side. Children go into that column.
Flickable {
    id: pagina
    default property alias conteudo: coluna.data
    property alias espacamento: coluna.spacing
    // Extra room at the bottom (above a fixed footer or the tab bar).
    property int espacoInferior: Tema.espacamentoLg

    clip: true
    contentWidth: width
    contentHeight: coluna.implicitHeight + Tema.espacamentoMd + espacoInferior
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { Accessible.ignored: !visible }
    Keys.onUpPressed: pagina.flick(0, 800)
    Keys.onDownPressed: pagina.flick(0, -800)
    // Keys a focused control leaves unused scroll the page a screen at a time, or to either end.
    readonly property real topoMaximo: Math.max(0, contentHeight - height)
    Keys.onPressed: (evento) => {
        var passo = height - 2 * Tema.espacamentoXl
        if (evento.key === Qt.Key_PageDown) contentY = Math.min(topoMaximo, contentY + passo)
        else if (evento.key === Qt.Key_PageUp) contentY = Math.max(0, contentY - passo)
        else if (evento.key === Qt.Key_Home) contentY = 0
        else if (evento.key === Qt.Key_End) contentY = topoMaximo
        else return
        evento.accepted = true
    }

    // Keeps the item with keyboard focus in view, so Tab never leads off screen.
    Connections {
        target: pagina.Window.window
        function onActiveFocusItemChanged() {
            var janela = pagina.Window.window
            var item = janela ? janela.activeFocusItem : null
            if (!item || !pagina.visible) return
            var dentro = false
            for (var p = item.parent; p; p = p.parent) {
                if (p === coluna) { dentro = true; break }
            }
            if (!dentro) return
            var topo = item.mapToItem(pagina.contentItem, 0, 0).y
            var base = topo + item.height
            if (topo < pagina.contentY)
                pagina.contentY = Math.max(0, topo - Tema.espacamentoMd)
            else if (base > pagina.contentY + pagina.height)
                pagina.contentY = Math.max(0, Math.min(pagina.contentHeight - pagina.height,
                                                       base - pagina.height + Tema.espacamentoMd))
        }
    }

    ColumnLayout {
        id: coluna
        y: Tema.espacamentoMd
        width: Math.min(Tema.larguraMaxima, pagina.width) - 2 * Tema.espacamentoMd
        x: (pagina.width - width) / 2
        spacing: Tema.espacamentoMd
    }
}
