import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The restore notice: "trocado" (a polite status) or "nao_trocou" (an alert),
// with "Entendi".
Cartao {
    id: cartao
    property string tipo
    property bool comCopia: false
    signal entendi()
    readonly property bool trocado: tipo === "trocado"

    Accessible.role: trocado ? Accessible.StatusBar : Accessible.AlertMessage
    Accessible.name: trocado ? TextosAvisoRestauracao.trocadoTitulo : TextosAvisoRestauracao.naoTrocouTitulo

    TituloSecao {
        text: cartao.trocado ? TextosAvisoRestauracao.trocadoTitulo : TextosAvisoRestauracao.naoTrocouTitulo
        Layout.fillWidth: true
    }
    Label {
        text: cartao.trocado ? TextosAvisoRestauracao.trocadoTexto : TextosAvisoRestauracao.naoTrocouTexto
        color: Tema.textoPrincipal
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        visible: cartao.trocado && cartao.comCopia
        Accessible.ignored: !visible
        text: TextosAvisoRestauracao.trocadoCopia
        color: Tema.textoPrincipal
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    BotaoPrincipal {
        objectName: "entendi"
        text: TextosAvisoRestauracao.entendi
        Layout.fillWidth: true
        onClicked: cartao.entendi()
    }
}
