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
    objectName: "painelCodigo"
    required property LeitorCodigo leitor
    property bool ocupado: false
    spacing: Tema.espacamentoSm

    // The code taken from a file is in the field: the focus goes there (the
    // button of the choice just taken is gone), ready to check or go on.
    Connections {
        target: painel.leitor
        function onCodigoDoArquivoUsado() { campo.forceActiveFocus() }
    }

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

    // The bill's own file: its code read from the PDF's text, its barcode or
    // its Pix QR code.
    BotaoSecundario {
        id: abrirArquivo
        objectName: "abrirArquivoCodigo"
        text: TextosCodigo.abrirArquivo
        enabled: !painel.ocupado && !painel.leitor.lendoArquivo
        // Its own width, or the window's when narrower (the text wraps).
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth
        onClicked: painel.leitor.abrirArquivo()
    }
    Item {
        objectName: "lendoArquivoCodigo"
        visible: painel.leitor.lendoArquivo
        Layout.fillWidth: true
        implicitHeight: lendo.implicitHeight
        Accessible.role: Accessible.StatusBar
        Accessible.name: lendo.text
        Accessible.ignored: !visible
        Label {
            id: lendo
            width: parent.width
            text: TextosCodigo.lendoArquivo
            color: Tema.textoSecundario
            font.pixelSize: Tema.rem
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
    TextoErroCampo { objectName: "erroArquivoCodigo"; text: painel.leitor.erroArquivo; Layout.fillWidth: true }
    ColumnLayout {
        objectName: "codigosDoArquivo"
        visible: painel.leitor.codigosDoArquivo.length > 0
        Layout.fillWidth: true
        spacing: Tema.espacamentoXs
        // Several codes came: the focus goes to the first, so a keyboard user
        // hears the question and the choices in turn. One code offered beside
        // what is being typed leaves the focus where the typing is.
        onVisibleChanged: if (visible && escolhas.count > 1) escolhas.itemAt(0).forceActiveFocus()

        Item {
            Layout.fillWidth: true
            implicitHeight: pergunta.implicitHeight
            Accessible.role: Accessible.Heading
            Accessible.name: pergunta.text
            Accessible.ignored: !parent.visible
            Label {
                id: pergunta
                width: parent.width
                text: painel.leitor.perguntaDoArquivo
                color: Tema.textoPrincipal
                font.pixelSize: Tema.rem
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }
        Repeater {
            id: escolhas
            model: painel.leitor.codigosDoArquivo
            delegate: BotaoSecundario {
                required property var modelData
                required property int index
                objectName: "codigoDoArquivo" + index
                text: TextosCodigo.usarCodigo(modelData.titulo, modelData.detalhe)
                Layout.fillWidth: true
                onClicked: painel.leitor.usarCodigoDoArquivo(index)
            }
        }
    }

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
