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
    ScrollBar.vertical: ScrollBar { }
    Keys.onUpPressed: pagina.flick(0, 800)
    Keys.onDownPressed: pagina.flick(0, -800)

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
