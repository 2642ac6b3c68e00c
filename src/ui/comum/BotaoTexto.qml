import QtQuick
import Lareo

// A text button drawn as a link ("Ver todos").
Botao {
    corFundo: "transparent"
    corTexto: Tema.destaqueSobreFundo
    leftPadding: Tema.espacamentoSm
    rightPadding: Tema.espacamentoSm
}
