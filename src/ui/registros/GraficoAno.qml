pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The year at a glance: money in and money out of each of the last twelve
// months side by side, the current month marked. Each month is a focusable
// row of a table for assistive technology; hovering or focusing it shows its
// figures, and activating it opens that month.
Cartao {
    id: grafico
    signal mesEscolhido(string mes)
    function recarregar() { vmGrafico.carregar() }

    // Whether the records screen shows its charts: the person's last choice.
    property alias aberto: vmGrafico.aberto
    readonly property alias temDados: vmGrafico.temDados
    visible: vmGrafico.temDados && vmGrafico.aberto
    espacamento: Tema.espacamentoSm
    // Hidden without data: the table, its rows and cells leave the tree.
    Accessible.ignored: !visible
    Accessible.role: Accessible.Table
    Accessible.name: TextosBusca.graficoTitulo
    Accessible.description: TextosBusca.graficoAjuda

    GraficoAnoVM {
        id: vmGrafico
        Component.onCompleted: carregar()
    }

    TituloSecao {
        text: TextosBusca.graficoTitulo
        Layout.fillWidth: true
    }
    RowLayout {
        spacing: Tema.espacamentoMd
        Accessible.ignored: true
        Repeater {
            model: [
                { texto: TextosBusca.legendaEntrou, cor: Tema.entrou },
                { texto: TextosBusca.legendaSaiu, cor: Tema.saiu }
            ]
            delegate: RowLayout {
                id: legenda
                required property var modelData
                spacing: Tema.espacamentoXs
                Rectangle {
                    implicitWidth: Tema.espacamentoSm + Tema.espacamentoXs
                    implicitHeight: implicitWidth
                    radius: Tema.espacamentoXs
                    color: legenda.modelData.cor
                }
                Ajuda { text: legenda.modelData.texto }
            }
        }
    }

    // The table's header, for assistive technology only.
    Item {
        Accessible.role: Accessible.Row
        Accessible.ignored: !visible
        Layout.preferredHeight: 0
        Item { Accessible.role: Accessible.ColumnHeader; Accessible.name: TextosBusca.colunaMes; Accessible.ignored: !visible }
        Item { Accessible.role: Accessible.ColumnHeader; Accessible.name: TextosBusca.legendaEntrou; Accessible.ignored: !visible }
        Item { Accessible.role: Accessible.ColumnHeader; Accessible.name: TextosBusca.legendaSaiu; Accessible.ignored: !visible }
    }

    RowLayout {
        objectName: "colunasGraficoAno"
        spacing: Tema.espacamentoXs
        Layout.fillWidth: true

        Repeater {
            model: vmGrafico.meses
            delegate: Item {
                id: coluna
                required property var modelData
                required property int index
                objectName: "mesGrafico" + index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: Tema.alturaGraficoAno + rotulo.implicitHeight + Tema.espacamentoXs
                activeFocusOnTab: true
                Accessible.role: Accessible.Row
                Accessible.ignored: !visible
                Accessible.name: modelData.descricao
                Accessible.focusable: true
                Accessible.onPressAction: grafico.mesEscolhido(modelData.mes)
                Keys.onReturnPressed: grafico.mesEscolhido(modelData.mes)
                Keys.onEnterPressed: grafico.mesEscolhido(modelData.mes)
                Keys.onSpacePressed: grafico.mesEscolhido(modelData.mes)
                ToolTip.visible: ponteiro.hovered || activeFocus
                ToolTip.text: modelData.descricao
                ToolTip.delay: 0

                HoverHandler { id: ponteiro }
                TapHandler { onTapped: grafico.mesEscolhido(coluna.modelData.mes) }

                // The cells, read by assistive technology in table order.
                Item { Accessible.role: Accessible.Cell; Accessible.name: coluna.modelData.titulo; Accessible.ignored: !visible }
                Item { Accessible.role: Accessible.Cell; Accessible.name: coluna.modelData.entradas; Accessible.ignored: !visible }
                Item { Accessible.role: Accessible.Cell; Accessible.name: coluna.modelData.saidas; Accessible.ignored: !visible }

                Rectangle {
                    // The current month's band, and the focus ring.
                    anchors.fill: parent
                    radius: Tema.raioCampo
                    color: coluna.modelData.atual ? Tema.destaqueSuave : "transparent"
                    border.color: coluna.activeFocus ? Tema.foco : "transparent"
                    border.width: Tema.focoEspessura
                    Accessible.ignored: true
                }

                Item {
                    id: area
                    anchors.top: parent.top
                    anchors.topMargin: Tema.espacamentoXs
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width - 2 * Tema.espacamentoXs
                    height: Tema.alturaGraficoAno - Tema.espacamentoXs
                    Accessible.ignored: true

                    Repeater {
                        model: [
                            { fracao: coluna.modelData.fracaoEntrou, cor: Tema.entrou },
                            { fracao: coluna.modelData.fracaoSaiu, cor: Tema.saiu }
                        ]
                        // Plain rectangles: the software scene graph draws them clipped by the page.
                        delegate: Rectangle {
                            required property var modelData
                            required property int index
                            x: index * area.width / 2
                            width: area.width / 2
                            height: Math.max(modelData.fracao > 0 ? 1 : 0, area.height * modelData.fracao)
                            // By the area's id: a delegate being taken down has no parent.
                            y: area.height - height
                            color: modelData.cor
                        }
                    }
                }
                Label {
                    id: rotulo
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: coluna.modelData.rotulo
                    color: coluna.modelData.atual ? Tema.textoPrincipal : Tema.textoSecundario
                    font.pixelSize: Tema.tamanhoAjuda
                    font.weight: coluna.modelData.atual ? Tema.pesoForte : Font.Normal
                    Accessible.ignored: true
                }
            }
        }
    }
}
