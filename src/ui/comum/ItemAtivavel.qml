import QtQuick
import QtQuick.Layouts
import Lareo

// A row that opens something, such as an entry card opening the record form:
// a click, Enter or Space activates it, the keyboard focus is drawn around
// it, and it reads as a button named `nome`. Its children are laid out in a
// row; buttons among them keep their own clicks.
Item {
    id: raiz
    // Hidden, it leaves the accessibility tree.
    Accessible.ignored: !visible
    default property alias conteudo: linha.data
    property string nome
    property string descricao
    property alias espacamento: linha.spacing
    signal ativado()

    implicitWidth: linha.implicitWidth
    implicitHeight: linha.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: nome
    Accessible.description: descricao
    Accessible.focusable: true
    Accessible.onPressAction: ativado()
    Keys.onReturnPressed: ativado()
    Keys.onEnterPressed: ativado()
    Keys.onSpacePressed: ativado()

    // Under the row, so a button inside it takes its own clicks first.
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: raiz.ativado()
        Accessible.ignored: true
    }
    RowLayout {
        id: linha
        anchors.fill: parent
        spacing: Tema.espacamentoMd
    }
    Rectangle {
        visible: raiz.activeFocus
        anchors.fill: parent
        anchors.margins: -Tema.focoAfastamento
        radius: Tema.raioCampo
        color: "transparent"
        border.color: Tema.foco
        border.width: Tema.focoEspessura
        Accessible.ignored: true
    }
}
