import QtQuick
import Lareo

// The confirming button of a dialog that removes something.
Botao {
    corFundo: Tema.botaoDestrutivo
    corTexto: Tema.botaoDestrutivoTexto
    escurecerAoPassar: true
    encolherAoPressionar: true
}
