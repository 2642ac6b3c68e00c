import QtQuick
import Lareo

// "← Voltar": secondary text colour, transparent, no border.
Botao {
    text: TextosNavegacao.voltar
    corFundo: "transparent"
    corTexto: Tema.textoSecundario
    leftPadding: Tema.espacamentoSm
    rightPadding: Tema.espacamentoSm
    tamanhoTexto: Tema.rem
}
