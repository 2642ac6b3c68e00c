// The field "Código do boleto ou Pix" as the person meets it: what the reader
// shows and refuses, the record form, "Nova conta fixa" and "Paguei" filled
// from a code and keeping it, the fixed bill a code seems to pay, and the
// screens drawn offscreen.
#include <gtest/gtest.h>

#include <future>

#include <QAccessible>
#include <QQuickItem>
#include <QThreadPool>
#include <QTimer>
#include <QtTest/QTest>

#include "apoio/codigos_conta.h"
#include "apoio_ui/janela_teste.h"
#include "bills/compromissos.h"
#include "bills/contas_fixas.h"
#include "casca/casca.h"
#include "codigo/leitor_codigo.h"
#include "comum/controle_tema.h"
#include "comum/relogio.h"
#include "comum/textos_dinheiro.h"
#include "contas/contas_vm.h"
#include "contas/formularios_conta_vm.h"
#include "contas_impressas.h"
#include "registrar/registrar_vm.h"
#include "store/conexao.h"
#include "store/configuracoes.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

using ui::LeitorCodigo;

// Itaú, R$ 163,20, due 2026-03-12 (factor 1383), built with its check digits.
const QString kLinha = QStringLiteral("34191.09123 34567.800122 34567.890008 6 13830000016320");
// The barcode form of kLinha. After kLinha is typed, the tests expect the reader to keep this
// form, and the stored records to hold it.
const std::string kBarras = "34196138300000163201091234567800123456789000";
// Bradesco, no due date (factor 0000) and no amount.
const QString kLinhaAberta = QStringLiteral("23793.38128 60007.470192 83400.000002 8 00000000000000");
// A static Pix of R$ 45,90 to Maria da Silva.
const QString kPix = QStringLiteral(
    "00020126390014br.gov.bcb.pix0117maria@exemplo.com520400005303986540545.905802BR5914Maria da "
    "Silva6006Recife62070503***63049B7A");

// Runs a query whose first row has a column n and returns that value. at(0) throws when there are
// no rows and the optional is dereferenced unchecked, so the query must be a COUNT aliased n.
std::int64_t contar(const std::string& sql) {
  return *host::comoInteiro(host::campo(store::obterBanco()->selecionar(sql).at(0), "n"));
}

class CodigoConta : public TelaUi {
 protected:
  void SetUp() override {
    TelaUi::SetUp();
    // The fixed clock gives the record date the queries below look for, and the day named in the
    // duplicate warning.
    ui::definirRelogio([] { return std::string("2026-03-10"); });
  }
};

TEST_F(CodigoConta, LeitorMostraOQueOCodigoDizEOQueFalta) {
  // The callback counts lookups for an earlier record of the code and always answers none. The
  // lookup runs in the background, so the count is awaited rather than read at once.
  int buscas = 0;
  LeitorCodigo leitor([&](const std::string&) -> std::optional<std::string> {
    ++buscas;
    return std::nullopt;
  });
  // Half a code is left alone while it is typed.
  leitor.definirTexto(kLinha.left(20));
  EXPECT_FALSE(leitor.lido());
  EXPECT_TRUE(leitor.erro().isEmpty());

  // Reading happens right away: lido and every field are ready straight after definirTexto, and
  // only the lookup comes later.
  leitor.definirTexto(kLinha);
  ASSERT_TRUE(leitor.lido());
  EXPECT_EQ(leitor.titulo(), QString::fromUtf8("Boleto · Itaú"));
  EXPECT_EQ(leitor.detalhes(),
            (QStringList{QString::fromUtf8("Banco: Itaú (341)"),
                         "Valor: " + ::TextosDinheiro::moeda(16320), "Vencimento: 12/03/2026"}));
  EXPECT_TRUE(leitor.faltando().isEmpty());
  EXPECT_EQ(leitor.valor(), Centavos(16320));
  EXPECT_EQ(leitor.vencimento(), "2026-03-12");
  EXPECT_EQ(leitor.codigoGuardado(), kBarras);
  EXPECT_TRUE(JanelaTeste::esperar([&] { return buscas == 1; }));

  // No amount and no due date: both are asked for.
  leitor.definirTexto(kLinhaAberta);
  ASSERT_TRUE(leitor.lido());
  EXPECT_TRUE(leitor.detalhes().contains("Valor: em aberto"));
  EXPECT_TRUE(leitor.detalhes().contains(QString::fromUtf8("Vencimento: não vem no código")));
  EXPECT_EQ(leitor.faltando(),
            (QStringList{QString::fromUtf8("O código não traz o valor: digite quanto vai pagar."),
                         QString::fromUtf8("O código não traz o vencimento: confira a data na conta.")}));
  // An open amount leaves valor empty rather than zero.
  EXPECT_FALSE(leitor.valor());
  EXPECT_TRUE(JanelaTeste::esperar([&] { return buscas == 2; }));

  // A static Pix is paid again and again: no look for an earlier one.
  leitor.definirTexto(kPix);
  ASSERT_TRUE(leitor.lido());
  EXPECT_EQ(leitor.titulo(), QString::fromUtf8("Pix · Maria da Silva"));
  EXPECT_TRUE(leitor.detalhes().contains(QString::fromUtf8("Chave Pix: maria@exemplo.com")));
  EXPECT_EQ(leitor.valor(), Centavos(4590));
  EXPECT_EQ(leitor.codigoGuardado(), kPix.toStdString());
  // Draining the pool makes sure that any lookup started for the Pix would already have counted
  // before the count is checked.
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(buscas, 2);

  // Emptying the field forgets the code.
  leitor.limpar();
  // Clearing also drops the stored code.
  EXPECT_FALSE(leitor.lido());
  EXPECT_FALSE(leitor.codigoGuardado());
}

