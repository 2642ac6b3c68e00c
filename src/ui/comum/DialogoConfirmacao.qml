import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The confirmation dialog: modal over a dimmed page, focus on the cancelling
// button when it opens, Escape cancels, the confirming button may look
// destructive. "confirmado" or "cancelado" is emitted once per opening.
// A Dialog without its own header and footer: one dialog node, named by the title.
Dialog {
    id: dialogo
    property string titulo
    title: titulo
    header: null
    footer: null
    property string texto
    property string textoCancelar: TextosComum.cancelar
    property string textoConfirmar
    property bool destrutivo: true
    property bool ocupado: false
    signal confirmado()
    signal cancelado()

    property bool respondido: false
    function abrir() { respondido = false; open() }

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(Tema.larguraMaximaDialogo, (parent ? parent.width : Tema.larguraMaximaDialogo) - 2 * Tema.espacamentoMd)
    padding: Tema.espacamentoLg

    Overlay.modal: Rectangle { color: Tema.fundoSobreposicao }

    onOpened: cancelar.forceActiveFocus(Qt.TabFocusReason)
    // Focus goes back to the control that opened it.
    property Item abridor: null
    onAboutToShow: {
        var w = parent ? parent.Window.window : null
        abridor = w ? w.activeFocusItem : null
    }
    onClosed: {
        if (!respondido) { respondido = true; cancelado() }
        if (abridor) { abridor.forceActiveFocus(Qt.OtherFocusReason); abridor = null }
    }

    background: Rectangle {
        radius: Tema.raioCartao
        color: Tema.fundoCartao
        border.color: Tema.borda
        border.width: 1
    }

    contentItem: ColumnLayout {
        spacing: Tema.espacamentoMd

        TituloSecao {
            text: dialogo.titulo
            Layout.fillWidth: true
        }
        Label {
            text: dialogo.texto
            visible: text.length > 0
            Accessible.ignored: !visible
            color: Tema.textoPrincipal
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: Tema.espacamentoSm
            Layout.fillWidth: true
            BotaoSecundario {
                id: cancelar
                objectName: "dialogoCancelar"
                text: dialogo.textoCancelar
                enabled: !dialogo.ocupado
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: dialogo.close()
            }
            Botao {
                objectName: "dialogoConfirmar"
                text: dialogo.textoConfirmar
                enabled: !dialogo.ocupado
                corFundo: dialogo.destrutivo ? Tema.botaoDestrutivo : Tema.destaque
                corTexto: dialogo.destrutivo ? Tema.botaoDestrutivoTexto : Tema.destaqueTexto
                escurecerAoPassar: true
                encolherAoPressionar: true
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: {
                    dialogo.respondido = true
                    dialogo.confirmado()
                    dialogo.close()
                }
            }
        }
    }
}
