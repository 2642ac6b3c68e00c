import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// Settings card "Planilha": every entry to a workbook, or to CSV for other
// programs, through the save dialog. One export at a time; its outcome shows in the card.
Cartao {
    id: cartao
    espacamento: Tema.espacamentoSm
    Accessible.role: Accessible.Grouping
    Accessible.name: TextosPlanilha.titulo

    ExportarPlanilhaVM { id: exportador }

    TituloSecao {
        text: TextosPlanilha.titulo
        Layout.fillWidth: true
    }
    Ajuda {
        text: TextosPlanilha.ajuda
        Layout.fillWidth: true
    }
    CaixaErro {
        objectName: "erroPlanilha"
        visible: exportador.erro.length > 0
        texto: exportador.erro
        Layout.fillWidth: true
    }
    Item {
        objectName: "sucessoPlanilha"
        visible: exportador.mensagem.length > 0
        Accessible.role: Accessible.StatusBar
        Accessible.ignored: !visible
        Accessible.name: exportador.mensagem
        implicitHeight: rotuloSucesso.implicitHeight
        Layout.fillWidth: true
        Label {
            id: rotuloSucesso
            width: parent.width
            text: exportador.mensagem
            color: Tema.entrou
            font.weight: Tema.pesoForte
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
    BotaoSecundario {
        objectName: "exportarPlanilha"
        text: exportador.exportando ? TextosPlanilha.botaoExportando : TextosPlanilha.botao
        enabled: !exportador.exportando
        Layout.fillWidth: true
        onClicked: exportador.exportar(false)
    }
    BotaoSecundario {
        objectName: "exportarCsv"
        text: TextosPlanilha.botaoCsv
        enabled: !exportador.exportando
        Layout.fillWidth: true
        onClicked: exportador.exportar(true)
    }
}