TEST_F(CodigoConta, RecusasSaoFrasesQueDizemOQueConferir) {
  // An empty lookup, since none of these refusals depends on earlier records.
  LeitorCodigo leitor({});
  QString blocoDois = kLinha;
  // Steps one digit of the second block up, wrapping 9 to 0, so that block's check no longer
  // matches; here 5 becomes 6.
  blocoDois[14] = blocoDois[14] == '9' ? '0' : QChar(blocoDois[14].unicode() + 1);
  QString pixErrado = kPix;
  // Changes one word of the payload without updating its check, so the code is complete but does
  // not match.
  pixErrado.replace("Maria", "Mario");
  const std::vector<std::pair<QString, QString>> casos = {
      {blocoDois, QString::fromUtf8("O 2º bloco do código não confere. Confira os números.")},
      {"12345",
       QString::fromUtf8("O código tem 5 números. Um boleto tem 47 (44 no código de barras) e uma "
                         "conta de consumo, 48. Confira se faltou ou sobrou algum.")},
      {"linha: 34191",
       QString::fromUtf8("O código do boleto só tem números. Confira se colou mais alguma coisa junto.")},
      {pixErrado, QString::fromUtf8("O código Pix não confere. Copie o código de novo, sem mudar nada.")},
      {kPix.left(60), QString::fromUtf8("O código Pix está incompleto. Copie o código inteiro de novo.")},
      {"  ", QString::fromUtf8("Cole ou digite o código do boleto ou do Pix.")},
  };
  // ler() is called after each text because typing alone leaves an incomplete code without an
  // error. The explicit read turns it into a refusal, and no code is kept.
  for (const auto& [texto, frase] : casos) {
    SCOPED_TRACE(texto.toStdString());
    leitor.definirTexto(texto);
    leitor.ler();
    EXPECT_FALSE(leitor.lido());
    EXPECT_EQ(leitor.erro(), frase);
    EXPECT_FALSE(leitor.codigoGuardado());
  }
  // Typing again clears the refusal until the code is whole.
  leitor.definirTexto("3419");
  EXPECT_TRUE(leitor.erro().isEmpty());
}

TEST_F(CodigoConta, RegistroGuardaOCodigoEOMesmoBoletoEPercebido) {
  {
    // The block ends the view model's life before the count runs, after the save has reported
    // Salvo!.
    ui::RegistrarVM vm;
    vm.definirTipo("saiu");
    vm.abrir();
    ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.aberto(); }));
    EXPECT_TRUE(vm.aceitaCodigo());
    // The code fills the amount and puts the bank's name in the note.
    vm.codigo()->definirTexto(kLinha);
    EXPECT_EQ(vm.valorTexto(), "163,20");
    EXPECT_EQ(vm.nota(), QString::fromUtf8("Itaú"));
    // The person corrects the amount before saving: that is what is stored.
    vm.definirValorTexto("160,00");
    vm.escolherCategoria(vm.categorias().front().toMap()["id"]);
    vm.salvar();
    ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem() == "Salvo!"; }));
  }
  // The stored row has the corrected 16000 cents, the barcode form of the code and the clock's
  // date.
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos WHERE codigo_pagamento = '" + kBarras +
                   "' AND valor_centavos = 16000 AND data = '2026-03-10'"),
            1);

  ui::RegistrarVM outra;
  outra.definirTipo("saiu");
  outra.codigo()->definirTexto(kLinha);
  // The duplicate warning comes after the background lookup, so it is awaited; it names the day of
  // the first record.
  EXPECT_TRUE(JanelaTeste::esperar([&] { return !outra.codigo()->aviso().isEmpty(); }));
  EXPECT_EQ(outra.codigo()->aviso(), QString::fromUtf8("Este boleto já foi registrado em 10/03."));
  // Money in takes no code.
  outra.definirTipo("entrou");
  EXPECT_FALSE(outra.aceitaCodigo());
}

