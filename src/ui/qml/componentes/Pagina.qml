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

    ColumnLayout {
        id: coluna
        y: Tema.espacamentoMd
        width: Math.min(Tema.larguraMaxima, pagina.width) - 2 * Tema.espacamentoMd
        x: (pagina.width - width) / 2
        spacing: Tema.espacamentoMd
    }
}
