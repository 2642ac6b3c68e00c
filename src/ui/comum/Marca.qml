import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Lareo

// The brand mark (a house outline on a 96 x 96 grid, with a dot in the gap of
// its right wall) and the name beside it, drawn at any size.
Row {
    id: marca
    property real tamanho: Tema.tamanhoMarca
    property bool comNome: true
    readonly property real escala: tamanho / 96
    spacing: 0.15 * tamanho

    Item {
        width: marca.tamanho
        height: marca.tamanho
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true

        Shape {
            width: 96
            height: 96
            scale: marca.escala
            transformOrigin: Item.TopLeft
            ShapePath {
                strokeColor: Tema.marcaTraco
                strokeWidth: 10
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                PathSvg { path: "M 80 50 L 80 42 L 48 16 L 16 42 L 16 84 L 80 84 L 80 74" }
            }
        }
        Rectangle {
            width: 11 * marca.escala
            height: width
            radius: width / 2
            x: (80 - 5.5) * marca.escala
            y: (62 - 5.5) * marca.escala
            color: Tema.marcaPonto
        }
    }
    Label {
        visible: marca.comNome
        Accessible.ignored: !visible
        text: TextosApp.titulo
        color: Tema.marcaTraco
        font.pixelSize: 0.55 * marca.tamanho
        font.weight: Tema.pesoForte
        font.letterSpacing: -0.02 * 0.55 * marca.tamanho
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: text
    }
}