TEST_F(CodigoConta, CodigoQueCombinaComUmaContaFixaAMarcaPaga) {
  // luz keeps the new bill's id for the query below; the second bill is there so the offer has to
  // pick one of two.
  const auto luz = bills::criarContaFixa({"Luz", Centavos(15000), 10, std::nullopt, "2026-03"});
  bills::criarContaFixa({"Aluguel", Centavos(150000), 5, std::nullopt, "2026-03"});
  ui::RegistrarVM vm;
  vm.definirTipo("saiu");
  vm.abrir();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.aberto(); }));
  vm.codigo()->definirTexto(kLinha);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.contaSugerida().isEmpty(); }));
  EXPECT_EQ(vm.contaSugerida(),
            QString::fromUtf8("Parece a conta fixa Luz de março de 2026 (") +
                ::TextosDinheiro::moeda(15000) +
                QString::fromUtf8(", vence dia 10). Marcar como paga com o valor acima?"));
  EXPECT_EQ(vm.nomeContaSugerida(), "Marcar Luz como paga");

  // A code that no longer reads takes the offer away.
  vm.codigo()->definirTexto(kLinha.left(30));
  EXPECT_TRUE(vm.contaSugerida().isEmpty());
  vm.codigo()->definirTexto(kLinha);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.contaSugerida().isEmpty(); }));

  // Paying uses the code's 16320 cents, not the bill's 15000, and records the payment against Luz
  // for its month, together with the code.
  vm.pagarContaSugerida();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem() == "Salvo!"; }));
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos WHERE recorrente_id = " +
                   std::to_string(luz) + " AND mes_referencia = '2026-03' AND valor_centavos = "
                   "16320 AND codigo_pagamento = '" + kBarras + "'"),
            1);
  const auto contas = bills::contasDoMes("2026-03", "2026-03");
  // Only Luz is paid; the other bill stays open.
  for (const auto& c : contas.compromissos) EXPECT_EQ(c.pago, c.nome == "Luz") << c.nome;

  // Paid already: a second offer ends with the bills' own message.
  ui::RegistrarVM segunda;
  segunda.definirTipo("saiu");
  segunda.codigo()->definirTexto(kLinha);
  EXPECT_TRUE(JanelaTeste::esperar([&] { return !segunda.codigo()->aviso().isEmpty(); }));
  // The bill lookup has come back, and offered nothing.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return segunda.contasProcuradas() > 0; }));
  EXPECT_TRUE(segunda.contaSugerida().isEmpty());
}

