import QtQuick
import QtQuick.Controls
import Lareo

// A short message centred at the bottom of the screen (which already ends above
// the tab bar), read out as a status; `afastamento` lifts it above a fixed
// footer. Its timing belongs to the screen's view-model.
Rectangle {
    id: toast
    property string mensagem
    // The window's message with "Desfazer" takes its place when both say the same.
    visible: mensagem.length > 0 && mensagem !== ControleDesfazer.mensagem
    z: 100
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    property real afastamento: Tema.espacamentoMd
    anchors.bottomMargin: afastamento
    width: Math.min(texto.implicitWidth + 2 * Tema.espacamentoLg, (parent ? parent.width : 0) - 2 * Tema.espacamentoMd)
    height: texto.implicitHeight + 2 * Tema.espacamentoMd
    radius: Tema.raioBotao
    color: Tema.toastFundo
    Accessible.role: Accessible.StatusBar
    Accessible.name: mensagem
    Accessible.ignored: !visible

    Label {
        id: texto
        anchors.fill: parent
        anchors.margins: Tema.espacamentoMd
        text: toast.mensagem
        color: Tema.toastTexto
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
