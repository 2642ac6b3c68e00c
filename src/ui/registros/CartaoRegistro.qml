pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// One entry of the month in the records list: the category's badge, name and
// note, the amount, and "Apagar". Activating the card opens the entry in the
// record form. Only the list's current card takes Tab, so Tab enters the list
// once and the arrows move through it. The first card of a day carries the
// day's heading above it: a screen reader meets the heading before the card
// (ListView creates section headings after their first item, so in the
// accessibility tree they came after it).
FocusScope {
    id: linha
    required property var registro
    required property bool entrou
    required property string categoria
    required property string letra
    required property string nota
    required property string valor
    required property string descricao
    required property int index
    // The content column: at most 640 px wide, centred, as on every page.
    property real larguraColuna: width
    signal editar()
    signal apagar()

    readonly property bool atual: ListView.isCurrentItem
    readonly property bool primeiroDoDia: ListView.section !== ListView.previousSection
    readonly property real alturaDia: primeiroDoDia ? tituloDia.implicitHeight + 2 * Tema.espacamentoSm : 0
    implicitHeight: alturaDia + cartao.implicitHeight + Tema.espacamentoSm

    TituloSecao {
        id: tituloDia
        objectName: "dia"
        visible: linha.primeiroDoDia
        y: Tema.espacamentoSm
        x: (linha.width - width) / 2
        width: linha.larguraColuna
        text: linha.ListView.section
    }

    Cartao {
        id: cartao
        y: linha.alturaDia
        x: (linha.width - width) / 2
        width: linha.larguraColuna
        preenchimento: Tema.espacamentoMd
        Accessible.role: Accessible.ListItem
        Accessible.name: linha.categoria + ", " + linha.valor
        Accessible.ignored: !visible

        ItemAtivavel {
            id: ativavel
            objectName: "registro_" + linha.registro
            focus: true
            // Kept while focused: Qt refuses to drop it from the focused item.
            activeFocusOnTab: linha.atual || activeFocus
            Layout.fillWidth: true
            nome: TextosRegistrar.editarItem(linha.categoria, linha.valor)
            descricao: linha.nota
            onAtivado: linha.editar()
            Rectangle {
                implicitWidth: Tema.espacamentoXl + Tema.espacamentoSm
                implicitHeight: implicitWidth
                radius: Tema.raioCampo
                color: linha.entrou ? Tema.destaqueSuave : Tema.saiuSuave
                Accessible.ignored: true
                Label {
                    anchors.centerIn: parent
                    text: linha.letra
                    font.weight: Tema.pesoForte
                    color: linha.entrou ? Tema.entrou : Tema.saiu
                    Accessible.ignored: true
                }
            }
            ColumnLayout {
                spacing: 0
                Layout.fillWidth: true
                Label {
                    text: linha.categoria
                    textFormat: Text.PlainText
                    color: Tema.textoPrincipal
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Accessible.ignored: true
                }
                // One line, the whole note while the card has the focus.
                Label {
                    visible: text.length > 0
                    text: linha.nota
                    textFormat: Text.PlainText
                    color: Tema.textoSecundario
                    font.pixelSize: Tema.tamanhoAjuda
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    maximumLineCount: ativavel.activeFocus ? Tema.linhasSemLimite : 1
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Accessible.ignored: true
                }
            }
            ColumnLayout {
                spacing: Tema.espacamentoXs
                Label {
                    objectName: "valor"
                    text: linha.valor
                    color: linha.entrou ? Tema.entrou : Tema.saiu
                    font.weight: Tema.pesoForte
                    Layout.alignment: Qt.AlignRight
                    Accessible.ignored: true
                }
                Botao {
                    objectName: "apagarRegistro"
                    text: TextosRegistros.apagar
                    nomeAcessivel: TextosNavegacao.apagarRegistro(linha.categoria)
                    Accessible.description: linha.descricao
                    focusPolicy: linha.atual || activeFocus ? Qt.StrongFocus : Qt.NoFocus
                    corFundo: "transparent"
                    corTexto: Tema.saiu
                    tamanhoTexto: Tema.rem
                    leftPadding: Tema.espacamentoSm
                    rightPadding: Tema.espacamentoSm
                    implicitHeight: Math.max(Tema.botaoApagarMinimo, implicitContentHeight + topPadding + bottomPadding)
                    Layout.minimumWidth: Tema.botaoApagarMinimo
                    Layout.alignment: Qt.AlignRight
                    onClicked: linha.apagar()
                }
            }
        }
    }
}
