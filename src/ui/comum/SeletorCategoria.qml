pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The category chooser: a radio group ("Tipo de gasto" / "Tipo de entrada")
// with its legend, one box per category in two columns (three from 600 px),
// the chosen one marked with "✓" in the kind's colours; the error below.
ColumnLayout {
    id: seletor
    // Hidden, it leaves the accessibility tree.
    Accessible.ignored: !visible
    property string tipo: "saiu"
    property var categorias: []     // [{id, nome}]
    property var escolhida: -1      // id, or -1 for none
    property string erro
    signal escolher(var id)

    readonly property bool saiu: tipo !== "entrou"
    readonly property bool algumaEscolhida: categorias.some(c => c.id === escolhida)
    // One Tab stop for the whole group; the arrow keys move the choice.
    function mover(indice, passo) {
        var n = categorias.length
        if (n === 0) return
        var novo = (indice + passo + n) % n
        var item = repetidor.itemAt(novo)
        if (item) item.forceActiveFocus(Qt.TabFocusReason)
        seletor.escolher(categorias[novo].id)
    }
    // The group's Tab stop takes the focus (a failed save brings the person here).
    function focar() {
        var i = Math.max(0, categorias.findIndex(c => c.id === escolhida))
        var item = repetidor.itemAt(i)
        if (item) item.forceActiveFocus(Qt.OtherFocusReason)
    }
    spacing: Tema.espacamentoSm
    Accessible.role: Accessible.Grouping
    Accessible.name: saiu ? TextosRegistrar.grupoSaiu : TextosRegistrar.grupoEntrou

    Rotulo {
        text: seletor.saiu ? TextosRegistrar.legendaSaiu : TextosRegistrar.legendaEntrou
        Layout.fillWidth: true
    }

    GridLayout {
        columns: (seletor.Window.window && seletor.Window.window.width >= Tema.larguraTresColunas) ? 3 : 2
        columnSpacing: Tema.espacamentoSm
        rowSpacing: Tema.espacamentoSm
        Layout.fillWidth: true

        Repeater {
            id: repetidor
            model: seletor.categorias
            delegate: RadioButton {
                id: opcao
                required property var modelData
                required property int index
                readonly property bool marcada: modelData.id === seletor.escolhida
                objectName: "categoria_" + modelData.nome
                text: modelData.nome
                focusPolicy: (marcada || (!seletor.algumaEscolhida && index === 0)) ? Qt.StrongFocus : Qt.ClickFocus
                checkable: false
                checked: marcada
                // A screen reader's "toggle" chooses in the view-model, as a click does.
                Accessible.onToggleAction: seletor.escolher(modelData.id)
                Keys.onLeftPressed: seletor.mover(index, -1)
                Keys.onUpPressed: seletor.mover(index, -1)
                Keys.onRightPressed: seletor.mover(index, 1)
                Keys.onDownPressed: seletor.mover(index, 1)
                indicator: null
                spacing: 0
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: Math.max(Tema.botaoAlturaMinima, rotuloOpcao.implicitHeight + 2 * Tema.espacamentoSm)
                Accessible.name: modelData.nome
                Accessible.onPressAction: seletor.escolher(modelData.id)
                Keys.onSpacePressed: seletor.escolher(modelData.id)
                Keys.onReturnPressed: seletor.escolher(modelData.id)
                onClicked: seletor.escolher(modelData.id)

                background: Rectangle {
                    radius: Tema.raioCampo
                    color: opcao.marcada ? (seletor.saiu ? Tema.saiuSuave : Tema.destaqueSuave) : Tema.fundoCartao
                    border.width: Tema.bordaCampoEspessura
                    border.color: opcao.marcada ? (seletor.saiu ? Tema.saiu : Tema.destaqueSobreFundo) : Tema.bordaCampo
                    Rectangle {
                        visible: opcao.visualFocus
                        anchors.fill: parent
                        anchors.margins: -(Tema.focoAfastamento + Tema.focoEspessura)
                        radius: Tema.raioCampo + Tema.focoAfastamento + Tema.focoEspessura
                        color: "transparent"
                        border.color: Tema.foco
                        border.width: Tema.focoEspessura
                    }
                }
                contentItem: Label {
                    id: rotuloOpcao
                    text: (opcao.marcada ? TextosComum.marcaEscolha + " " : "") + opcao.modelData.nome
                    font.weight: opcao.marcada ? Tema.pesoForte : Font.Normal
                    color: Tema.textoPrincipal
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    leftPadding: Tema.espacamentoSm
                    rightPadding: Tema.espacamentoSm
                    Accessible.ignored: true
                }
            }
        }
    }

    TextoErroCampo {
        text: seletor.erro
        Layout.fillWidth: true
    }
}
