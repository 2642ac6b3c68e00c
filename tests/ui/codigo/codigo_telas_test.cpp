// The field "Código do boleto ou Pix" as the person meets it: what the reader
// shows and refuses, the record form, "Nova conta fixa" and "Paguei" filled
// from a code and keeping it, the fixed bill a code seems to pay, and the
// screens drawn offscreen.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QThreadPool>
#include <QTimer>
#include <QtTest/QTest>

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
#include "registrar/registrar_vm.h"
#include "store/conexao.h"
#include "store/configuracoes.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

using ui::LeitorCodigo;

// Itaú, R$ 163,20, due 2026-03-12 (factor 1383), built with its check digits.
const QString kLinha = QStringLiteral("34191.09123 34567.800122 34567.890008 6 13830000016320");
const std::string kBarras = "34196138300000163201091234567800123456789000";
// Bradesco, no due date (factor 0000) and no amount.
const QString kLinhaAberta = QStringLiteral("23793.38128 60007.470192 83400.000002 8 00000000000000");
// A static Pix of R$ 45,90 to Maria da Silva.
const QString kPix = QStringLiteral(
    "00020126390014br.gov.bcb.pix0117maria@exemplo.com520400005303986540545.905802BR5914Maria da "
    "Silva6006Recife62070503***63049B7A");

std::int64_t contar(const std::string& sql) {
  return *host::comoInteiro(host::campo(store::obterBanco()->selecionar(sql).at(0), "n"));
}

class CodigoConta : public TelaUi {
 protected:
  void SetUp() override {
    TelaUi::SetUp();
    ui::definirRelogio([] { return std::string("2026-03-10"); });
  }
};

TEST_F(CodigoConta, LeitorMostraOQueOCodigoDizEOQueFalta) {
  int buscas = 0;
  LeitorCodigo leitor([&](const std::string&) -> std::optional<std::string> {
    ++buscas;
    return std::nullopt;
  });
  // Half a code is left alone while it is typed.
  leitor.definirTexto(kLinha.left(20));
  EXPECT_FALSE(leitor.lido());
  EXPECT_TRUE(leitor.erro().isEmpty());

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
  EXPECT_FALSE(leitor.valor());
  EXPECT_TRUE(JanelaTeste::esperar([&] { return buscas == 2; }));

  // A static Pix is paid again and again: no look for an earlier one.
  leitor.definirTexto(kPix);
  ASSERT_TRUE(leitor.lido());
  EXPECT_EQ(leitor.titulo(), QString::fromUtf8("Pix · Maria da Silva"));
  EXPECT_TRUE(leitor.detalhes().contains(QString::fromUtf8("Chave Pix: maria@exemplo.com")));
  EXPECT_EQ(leitor.valor(), Centavos(4590));
  EXPECT_EQ(leitor.codigoGuardado(), kPix.toStdString());
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(buscas, 2);

  // Emptying the field forgets the code.
  leitor.limpar();
  EXPECT_FALSE(leitor.lido());
  EXPECT_FALSE(leitor.codigoGuardado());
}

TEST_F(CodigoConta, RecusasSaoFrasesQueDizemOQueConferir) {
  LeitorCodigo leitor({});
  QString blocoDois = kLinha;
  blocoDois[14] = blocoDois[14] == '9' ? '0' : QChar(blocoDois[14].unicode() + 1);
  QString pixErrado = kPix;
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
    ui::RegistrarVM vm;
    vm.definirTipo("saiu");
    vm.abrir();
    ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.aberto(); }));
    EXPECT_TRUE(vm.aceitaCodigo());
    vm.codigo()->definirTexto(kLinha);
    EXPECT_EQ(vm.valorTexto(), "163,20");
    EXPECT_EQ(vm.nota(), QString::fromUtf8("Itaú"));
    // The person corrects the amount before saving: that is what is stored.
    vm.definirValorTexto("160,00");
    vm.escolherCategoria(vm.categorias().front().toMap()["id"]);
    vm.salvar();
    ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem() == "Salvo!"; }));
  }
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos WHERE codigo_pagamento = '" + kBarras +
                   "' AND valor_centavos = 16000 AND data = '2026-03-10'"),
            1);

  ui::RegistrarVM outra;
  outra.definirTipo("saiu");
  outra.codigo()->definirTexto(kLinha);
  EXPECT_TRUE(JanelaTeste::esperar([&] { return !outra.codigo()->aviso().isEmpty(); }));
  EXPECT_EQ(outra.codigo()->aviso(), QString::fromUtf8("Este boleto já foi registrado em 10/03."));
  // Money in takes no code.
  outra.definirTipo("entrou");
  EXPECT_FALSE(outra.aceitaCodigo());
}

