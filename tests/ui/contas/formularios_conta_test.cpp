// The three bill forms' view-models against a real temporary database.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

#include "apoio_ui/janela_teste.h"
#include "comum/assincrono.h"
#include "bills/compromissos.h"
#include "bills/contas_fixas.h"
#include "bills/dividas.h"
#include "contas/contas_vm.h"
#include "contas/formularios_conta_vm.h"
#include "comum/relogio.h"
#include "store/conexao.h"

namespace lareo::ui {
namespace {

class FormulariosConta : public teste::AmbienteUi {
 protected:
  void SetUp() override {
    AmbienteUi::SetUp();
    // Pins today to 2026-03-20, which becomes each form's default date and a new bill's start
    // month.
    definirRelogio([] { return std::string("2026-03-20"); });
  }
  void TearDown() override {
    definirRelogio({});
    AmbienteUi::TearDown();
  }

  // Runs a query whose single row has a column aliased n, and returns that count; if the count is
  // not an integer it returns -1.
  static std::int64_t contar(const std::string& sql) {
    const auto linhas = store::obterBanco()->selecionar(sql);
    return host::comoInteiro(host::campo(linhas.at(0), "n")).value_or(-1);
  }
  static void esperarCategorias(FormularioContaVM& f) {
    QSignalSpy spy(&f, &FormularioContaVM::categoriasCarregadas);
    // iniciar loads the spending categories. The spy is attached first so the signal cannot be
    // missed.
    f.iniciar();
    ASSERT_TRUE(spy.wait(10000));
  }
  // Presses "Salvar" twice in a row and waits for the outcome.
  static void salvarDuasVezes(FormularioContaVM& f) {
    QSignalSpy spy(&f, &FormularioContaVM::mensagemMudou);
    f.salvar();
    // The second press comes before the first save ends, and the tests then expect a single stored
    // row.
    f.salvar();
    ASSERT_TRUE(spy.wait(10000));
  }
  // The 1500 ms return, fired without waiting for it.
  static void retornar(FormularioContaVM& f) {
    // Finds the return timer by object name and checks it runs at 1500 ms. Setting the interval to
    // 0 on the running timer makes it fire on the next event-loop turn, which emits voltar and
    // clears the message.
    auto* t = f.findChild<QTimer*>("temporizadorRetorno");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->isActive());
    EXPECT_EQ(t->interval(), 1500);
    QSignalSpy voltar(&f, &FormularioContaVM::voltar);
    t->setInterval(0);
    ASSERT_TRUE(voltar.wait(10000));
    EXPECT_TRUE(f.mensagem().isEmpty());
  }
  // Picks the commitment of month mes by name, or records a failure and returns a default-built
  // one.
  static bills::Compromisso contaDoMes(const std::string& mes, const std::string& nome) {
    for (const auto& c : bills::contasDoMes(mes, "2026-03").compromissos)
      if (c.nome == nome) return c;
    ADD_FAILURE() << nome;
    return {};
  }
};

TEST_F(FormulariosConta, ContaFixaChecaTudoJunto) {
  NovaContaFixaVM f;
  esperarCategorias(f);
  EXPECT_EQ(f.categoriaId(), 1);  // first spending category preselected
  // Category 0 counts as none chosen. All four errors show together, unlike PagarVM, which shows
  // only the first failure.
  f.definirCategoriaId(0);
  f.definirDia("32");
  f.salvar();
  EXPECT_EQ(f.erroNome(), "Escreva o nome da conta.");
  EXPECT_EQ(f.erroValor(), QString::fromUtf8("Digite um valor maior que zero."));
  EXPECT_EQ(f.erroDia(), "Escolha um dia de 1 a 31.");
  EXPECT_EQ(f.erroCategoria(), "Escolha um tipo.");
  EXPECT_FALSE(f.salvando());
  // Typing clears that field's error only.
  f.definirDia("05");
  // Typing a day clears only erroDia; the name error stays.
  EXPECT_TRUE(f.erroDia().isEmpty());
  EXPECT_FALSE(f.erroNome().isEmpty());
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM recorrentes"), 0);
}

TEST_F(FormulariosConta, ContaFixaComecaNoMesCorrenteEUmaSoVez) {
  NovaContaFixaVM f;
  esperarCategorias(f);
  f.definirNome("  Luz ");
  f.definirValor("150,00");
  f.definirDia("05");
  salvarDuasVezes(f);
  EXPECT_EQ(f.mensagem(), "Salvo!");
  EXPECT_TRUE(f.salvando());  // stays disabled until it goes back
  // The name is trimmed from "  Luz " to "Luz". The start month is the current month, the day "05"
  // is stored as 5, "150,00" as 15000 and the preselected category as 1. Exactly one row exists
  // despite the double press.
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM recorrentes WHERE nome = 'Luz' AND mes_inicio = '2026-03' "
                   "AND dia_vencimento = 5 AND valor_centavos = 15000 AND categoria_id = 1"),
            1);
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM recorrentes"), 1);
  retornar(f);
}