TEST_F(CodigoConta, NovaContaFixaEPagueiSaoPreenchidosPeloCodigo) {
  {
    ui::NovaContaFixaVM f;
    f.iniciar();
    // Waits until a category is set before filling the form from the code.
    ASSERT_TRUE(JanelaTeste::esperar([&] { return f.categoriaId() > 0; }));
    f.codigo()->definirTexto(kLinha);
    // The boleto gives the bank's name, the amount and the day of its due date.
    EXPECT_EQ(f.nome(), QString::fromUtf8("Itaú"));
    EXPECT_EQ(f.valor(), "163,20");
    EXPECT_EQ(f.dia(), "12");
    // A name already typed stays.
    f.definirNome("Escola");
    // The Pix replaces the amount but keeps the typed name and the day taken from the boleto.
    f.codigo()->definirTexto(kPix);
    EXPECT_EQ(f.nome(), "Escola");
    EXPECT_EQ(f.valor(), "45,90");
    EXPECT_EQ(f.dia(), "12");
    f.salvar();
    ASSERT_TRUE(JanelaTeste::esperar([&] { return f.mensagem() == "Salvo!"; }));
  }
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM recorrentes WHERE nome = 'Escola' AND "
                   "valor_centavos = 4590 AND dia_vencimento = 12"),
            1);

  const auto contas = bills::contasDoMes("2026-03", "2026-03");
  ui::PagarVM p;
  // The first bill of the month is the one just saved.
  p.definirCompromisso(ui::compromissoParaMapa(contas.compromissos.front()));
  p.definirMesMostrado("2026-03");
  p.iniciar();
  // 40 characters of the Pix do not read as a code, so the amount is still the bill's own.
  p.codigo()->definirTexto(kPix.left(40));
  EXPECT_EQ(p.valor(), "45,90");  // the bill's own amount, until a code reads
  // A trailing newline is accepted. The query shows the code stored without it, with the amount
  // edited to 46,00.
  p.codigo()->definirTexto(kPix + "\n");
  p.definirValor("46,00");
  p.salvar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return p.mensagem() == "Salvo!"; }));
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos WHERE valor_centavos = 4600 AND "
                   "codigo_pagamento = '" + kPix.toStdString() + "'"),
            1);
}

// The file chosen is read by the real bill reader.
LeitorCodigo::OperacoesArquivo abrirSempre(const std::string& caminho) {
  // The first operation stands in for the chooser and always picks caminho; the second hands the
  // path to the real reader with today's date from the fixed clock.
  return {[caminho]() -> std::optional<std::string> { return caminho; },
          [](const std::string& c) { return arquivo_conta::abrirArquivoDeConta(c, LEITOR_CONTA, ui::hoje()); }};
}

TEST_F(CodigoConta, ArquivoDoBoletoPreencheOCampoOuOfereceSeusCodigos) {
  PastaTemporaria pasta;
  const std::string soBoleto = pasta / "boleto.pdf";
  const std::string comPix = pasta / "boleto-e-pix.pdf";
  // The first PDF carries the line as text; the second has only images, a barcode and a QR code.
  gravarPdf(soBoleto, {{{"Fatura de março", kLinha.toStdString()}, {}, {}}});
  gravarPdf(comPix, {{{}, imagemBarras(kBarras), imagemQr(kPix.toStdString())}});

  // One code: straight to the field, read as if pasted.
  LeitorCodigo leitor({});
  leitor.definirOperacoesArquivo(abrirSempre(soBoleto));
  leitor.abrirArquivo();
  // The file is read in the background, so the filled field is awaited.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return leitor.lido(); }));
  EXPECT_EQ(leitor.texto(), kLinha);
  EXPECT_EQ(leitor.valor(), Centavos(16320));
  EXPECT_FALSE(leitor.lendoArquivo());
  // A single code leaves nothing to choose, so the list stays empty.
  EXPECT_TRUE(leitor.codigosDoArquivo().isEmpty());

  // A boleto with a Pix beside it: both offered, the boleto first; the one
  // chosen is read.
  leitor.definirOperacoesArquivo(abrirSempre(comPix));
  leitor.abrirArquivo();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return leitor.codigosDoArquivo().size() == 2; }));
  const auto opcoes = leitor.codigosDoArquivo();
  EXPECT_EQ(leitor.perguntaDoArquivo(),
            QString::fromUtf8("O arquivo tem mais de um código. Qual você vai usar?"));
  EXPECT_EQ(opcoes[0].toMap()["titulo"].toString(), QString::fromUtf8("Boleto · Itaú"));
  EXPECT_EQ(opcoes[0].toMap()["detalhe"].toString(),
            ::TextosDinheiro::moeda(16320) + QString::fromUtf8(" · vence em 12/03/2026"));
  EXPECT_EQ(opcoes[1].toMap()["titulo"].toString(), QString::fromUtf8("Pix · Maria da Silva"));
  EXPECT_EQ(opcoes[1].toMap()["detalhe"].toString(), ::TextosDinheiro::moeda(4590));
  // Taking a choice reads it at once and empties the list.
  leitor.usarCodigoDoArquivo(1);
  ASSERT_TRUE(leitor.lido());
  EXPECT_EQ(leitor.codigoGuardado(), kPix.toStdString());
  EXPECT_TRUE(leitor.codigosDoArquivo().isEmpty());
}

