pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The date chooser: "Hoje", "Ontem" (when offered) and "Outro dia" as a
// radio group named "Data do registro"; with "Outro dia" a date field
// (DD/MM/AAAA, arrow keys or the two buttons step a day) whose latest date is
// today unless later dates are allowed.
ColumnLayout {
    id: seletor
    property string escolha: "hoje"
    property string outroDia            // "AAAA-MM-DD" or empty
    property bool oferecerOntem: true
    property string rotulo: TextosRegistrar.quando
    property bool permitirFuturo: false
    property string hoje: DatasUi.hoje()
    signal escolher(string escolha)
    signal mudarOutroDia(string data)

    spacing: Tema.espacamentoSm

    // Said under the field when a typed date could not be kept as typed.
    property string aviso

    function aplicarTexto(texto) {
        var iso = DatasUi.paraISO(texto)
        seletor.aviso = ""
        if (iso.length === 0 && texto.trim().length > 0) seletor.aviso = TextosRegistrar.avisoDataInvalida
        if (iso.length > 0 && !seletor.permitirFuturo && iso > seletor.hoje) {
            iso = seletor.hoje
            seletor.aviso = TextosRegistrar.avisoDataFutura
        }
        seletor.mudarOutroDia(iso)
        campo.text = DatasUi.paraPessoas(iso)
    }
    // One Tab stop for the whole group; the arrow keys move the choice.
    function mover(indice, passo) {
        var n = repetidor.count
        var novo = (indice + passo + n) % n
        var item = repetidor.itemAt(novo)
        item.forceActiveFocus(Qt.TabFocusReason)
        seletor.escolher(item.modelData.chave)
    }
    function passo(dias) {
        var base = seletor.outroDia.length > 0 ? seletor.outroDia : seletor.hoje
        seletor.aplicarTexto(DatasUi.paraPessoas(DatasUi.somarDias(base, dias)))
    }

    Rotulo {
        text: seletor.rotulo
        Layout.fillWidth: true
    }

    Flow {
        id: opcoes
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true
        Accessible.role: Accessible.Grouping
        Accessible.name: TextosAcessibilidade.seletorData

        Repeater {
            id: repetidor
            model: seletor.oferecerOntem
                   ? [{ chave: "hoje", nome: TextosRegistrar.hoje }, { chave: "ontem", nome: TextosRegistrar.ontem },
                      { chave: "outro", nome: TextosRegistrar.outroDia }]
                   : [{ chave: "hoje", nome: TextosRegistrar.hoje }, { chave: "outro", nome: TextosRegistrar.outroDia }]
            delegate: RadioButton {
                id: opcao
                required property var modelData
                required property int index
                readonly property bool marcada: seletor.escolha === modelData.chave
                objectName: "data_" + modelData.chave
                text: modelData.nome
                focusPolicy: marcada ? Qt.StrongFocus : Qt.ClickFocus
                checkable: false
                checked: marcada
                // A screen reader's "toggle" chooses in the view-model, as a click does.
                Accessible.onToggleAction: seletor.escolher(modelData.chave)
                Keys.onLeftPressed: seletor.mover(index, -1)
                Keys.onUpPressed: seletor.mover(index, -1)
                Keys.onRightPressed: seletor.mover(index, 1)
                Keys.onDownPressed: seletor.mover(index, 1)
                indicator: null
                spacing: 0
                width: Math.max(Tema.larguraMinimaOpcaoData,
                                (opcoes.width - (seletor.oferecerOntem ? 2 : 1) * Tema.espacamentoSm) / (seletor.oferecerOntem ? 3 : 2))
                implicitHeight: Tema.botaoAlturaMinima
                Accessible.name: modelData.nome
                Accessible.onPressAction: seletor.escolher(modelData.chave)
                Keys.onSpacePressed: seletor.escolher(modelData.chave)
                Keys.onReturnPressed: seletor.escolher(modelData.chave)
                onClicked: seletor.escolher(modelData.chave)

                background: Rectangle {
                    radius: Tema.raioCampo
                    color: opcao.marcada ? Tema.destaque : Tema.fundoCartao
                    border.width: Tema.bordaCampoEspessura
                    border.color: opcao.marcada ? Tema.destaque : Tema.bordaCampo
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
                    text: opcao.modelData.nome + (opcao.marcada ? " " + TextosComum.marcaEscolha : "")
                    font.weight: opcao.marcada ? Tema.pesoForte : Font.Normal
                    color: opcao.marcada ? Tema.destaqueTexto : Tema.textoPrincipal
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
        }
    }

    Rotulo {
        visible: seletor.escolha === "outro"
        text: TextosRegistrar.outroDia
        Layout.fillWidth: true
    }
    RowLayout {
        visible: seletor.escolha === "outro"
        spacing: Tema.espacamentoSm
        Layout.fillWidth: true

        Botao {
            objectName: "diaAnterior"
            text: TextosRegistrar.setaAnterior
            nomeAcessivel: TextosRegistrar.diaAnteriorBotao
            corFundo: Tema.fundoCartao
            corBorda: Tema.bordaCampo
            espessuraBorda: Tema.bordaCampoEspessura
            leftPadding: Tema.espacamentoMd
            rightPadding: Tema.espacamentoMd
            onClicked: seletor.passo(-1)
        }
        CampoTexto {
            id: campo
            objectName: "campoOutroDia"
            rotulo: TextosRegistrar.outroDia
            placeholderText: TextosRegistrar.formatoData
            inputMethodHints: Qt.ImhDate
            text: DatasUi.paraPessoas(seletor.outroDia)
            Layout.fillWidth: true
            Keys.onUpPressed: seletor.passo(1)
            Keys.onDownPressed: seletor.passo(-1)
            onEditingFinished: seletor.aplicarTexto(text)
        }
        Botao {
            objectName: "diaSeguinte"
            text: TextosRegistrar.setaSeguinte
            nomeAcessivel: TextosRegistrar.diaSeguinteBotao
            corFundo: Tema.fundoCartao
            corBorda: Tema.bordaCampo
            espessuraBorda: Tema.bordaCampoEspessura
            leftPadding: Tema.espacamentoMd
            rightPadding: Tema.espacamentoMd
            enabled: seletor.permitirFuturo || seletor.outroDia.length === 0 || seletor.outroDia < seletor.hoje
            onClicked: seletor.passo(1)
        }
    }
    TextoErroCampo {
        objectName: "avisoData"
        visible: seletor.escolha === "outro" && text.length > 0
        text: seletor.aviso
        Layout.fillWidth: true
    }
}
