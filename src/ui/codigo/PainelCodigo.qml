pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// "Código do boleto ou Pix": the field, its refusal, and what the code says
// (what it lacks, and whether it was registered before) before anything is
// saved. Everything read from a code is drawn as plain text.
ColumnLayout {
    id: painel
    required property LeitorCodigo leitor
    property bool ocupado: false
    spacing: Tema.espacamentoSm

    Rotulo { text: TextosCodigo.rotulo; Layout.fillWidth: true }
    RowLayout {
        Layout.fillWidth: true
        spacing: Tema.espacamentoSm
        CampoTexto {
            id: campo
            objectName: "campoCodigo"
            rotulo: TextosCodigo.rotulo
            placeholderText: TextosCodigo.exemplo
            inputMethodHints: Qt.ImhNoPredictiveText
            maximumLength: 1024
            erro: painel.leitor.erro
            enabled: !painel.ocupado
            text: painel.leitor.texto
            Layout.fillWidth: true
            onTextEdited: painel.leitor.texto = text
            onAccepted: painel.leitor.ler()
        }
        BotaoSecundario {
            objectName: "lerCodigo"
            text: TextosCodigo.ler
            enabled: !painel.ocupado && campo.text.length > 0
            onClicked: painel.leitor.ler()
        }
    }
    Ajuda { text: TextosCodigo.ajuda; Layout.fillWidth: true }
    TextoErroCampo { objectName: "erroCodigo"; text: painel.leitor.erro; Layout.fillWidth: true }

    Rectangle {
        objectName: "resumoCodigo"
        visible: painel.leitor.lido
        Layout.fillWidth: true
        implicitHeight: resumo.implicitHeight + 2 * Tema.espacamentoMd
        radius: Tema.raioCampo
        color: Tema.destaqueSuave
        border.color: Tema.borda
        border.width: 1

        ColumnLayout {
            id: resumo
            x: Tema.espacamentoMd
            y: Tema.espacamentoMd
            width: parent.width - 2 * Tema.espacamentoMd
            spacing: Tema.espacamentoXs

            TituloSecao {
                text: painel.leitor.titulo
                visible: painel.leitor.lido
                Layout.fillWidth: true
            }
            Repeater {
                model: painel.leitor.detalhes
                delegate: Label {
                    required property string modelData
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    color: Tema.textoPrincipal
                    font.pixelSize: Tema.rem
                    text: modelData
                    Accessible.ignored: !visible
                }
            }
            Repeater {
                model: painel.leitor.faltando
                delegate: Ajuda {
                    required property string modelData
                    textFormat: Text.PlainText
                    text: modelData
                    color: Tema.textoPrincipal
                    Layout.fillWidth: true
                }
            }
        }
    }
    CaixaErro {
        objectName: "avisoCodigo"
        visible: painel.leitor.aviso.length > 0
        texto: painel.leitor.aviso
        Layout.fillWidth: true
    }
}
