pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lareo

// "Usar em outro computador": the shared folder, then making or joining the
// household in it; in a household, its status, what was settled between the
// computers, and leaving.
Item {
    id: tela

    OutroComputadorVM {
        id: vm
        controle: ControleSincronia
        Component.onCompleted: abrir()
    }
    readonly property int fase: vm.fase

    Pagina {
        id: pagina
        objectName: "paginaOutroComputador"
        anchors.fill: parent

        CabecalhoTela {
            titulo: TextosOutroComputador.titulo
            tituloAbaixo: true
            onVoltar: Casca.irPara("ajustes")
        }

        TextoCarregando {
            objectName: "carregandoOutroComputador"
            visible: tela.fase === OutroComputadorVM.Carregando
            Layout.fillWidth: true
        }

        CaixaErro {
            objectName: "erroEntrada"
            visible: ControleSincronia.erroEntrada.length > 0 && tela.fase === OutroComputadorVM.Fora
            texto: ControleSincronia.erroEntrada
            Layout.fillWidth: true
        }

        // Outside a household: the folder.
        Cartao {
            objectName: "cartaoPasta"
            visible: tela.fase === OutroComputadorVM.Fora
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            Accessible.role: Accessible.Grouping
            Accessible.ignored: !visible
            Accessible.name: TextosOutroComputador.rotuloPasta

            Ajuda {
                text: TextosOutroComputador.explicacao
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosOutroComputador.comoCompartilhar
                Layout.fillWidth: true
            }
            Rotulo {
                text: TextosOutroComputador.rotuloPasta
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoSm
                Accessible.ignored: true
            }
            CampoTexto {
                id: campoPasta
                objectName: "campoPasta"
                rotulo: TextosOutroComputador.rotuloPasta
                placeholderText: TextosOutroComputador.placeholderPasta
                text: vm.pastaTexto
                erro: vm.erro
                enabled: !vm.ocupado
                Layout.fillWidth: true
                onTextEdited: vm.pastaTexto = text
                onAccepted: vm.verPasta()
            }
            TextoErroCampo {
                objectName: "erroPasta"
                text: vm.erro
                Layout.fillWidth: true
            }
            GridLayout {
                columns: pagina.width > Tema.larguraEstreita ? 2 : 1
                columnSpacing: Tema.espacamentoSm
                rowSpacing: Tema.espacamentoSm
                Layout.fillWidth: true
                BotaoSecundario {
                    objectName: "escolherPasta"
                    text: TextosOutroComputador.escolherPasta
                    enabled: !vm.ocupado
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: vm.escolherPasta()
                }
                BotaoPrincipal {
                    objectName: "verPasta"
                    text: vm.ocupado ? TextosOutroComputador.verificando : TextosOutroComputador.verPasta
                    enabled: !vm.ocupado
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: vm.verPasta()
                }
            }
        }

        // A folder without a household: make it here.
        Cartao {
            objectName: "cartaoNova"
            visible: tela.fase === OutroComputadorVM.Nova
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            Accessible.role: Accessible.Grouping
            Accessible.ignored: !visible
            Accessible.name: TextosOutroComputador.criar
            onVisibleChanged: if (visible) campoNome.forceActiveFocus(Qt.TabFocusReason)

            Ajuda {
                text: TextosOutroComputador.novaCasa
                Layout.fillWidth: true
            }
            Ajuda {
                text: vm.pastaTexto
                font.family: "monospace"
                wrapMode: Text.WrapAnywhere
                Layout.fillWidth: true
            }
            Rotulo {
                text: TextosOutroComputador.rotuloNome
                Layout.fillWidth: true
                Accessible.ignored: true
            }
            CampoTexto {
                id: campoNome
                objectName: "campoNome"
                rotulo: TextosOutroComputador.rotuloNome
                text: vm.nomeTexto
                enabled: !vm.ocupado
                Layout.fillWidth: true
                onTextEdited: vm.nomeTexto = text
                onAccepted: vm.criarCasa()
            }
            TextoErroCampo {
                objectName: "erroCriar"
                text: vm.erro
                Layout.fillWidth: true
            }
            GridLayout {
                columns: pagina.width > Tema.larguraEstreita ? 2 : 1
                columnSpacing: Tema.espacamentoSm
                rowSpacing: Tema.espacamentoSm
                Layout.fillWidth: true
                BotaoSecundario {
                    text: TextosComum.cancelar
                    enabled: !vm.ocupado
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: vm.voltarParaPasta()
                }
                BotaoPrincipal {
                    objectName: "criarCasa"
                    text: vm.ocupado ? TextosOutroComputador.criando : TextosOutroComputador.criar
                    enabled: !vm.ocupado
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: vm.criarCasa()
                }
            }
        }

        // A folder with a household: its name and code, and this computer's data.
        Cartao {
            objectName: "cartaoEntrar"
            visible: tela.fase === OutroComputadorVM.Casa
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            Accessible.role: Accessible.Grouping
            Accessible.ignored: !visible
            Accessible.name: TextosOutroComputador.entrar
            onVisibleChanged: if (visible) entrar.forceActiveFocus(Qt.TabFocusReason)

            Ajuda {
                text: TextosOutroComputador.casaEncontrada
                Layout.fillWidth: true
            }
            Label {
                objectName: "nomeEncontrado"
                text: vm.nomeEncontrado
                visible: text.length > 0
                color: Tema.textoPrincipal
                font.pixelSize: Tema.tamanhoTitulo
                font.weight: Tema.pesoForte
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Accessible.ignored: !visible
            }
            Label {
                objectName: "codigoEncontrado"
                text: TextosOutroComputador.rotuloCodigo + ": " + vm.codigoEncontrado
                Accessible.ignored: !visible
                color: Tema.textoPrincipal
                font.family: "monospace"
                font.pixelSize: Tema.tamanhoTitulo
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosOutroComputador.conferirCodigo
                Layout.fillWidth: true
            }
            Rotulo {
                text: TextosOutroComputador.meusDados
                Layout.fillWidth: true
                Layout.topMargin: Tema.espacamentoSm
                // The choice's group carries it for a screen reader.
                Accessible.ignored: true
            }
            ColumnLayout {
                id: escolhaDados
                spacing: Tema.espacamentoSm
                Layout.fillWidth: true
                Accessible.role: Accessible.Grouping
            Accessible.ignored: !visible
                Accessible.name: TextosOutroComputador.meusDados
                Repeater {
                    id: opcoesDados
                    model: [
                        { trazer: true, texto: TextosOutroComputador.trazerMeus, nome: "trazerMeus" },
                        { trazer: false, texto: TextosOutroComputador.comecarDaCasa, nome: "comecarDaCasa" }
                    ]
                    delegate: BotaoOpcao {
                        id: opcao
                        required property var modelData
                        required property int index
                        objectName: modelData.nome
                        escolhida: vm.trazerMeus === modelData.trazer
                        text: modelData.texto
                        corFundo: escolhida ? Tema.destaque : Tema.fundoPagina
                        corTexto: escolhida ? Tema.destaqueTexto : Tema.textoPrincipal
                        corBorda: escolhida ? Tema.destaque : Tema.bordaCampo
                        corFundoPassando: escolhida ? Tema.destaque : Tema.fundoPassando
                        Layout.fillWidth: true
                        onEscolher: vm.trazerMeus = opcao.modelData.trazer
                        onMover: (passo) => {
                            var outra = opcoesDados.itemAt((index + passo + 2) % 2)
                            outra.forceActiveFocus(Qt.TabFocusReason)
                            vm.trazerMeus = outra.modelData.trazer
                        }
                    }
                }
            }
            Ajuda {
                text: TextosOutroComputador.copiaGuardada
                Layout.fillWidth: true
            }
            TextoErroCampo {
                objectName: "erroEntrar"
                text: vm.erro
                Layout.fillWidth: true
            }
            GridLayout {
                columns: pagina.width > Tema.larguraEstreita ? 2 : 1
                columnSpacing: Tema.espacamentoSm
                rowSpacing: Tema.espacamentoSm
                Layout.fillWidth: true
                BotaoSecundario {
                    text: TextosComum.cancelar
                    enabled: !vm.ocupado
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: vm.voltarParaPasta()
                }
                BotaoPrincipal {
                    id: entrar
                    objectName: "entrarNaCasa"
                    text: TextosOutroComputador.entrar
                    enabled: !vm.ocupado
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    onClicked: vm.entrar()
                }
            }
        }

        // Joined at the next start.
        Cartao {
            objectName: "cartaoPedida"
            visible: tela.fase === OutroComputadorVM.Pedida
            Accessible.ignored: !visible
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            onVisibleChanged: if (visible) reiniciar.forceActiveFocus(Qt.TabFocusReason)
            Item {
                implicitHeight: textoPedida.implicitHeight
                Layout.fillWidth: true
                Accessible.role: Accessible.AlertMessage
                Accessible.name: TextosOutroComputador.entradaPedida
                Accessible.ignored: !parent.visible
                Label {
                    id: textoPedida
                    width: parent.width
                    text: TextosOutroComputador.entradaPedida
                    color: Tema.textoPrincipal
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
            }
            TextoErroCampo {
                text: vm.erro
                Layout.fillWidth: true
            }
            BotaoPrincipal {
                id: reiniciar
                objectName: "reiniciar"
                text: TextosOutroComputador.reiniciar
                Layout.fillWidth: true
                onClicked: vm.reiniciar()
            }
        }

        // Another computer sent its data as the household's: take it or keep this one's.
        Cartao {
            objectName: "cartaoNovaGeracao"
            visible: vm.perguntaNovaGeracao
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            Accessible.role: Accessible.Grouping
            Accessible.ignored: !visible
            Accessible.name: TextosOutroComputador.perguntaTitulo
            onVisibleChanged: if (visible) usarEnviados.forceActiveFocus(Qt.TabFocusReason)

            TituloSecao {
                text: TextosOutroComputador.perguntaTitulo
                Layout.fillWidth: true
            }
            Item {
                objectName: "textoNovaGeracao"
                implicitHeight: textoPergunta.implicitHeight
                Layout.fillWidth: true
                Accessible.role: Accessible.AlertMessage
                Accessible.name: vm.textoNovaGeracao
                Accessible.ignored: !parent.visible
                Label {
                    id: textoPergunta
                    width: parent.width
                    text: vm.textoNovaGeracao
                    color: Tema.textoPrincipal
                    font.weight: Tema.pesoForte
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
            }
            Ajuda {
                text: TextosOutroComputador.perguntaExplicacao
                Layout.fillWidth: true
            }
            TextoErroCampo {
                objectName: "erroNovaGeracao"
                text: vm.erro
                Layout.fillWidth: true
            }
            // One above the other, as the restored computer's two choices: both
            // answers stay whole at every width.
            BotaoPrincipal {
                id: usarEnviados
                objectName: "usarDadosEnviados"
                text: TextosOutroComputador.usarDadosEnviados
                enabled: !vm.ocupado
                Layout.fillWidth: true
                onClicked: vm.usarDadosEnviados()
            }
            BotaoSecundario {
                objectName: "manterMeusDados"
                text: TextosOutroComputador.manterMeusDados
                enabled: !vm.ocupado
                Layout.fillWidth: true
                onClicked: vm.manterMeusDados()
            }
        }

        // In a household.
        Cartao {
            objectName: "cartaoCasa"
            visible: tela.fase === OutroComputadorVM.NaCasa
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            Accessible.role: Accessible.Grouping
            Accessible.ignored: !visible
            Accessible.name: TextosOutroComputador.naCasa

            Item {
                objectName: "situacaoCasa"
                implicitHeight: linhaSituacao.implicitHeight
                Layout.fillWidth: true
                Accessible.role: Accessible.StatusBar
                Accessible.name: ControleSincronia.linha
                Accessible.ignored: !parent.visible
                Label {
                    id: linhaSituacao
                    width: parent.width
                    text: ControleSincronia.linha
                    color: ControleSincronia.estado === ControleSincronia.EmDia ? Tema.textoPrincipal : Tema.erroTexto
                    font.weight: Tema.pesoForte
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
            }
            // After a restore: where the data comes from from now on.
            Ajuda {
                visible: vm.restaurada
                text: TextosOutroComputador.pausadaExplicacao
                Layout.fillWidth: true
            }
            Ajuda {
                visible: vm.restaurada
                text: TextosOutroComputador.pausadaOpcao
                Layout.fillWidth: true
            }
            BotaoPrincipal {
                objectName: "usarDadosDosOutros"
                visible: vm.restaurada
                Accessible.ignored: !visible
                text: TextosOutroComputador.usarDadosDosOutros
                enabled: !vm.ocupado
                Layout.fillWidth: true
                onClicked: vm.usarDadosDosOutros()
            }
            BotaoSecundario {
                objectName: "enviarEstesDados"
                visible: vm.restaurada
                Accessible.ignored: !visible
                text: vm.enviando ? TextosOutroComputador.enviando : TextosOutroComputador.enviarEstesDados
                enabled: !vm.ocupado
                Layout.fillWidth: true
                onClicked: confirmarEnvio.abrir()
            }
            // The sent data kept off for now: still there to take.
            Ajuda {
                objectName: "mantidos"
                visible: vm.novaGeracaoRecusada
                text: TextosOutroComputador.mantidos
                Layout.fillWidth: true
            }
            BotaoSecundario {
                objectName: "usarDadosEnviadosDepois"
                visible: vm.novaGeracaoRecusada
                // Where the focus goes once the question is answered "not now".
                onVisibleChanged: if (visible) forceActiveFocus(Qt.TabFocusReason)
                Accessible.ignored: !visible
                text: TextosOutroComputador.usarDadosEnviados
                enabled: !vm.ocupado
                Layout.fillWidth: true
                onClicked: vm.usarDadosEnviados()
            }
            Label {
                objectName: "nomeCasa"
                visible: ControleSincronia.nomeCasa.length > 0
                Accessible.ignored: !visible
                text: TextosOutroComputador.rotuloNomeCasa + ": " + ControleSincronia.nomeCasa
                color: Tema.textoPrincipal
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "codigoCasa"
                text: TextosOutroComputador.rotuloCodigo + ": " + ControleSincronia.codigoCasa
                Accessible.ignored: !visible
                color: Tema.textoPrincipal
                font.family: "monospace"
                font.pixelSize: Tema.tamanhoTitulo
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosOutroComputador.rotuloPastaCasa + ": " + ControleSincronia.pasta
                wrapMode: Text.WrapAnywhere
                Layout.fillWidth: true
            }
            Ajuda {
                text: TextosOutroComputador.codigoParaOutro
                Layout.fillWidth: true
            }
        }

        // What the rules settled between the computers.
        Cartao {
            objectName: "cartaoAvisos"
            visible: tela.fase === OutroComputadorVM.NaCasa
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            Accessible.role: Accessible.Grouping
            Accessible.ignored: !visible
            Accessible.name: TextosOutroComputador.avisosTitulo

            TituloSecao {
                text: TextosOutroComputador.avisosTitulo
                Layout.fillWidth: true
            }
            Ajuda {
                objectName: "semAvisos"
                visible: ControleSincronia.avisos.length === 0
                text: TextosOutroComputador.semAvisos
                Layout.fillWidth: true
            }
            Repeater {
                objectName: "avisos"
                model: ControleSincronia.avisos
                delegate: ColumnLayout {
                    id: aviso
                    required property var modelData
                    spacing: Tema.espacamentoXs
                    Layout.fillWidth: true
                    Label {
                        text: aviso.modelData.quando
                        visible: text.length > 0
                        color: Tema.textoSecundario
                        font.pixelSize: Tema.tamanhoAjuda
                        Layout.fillWidth: true
                        Accessible.ignored: true
                    }
                    Label {
                        objectName: "aviso"
                        text: aviso.modelData.mensagem
                        color: Tema.textoPrincipal
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                        Accessible.name: TextosOutroComputador.nomeDoAviso(aviso.modelData.quando, aviso.modelData.mensagem)
                    }
                    BotaoTexto {
                        objectName: "entendiAviso"
                        text: TextosOutroComputador.entendi
                        Accessible.name: TextosOutroComputador.entendiAviso(aviso.modelData.mensagem)
                        onClicked: ControleSincronia.marcarAvisoVisto(aviso.modelData.id)
                    }
                }
            }
        }

        Cartao {
            objectName: "cartaoSair"
            visible: tela.fase === OutroComputadorVM.NaCasa
            Accessible.ignored: !visible
            Layout.fillWidth: true
            espacamento: Tema.espacamentoSm
            TextoErroCampo {
                text: vm.erro
                Layout.fillWidth: true
            }
            BotaoDestrutivo {
                id: botaoSair
                objectName: "sairDaCasa"
                text: TextosOutroComputador.sair
                enabled: !vm.ocupado
                Layout.fillWidth: true
                onClicked: confirmarSaida.abrir()
            }
        }
    }

    DialogoConfirmacao {
        id: confirmarSaida
        objectName: "confirmarSaida"
        titulo: TextosOutroComputador.sairTitulo
        texto: TextosOutroComputador.sairTexto
        textoConfirmar: TextosOutroComputador.sairConfirmar
        onConfirmado: { close(); vm.sair() }
    }

    DialogoConfirmacao {
        id: confirmarEnvio
        objectName: "confirmarEnvio"
        titulo: TextosOutroComputador.enviarTitulo
        texto: TextosOutroComputador.enviarTexto
        textoConfirmar: TextosOutroComputador.enviarConfirmar
        destrutivo: false
        onConfirmado: { close(); vm.enviarEstesDados() }
    }

    Toast {
        objectName: "toast"
        mensagem: vm.mensagem
    }
}