TEST_F(CodigoConta, OQueSeDigitaEnquantoOArquivoELidoFica) {
  PastaTemporaria pasta;
  const std::string soBoleto = pasta / "boleto.pdf";
  gravarPdf(soBoleto, {{{"Fatura de março", kLinha.toStdString()}, {}, {}}});
  // The promise holds the read operation on its worker until the test has typed, so the typed text
  // surely comes first.
  auto podeLer = std::make_shared<std::promise<void>>();
  auto liberado = podeLer->get_future().share();
  LeitorCodigo leitor({});
  leitor.definirOperacoesArquivo(
      {[soBoleto]() -> std::optional<std::string> { return soBoleto; },
       [liberado](const std::string& c) {
         liberado.wait();
         return arquivo_conta::abrirArquivoDeConta(c, LEITOR_CONTA, ui::hoje());
       }});
  leitor.abrirArquivo();
  const bool lendo = JanelaTeste::esperar([&] { return leitor.lendoArquivo(); });
  // Types only if reading started. The promise is released either way before the ASSERT, so a
  // failure never leaves the worker blocked.
  if (lendo) leitor.definirTexto(kPix);
  // The reader's answer is handled by the event loop, after this.
  podeLer->set_value();
  ASSERT_TRUE(lendo);
  // Already read from the typed Pix, before the file's answer arrives.
  ASSERT_TRUE(leitor.lido());
  // The file's code waits as a choice; the Pix typed is still what was read.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return leitor.codigosDoArquivo().size() == 1; }));
  EXPECT_FALSE(leitor.lendoArquivo());
  EXPECT_EQ(leitor.texto(), kPix);
  EXPECT_EQ(leitor.codigoGuardado(), kPix.toStdString());
  EXPECT_EQ(leitor.perguntaDoArquivo(),
            QString::fromUtf8("Este código estava no arquivo. Usar no lugar do que foi digitado?"));
  // Taking it replaces the Pix with the file's boleto.
  leitor.usarCodigoDoArquivo(0);
  EXPECT_EQ(leitor.texto(), kLinha);
  EXPECT_EQ(leitor.valor(), Centavos(16320));
}

TEST_F(CodigoConta, ArquivoSemCodigoDizPorque) {
  using arquivo_conta::Falha;
  LeitorCodigo leitor({});
  leitor.definirTexto(kLinha);
  // A code is read first, to show that failed files keep it.
  ASSERT_TRUE(leitor.lido());
  struct Caso {
    arquivo_conta::ResultadoArquivo resultado;
    QString frase;
  };
  // The third and fourth numbers shape the no-code message. 500 and 10 give the first 10 of 500
  // pages, while 1 and 1 give the plain not-found text.
  const std::vector<Caso> casos = {
      {{Falha::protegido, {}, 0, 0},
       QString::fromUtf8("Esse PDF está protegido por senha. Abra-o no seu leitor de PDF e copie o "
                         "código do boleto para cá.")},
      {{Falha::danificado, {}, 0, 0},
       QString::fromUtf8("Esse arquivo está danificado ou incompleto e não pôde ser lido. Baixe o boleto de novo.")},
      {{Falha::sem_codigo, {}, 500, 10},
       QString::fromUtf8("Lemos as primeiras 10 das 500 páginas desse PDF e não encontramos um código de "
                         "boleto ou Pix. Abra só o boleto ou digite o código.")},
      {{Falha::sem_codigo, {}, 1, 1},
       QString::fromUtf8("Não encontramos um código de boleto ou Pix nesse arquivo. Confira se é o "
                         "boleto ou digite o código.")},
      {{Falha::tempo, {}, 0, 0},
       QString::fromUtf8("A leitura desse arquivo demorou demais e foi interrompida. Copie o código do "
                         "boleto e cole aqui.")},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.frase.toStdString());
    // On each round the chooser picks a path and the read returns the case's result unchanged.
    leitor.definirOperacoesArquivo({[]() -> std::optional<std::string> { return "/tmp/conta.pdf"; },
                                    [r = caso.resultado](const std::string&) { return r; }});
    leitor.abrirArquivo();
    ASSERT_TRUE(JanelaTeste::esperar([&] { return leitor.erroArquivo() == caso.frase; }));
    EXPECT_FALSE(leitor.lendoArquivo());
    // What was read before stays: a file that gave nothing loses nothing.
    EXPECT_TRUE(leitor.lido());
    EXPECT_EQ(leitor.texto(), kLinha);
  }
  // Closing the dialog changes nothing; a dialog that fails says so.
  int lidos = 0;
  // A chooser that answers nothing is a cancel: there is no error, and the read operation is never
  // called.
  leitor.definirOperacoesArquivo({[]() -> std::optional<std::string> { return std::nullopt; },
                                  [&](const std::string&) {
                                    ++lidos;
                                    return arquivo_conta::ResultadoArquivo{};
                                  }});
  leitor.abrirArquivo();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return leitor.erroArquivo().isEmpty(); }));
  // Waits for background work, so a late read would already have counted before lidos is checked.
  ui::esperarTrabalhos();
  EXPECT_EQ(lidos, 0);
  EXPECT_TRUE(leitor.lido());
  // A chooser that throws ends in the generic could-not-open message.
  leitor.definirOperacoesArquivo({[]() -> std::optional<std::string> { throw std::runtime_error("sem portal"); },
                                  [](const std::string&) { return arquivo_conta::ResultadoArquivo{}; }});
  leitor.abrirArquivo();
  EXPECT_TRUE(JanelaTeste::esperar([&] {
    return leitor.erroArquivo() ==
           QString::fromUtf8("Não foi possível abrir esse arquivo. Confira se ele ainda está na pasta e tente de novo.");
  }));
}

