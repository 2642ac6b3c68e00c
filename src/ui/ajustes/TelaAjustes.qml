pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// The settings screen: income, types, copy, restore, appearance, about; each
// card reports its own failures. The passing message sits at the foot.
Item {
    id: tela

    AjustesVM {
        id: vm
        controleTema: ControleTema
        Component.onCompleted: abrir()
        onVoltar: Casca.irPara("inicio")
    }

    Pagina {
        id: pagina
        objectName: "paginaAjustes"
        anchors.fill: parent

        CabecalhoTela {
            titulo: TextosAjustes.titulo
            onVoltar: Casca.irPara("inicio")
        }

        // Income.
        Cartao {
            objectName: "cartaoRenda"
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm

            TituloSecao {
                text: TextosAjustes.rendaLabel
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosAjustes.rendaAjuda
                Layout.fillWidth: true
            }
            CampoTexto {
                id: campoRenda
                objectName: "campoRenda"
                rotulo: TextosAjustes.rendaLabel
                prefixo: TextosRegistrar.prefixoMoeda
                placeholderText: TextosAjustes.rendaPlaceholder
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                erro: vm.erroRenda
                enabled: !vm.salvandoRenda
                text: vm.rendaTexto
                focus: true
                Layout.fillWidth: true
                Component.onCompleted: forceActiveFocus()
                onTextEdited: vm.rendaTexto = text
                onAccepted: vm.salvarRenda()
            }
            Label {
                objectName: "rendaAtual"
                visible: vm.rendaAtual.length > 0
                Accessible.ignored: !visible
                text: TextosAjustes.rendaAtual + " <b>" + vm.rendaAtual + "</b>"
                textFormat: Text.StyledText
                color: Tema.textoPrincipal
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: TextosAjustes.rendaAtual + " " + vm.rendaAtual
            }
            BotaoPrincipal {
                objectName: "salvarRenda"
                text: TextosAjustes.botaoSalvar
                enabled: !vm.salvandoRenda
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoSm
                onClicked: vm.salvarRenda()
            }
            TextoErroCampo {
                objectName: "erroRenda"
                text: vm.erroRenda
                Layout.fillWidth: true
            }
        }

        // Types.
        Cartao {
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            Accessible.role: Accessible.Grouping
            Accessible.name: TextosTipos.ajustesTitulo

            TituloSecao {
                text: TextosTipos.ajustesTitulo
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosTipos.ajustesAjuda
                Layout.fillWidth: true
            }
            BotaoSecundario {
                objectName: "ajustarTipos"
                text: TextosTipos.ajustesBotao
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoSm
                onClicked: Casca.irPara("tipos")
            }
        }

        // Statement import.
        Cartao {
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            Accessible.role: Accessible.Grouping
            Accessible.name: TextosImportar.titulo

            TituloSecao {
                text: TextosImportar.titulo
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosImportar.ajuda
                Layout.fillWidth: true
            }
            BotaoSecundario {
                objectName: "importarExtrato"
                text: TextosImportar.botao
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoSm
                onClicked: Casca.irPara("importar")
            }
        }

        // The household on other computers.
        Cartao {
            objectName: "cartaoOutroComputador"
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            Accessible.role: Accessible.Grouping
            Accessible.name: TextosOutroComputador.titulo

            TituloSecao {
                text: TextosOutroComputador.titulo
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosOutroComputador.ajudaCartao
                Layout.fillWidth: true
            }
            Item {
                objectName: "situacaoAjustes"
                visible: ControleSincronia.linha.length > 0
                implicitHeight: linhaSincronia.implicitHeight
                Layout.fillWidth: true
                Accessible.role: Accessible.StatusBar
                Accessible.name: ControleSincronia.linha
                Accessible.ignored: !visible
                Label {
                    id: linhaSincronia
                    width: parent.width
                    text: ControleSincronia.linha
                    color: ControleSincronia.estado === ControleSincronia.EmDia ? Tema.textoPrincipal : Tema.erroTexto
                    font.weight: Tema.pesoForte
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
            }
            BotaoSecundario {
                objectName: "usarEmOutroComputador"
                text: TextosOutroComputador.botaoCartao
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoSm
                onClicked: Casca.irPara("outroComputador")
            }
        }

        // Copy.
        Cartao {
            objectName: "cartaoCopia"
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            Accessible.role: Accessible.Grouping
            Accessible.name: TextosAjustes.copiaTitulo

            TituloSecao {
                text: TextosAjustes.copiaTitulo
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosAjustes.copiaExplicacao
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosAjustes.copiaAviso
                Layout.fillWidth: true
            }
            Label {
                objectName: "ultimaCopia"
                text: vm.ultimaCopia.length > 0
                      ? TextosAjustes.copiaUltimaCopia + " <b>" + vm.ultimaCopia + "</b>"
                      : TextosAjustes.copiaNuncaGuardou
                textFormat: Text.StyledText
                color: Tema.textoPrincipal
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: vm.ultimaCopia.length > 0
                                 ? TextosAjustes.copiaUltimaCopia + " " + vm.ultimaCopia
                                 : TextosAjustes.copiaNuncaGuardou
            }
            TextoErroCampo {
                objectName: "erroCopia"
                text: vm.erroCopia
                Layout.fillWidth: true
            }
            BotaoPrincipal {
                objectName: "guardarCopia"
                text: vm.guardandoCopia ? TextosAjustes.copiaBotaoGuardando : TextosAjustes.copiaBotao
                enabled: !vm.guardandoCopia
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoSm
                onClicked: vm.guardarCopia()
            }
        }

        // Restore.
        PainelRecuperacao {
            Layout.fillWidth: true
        }

        CartaoExportarPlanilha {
            objectName: "cartaoPlanilha"
            Layout.fillWidth: true
        }

        // Appearance.
        Cartao {
            objectName: "cartaoAparencia"
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            Accessible.role: Accessible.Grouping
            Accessible.name: TextosAjustes.aparenciaTitulo

            TituloSecao {
                text: TextosAjustes.aparenciaTitulo
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosAjustes.aparenciaAjuda
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: Tema.espacamentoSm
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoSm
                Accessible.role: Accessible.Grouping
                Accessible.name: TextosAjustes.aparenciaTitulo

                Repeater {
                    id: opcoesAparencia
                    model: [
                        { valor: "automatico", texto: TextosAjustes.aparenciaAutomatico },
                        { valor: "claro", texto: TextosAjustes.aparenciaClaro },
                        { valor: "escuro", texto: TextosAjustes.aparenciaEscuro }
                    ]
                    delegate: BotaoOpcao {
                        id: opcao
                        required property var modelData
                        required property int index
                        escolhida: vm.aparencia === modelData.valor
                        objectName: "aparencia_" + modelData.valor
                        text: modelData.texto
                        corFundo: escolhida ? Tema.destaque : Tema.fundoPagina
                        corTexto: escolhida ? Tema.destaqueTexto : Tema.textoPrincipal
                        corBorda: escolhida ? Tema.destaque : Tema.bordaCampo
                        corFundoPassando: escolhida ? Tema.destaque : Tema.fundoPassando
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        // Each name whole on one line, even at 480 px: a word broken
                        // in two ("Automátic-o") reads as a fault. Three equal widths
                        // would not fit there; the longer name takes more.
                        Layout.minimumWidth: implicitWidth
                        onEscolher: vm.escolherAparencia(opcao.modelData.valor)
                        onMover: (passo) => {
                            var n = opcoesAparencia.count
                            var outra = opcoesAparencia.itemAt((index + passo + n) % n)
                            outra.forceActiveFocus(Qt.TabFocusReason)
                            vm.escolherAparencia(outra.modelData.valor)
                        }
                    }
                }
            }
            TextoErroCampo {
                objectName: "erroAparencia"
                text: vm.erroAparencia
                Layout.fillWidth: true
            }
        }

        // About.
        Cartao {
            objectName: "cartaoSobre"
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            Accessible.role: Accessible.Grouping
            Accessible.name: TextosAjustes.sobreTitulo

            TituloSecao {
                text: TextosAjustes.sobreTitulo
                Layout.fillWidth: true
            }
            Ajuda {
                objectName: "versao"
                visible: vm.versao.length > 0
                text: TextosAjustes.sobreVersao(vm.versao)
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosAjustes.sobreOrigem
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosAjustes.sobreApoio
                Layout.fillWidth: true
            }
            // The keyboard shortcuts of the main places.
            Label {
                objectName: "tituloAtalhos"
                text: TextosAtalhos.titulo
                color: Tema.textoPrincipal
                font.weight: Tema.pesoForte
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoSm
            }
            Repeater {
                objectName: "atalhos"
                model: [TextosAtalhos.saiu, TextosAtalhos.entrou, TextosAtalhos.abas, TextosAtalhos.desfazer]
                delegate: Ajuda {
                    required property string modelData
                    text: modelData
                    Layout.fillWidth: true
                }
            }
        }
    }

    Toast {
        objectName: "toast"
        mensagem: vm.mensagem
    }
}
