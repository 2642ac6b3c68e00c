import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: janela
    objectName: "main"
    width: 800
    height: 600
    visible: true
    title: "Lareo"

    Label {
        anchors.centerIn: parent
        text: "Carregando..."
    }
}
