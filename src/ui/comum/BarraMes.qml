import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The month bar of the records and bills screens: "‹", the month as the
// page's main heading, "›". The buttons are 48 px squares.
RowLayout {
    id: barra
    property string titulo
    signal anterior()
    signal proximo()
    spacing: Tema.espacamentoSm
    Layout.fillWidth: true

    Botao {
        objectName: "mesAnterior"
        text: TextosRegistros.anterior
        nomeAcessivel: TextosNavegacao.mesAnterior
        corBorda: Tema.bordaCampo
        espessuraBorda: Tema.bordaCampoEspessura
        leftPadding: 0
        rightPadding: 0
        implicitWidth: Tema.botaoMes
        implicitHeight: Tema.botaoMes
        onClicked: barra.anterior()
    }
    TituloTela {
        objectName: "tituloMes"
        text: barra.titulo
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }
    Botao {
        objectName: "proximoMes"
        text: TextosRegistros.proximo
        nomeAcessivel: TextosNavegacao.proximoMes
        corBorda: Tema.bordaCampo
        espessuraBorda: Tema.bordaCampoEspessura
        leftPadding: 0
        rightPadding: 0
        implicitWidth: Tema.botaoMes
        implicitHeight: Tema.botaoMes
        onClicked: barra.proximo()
    }
}
