import QtQuick
import QtQuick.Controls
import Lareo

// A small badge in the soft accent colours ("Comece por esta", "Quitada").
Label {
    color: Tema.destaqueSobreFundo
    font.pixelSize: Tema.tamanhoAjuda
    font.weight: Tema.pesoForte
    leftPadding: Tema.espacamentoSm
    rightPadding: Tema.espacamentoSm
    topPadding: Tema.espacamentoXs
    bottomPadding: Tema.espacamentoXs
    background: Rectangle {
        color: Tema.destaqueSuave
        radius: Tema.raioCampo
    }
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
