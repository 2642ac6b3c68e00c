import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The reminder to save a copy ("nunca" or "faz_tempo"), a polite status,
// with "Agora não" and "Guardar agora" side by side, equal widths.
Cartao {
    id: cartao
    property string tipo
    signal agoraNao()
    signal guardarAgora()

    Accessible.role: Accessible.StatusBar
    Accessible.name: TextosLembreteCopia.titulo

    TituloSecao {
        text: TextosLembreteCopia.titulo
        Layout.fillWidth: true
    }
    Label {
        text: cartao.tipo === "faz_tempo" ? TextosLembreteCopia.textoFazTempo : TextosLembreteCopia.textoNunca
        color: Tema.textoPrincipal
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    RowLayout {
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true
        BotaoSecundario {
            objectName: "agoraNao"
            text: TextosLembreteCopia.agoraNao
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: cartao.agoraNao()
        }
        BotaoPrincipal {
            objectName: "guardarAgora"
            text: TextosLembreteCopia.guardarAgora
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            onClicked: cartao.guardarAgora()
        }
    }
}
