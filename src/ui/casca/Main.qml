import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The shell: loading state, then the notice, the reminder, the current screen
// (built anew on every entry) and the tab bar.
ApplicationWindow {
    id: janela
    objectName: "main"
    width: 800
    height: 600
    visible: true
    title: TextosApp.titulo
    color: Tema.fundoPagina
    font.pixelSize: Tema.tamanhoBase

    // The theme's first step runs before the first frame; then the start-up reads.
    Component.onCompleted: {
        ControleTema.iniciar()
        Casca.iniciar()
    }

    palette.window: Tema.fundoPagina
    palette.windowText: Tema.textoPrincipal
    palette.base: Tema.fundoCartao
    palette.text: Tema.textoPrincipal
    palette.button: Tema.fundoCartao
    palette.buttonText: Tema.textoPrincipal
    palette.highlight: Tema.destaque
    palette.highlightedText: Tema.destaqueTexto

    readonly property bool estreita: width <= Tema.larguraEstreita

    TextoCarregando {
        objectName: "carregandoCasca"
        anchors.centerIn: parent
        visible: !Casca.carregado && !Casca.falhou
    }

    // The data could not be opened: the error, and the way back through the
    // same restore actions as the settings screen (they work on files only).
    // Built only while shown, so nothing of it lingers in the accessibility tree.
    Loader {
        id: telaErro
        objectName: "telaErro"
        anchors.fill: parent
        active: Casca.falhou
        visible: active
        focus: active
        sourceComponent: Pagina {
            CaixaErro {
                objectName: "erroCasca"
                texto: TextosComum.erroAbrir
                Layout.fillWidth: true
            }
            PainelRecuperacao {
                naTelaDeErro: true
                Layout.fillWidth: true
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        visible: Casca.carregado
        spacing: Tema.espacamentoMd

        // The notice and the reminder exist only while shown (a hidden item
        // would stay in the accessibility tree). They show whole; only in a
        // window too low for them and a quarter of it for the screen do they
        // scroll inside, so the screen stays usable.
        Flickable {
            id: avisos
            visible: avisoCarregado.active || lembreteCarregado.active
            clip: true
            contentWidth: width
            contentHeight: colunaAvisos.implicitHeight + Tema.espacamentoMd
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { Accessible.ignored: !visible }
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, janela.height * 3 / 4 - (Casca.mostrarBarra ? Tema.alturaBarra : 0))

            ColumnLayout {
                id: colunaAvisos
                y: Tema.espacamentoMd
                width: Math.min(Tema.larguraMaxima, avisos.width) - 2 * Tema.espacamentoMd
                x: (avisos.width - width) / 2
                spacing: Tema.espacamentoMd

                Loader {
                    id: avisoCarregado
                    active: Casca.aviso.length > 0
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: CartaoAviso {
                        objectName: "cartaoAviso"
                        tipo: Casca.aviso
                        comCopia: Casca.avisoComCopia
                        onEntendi: Casca.entendiAviso()
                    }
                }
                Loader {
                    id: lembreteCarregado
                    active: Casca.mostrarLembrete
                    visible: active
                    Layout.fillWidth: true
                    sourceComponent: CartaoLembrete {
                        objectName: "cartaoLembrete"
                        tipo: Casca.lembrete
                        onAgoraNao: Casca.agoraNao()
                        onGuardarAgora: Casca.guardarAgora()
                    }
                }
            }
        }

        Loader {
            id: tela
            objectName: "tela"
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: Casca.carregado
            focus: true
            // By address, so a screen's QML is compiled only when first visited.
            source: {
                switch (Casca.telaAtual) {
                case "boasVindas": return "../boas_vindas/TelaBoasVindas.qml"
                case "registrar": return "../registrar/TelaRegistrar.qml"
                case "registros": return "../registros/TelaRegistros.qml"
                case "contas": return "../contas/TelaContas.qml"
                case "novaContaFixa": return "../contas/TelaNovaContaFixa.qml"
                case "novaCompraParcelada": return "../contas/TelaNovaCompraParcelada.qml"
                case "pagar": return "../contas/TelaPagar.qml"
                case "dividas": return "../dividas/TelaDividas.qml"
                case "ajustes": return "../ajustes/TelaAjustes.qml"
                case "tipos": return "../tipos/TelaTipos.qml"
                case "importar": return "../importar/TelaImportar.qml"
                case "outroComputador": return "../outro_computador/TelaOutroComputador.qml"
                default: return "../inicio/TelaInicio.qml"
                }
            }
        }

        // After a delete or a new entry: the message with "Desfazer", in a row
        // of its own above the tab bar, so it never covers what was just saved.
        ToastDesfazer {
            objectName: "toastDesfazer"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(implicitWidth, janela.width - 2 * Tema.espacamentoMd)
            Layout.bottomMargin: Casca.mostrarBarra ? 0 : Tema.espacamentoMd
        }

        BarraAbas {
            objectName: "barraAbas"
            visible: Casca.mostrarBarra
            atual: Casca.telaAtual
            estreita: janela.estreita
            Layout.fillWidth: true
            onEscolher: (nomeTela) => Casca.irPara(nomeTela)
        }
    }

    // After an action takes the focused control away, the focus goes to the
    // nearest sensible control, never to nothing.
    GuardaFoco {
        conteudo: janela.contentItem
        carregador: tela
    }

    // Keyboard: quick records and the four tabs from the main places, and
    // Ctrl+Z while the message offers "Desfazer".
    readonly property bool lugarPrincipal: Casca.carregado && Casca.mostrarBarra
    Shortcut {
        sequence: TextosAtalhos.teclaSaiu
        enabled: janela.lugarPrincipal
        onActivated: Casca.registrar("saiu")
    }
    Shortcut {
        sequence: TextosAtalhos.teclaEntrou
        enabled: janela.lugarPrincipal
        onActivated: Casca.registrar("entrou")
    }
    Shortcut {
        sequence: TextosAtalhos.teclaAba(1)
        enabled: janela.lugarPrincipal
        onActivated: Casca.irPara("inicio")
    }
    Shortcut {
        sequence: TextosAtalhos.teclaAba(2)
        enabled: janela.lugarPrincipal
        onActivated: Casca.irPara("registros")
    }
    Shortcut {
        sequence: TextosAtalhos.teclaAba(3)
        enabled: janela.lugarPrincipal
        onActivated: Casca.irPara("contas")
    }
    Shortcut {
        sequence: TextosAtalhos.teclaAba(4)
        enabled: janela.lugarPrincipal
        onActivated: Casca.irPara("ajustes")
    }
    Shortcut {
        sequence: TextosAtalhos.teclaDesfazer
        enabled: ControleDesfazer.podeDesfazer
        onActivated: ControleDesfazer.desfazer()
    }
}