TEST_F(CodigoConta, TelasMostramOQueFoiLidoPorTecladoEParaLeitorDeTela) {
  bills::criarContaFixa({"Luz", Centavos(15000), 10, std::nullopt, "2026-03"});
  store::gravarRendaEsperada(Centavos(220000));
  auto& j = novaJanela();
  ASSERT_TRUE(j.carregar());
  ASSERT_TRUE(j.esperar([&] { return j.visivel("aba_contas"); }));
  // When LAREO_FOTOS names a folder, the screens are photographed there and the test waits with
  // esperarQuieto instead of assentar.
  const auto pasta = qEnvironmentVariable("LAREO_FOTOS");
  // The theme singleton, used to draw each screen both light and dark.
  auto* tema = j.engine().singletonInstance<ui::ControleTema*>(qmlTypeId("Lareo", 1, 0, "ControleTema"));

  casca()->registrar("saiu");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("campoCodigo"); }));
  auto* campo = j.achar("campoCodigo");
  campo->forceActiveFocus();
  j.digitar(campo, kLinha);
  // marcarContaPaga appears because the Luz bill created above is offered for this code.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("resumoCodigo") && j.visivel("marcarContaPaga"); }));
  EXPECT_TRUE(j.acharTexto(QString::fromUtf8("Vencimento: 12/03/2026")));
  EXPECT_EQ(j.achar("campoValor")->property("text").toString(), "163,20");
  EXPECT_TRUE(j.acharAcessivel(QString::fromUtf8("Código do boleto ou Pix"), QAccessible::EditableText));
  EXPECT_TRUE(j.acharAcessivel("Marcar Luz como paga", QAccessible::Button));
  EXPECT_TRUE(j.acharAcessivel(QString::fromUtf8("Boleto · Itaú"), QAccessible::Heading));
  // For each theme at widths 800 and 480, the right edge of the read button must stay within the
  // window.
  for (const char* nomeTema : {"claro", "escuro"}) {
    tema->aplicarPreferencia(nomeTema);
    for (int largura : {800, 480}) {
      j.janela()->resize(largura, 600);
      ASSERT_TRUE(pasta.isEmpty() ? j.assentar() : j.esperarQuieto()) << largura;
      // The field and its button stay inside the window.
      auto* ler = j.achar("lerCodigo");
      const QPointF fim = ler->mapToScene(QPointF(ler->width(), 0));
      EXPECT_LE(fim.x(), largura) << largura;
      if (!pasta.isEmpty())
        j.fotografar(pasta + "/codigo-registrar-" + QString::number(largura) + "-" + nomeTema + ".png");
    }
  }
  tema->aplicarPreferencia("claro");
  j.janela()->resize(800, 600);

  // A wrong digit is said under the field, as an alert and as the field's description.
  campo->forceActiveFocus();
  // Ctrl+A selects the field's text so the typing replaces it. Index 15 lies in the second block,
  // so the same block refusal as in the refusals test is expected.
  j.tecla(Qt::Key_A, Qt::ControlModifier);
  j.digitar(campo, QString(kLinha).replace(15, 1, '0'));
  ASSERT_TRUE(j.esperar([&] { return j.visivel("erroCodigo"); }));
  EXPECT_TRUE(j.acharAcessivel(QString::fromUtf8("O 2º bloco do código não confere. Confira os números."),
                               QAccessible::AlertMessage));
  // The refused code hides the summary left by the earlier read.
  EXPECT_FALSE(j.visivel("resumoCodigo"));

  // Entering the bill forms: the field is there too.
  casca()->irPara("novaContaFixa");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("campoCodigo"); }));
  j.digitar(j.achar("campoCodigo"), kPix);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("resumoCodigo"); }));
  // The Pix fills the bill's name from its receiver.
  EXPECT_EQ(j.achar("campoNome")->property("text").toString(), "Maria da Silva");
  if (!pasta.isEmpty()) j.fotografar(pasta + "/codigo-conta-fixa-800-claro.png");

  // The bill's file, by keyboard: the button reads it, the two codes on it
  // are offered with the focus on the first, and the one taken replaces the
  // code typed before.
  PastaTemporaria arquivos;
  const std::string comPix = arquivos / "boleto-e-pix.pdf";
  gravarPdf(comPix, {{{}, imagemBarras(kBarras), imagemQr(kPix.toStdString())}});
  // The panel exposes its LeitorCodigo as the property leitor. Its file operations are swapped so
  // the button opens the test PDF without a chooser.
  auto* leitorTela = qobject_cast<LeitorCodigo*>(j.achar("painelCodigo")->property("leitor").value<QObject*>());
  ASSERT_TRUE(leitorTela);
  leitorTela->definirOperacoesArquivo(abrirSempre(comPix));
  auto* abrir = j.achar("abrirArquivoCodigo");
  EXPECT_TRUE(j.acharAcessivel("Abrir boleto (PDF ou imagem)", QAccessible::Button));
  abrir->forceActiveFocus();
  // Space presses the focused button, as a keyboard user would.
  j.tecla(Qt::Key_Space);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("codigoDoArquivo1"); }));
  EXPECT_TRUE(j.esperar([&] { return j.achar("codigoDoArquivo0")->hasActiveFocus(); }));
  EXPECT_TRUE(j.acharAcessivel(QString::fromUtf8("O arquivo tem mais de um código. Qual você vai usar?"),
                               QAccessible::Heading));
  EXPECT_TRUE(j.acharAcessivel(QString::fromUtf8("Usar Pix · Maria da Silva, ") + ::TextosDinheiro::moeda(4590),
                               QAccessible::Button));
  for (const char* nomeTema : {"claro", "escuro"}) {
    tema->aplicarPreferencia(nomeTema);
    for (int largura : {800, 480}) {
      j.janela()->resize(largura, 600);
      ASSERT_TRUE(pasta.isEmpty() ? j.assentar() : j.esperarQuieto()) << largura;
      // The choices wrap inside the window.
      for (const char* nome : {"abrirArquivoCodigo", "codigoDoArquivo0", "codigoDoArquivo1"}) {
        auto* item = j.achar(nome);
        EXPECT_LE(item->mapToScene(QPointF(item->width(), 0)).x(), largura) << nome << " " << largura;
      }
      if (!pasta.isEmpty())
        j.fotografar(pasta + "/codigo-arquivo-" + QString::number(largura) + "-" + nomeTema + ".png");
    }
  }
  tema->aplicarPreferencia("claro");
  j.janela()->resize(800, 600);
  // Tab and Shift+Tab move between the two choices, which shows both are in the focus chain.
  j.tecla(Qt::Key_Tab);
  ASSERT_TRUE(j.esperar([&] { return j.achar("codigoDoArquivo1")->hasActiveFocus(); }));
  j.tecla(Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_TRUE(j.esperar([&] { return j.achar("codigoDoArquivo0")->hasActiveFocus(); }));
  // Return takes the boleto: the choices close, the field holds the line in place of the Pix, and
  // the focus returns to the field.
  j.tecla(Qt::Key_Return);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("resumoCodigo") && !j.visivel("codigosDoArquivo"); }));
  EXPECT_TRUE(j.acharAcessivel(QString::fromUtf8("Boleto · Itaú"), QAccessible::Heading));
  EXPECT_EQ(j.achar("campoCodigo")->property("text").toString(), kLinha);
  EXPECT_TRUE(j.esperar([&] { return j.achar("campoCodigo")->hasActiveFocus(); }));
}

}  // namespace
}  // namespace lareo::teste
