pragma Singleton
import QtQuick
import Lareo

// Design tokens: both palettes and every size the screens use. No colour or
// size literal lives anywhere else. The dark palette applies only when the
// effective theme is "escuro"; light otherwise (also before it is first set).
QtObject {
    readonly property string temaEfetivo: ControleTema.temaEfetivo
    readonly property bool escuro: temaEfetivo === "escuro"

    function cor(claro, escuroValor) { return escuro ? escuroValor : claro }

    // Colours (QML writes alpha first: #AARRGGBB).
    readonly property color fundoPagina: cor("#faf7f2", "#14181c")
    readonly property color fundoCartao: cor("#ffffff", "#1e242a")
    readonly property color textoPrincipal: cor("#1f2933", "#e8ebee")
    readonly property color textoSecundario: cor("#52606d", "#a9b4bf")
    readonly property color borda: cor("#d9d2c5", "#343c45")
    readonly property color bordaCampo: cor("#857e70", "#6b7886")
    // Under the pointer: light enough for main text to keep 4.5:1.
    readonly property color fundoPassando: cor("#ebe5da", "#2a323a")
    readonly property color entrou: cor("#1e6b52", "#5cc9a1")
    readonly property color saiu: cor("#b3412e", "#f08f7c")
    readonly property color destaque: "#1e6b52"
    readonly property color destaqueTexto: "#ffffff"
    readonly property color destaqueSuave: cor("#e3efe9", "#1b3a2f")
    readonly property color saiuSuave: cor("#f6e4df", "#40231e")
    readonly property color sobreDestaque: cor("#faf7f2", "#ffffff")
    readonly property color trilhaSobreDestaque: "#40ffffff"
    readonly property color destaqueSobreFundo: cor("#1e6b52", "#5cc9a1")
    readonly property color saiuDestaque: cor("#b3412e", "#c2493a")
    readonly property color bordaErroCampo: cor("#b3412e", "#f08f7c")
    readonly property color foco: cor("#1d4ed8", "#7aa2ff")
    readonly property color marcaTraco: cor("#1e6b52", "#5cc9a1")
    readonly property color marcaPonto: "#e0a526"
    readonly property color toastFundo: cor("#1f2933", "#e8ebee")
    readonly property color toastTexto: cor("#ffffff", "#14181c")
    readonly property color erroFundo: cor("#fef2f2", "#3b1d1d")
    readonly property color erroBorda: cor("#fecaca", "#7f2d2d")
    readonly property color erroTexto: cor("#991b1b", "#fca5a5")
    readonly property color fundoSobreposicao: cor("#80000000", "#b3000000")
    readonly property color botaoDestrutivo: cor("#b3412e", "#c2493a")
    readonly property color botaoDestrutivoTexto: "#ffffff"
    // Shadows drawn as a thin offset band (the software renderer has no blur).
    readonly property color sombraCartao: cor("#14000000", "#80000000")
    readonly property color sombraFlutuante: cor("#26000000", "#99000000")

    // Type.
    readonly property int rem: 16
    readonly property int tamanhoBase: 18
    readonly property int botaoTamanhoTexto: 18
    readonly property int tamanhoTitulo: 20          // 1.25rem: card and section titles
    readonly property int tamanhoAjuda: 14           // 0.9rem: help texts
    readonly property int linhasSemLimite: 1000      // maximumLineCount of a text shown whole
    readonly property int tamanhoAbaEstreita: 14     // 0.85rem: tab text in a narrow window
    readonly property int tamanhoValorGrande: 50
    readonly property int pesoBotao: Font.DemiBold   // 600
    readonly property int pesoForte: Font.Bold       // 700
    readonly property int pesoValorGrande: Font.ExtraBold // 800

    // Sizes and spacing.
    readonly property int botaoAlturaMinima: 56
    readonly property int espacamentoXs: 4
    readonly property int espacamentoSm: 8
    readonly property int espacamentoMd: 16
    readonly property int espacamentoLg: 24
    readonly property int espacamentoXl: 32
    readonly property int raioBotao: 12
    readonly property int raioCartao: 16
    readonly property int raioCampo: 8
    readonly property int transicaoRapida: 150
    readonly property int alturaBarra: 80
    readonly property int larguraMaxima: 640
    readonly property int larguraEstreita: 480      // narrow layout at or below
    readonly property int larguraTresColunas: 600   // category chooser: three columns from here
    readonly property int focoEspessura: 3
    readonly property int focoAfastamento: 2
    readonly property int bordaCampoEspessura: 2
    readonly property int alturaBarraProgresso: 8
    readonly property int larguraMinimaOpcaoData: 80
    readonly property int larguraMaximaDestaques: 560
    readonly property int pontoDestaque: 12
    readonly property int alturaMinimaCarregando: 120
    readonly property int tamanhoMarca: 40
    readonly property int larguraMaximaDialogo: 480
    readonly property int larguraMaximaDialogoArquivo: 720 // the open and save dialog lists files
    readonly property real opacidadeDesativado: 0.6
    readonly property real escalaPressionado: 0.98
    readonly property real alturaLinha: 1.5

    // Records and bills screens.
    readonly property int botaoMes: 48               // the square month buttons
    readonly property int botaoApagarMinimo: 44      // "Apagar" on entries and bills
    readonly property int alturaBarraGrafico: 12     // bars of "Para onde foi o dinheiro"
    readonly property int alturaGraficoAno: 140      // the bars of the last twelve months
    readonly property int faixaConta: 6              // stripe along a bill card's left edge
    readonly property int botaoPagueiAltura: 48      // "Paguei" on a bill card
    readonly property int transicaoBarra: 300        // the paid-share fill
    readonly property int tamanhoValorResumo: 28     // amounts of the bills summary
    readonly property int larguraColunaConta: 170    // right column of a bill card
}
