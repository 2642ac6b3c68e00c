import QtQuick
import QtQuick.Controls
import Lareo

// Error box: error background and border, error text, announced as an alert.
Rectangle {
    id: caixa
    property string texto
    implicitHeight: rotulo.implicitHeight + 2 * Tema.espacamentoMd
    implicitWidth: rotulo.implicitWidth + 2 * Tema.espacamentoMd
    radius: Tema.raioCampo
    color: Tema.erroFundo
    border.color: Tema.erroBorda
    border.width: 1
    Accessible.role: Accessible.AlertMessage
    Accessible.name: texto
    Accessible.ignored: !visible

    Label {
        id: rotulo
        anchors.fill: parent
        anchors.margins: Tema.espacamentoMd
        text: caixa.texto
        color: Tema.erroTexto
        font.pixelSize: Tema.rem
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
