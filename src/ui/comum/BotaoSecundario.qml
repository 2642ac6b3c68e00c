import QtQuick
import Lareo

// Page background, 2 px border in the field-border colour.
Botao {
    corFundo: Tema.fundoPagina
    corTexto: Tema.textoPrincipal
    corBorda: Tema.bordaCampo
    corFundoPassando: Tema.fundoPassando
    espessuraBorda: Tema.bordaCampoEspessura
}
