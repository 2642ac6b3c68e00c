/*
 * Holds the texts of the settings card and of the screen that links this computer to a household
 * in a shared folder. They are constant properties of a QML singleton, plus static helpers that
 * fill a template with a time or a message. OutroComputadorVM reads several of them directly from
 * C++ for the dialog title, the default household name, its own error messages and the messages
 * after sending data or leaving. Errors that come back from the household engine or the join
 * request are shown as they arrive, not through these texts.
 */
#pragma once
// Texts group "outroComputador": the settings card and the screen where this
// computer makes a household in a shared folder, joins one or leaves it.
#include "comum/textos.h"

// Every property is CONSTANT, so QML reads each text once and changing the wording needs no
// signal. The getters are static, which is how the view model calls, for example,
// TextosOutroComputador::erroGeral() without an instance.
class TextosOutroComputador : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString titulo READ titulo CONSTANT)
  Q_PROPERTY(QString ajudaCartao READ ajudaCartao CONSTANT)
  Q_PROPERTY(QString botaoCartao READ botaoCartao CONSTANT)
  Q_PROPERTY(QString explicacao READ explicacao CONSTANT)
  Q_PROPERTY(QString comoCompartilhar READ comoCompartilhar CONSTANT)
  Q_PROPERTY(QString rotuloPasta READ rotuloPasta CONSTANT)
  Q_PROPERTY(QString placeholderPasta READ placeholderPasta CONSTANT)
  Q_PROPERTY(QString escolherPasta READ escolherPasta CONSTANT)
  Q_PROPERTY(QString tituloDialogo READ tituloDialogo CONSTANT)
  Q_PROPERTY(QString verPasta READ verPasta CONSTANT)
  Q_PROPERTY(QString verificando READ verificando CONSTANT)
  Q_PROPERTY(QString erroSemPasta READ erroSemPasta CONSTANT)
  Q_PROPERTY(QString erroPastaNaoExiste READ erroPastaNaoExiste CONSTANT)
  Q_PROPERTY(QString novaCasa READ novaCasa CONSTANT)
  Q_PROPERTY(QString rotuloNome READ rotuloNome CONSTANT)
  Q_PROPERTY(QString nomePadrao READ nomePadrao CONSTANT)
  Q_PROPERTY(QString criar READ criar CONSTANT)
  Q_PROPERTY(QString criando READ criando CONSTANT)
  Q_PROPERTY(QString casaEncontrada READ casaEncontrada CONSTANT)
  Q_PROPERTY(QString rotuloCodigo READ rotuloCodigo CONSTANT)
  Q_PROPERTY(QString conferirCodigo READ conferirCodigo CONSTANT)
  Q_PROPERTY(QString meusDados READ meusDados CONSTANT)
  Q_PROPERTY(QString trazerMeus READ trazerMeus CONSTANT)
  Q_PROPERTY(QString comecarDaCasa READ comecarDaCasa CONSTANT)
  Q_PROPERTY(QString copiaGuardada READ copiaGuardada CONSTANT)
  Q_PROPERTY(QString entrar READ entrar CONSTANT)
  Q_PROPERTY(QString entradaPedida READ entradaPedida CONSTANT)
  Q_PROPERTY(QString reiniciar READ reiniciar CONSTANT)
  Q_PROPERTY(QString naCasa READ naCasa CONSTANT)
  Q_PROPERTY(QString rotuloNomeCasa READ rotuloNomeCasa CONSTANT)
  Q_PROPERTY(QString rotuloPastaCasa READ rotuloPastaCasa CONSTANT)
  Q_PROPERTY(QString codigoParaOutro READ codigoParaOutro CONSTANT)
  Q_PROPERTY(QString avisosTitulo READ avisosTitulo CONSTANT)
  Q_PROPERTY(QString semAvisos READ semAvisos CONSTANT)
  Q_PROPERTY(QString entendi READ entendi CONSTANT)
  Q_PROPERTY(QString sair READ sair CONSTANT)
  Q_PROPERTY(QString sairTitulo READ sairTitulo CONSTANT)
  Q_PROPERTY(QString sairTexto READ sairTexto CONSTANT)
  Q_PROPERTY(QString sairConfirmar READ sairConfirmar CONSTANT)
  Q_PROPERTY(QString saiu READ saiu CONSTANT)
  Q_PROPERTY(QString pausadaExplicacao READ pausadaExplicacao CONSTANT)
  Q_PROPERTY(QString pausadaOpcao READ pausadaOpcao CONSTANT)
  Q_PROPERTY(QString usarDadosDosOutros READ usarDadosDosOutros CONSTANT)
  Q_PROPERTY(QString enviarEstesDados READ enviarEstesDados CONSTANT)
  Q_PROPERTY(QString enviando READ enviando CONSTANT)
  Q_PROPERTY(QString enviarTitulo READ enviarTitulo CONSTANT)
  Q_PROPERTY(QString enviarTexto READ enviarTexto CONSTANT)
  Q_PROPERTY(QString enviarConfirmar READ enviarConfirmar CONSTANT)
  Q_PROPERTY(QString perguntaTitulo READ perguntaTitulo CONSTANT)
  Q_PROPERTY(QString perguntaExplicacao READ perguntaExplicacao CONSTANT)
  Q_PROPERTY(QString usarDadosEnviados READ usarDadosEnviados CONSTANT)
  Q_PROPERTY(QString manterMeusDados READ manterMeusDados CONSTANT)
  Q_PROPERTY(QString mantidos READ mantidos CONSTANT)
  Q_PROPERTY(QString erroGeral READ erroGeral CONSTANT)

 public:
  // Texts the view model uses by name: tituloDialogo titles the folder dialog. nomePadrao is the
  // name field's first value and the name used when the field is left blank. erroSemPasta is set
  // when the cleaned folder text is empty, erroPastaNaoExiste when the folder check fails or the
  // folder is missing, and erroGeral when the dialog job fails. enviados and saiu become the
  // message after this computer's data is sent and after it leaves the household.
  LAREO_TEXTO(titulo, "Usar em outro computador")
  LAREO_TEXTO(ajudaCartao,
              "Os mesmos registros em dois computadores da casa, por uma pasta que os dois veem.")
  LAREO_TEXTO(botaoCartao, "Usar em outro computador")
  LAREO_TEXTO(explicacao,
              "Escolha uma pasta que os computadores da casa compartilham. Cada computador "
              "escreve nela o que mudou e lê o que os outros escreveram. O Lareo não usa "
              "servidor nem internet próprios: quem leva a pasta de um computador ao outro é "
              "um programa de sincronização, como o Syncthing, ou uma pasta de nuvem.")
  LAREO_TEXTO(comoCompartilhar,
              "Sem pasta compartilhada? Instale o Syncthing (pacote syncthing) nos dois "
              "computadores e compartilhe uma pasta entre eles, ou use a pasta do Nextcloud "
              "ou do Dropbox que a casa já tem.")
  LAREO_TEXTO(rotuloPasta, "Pasta compartilhada")
  LAREO_TEXTO(placeholderPasta, "Por exemplo: /home/ana/Sync/Lareo")
  LAREO_TEXTO(escolherPasta, "Escolher pasta...")
  LAREO_TEXTO(tituloDialogo, "Escolha a pasta compartilhada")
  LAREO_TEXTO(verPasta, "Continuar")
  LAREO_TEXTO(verificando, "Olhando a pasta...")
  LAREO_TEXTO(erroSemPasta, "Escolha ou digite a pasta compartilhada.")
  LAREO_TEXTO(erroPastaNaoExiste, "Essa pasta não existe ou não está acessível.")
  LAREO_TEXTO(novaCasa,
              "Essa pasta ainda não tem uma casa do Lareo. Crie a casa com os dados deste "
              "computador; depois, no outro computador, escolha a mesma pasta.")
  LAREO_TEXTO(rotuloNome, "Nome da casa")
  LAREO_TEXTO(nomePadrao, "Nossa casa")
  LAREO_TEXTO(criar, "Criar a casa")
  LAREO_TEXTO(criando, "Criando...")
  LAREO_TEXTO(casaEncontrada, "Essa pasta tem uma casa do Lareo:")
  LAREO_TEXTO(rotuloCodigo, "Código")
  LAREO_TEXTO(conferirCodigo,
              "Confira se o código é o mesmo que aparece no outro computador.")
  LAREO_TEXTO(meusDados, "E os registros que já estão neste computador?")
  LAREO_TEXTO(trazerMeus, "Levar meus registros para a casa")
  LAREO_TEXTO(comecarDaCasa, "Começar com os dados da casa")
  LAREO_TEXTO(copiaGuardada,
              "De um jeito ou de outro, os dados de agora deste computador ficam guardados numa "
              "cópia de segurança, na pasta de dados do Lareo.")
  LAREO_TEXTO(entrar, "Entrar na casa")
  LAREO_TEXTO(entradaPedida,
              "Tudo pronto. O Lareo entra na casa quando reiniciar; até lá, os dados deste "
              "computador ficam como estão.")
  LAREO_TEXTO(reiniciar, "Reiniciar agora")
  LAREO_TEXTO(naCasa, "Este computador faz parte de uma casa.")
  LAREO_TEXTO(rotuloNomeCasa, "Casa")
  LAREO_TEXTO(rotuloPastaCasa, "Pasta")
  LAREO_TEXTO(codigoParaOutro,
              "No outro computador, abra Ajustes, Usar em outro computador, e escolha a mesma "
              "pasta. O código deve ser o mesmo.")
  LAREO_TEXTO(avisosTitulo, "O que foi resolvido entre os computadores")
  LAREO_TEXTO(semAvisos, "Nada para ver.")
  LAREO_TEXTO(entendi, "Entendi")
  LAREO_TEXTO(sair, "Sair da casa")
  LAREO_TEXTO(sairTitulo, "Sair da casa?")
  LAREO_TEXTO(sairTexto,
              "Os dados ficam neste computador como estão agora. O que for registrado daqui "
              "em diante não vai para os outros computadores, nem vem deles.")
  LAREO_TEXTO(sairConfirmar, "Sair")
  LAREO_TEXTO(saiu, "Este computador saiu da casa. Os dados ficaram aqui.")
  LAREO_TEXTO(pausadaExplicacao,
              "Uma cópia foi recuperada neste computador, então ele parou de enviar e receber "
              "mudanças para não misturar dados diferentes.")
  LAREO_TEXTO(pausadaOpcao,
              "Para voltar a trocar, escolha: usar os dados dos outros computadores (os dados "
              "recuperados ficam guardados numa cópia de segurança, na pasta de dados do Lareo) "
              "ou enviar os dados recuperados para os outros computadores, que vão perguntar se querem "
              "usá-los.")
  LAREO_TEXTO(usarDadosDosOutros, "Usar os dados dos outros computadores")
  LAREO_TEXTO(enviarEstesDados, "Enviar estes dados para os outros computadores")
  LAREO_TEXTO(enviando, "Enviando...")
  LAREO_TEXTO(enviarTitulo, "Enviar estes dados para os outros computadores?")
  LAREO_TEXTO(enviarTexto,
              "Os dados deste computador passam a ser os dados da casa. Cada um dos outros "
              "computadores vai perguntar se quer usá-los; quem aceitar guarda os dados que tem "
              "hoje numa cópia de segurança. Até responder, cada um deles fica sem enviar nem "
              "receber mudanças.")
  LAREO_TEXTO(enviarConfirmar, "Enviar")
  LAREO_TEXTO(enviados, "Dados enviados. Os outros computadores vão perguntar se querem usá-los.")
  LAREO_TEXTO(perguntaTitulo, "Usar os dados que outro computador enviou?")
  LAREO_TEXTO(perguntaExplicacao,
              "Até você decidir, este computador não envia nem recebe mudanças. Se usar os "
              "dados enviados, o Lareo troca os dados deste computador por eles ao reiniciar; "
              "os dados de agora ficam guardados numa cópia de segurança, na pasta de dados do "
              "Lareo.")
  LAREO_TEXTO(usarDadosEnviados, "Usar os dados enviados")
  LAREO_TEXTO(manterMeusDados, "Agora não, manter os meus")
  LAREO_TEXTO(mantidos,
              "Este computador ficou com os dados dele e continua sem enviar nem receber "
              "mudanças. Você pode usar os dados enviados depois, ou sair da casa.")
  LAREO_TEXTO(erroGeral, "Não deu certo. Tente de novo.")
  Q_INVOKABLE static QString nomeDoAviso(const QString& quando, const QString& mensagem) {
    // With no time the message is returned alone; otherwise the result is time, colon, message.
    // The time goes in first and the message last, the same order notaEData uses on the home
    // screen, so braces inside the message stay as typed.
    return quando.isEmpty() ? mensagem
                            : lareoPreencher(lareoPreencher(QString::fromUtf8("{quando}: {mensagem}"),
                                                            "quando", quando),
                                             "mensagem", mensagem);
  }
  // OutroComputadorVM::textoNovaGeracao passes the controller's novaGeracaoEm, or an empty text
  // when there is no controller. An empty time gives the plain sentence rather than a template
  // with an unfilled slot.
  Q_INVOKABLE static QString pergunta(const QString& quando) {
    return quando.isEmpty()
               ? QString::fromUtf8(
                     "Outro computador recuperou uma cópia e enviou esses dados para a casa.")
               : lareoPreencher(QString::fromUtf8("Outro computador recuperou uma cópia e enviou "
                                                  "esses dados para a casa em {quando}."),
                                "quando", quando);
  }
  // A single fill puts the message after "Entendi: ".
  Q_INVOKABLE static QString entendiAviso(const QString& mensagem) {
    return lareoPreencher(QString::fromUtf8("Entendi: {mensagem}"), "mensagem", mensagem);
  }
};
