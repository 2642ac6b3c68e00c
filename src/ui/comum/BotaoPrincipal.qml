import QtQuick
import Lareo

// Accent background, full width; darker under the pointer, 98 % while pressed.
Botao {
    corFundo: Tema.destaque
    corTexto: Tema.destaqueTexto
    escurecerAoPassar: true
    encolherAoPressionar: true
}