TEST_F(FormulariosConta, ContaFixaFalhaAoSalvarVoltaAEditar) {
  auto operacoes = operacoesFormulariosContaReais();
  operacoes.criarContaFixa = [](const bills::NovaContaFixa&) -> std::int64_t { throw std::runtime_error("x"); };
  NovaContaFixaVM f(operacoes);
  esperarCategorias(f);
  f.definirNome("Luz");
  f.definirValor("10");
  f.definirDia("1");
  salvarDuasVezes(f);
  // After a failed save the form can be edited again: it is not saving, the typed name is kept,
  // the message timer is set to 1500 ms and the return timer is idle.
  EXPECT_EQ(f.mensagem(), QString::fromUtf8("Não deu para salvar. Tente de novo."));
  EXPECT_FALSE(f.salvando());
  EXPECT_EQ(f.nome(), "Luz");
  EXPECT_EQ(f.findChild<QTimer*>("temporizadorMensagem")->interval(), 1500);
  EXPECT_FALSE(f.findChild<QTimer*>("temporizadorRetorno")->isActive());
}

TEST_F(FormulariosConta, CategoriasIlegiveis) {
  auto operacoes = operacoesFormulariosContaReais();
  operacoes.listarCategoriasDeGasto = []() -> std::vector<OpcaoCategoria> { throw std::runtime_error("x"); };
  NovaContaFixaVM f(operacoes);
  esperarCategorias(f);
  // When categories cannot be read, the error shows at load time and again on save, and the save
  // never starts.
  EXPECT_EQ(f.erroCategoria(), QString::fromUtf8("Escolha com o quê foi o gasto."));
  f.definirNome("Luz");
  f.definirValor("10");
  f.definirDia("1");
  f.salvar();
  EXPECT_EQ(f.erroCategoria(), QString::fromUtf8("Escolha com o quê foi o gasto."));
  EXPECT_FALSE(f.salvando());
}

TEST_F(FormulariosConta, CompraParcelada) {
  NovaCompraParceladaVM f;
  esperarCategorias(f);
  EXPECT_EQ(f.escolhaData(), "hoje");
  // The other date defaults to today, 2026-03-20.
  EXPECT_EQ(f.outroDia(), "2026-03-20");
  f.definirDescricao("Celular");
  f.definirValor("300,00");
  f.definirQuantidade("121");
  f.definirEscolhaData("outro");
  f.definirOutroDia("");
  f.salvar();
  // 121 is above the 1 to 120 range, and an empty other date is invalid. Both errors show, and
  // nothing is stored.
  EXPECT_EQ(f.erroQuantidade(), QString::fromUtf8("Escolha um número de 1 a 120."));
  EXPECT_EQ(f.erroData(), QString::fromUtf8("Escolha uma data válida."));
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM parcelamentos"), 0);

  f.definirQuantidade("120");
  f.definirOutroDia("2026-04-10");
  salvarDuasVezes(f);
  EXPECT_EQ(f.mensagem(), "Salvo!");
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM parcelamentos"), 1);
  // With the "outro" choice, the first instalment falls due on the chosen 2026-04-10.
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM parcelas WHERE vencimento = '2026-04-10' AND numero = 1"), 1);
  retornar(f);
}

TEST_F(FormulariosConta, PagueiComecaComOValorEsperado) {
  bills::criarContaFixa({"Aluguel", Centavos(125000), 5, 2, "2026-01"});
  PagarVM f;
  f.definirCompromisso(compromissoParaMapa(contaDoMes("2026-03", "Aluguel")));
  f.definirMesMostrado("2026-03");
  esperarCategorias(f);
  // The value is prefilled from the expected 125000 cents, with a dot as the thousands separator,
  // and the category is the bill's own 2.
  EXPECT_EQ(f.valor(), "1.250,00");
  EXPECT_EQ(f.categoriaId(), 2);  // the bill's own category
  EXPECT_EQ(f.subtitulo(), "Aluguel");
  EXPECT_EQ(f.escolhaData(), "hoje");

  // Only the first failing check shows.
  f.definirValor("");
  f.definirEscolhaData("outro");
  f.definirOutroDia("");
  f.salvar();
  EXPECT_EQ(f.erroValor(), QString::fromUtf8("Digite um valor maior que zero."));
  EXPECT_TRUE(f.erroData().isEmpty());
  f.definirValor("10");
  EXPECT_TRUE(f.erroValor().isEmpty());
  f.salvar();
  EXPECT_EQ(f.erroData(), QString::fromUtf8("Escolha uma data válida."));
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos"), 0);
}

