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

    CaixaErro {
        objectName: "erroCasca"
        visible: Casca.falhou
        texto: TextosComum.erroAbrir
        anchors.centerIn: parent
        width: Math.min(Tema.larguraMaxima, parent.width) - 2 * Tema.espacamentoMd
    }

    ColumnLayout {
        anchors.fill: parent
        visible: Casca.carregado
        spacing: Tema.espacamentoMd

        CartaoAviso {
            objectName: "cartaoAviso"
            visible: Casca.aviso.length > 0
            tipo: Casca.aviso
            comCopia: Casca.avisoComCopia
            Layout.topMargin: Tema.espacamentoMd
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(Tema.larguraMaxima, janela.width) - 2 * Tema.espacamentoMd
            onEntendi: Casca.entendiAviso()
        }
        CartaoLembrete {
            objectName: "cartaoLembrete"
            visible: Casca.mostrarLembrete
            tipo: Casca.lembrete
            Layout.topMargin: Tema.espacamentoMd
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(Tema.larguraMaxima, janela.width) - 2 * Tema.espacamentoMd
            onAgoraNao: Casca.agoraNao()
            onGuardarAgora: Casca.guardarAgora()
        }

        Loader {
            id: tela
            objectName: "tela"
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: Casca.carregado
            focus: true
            sourceComponent: {
                switch (Casca.telaAtual) {
                case "boasVindas": return cBoasVindas
                case "registrar": return cRegistrar
                case "registros": return cRegistros
                case "contas": return cContas
                case "novaContaFixa": return cNovaContaFixa
                case "novaCompraParcelada": return cNovaCompraParcelada
                case "pagar": return cPagar
                case "dividas": return cDividas
                case "ajustes": return cAjustes
                case "tipos": return cTipos
                default: return cInicio
                }
            }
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

    Component { id: cInicio; TelaInicio { } }
    Component { id: cBoasVindas; TelaBoasVindas { } }
    Component { id: cRegistrar; TelaRegistrar { } }
    Component { id: cRegistros; TelaRegistros { } }
    Component { id: cContas; TelaContas { } }
    Component { id: cNovaContaFixa; TelaNovaContaFixa { } }
    Component { id: cNovaCompraParcelada; TelaNovaCompraParcelada { } }
    Component { id: cPagar; TelaPagar { } }
    Component { id: cDividas; TelaDividas { } }
    Component { id: cAjustes; TelaAjustes { } }
    Component { id: cTipos; TelaTipos { } }
}