TEST_F(CodigoConta, CodigoQueCombinaComUmaContaFixaAMarcaPaga) {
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

  vm.pagarContaSugerida();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem() == "Salvo!"; }));
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos WHERE recorrente_id = " +
                   std::to_string(luz) + " AND mes_referencia = '2026-03' AND valor_centavos = "
                   "16320 AND codigo_pagamento = '" + kBarras + "'"),
            1);
  const auto contas = bills::contasDoMes("2026-03", "2026-03");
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
    ASSERT_TRUE(JanelaTeste::esperar([&] { return f.categoriaId() > 0; }));
    f.codigo()->definirTexto(kLinha);
    EXPECT_EQ(f.nome(), QString::fromUtf8("Itaú"));
    EXPECT_EQ(f.valor(), "163,20");
    EXPECT_EQ(f.dia(), "12");
    // A name already typed stays.
    f.definirNome("Escola");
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
  p.definirCompromisso(ui::compromissoParaMapa(contas.compromissos.front()));
  p.definirMesMostrado("2026-03");
  p.iniciar();
  p.codigo()->definirTexto(kPix.left(40));
  EXPECT_EQ(p.valor(), "45,90");  // the bill's own amount, until a code reads
  p.codigo()->definirTexto(kPix + "\n");
  p.definirValor("46,00");
  p.salvar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return p.mensagem() == "Salvo!"; }));
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos WHERE valor_centavos = 4600 AND "
                   "codigo_pagamento = '" + kPix.toStdString() + "'"),
            1);
}

TEST_F(CodigoConta, TelasMostramOQueFoiLidoPorTecladoEParaLeitorDeTela) {
  bills::criarContaFixa({"Luz", Centavos(15000), 10, std::nullopt, "2026-03"});
  store::gravarRendaEsperada(Centavos(220000));
  auto& j = novaJanela();
  ASSERT_TRUE(j.carregar());
  ASSERT_TRUE(j.esperar([&] { return j.visivel("aba_contas"); }));
  const auto pasta = qEnvironmentVariable("LAREO_FOTOS");
  auto* tema = j.engine().singletonInstance<ui::ControleTema*>(qmlTypeId("Lareo", 1, 0, "ControleTema"));

  casca()->registrar("saiu");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("campoCodigo"); }));
  auto* campo = j.achar("campoCodigo");
  campo->forceActiveFocus();
  j.digitar(campo, kLinha);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("resumoCodigo") && j.visivel("marcarContaPaga"); }));
  EXPECT_TRUE(j.acharTexto(QString::fromUtf8("Vencimento: 12/03/2026")));
  EXPECT_EQ(j.achar("campoValor")->property("text").toString(), "163,20");
  EXPECT_TRUE(j.acharAcessivel(QString::fromUtf8("Código do boleto ou Pix"), QAccessible::EditableText));
  EXPECT_TRUE(j.acharAcessivel("Marcar Luz como paga", QAccessible::Button));
  EXPECT_TRUE(j.acharAcessivel(QString::fromUtf8("Boleto · Itaú"), QAccessible::Heading));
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
  j.tecla(Qt::Key_A, Qt::ControlModifier);
  j.digitar(campo, QString(kLinha).replace(15, 1, '0'));
  ASSERT_TRUE(j.esperar([&] { return j.visivel("erroCodigo"); }));
  EXPECT_TRUE(j.acharAcessivel(QString::fromUtf8("O 2º bloco do código não confere. Confira os números."),
                               QAccessible::AlertMessage));
  EXPECT_FALSE(j.visivel("resumoCodigo"));

  // Entering the bill forms: the field is there too.
  casca()->irPara("novaContaFixa");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("campoCodigo"); }));
  j.digitar(j.achar("campoCodigo"), kPix);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("resumoCodigo"); }));
  EXPECT_EQ(j.achar("campoNome")->property("text").toString(), "Maria da Silva");
  if (!pasta.isEmpty()) j.fotografar(pasta + "/codigo-conta-fixa-800-claro.png");
}

}  // namespace
}  // namespace lareo::teste