TEST_F(FormulariosConta, PagarMesPassadoRegistraEsseMesComAData_DeHoje) {
  const auto id = bills::criarContaFixa({"Luz", Centavos(9000), 8, 1, "2026-01"});
  PagarVM f;
  f.definirCompromisso(compromissoParaMapa(contaDoMes("2026-02", "Luz")));
  f.definirMesMostrado("2026-02");
  esperarCategorias(f);
  salvarDuasVezes(f);
  EXPECT_EQ(f.mensagem(), "Salvo!");
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos"), 1);
  // Paying February's bill today records reference month 2026-02 with today's date 2026-03-20 and
  // the expected 9000 cents.
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos WHERE recorrente_id = " + std::to_string(id) +
                   " AND mes_referencia = '2026-02' AND data = '2026-03-20' AND valor_centavos = 9000"),
            1);
  retornar(f);

  // A second payment of the same bill (the bills screen was out of date).
  PagarVM g;
  g.definirCompromisso(compromissoParaMapa(contaDoMes("2026-02", "Luz")));
  g.definirMesMostrado("2026-02");
  esperarCategorias(g);
  salvarDuasVezes(g);
  // The second payment for the same month is refused, and the count stays 1.
  EXPECT_EQ(g.mensagem(), QString::fromUtf8("Essa conta já foi paga."));
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos"), 1);
  retornar(g);
}

TEST_F(FormulariosConta, PagueiParcelaDeDividaGuardaODividaEOMes) {
  // The last field, 3, becomes the category of the payment, as the stored row shows.
  bills::NovaDivida divida{"Cartão", Centavos(100000), "2026-03-01", Centavos(2000), 10, "2026-03", 3};
  const auto criada = bills::criarDivida(divida);
  ASSERT_TRUE(criada.ok);
  PagarVM f;
  f.definirCompromisso(compromissoParaMapa(contaDoMes("2026-03", "Cartão")));
  f.definirMesMostrado("2026-03");
  esperarCategorias(f);
  EXPECT_EQ(f.subtitulo(), QString::fromUtf8("Cartão"));
  EXPECT_EQ(f.valor(), "20,00");
  salvarDuasVezes(f);
  EXPECT_EQ(f.mensagem(), "Salvo!");
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos WHERE divida_id = " + std::to_string(*criada.id) +
                   " AND mes_referencia = '2026-03' AND valor_centavos = 2000 AND categoria_id = 3"),
            1);
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos"), 1);
}

TEST_F(FormulariosConta, PagueiParcelaEFalhas) {
  // A purchase of 10 instalments from 2026-01-05, so March holds instalment 3, due on the 05.
  bills::criarCompraParcelada({"Celular", Centavos(30000), 10, "2026-01-05", std::nullopt});
  const auto parcela = contaDoMes("2026-03", "Celular");

  auto operacoes = operacoesFormulariosContaReais();
  // Categories fail, so categoriaId stays 0. The save still reaches the stubbed registration, as
  // the detail in erroGeral shows.
  operacoes.listarCategoriasDeGasto = []() -> std::vector<OpcaoCategoria> { throw std::runtime_error("x"); };
  int tentativas = 0;
  operacoes.registrarPagamentoDeConta = [&tentativas](const bills::EntradaPagamento&) {
    ++tentativas;
    bills::ResultadoPagamento r;
    r.motivo = bills::MotivoPagamento::erro;
    // Only the first attempt returns a detail. erroGeral appends " Detalhe: ..." only when the
    // detail is not empty.
    r.detalhe = tentativas == 1 ? "disk I/O error" : "";
    return r;
  };
  PagarVM f(operacoes);
  f.definirCompromisso(compromissoParaMapa(parcela));
  f.definirMesMostrado("2026-03");
  esperarCategorias(f);
  EXPECT_EQ(f.subtitulo(), QString::fromUtf8("Celular · parcela 3 de 10 · vence dia 05"));
  EXPECT_EQ(f.erroCategoria(), "Escolha um tipo.");
  EXPECT_EQ(f.categoriaId(), 0);

  // The same spy is waited on twice; each wait needs a new emission of salvandoMudou.
  QSignalSpy salvando(&f, &FormularioContaVM::salvandoMudou);
  f.salvar();
  ASSERT_TRUE(salvando.wait(10000));
  EXPECT_FALSE(f.salvando());
  EXPECT_EQ(f.erroGeral(), QString::fromUtf8("Não deu para salvar. Tente de novo. Detalhe: disk I/O error"));
  f.salvar();
  ASSERT_TRUE(salvando.wait(10000));
  EXPECT_EQ(f.erroGeral(), QString::fromUtf8("Não deu para salvar. Tente de novo."));
}

}  // namespace
}  // namespace lareo::ui
