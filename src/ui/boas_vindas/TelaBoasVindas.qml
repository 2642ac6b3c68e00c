pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The welcome screen of the first use: brand and tagline, the three
// highlights, and "Começar" (stores the flag, then goes to the settings).
Flickable {
    id: tela
    clip: true
    contentWidth: width
    contentHeight: Math.max(height, coluna.implicitHeight + 2 * Tema.espacamentoLg)
    boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: coluna
        width: Math.min(Tema.larguraMaxima, tela.width) - 2 * Tema.espacamentoMd
        x: (tela.width - width) / 2
        y: Math.max(Tema.espacamentoLg, (tela.contentHeight - implicitHeight) / 2)
        spacing: Tema.espacamentoMd

        ColumnLayout {
            spacing: Tema.espacamentoXs
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: Tema.espacamentoLg
            Marca {
                Layout.alignment: Qt.AlignHCenter
            }
            Ajuda {
                text: TextosApp.frase
                horizontalAlignment: Text.AlignHCenter
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: coluna.width
            }
        }

        ColumnLayout {
            objectName: "destaques"
            spacing: Tema.espacamentoLg
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: Tema.larguraMaximaDestaques
            Layout.fillWidth: true
            Accessible.role: Accessible.List
            Accessible.name: TextosAcessibilidade.boasVindasLista

            Repeater {
                model: [TextosBoasVindas.frase1, TextosBoasVindas.frase2, TextosBoasVindas.frase3]
                delegate: RowLayout {
                    id: item
                    required property string modelData
                    spacing: Tema.espacamentoMd
                    Layout.fillWidth: true
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData
                    Rectangle {
                        // A row layout sizes by implicit and preferred sizes, not `width`.
                        implicitWidth: Tema.pontoDestaque
                        implicitHeight: Tema.pontoDestaque
                        Layout.preferredWidth: Tema.pontoDestaque
                        Layout.preferredHeight: Tema.pontoDestaque
                        radius: Tema.pontoDestaque / 2
                        color: Tema.destaque
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 6
                        Accessible.ignored: true
                    }
                    Label {
                        text: item.modelData
                        color: Tema.textoPrincipal
                        font.pixelSize: Tema.rem
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }

        BotaoPrincipal {
            objectName: "comecar"
            text: TextosBoasVindas.botao
            enabled: !Casca.comecando
            Layout.fillWidth: true
            Layout.topMargin: Tema.espacamentoLg
            onClicked: Casca.comecar()
        }
    }
}
