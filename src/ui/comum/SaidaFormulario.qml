import QtQuick
import Lareo

// Escape on a form leaves it; when something was typed or chosen, it asks
// first. Does nothing while the form saves.
Item {
    id: saida
    property bool alterado: false
    property bool ocupado: false
    signal sair()

    function pedir() {
        if (ocupado) return
        if (alterado) pergunta.abrir()
        else sair()
    }

    Shortcut {
        sequence: "Escape"
        onActivated: saida.pedir()
    }

    DialogoConfirmacao {
        id: pergunta
        objectName: "perguntaSair"
        titulo: TextosComum.sairTitulo
        texto: TextosComum.sairTexto
        textoCancelar: TextosComum.sairContinuar
        textoConfirmar: TextosComum.sairConfirmar
        onConfirmado: saida.sair()
    }
}
