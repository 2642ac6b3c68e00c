import QtQuick
import QtQuick.Controls
import Lareo

// The brand mark (a house outline on a 96 x 96 grid, with a dot in the gap of
// its right wall) and the name beside it, drawn at any size.
Row {
    id: marca
    property real tamanho: Tema.tamanhoMarca
    property bool comNome: true
    spacing: 0.15 * tamanho

    DesenhoMarca {
        width: marca.tamanho
        height: marca.tamanho
        anchors.verticalCenter: parent.verticalCenter
        corTraco: Tema.marcaTraco
        corPonto: Tema.marcaPonto
        Accessible.ignored: true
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
