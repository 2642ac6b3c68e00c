// Correcting entries, fixed bills, purchases and debts, and taking deletes
// back: their effects on the month's totals, the daily allowance, the bills of
// the month and the debts' balances, against a real temporary database.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "apoio/erros.h"
#include "bills/compras_parceladas.h"
#include "bills/compromissos.h"
#include "bills/contas_fixas.h"
#include "bills/desfazer.h"
#include "bills/dividas.h"
#include "bills/edicoes.h"
#include "core/erros.h"
#include "core/erros_recusa.h"
#include "core/valor_diario.h"
#include "store/categorias.h"
#include "store/conexao.h"
#include "store/correcoes.h"
#include "store/lancamentos.h"

namespace lareo::bills {
namespace {

using teste::mensagemDe;

constexpr const char* kHoje = "2026-03-16";  // 16 days left in March, today included
// Monthly income of 3.000,00 in cents, the starting point of the daily allowance.
constexpr std::int64_t kRenda = 300000;

// What the scenario holds, by id.
struct Ids {
  std::int64_t farmacia = 0;  // a category the person created
  std::int64_t luz = 0, compra = 0, divida = 0;
  // The payment ids are found after the payments, by which link column each entry has set.
  std::int64_t mercado = 0, pagaLuzFevereiro = 0, pagaParcela1 = 0, pagaDividaMarco = 0;
};

// Fixture shared by the edit and undo tests. SetUp builds one small scenario and keeps its ids,
// and the helpers read totals, balances and whole tables back for comparison.
class Cenario : public teste::AmbienteTeste {
 protected:
  // Luz 150,00 on the 10th from February, paid 160,00 for February; a phone in
  // 3 x 100,00 from 2026-02-05, the first paid; a debt with 1.000,00 left in
  // instalments of 300,00 on the 20th from March, March paid; 50,00 at the
  // market on 2026-03-02.
  void SetUp() override {
    // The base SetUp runs first, so the environment exists before anything is created in it.
    AmbienteTeste::SetUp();
    ids_.farmacia = store::criarCategoria("Farmácia", "saiu").id;
    ids_.luz = criarContaFixa({"Luz", Centavos(15000), 10, ids_.farmacia, "2026-02"});
    ids_.compra = criarCompraParcelada({"Celular", Centavos(10000), 3, "2026-02-05", 3});
    const auto divida = criarDivida(
        {"Cartão", Centavos(100000), "2026-03-01", Centavos(30000), 20, "2026-03", std::nullopt});
    ASSERT_TRUE(divida.ok) << divida.detalhe;
    ids_.divida = *divida.id;
    ids_.mercado =
        store::inserirLancamento({"saiu", 5000, "2026-03-02", std::nullopt, ids_.farmacia, 1});

    // February, seen from March, lists Luz and phone instalment 1. Paying 160,00 and 100,00 leaves
    // February paid with 260,00.
    const auto fevereiro = contasDoMes("2026-02", "2026-03");
    ASSERT_TRUE(registrarPagamentoDeConta(prepararPagamento(achar(fevereiro, "Luz"), "2026-02",
                                                            Centavos(16000), "2026-02-12", 2))
                    .ok);
    ASSERT_TRUE(registrarPagamentoDeConta(prepararPagamento(achar(fevereiro, "Celular"), "2026-02",
                                                            Centavos(10000), "2026-02-05", 3))
                    .ok);
    // The debt's March payment of 300,00 leaves 700,00 owed.
    ASSERT_TRUE(
        registrarPagamentoDeDivida(ids_.divida, "2026-03", Centavos(30000), "2026-03-14", 6).ok);
    // At this point each condition matches exactly one entry, one payment per link column.
    ids_.pagaLuzFevereiro = idDoLancamento("recorrente_id IS NOT NULL");
    ids_.pagaParcela1 = idDoLancamento("parcela_id IS NOT NULL");
    ids_.pagaDividaMarco = idDoLancamento("divida_id IS NOT NULL");
  }

  // The condition is spliced into the query text. The first row's id is returned, and at(0) throws
  // when no row matches.
  std::int64_t idDoLancamento(const std::string& condicao) {
    const auto l = store::obterBanco()->selecionar("SELECT id FROM lancamentos WHERE " + condicao);
    return *host::comoInteiro(host::campo(l.at(0), "id"));
  }
  static const Compromisso& achar(const ContasDoMes& contas, const std::string& nome) {
    for (const auto& c : contas.compromissos) {
      if (c.nome == nome) return c;
    }
    throw std::runtime_error("sem conta " + nome);
  }
  // Returns -1 when the debt is not among the active ones.
  static std::int64_t saldo(std::int64_t dividaId) {
    for (const auto& d : listarDividasAtivas()) {
      if (d.id == dividaId) return d.saldoAtualCentavos.valor();
    }
    return -1;
  }
  // The home screen's allowance: this month's entries and the bills still to pay.
  static std::int64_t valorPorDia() {
    const auto totais = store::totaisDoMes("2026-03");
    return calcularValorPorDia(
               {kHoje, kRenda, totais.entradas.valor(), totais.saidas.valor(),
                contasDoMes("2026-03", "2026-03").resumo.faltaPagarCentavos.valor()})
        .valorPorDia.valor();
  }
  // Every instalment of a purchase, paid or not, as due date and amount, ordered by number.
  std::vector<std::pair<std::string, std::int64_t>> vencimentos(std::int64_t compra) {
    std::vector<std::pair<std::string, std::int64_t>> v;
    for (const auto& l : store::obterBanco()->selecionar(
             "SELECT vencimento, valor_centavos FROM parcelas WHERE parcelamento_id = $1 "
             "ORDER BY numero",
             {compra})) {
      v.emplace_back(*host::comoTexto(host::campo(l, "vencimento")),
                     *host::comoInteiro(host::campo(l, "valor_centavos")));
    }
    return v;
  }
  // Every row of every table the person's data lives in. `atualizado_em` is
  // left out: the schema's triggers stamp it on every update, undo included.
  std::map<std::string, std::vector<host::Linha>> retrato() {
    std::map<std::string, std::vector<host::Linha>> r;
    for (const char* tabela : {"lancamentos", "recorrentes", "recorrentes_valores", "parcelamentos",
                               "parcelas", "dividas", "categorias"}) {
      for (auto l : store::obterBanco()->selecionar(std::string("SELECT * FROM ") + tabela +
                                                    " ORDER BY id")) {
        l.erase("atualizado_em");
        r[tabela].push_back(std::move(l));
      }
    }
    return r;
  }

  Ids ids_;
};

// --- Edits and their effects ---

struct Efeito {
  const char* nome;
  std::function<void(const Ids&)> editar;
  // Expected after the edit, all in cents: March's outflows, March's amount to pay and amount
  // paid, February's amount paid, April's amount to pay, the debt's balance and the daily
  // allowance.
  std::int64_t saidasMarco, faltaMarco, jaPagoMarco, jaPagoFevereiro, faltaAbril, saldoDivida,
      valorPorDia;
};

class Edicoes : public Cenario, public ::testing::WithParamInterface<Efeito> {};

TEST_P(Edicoes, TotaisValorDoDiaContasEDividasAcompanham) {
  GetParam().editar(ids_);
  const auto marco = contasDoMes("2026-03", "2026-03");
  EXPECT_EQ(store::totaisDoMes("2026-03").saidas.valor(), GetParam().saidasMarco);
  EXPECT_EQ(marco.resumo.faltaPagarCentavos.valor(), GetParam().faltaMarco);
  EXPECT_EQ(marco.resumo.jaPagoCentavos.valor(), GetParam().jaPagoMarco);
  const auto fevereiro = contasDoMes("2026-02", "2026-03");
  EXPECT_EQ(fevereiro.resumo.jaPagoCentavos.valor(), GetParam().jaPagoFevereiro);
  EXPECT_EQ(fevereiro.resumo.faltaPagarCentavos.valor(), 0);  // February stays paid
  EXPECT_EQ(contasDoMes("2026-04", "2026-03").resumo.faltaPagarCentavos.valor(),
            GetParam().faltaAbril);
  EXPECT_EQ(saldo(ids_.divida), GetParam().saldoDivida);
  EXPECT_EQ(valorPorDia(), GetParam().valorPorDia);
}

// Changes only amount and date, keeping the entry's note and category, with kHoje passed as today.
void editarRegistro(std::int64_t id, std::int64_t valor, const std::string& data) {
  const auto atual = *store::buscarLancamento(id);
  store::editarLancamento(id, {Centavos(valor), data, atual.nota, atual.categoria_id}, kHoje);
}

// Before any edit: March 350,00 out, 250,00 to pay (Luz and instalment 2),
// 300,00 paid (the debt); February 260,00 paid; April 550,00 to pay (Luz,
// instalment 3, the debt's 300,00); 700,00 left on the debt;
// (3.000,00 - 350,00 - 250,00) / 16 days = 150,00 a day.
INSTANTIATE_TEST_SUITE_P(
    Tabela, Edicoes,
    ::testing::Values(
        Efeito{"nada", [](const Ids&) {}, 35000, 25000, 30000, 26000, 55000, 70000, 15000},
        Efeito{"registro comum, outro valor",
               [](const Ids& i) { editarRegistro(i.mercado, 9000, "2026-03-02"); }, 39000, 25000,
               30000, 26000, 55000, 70000, 14750},
        Efeito{"registro comum, para fevereiro",
               [](const Ids& i) { editarRegistro(i.mercado, 5000, "2026-02-27"); }, 30000, 25000,
               30000, 26000, 55000, 70000, 15312},
        // Paid again in March with another amount: still February's payment.
        Efeito{"pagamento da conta fixa de fevereiro",
               [](const Ids& i) { editarRegistro(i.pagaLuzFevereiro, 17000, "2026-03-01"); }, 52000,
               25000, 30000, 27000, 55000, 70000, 13937},
        Efeito{"pagamento da parcela da dívida",
               [](const Ids& i) { editarRegistro(i.pagaDividaMarco, 35000, "2026-03-14"); }, 40000,
               25000, 35000, 26000, 55000, 65000, 14687},
        Efeito{"conta fixa mais cara",
               [](const Ids& i) {
                 // 180,00 from March makes March ask 180 + 100 = 280,00 and April 180 + 100 + 300
                 // = 580,00. The allowance is (300000 − 35000 − 28000) / 16 = 14812,5, so 14812.
                 editarContaFixa(i.luz, {"Luz", Centavos(18000), 10, i.farmacia}, "2026-03");
               },
               35000, 28000, 30000, 26000, 58000, 70000, 14812},
        // From April on: March, the current month, keeps 150,00.
        Efeito{"conta fixa mais cara a partir de abril",
               [](const Ids& i) {
                 // April rises to 580,00, while March keeps 250,00 and the base allowance of
                 // 150,00.
                 editarContaFixa(i.luz, {"Luz", Centavos(18000), 10, i.farmacia}, "2026-04");
               },
               35000, 25000, 30000, 26000, 58000, 70000, 15000},
        // From its first month on: February stays paid with what was paid.
        Efeito{"conta fixa mais barata desde fevereiro",
               [](const Ids& i) {
                 // 120,00 from February makes March ask 220,00 and April 520,00, while February's
                 // 260,00 paid stays. The allowance is 243000 / 16 = 15187,5, so 15187.
                 editarContaFixa(i.luz, {"Luz", Centavos(12000), 10, i.farmacia}, "2026-02");
               },
               35000, 22000, 30000, 26000, 52000, 70000, 15187},
        Efeito{"compra com parcelas maiores e mais parcelas",
               [](const Ids& i) {
                 // With instalments of 120,00, March asks 150 + 120 = 270,00 and April 150 + 120 +
                 // 300 = 570,00. The allowance is 238000 / 16 = 14875.
                 editarCompraParcelada(i.compra, {"Celular", Centavos(12000), 5, 3});
               },
               35000, 27000, 30000, 26000, 57000, 70000, 14875},
        Efeito{"dívida com parcela menor",
               [](const Ids& i) {
                 // A 200,00 instalment changes only April, to 150 + 100 + 200 = 450,00. The
                 // balance stays 700,00, since the amount owed is not edited.
                 const auto r = editarDivida(i.divida, {"Cartão", Centavos(20000), 20});
                 // The ASSERT leaves only this lambda; the test body's checks still run.
                 ASSERT_TRUE(r.ok) << r.detalhe;
               },
               35000, 25000, 30000, 26000, 45000, 70000, 15000}),
    [](const auto& info) {
      // Test names keep only ASCII letters, dropping spaces, commas and accented bytes: "registro
      // comum, outro valor" becomes "registrocomumoutrovalor".
      std::string nome;
      for (const char c : std::string(info.param.nome)) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) nome += c;
      }
      return nome;
    });

// Moving February's Luz payment to March 1 with 170,00 keeps it on February. February shows 170,00
// paid, and March's Luz stays unpaid.
TEST_F(Cenario, PagamentoEditadoContinuaPagandoOMesmoMes) {
  editarRegistro(ids_.pagaLuzFevereiro, 17000, "2026-03-01");
  const auto luzFevereiro = achar(contasDoMes("2026-02", "2026-03"), "Luz");
  EXPECT_TRUE(luzFevereiro.pago);
  EXPECT_EQ(luzFevereiro.valorPagoCentavos, Centavos(17000));
  EXPECT_FALSE(achar(contasDoMes("2026-03", "2026-03"), "Luz").pago);
}

// Changing name, amount, day 31 and category from March leaves the February payment row identical.
// February shows the new name with its 160,00. April is due on the 30th, asks 180,00 and has
// category 2.
TEST_F(Cenario, ContaFixaEditadaNaoMexeNosPagamentos) {
  const auto pagamento = *store::buscarLancamento(ids_.pagaLuzFevereiro);
  editarContaFixa(ids_.luz, {"Energia", Centavos(18000), 31, 2}, "2026-03");
  EXPECT_EQ(*store::buscarLancamento(ids_.pagaLuzFevereiro), pagamento);  // note "Luz" included
  const auto fevereiro = achar(contasDoMes("2026-02", "2026-03"), "Energia");
  EXPECT_EQ(fevereiro.valorPagoCentavos, Centavos(16000));
  const auto abril = achar(contasDoMes("2026-04", "2026-03"), "Energia");
  EXPECT_EQ(abril.vencimento, "2026-04-30");
  EXPECT_EQ(abril.valorEsperadoCentavos, Centavos(18000));
  EXPECT_EQ(abril.categoriaId, 2);
}

// What a fixed bill asks for, month by month, after edits made while the
// bills screen showed a given month.
struct MesDaConta {
  const char* mes;
  const char* vencimento;
  std::int64_t esperado;
};
// One call to editarContaFixa, made as if the screen showed `mes`. `nome` defaults to the bill's
// current name.
struct EdicaoNoMes {
  const char* mes;
  std::int64_t valor;
  int dia;
  const char* nome = "Luz";
};
struct CasoMeses {
  const char* nome;
  std::vector<EdicaoNoMes> edicoes;
  std::vector<MesDaConta> meses;  // February to July
};

class ValorDoMes : public Cenario, public ::testing::WithParamInterface<CasoMeses> {};

// The payment rows must stay unchanged through every edit. The following-months sums must agree
// with contasDoMes for each month after March.
TEST_P(ValorDoMes, ValemDoMesMostradoAteAProximaMudanca) {
  const auto& c = GetParam();
  const auto pagamentos = retrato().at("lancamentos");
  for (const auto& e : c.edicoes) {
    // Each edit counts from its month until the next change already set. For example, June at
    // 200,00 on the 5th, then April at 180,00 on the 31st, gives April and May 180,00 due on the
    // last day and June on 200,00 on the 5th. A second edit of the same month replaces the first.
    editarContaFixa(ids_.luz, {e.nome, Centavos(e.valor), e.dia, ids_.farmacia}, e.mes);
  }
  // achar searches by name, so the name after the last edit is needed; it is "Luz" when nothing
  // changed.
  const std::string nomeFinal = c.edicoes.empty() ? "Luz" : c.edicoes.back().nome;
  for (const auto& m : c.meses) {
    SCOPED_TRACE(m.mes);
    const auto luz = achar(contasDoMes(m.mes, "2026-03"), nomeFinal);
    EXPECT_EQ(luz.vencimento, m.vencimento);
    EXPECT_EQ(luz.valorEsperadoCentavos.valor(), m.esperado);
  }
  // February keeps its payment of 160,00, whatever it now asks for.
  const auto fevereiro = achar(contasDoMes("2026-02", "2026-03"), nomeFinal);
  EXPECT_TRUE(fevereiro.pago);
  EXPECT_EQ(fevereiro.valorPagoCentavos, Centavos(16000));
  EXPECT_EQ(retrato().at("lancamentos"), pagamentos);
  // The months after March, as the bills screen sums them, follow too.
  const auto faltas = faltaPagarNosProximosMeses("2026-03", 4, "2026-03");
  for (const auto& m : c.meses) {
    // AAAA-MM strings sort in month order, so a string compare skips February and March.
    if (std::string(m.mes) <= "2026-03") continue;
    const auto todas = contasDoMes(m.mes, "2026-03");
    EXPECT_EQ(faltas.at(m.mes), todas.resumo.faltaPagarCentavos) << m.mes;
  }
}

// Before any edit: 150,00 on the 10th in every month from February.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ValorDoMes,
    ::testing::Values(CasoMeses{"abril, dia 31",
                                {{"2026-04", 18000, 31}},
                                {{"2026-02", "2026-02-10", 15000},
                                 {"2026-03", "2026-03-10", 15000},
                                 {"2026-04", "2026-04-30", 18000},
                                 {"2026-05", "2026-05-31", 18000},
                                 {"2026-06", "2026-06-30", 18000},
                                 {"2026-07", "2026-07-31", 18000}}},
                      CasoMeses{"abril e depois junho",
                                {{"2026-04", 18000, 31}, {"2026-06", 20000, 5}},
                                {{"2026-02", "2026-02-10", 15000},
                                 {"2026-03", "2026-03-10", 15000},
                                 {"2026-04", "2026-04-30", 18000},
                                 {"2026-05", "2026-05-31", 18000},
                                 {"2026-06", "2026-06-05", 20000},
                                 {"2026-07", "2026-07-05", 20000}}},
                      // An edit of an earlier month counts until the change already set.
                      CasoMeses{"junho e depois abril",
                                {{"2026-06", 20000, 5}, {"2026-04", 18000, 31}},
                                {{"2026-02", "2026-02-10", 15000},
                                 {"2026-03", "2026-03-10", 15000},
                                 {"2026-04", "2026-04-30", 18000},
                                 {"2026-05", "2026-05-31", 18000},
                                 {"2026-06", "2026-06-05", 20000},
                                 {"2026-07", "2026-07-05", 20000}}},
                      CasoMeses{"junho e de novo junho",
                                {{"2026-06", 20000, 5}, {"2026-06", 21000, 6}},
                                {{"2026-02", "2026-02-10", 15000},
                                 {"2026-03", "2026-03-10", 15000},
                                 {"2026-04", "2026-04-10", 15000},
                                 {"2026-05", "2026-05-10", 15000},
                                 {"2026-06", "2026-06-06", 21000},
                                 {"2026-07", "2026-07-06", 21000}}},
                      // In the first month: the bill's own values, up to May's change.
                      CasoMeses{"maio e depois fevereiro",
                                {{"2026-05", 20000, 5}, {"2026-02", 17000, 20}},
                                {{"2026-02", "2026-02-20", 17000},
                                 {"2026-03", "2026-03-20", 17000},
                                 {"2026-04", "2026-04-20", 17000},
                                 {"2026-05", "2026-05-05", 20000},
                                 {"2026-06", "2026-06-05", 20000},
                                 {"2026-07", "2026-07-05", 20000}}},
                      // A rename shows the amount and day in force and saves them
                      // unchanged: no month's amount moves.
                      CasoMeses{"só o nome, antes de uma mudança",
                                {{"2026-06", 20000, 5}, {"2026-03", 15000, 10, "Energia"}},
                                {{"2026-02", "2026-02-10", 15000},
                                 {"2026-03", "2026-03-10", 15000},
                                 {"2026-04", "2026-04-10", 15000},
                                 {"2026-05", "2026-05-10", 15000},
                                 {"2026-06", "2026-06-05", 20000},
                                 {"2026-07", "2026-07-05", 20000}}},
                      CasoMeses{"só o nome, no primeiro mês",
                                {{"2026-04", 18000, 31}, {"2026-02", 15000, 10, "Energia"}},
                                {{"2026-02", "2026-02-10", 15000},
                                 {"2026-03", "2026-03-10", 15000},
                                 {"2026-04", "2026-04-30", 18000},
                                 {"2026-05", "2026-05-31", 18000},
                                 {"2026-06", "2026-06-30", 18000},
                                 {"2026-07", "2026-07-31", 18000}}},
                      CasoMeses{"só o nome, depois da última mudança",
                                {{"2026-04", 18000, 31}, {"2026-07", 18000, 31, "Energia"}},
                                {{"2026-02", "2026-02-10", 15000},
                                 {"2026-03", "2026-03-10", 15000},
                                 {"2026-04", "2026-04-30", 18000},
                                 {"2026-05", "2026-05-31", 18000},
                                 {"2026-06", "2026-06-30", 18000},
                                 {"2026-07", "2026-07-31", 18000}}},
                      CasoMeses{"só o valor, antes de uma mudança",
                                {{"2026-06", 20000, 5}, {"2026-04", 17000, 10}},
                                {{"2026-02", "2026-02-10", 15000},
                                 {"2026-03", "2026-03-10", 15000},
                                 {"2026-04", "2026-04-10", 17000},
                                 {"2026-05", "2026-05-10", 17000},
                                 {"2026-06", "2026-06-05", 20000},
                                 {"2026-07", "2026-07-05", 20000}}},
                      CasoMeses{"só o dia, antes de uma mudança",
                                {{"2026-06", 20000, 5}, {"2026-04", 15000, 20}},
                                {{"2026-02", "2026-02-10", 15000},
                                 {"2026-03", "2026-03-10", 15000},
                                 {"2026-04", "2026-04-20", 15000},
                                 {"2026-05", "2026-05-20", 15000},
                                 {"2026-06", "2026-06-05", 20000},
                                 {"2026-07", "2026-07-05", 20000}}},
                      CasoMeses{"entre duas mudanças",
                                {{"2026-04", 18000, 31}, {"2026-06", 20000, 5}, {"2026-05", 19000, 15}},
                                {{"2026-02", "2026-02-10", 15000},
                                 {"2026-03", "2026-03-10", 15000},
                                 {"2026-04", "2026-04-30", 18000},
                                 {"2026-05", "2026-05-15", 19000},
                                 {"2026-06", "2026-06-05", 20000},
                                 {"2026-07", "2026-07-05", 20000}}},
                      // After the last change: from then on, for good.
                      CasoMeses{"depois da última mudança, só o valor",
                                {{"2026-04", 18000, 31}, {"2026-06", 19000, 31}},
                                {{"2026-02", "2026-02-10", 15000},
                                 {"2026-03", "2026-03-10", 15000},
                                 {"2026-04", "2026-04-30", 18000},
                                 {"2026-05", "2026-05-31", 18000},
                                 {"2026-06", "2026-06-30", 19000},
                                 {"2026-07", "2026-07-31", 19000}}}),
    [](const auto& info) {
      std::string nome;
      for (const char c : std::string(info.param.nome)) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) nome += c;
      }
      return nome;
    });

// March's Luz is paid with 155,00 first. The edit from March to 190,00 on the 15th leaves the
// entries untouched and March's totals equal, and the bill stays paid at 155,00 though it now asks
// 190,00. February keeps 150,00, and April asks 190,00, due on the 15th, unpaid.
TEST_F(Cenario, MesJaPagoGuardaOPagamentoEAEdicaoValeDaliEmDiante) {
  const auto marco = contasDoMes("2026-03", "2026-03");
  ASSERT_TRUE(registrarPagamentoDeConta(prepararPagamento(achar(marco, "Luz"), "2026-03",
                                                          Centavos(15500), "2026-03-09", 2))
                  .ok);
  const auto antes = retrato().at("lancamentos");
  const auto resumoMarco = contasDoMes("2026-03", "2026-03").resumo;

  editarContaFixa(ids_.luz, {"Luz", Centavos(19000), 15, ids_.farmacia}, "2026-03");

  EXPECT_EQ(retrato().at("lancamentos"), antes);
  const auto depois = contasDoMes("2026-03", "2026-03");
  const auto luz = achar(depois, "Luz");
  EXPECT_TRUE(luz.pago);
  EXPECT_EQ(luz.valorPagoCentavos, Centavos(15500));
  EXPECT_EQ(luz.valorEsperadoCentavos, Centavos(19000));
  EXPECT_EQ(depois.resumo.jaPagoCentavos, resumoMarco.jaPagoCentavos);
  EXPECT_EQ(depois.resumo.faltaPagarCentavos, resumoMarco.faltaPagarCentavos);
  EXPECT_EQ(achar(contasDoMes("2026-02", "2026-03"), "Luz").valorEsperadoCentavos, Centavos(15000));
  const auto abril = achar(contasDoMes("2026-04", "2026-03"), "Luz");
  EXPECT_EQ(abril.vencimento, "2026-04-15");
  EXPECT_EQ(abril.valorEsperadoCentavos, Centavos(19000));
  EXPECT_FALSE(abril.pago);
}

// Name and category read the same in every month, even before the April change, while amount and
// day are kept per month. The bill keeps its own 150,00, and April's 180,00 on the 10th is stored
// as a single change.
TEST_F(Cenario, NomeETipoMudamEmTodosOsMeses) {
  editarContaFixa(ids_.luz, {"Energia", Centavos(18000), 10, 2}, "2026-04");
  for (const char* mes : {"2026-02", "2026-03", "2026-04"}) {
    const auto energia = achar(contasDoMes(mes, "2026-03"), "Energia");
    EXPECT_EQ(energia.categoriaId, 2) << mes;
  }
  const auto conta = *buscarContaFixa(ids_.luz);
  EXPECT_EQ(conta.valorCentavos, Centavos(15000));  // its own amount, before April
  EXPECT_EQ(conta.mudancas, (std::vector<MudancaContaFixa>{{"2026-04", Centavos(18000), 10}}));
}

// The paid instalment 1 keeps 100,00. The others take 120,00, and new ones continue monthly on the
// 5th up to June, which shows instalment 5 of 5. The highest paid number stays 1.
TEST_F(Cenario, CompraComMaisParcelasSegueODiaEAsPagasFicamComoEram) {
  editarCompraParcelada(ids_.compra, {"Celular novo", Centavos(12000), 5, 3});
  const std::vector<std::pair<std::string, std::int64_t>> esperado{{"2026-02-05", 10000},
                                                                   {"2026-03-05", 12000},
                                                                   {"2026-04-05", 12000},
                                                                   {"2026-05-05", 12000},
                                                                   {"2026-06-05", 12000}};
  EXPECT_EQ(vencimentos(ids_.compra), esperado);
  const auto compra = *buscarCompraParcelada(ids_.compra);
  EXPECT_EQ(compra.descricao, "Celular novo");
  EXPECT_EQ(compra.quantidade, 5);
  EXPECT_EQ(compra.maiorParcelaPaga, 1);
  const auto junho = achar(contasDoMes("2026-06", "2026-03"), "Celular novo");
  EXPECT_EQ(junho.numeroParcela, 5);
  EXPECT_EQ(junho.totalParcelas, 5);

  // A first due date on the 31st keeps the 31st wherever the month has it.
  const auto outra = criarCompraParcelada({"Geladeira", Centavos(5000), 2, "2026-01-31", 3});
  // Extended from two instalments to four, the later due dates take the first one's day cut to the
  // month's end: 28 February, 31 March, 30 April.
  editarCompraParcelada(outra, {"Geladeira", Centavos(5000), 4, 3});
  const std::vector<std::pair<std::string, std::int64_t>> dia31{
      {"2026-01-31", 5000}, {"2026-02-28", 5000}, {"2026-03-31", 5000}, {"2026-04-30", 5000}};
  EXPECT_EQ(vencimentos(outra), dia31);
}

TEST_F(Cenario, ParcelasNuncaAbaixoDaUltimaPaga) {
  // Pays instalment `numero` of the purchase, found among the active instalments, with 100,00
  // dated today.
  auto pagarParcela = [&](int numero) {
    for (const auto& p : listarParcelasAtivas()) {
      if (p.parcelamentoId != ids_.compra || p.numero != numero) continue;
      EntradaPagamento e;
      e.origem = Origem::parcela;
      e.parcelaId = p.id;
      e.valorCentavos = Centavos(10000);
      e.data = kHoje;
      ASSERT_TRUE(registrarPagamentoDeConta(e).ok);
    }
  };
  pagarParcela(3);  // paid out of order: 3 is the floor, not the 2 instalments paid
  auto antes = retrato();
  // The refusal writes nothing, so the snapshot is unchanged.
  EXPECT_EQ(mensagemDe<Recusa>([&] {
              editarCompraParcelada(ids_.compra, {"Celular", Centavos(10000), 2, 3});
            }),
            "A parcela 3 já foi paga. Escolha 3 parcelas ou mais.");
  EXPECT_EQ(retrato(), antes);

  // Down to the last paid: the unpaid one after it goes, the paid keep their amount.
  store::apagarLancamento(
      idDoLancamento("parcela_id IS NOT NULL AND valor_centavos = 10000 "
                     "AND data = '2026-03-16'"));
  // Instalment 3's payment, the only one dated today, is deleted and instalment 2 is paid, so 2
  // becomes the floor. Two instalments of 90,00 keep both paid ones at 100,00 and drop instalment
  // 3, so April asks only Luz and the debt, 450,00.
  pagarParcela(2);
  editarCompraParcelada(ids_.compra, {"Celular", Centavos(9000), 2, 3});
  const std::vector<std::pair<std::string, std::int64_t>> esperado{{"2026-02-05", 10000},
                                                                   {"2026-03-05", 10000}};
  EXPECT_EQ(vencimentos(ids_.compra), esperado);
  EXPECT_EQ(buscarCompraParcelada(ids_.compra)->quantidade, 2);
  EXPECT_EQ(contasDoMes("2026-04", "2026-03").resumo.faltaPagarCentavos.valor(), 15000 + 30000);
}

// Each invalid edit throws with its exact text and changes no row. A blank name counts as empty,
// the day must be 1 to 31, the month must be AAAA-MM (an empty one included), and the quantity
// must be 1 to 120.
TEST_F(Cenario, EdicoesRecusadasNaoMudamNada) {
  const auto antes = retrato();
  struct Caso {
    std::function<void()> editar;
    const char* mensagem;
  };
  const Caso regras[] = {
      {[&] {
         editarContaFixa(ids_.luz, {" ", Centavos(100), 10, 2}, "2026-03");
       },
       "Nome não pode ser vazio"},
      {[&] {
         editarContaFixa(ids_.luz, {"Luz", Centavos(0), 10, 2}, "2026-03");
       },
       "O valor deve ser maior que zero"},
      {[&] {
         editarContaFixa(ids_.luz, {"Luz", Centavos(100), 32, 2}, "2026-03");
       },
       "Dia de vencimento inválido: 32. Deve ser entre 1 e 31."},
      {[&] {
         editarContaFixa(ids_.luz, {"Luz", Centavos(100), 10, 2}, "2026-13");
       },
       "Mês inválido: 2026-13. Use formato AAAA-MM."},
      {[&] {
         editarContaFixa(ids_.luz, {"Luz", Centavos(100), 10, 2}, "");
       },
       "Mês inválido: . Use formato AAAA-MM."},
      {[&] {
         editarCompraParcelada(ids_.compra, {"", Centavos(100), 3, 3});
       },
       "Nome não pode ser vazio"},
      {[&] {
         editarCompraParcelada(ids_.compra, {"Celular", Centavos(100), 0, 3});
       },
       "Quantidade inválida: 0. Deve ser entre 1 e 120."},
      {[&] {
         editarCompraParcelada(ids_.compra, {"Celular", Centavos(100), 121, 3});
       },
       "Quantidade inválida: 121. Deve ser entre 1 e 120."},
  };
  for (const auto& c : regras) EXPECT_EQ(mensagemDe(c.editar), c.mensagem);
  EXPECT_EQ(retrato(), antes);

  // Once the bill is stopped and the purchase deactivated, editing either one is refused with a
  // not-found Recusa.
  pararDeContarContaFixa(ids_.luz);
  desativarCompraParcelada(ids_.compra);
  EXPECT_EQ(mensagemDe<Recusa>([&] {
              editarContaFixa(ids_.luz, {"Luz", Centavos(100), 10, 2}, "2026-03");
            }),
            "Não encontrei essa conta. Ela pode ter sido apagada.");
  EXPECT_EQ(mensagemDe<Recusa>([&] {
              editarCompraParcelada(ids_.compra, {"Celular", Centavos(100), 3, 3});
            }),
            "Não encontrei essa compra. Ela pode ter sido apagada.");
}

// The name is trimmed and the instalment and day change, while the start month and the 1.000,00
// owed stay. The balance is still 700,00 after March's payment.
TEST_F(Cenario, DividaEditadaMudaNomeEParcelaNuncaOQueFalta) {
  ASSERT_TRUE(editarDivida(ids_.divida, {"  Cartão azul ", Centavos(25000), 5}).ok);
  const auto d = *buscarDivida(ids_.divida);
  EXPECT_EQ(d.nome, "Cartão azul");
  EXPECT_EQ(d.parcelaCentavos, Centavos(25000));
  EXPECT_EQ(d.diaVencimento, 5);
  EXPECT_EQ(d.mesInicio, "2026-03");
  EXPECT_EQ(d.quantoFaltaCentavos, Centavos(100000));
  EXPECT_EQ(saldo(ids_.divida), 70000);

  const auto semParcela = *criarDivida({"Tia", Centavos(5000), "2026-03-01", std::nullopt,
                                        std::nullopt, std::nullopt, std::nullopt})
                               .id;
  // A debt without an instalment accepts a new name only while instalment and day stay empty.
  ASSERT_TRUE(editarDivida(semParcela, {"Tia Lúcia", std::nullopt, std::nullopt}).ok);
  EXPECT_EQ(buscarDivida(semParcela)->nome, "Tia Lúcia");

  struct Caso {
    std::int64_t id;
    EdicaoDivida edicao;
    MotivoDivida motivo;
    const char* detalhe;
  };
  // Instalment and day go together: a debt with an instalment must keep both, one without cannot
  // get one, and an unknown id is naoEncontrado.
  const Caso casos[] = {
      {ids_.divida, {" ", Centavos(100), 5}, MotivoDivida::validacao, "Nome não pode ser vazio"},
      {ids_.divida, {"C", Centavos(0), 5}, MotivoDivida::validacao, "parcela deve ser inteiro > 0"},
      {ids_.divida,
       {"C", Centavos(100), 0},
       MotivoDivida::validacao,
       "diaVencimento deve ser 1-31"},
      {ids_.divida,
       {"C", Centavos(100), std::nullopt},
       MotivoDivida::validacao,
       "parcela e diaVencimento vão juntos"},
      {ids_.divida,
       {"C", std::nullopt, std::nullopt},
       MotivoDivida::validacao,
       "Esta dívida tem parcela: informe parcela e dia"},
      {semParcela,
       {"C", Centavos(100), 5},
       MotivoDivida::validacao,
       "Esta dívida não tem parcela: não informe parcela"},
      {999,
       {"C", std::nullopt, std::nullopt},
       MotivoDivida::naoEncontrado,
       "Dívida não encontrada ou inativa"},
  };
  const auto antes = retrato();
  for (const auto& c : casos) {
    const auto r = editarDivida(c.id, c.edicao);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.motivo, c.motivo);
    EXPECT_EQ(r.detalhe, c.detalhe);
  }
  EXPECT_EQ(retrato(), antes);
  // A deleted debt is not found by a later edit.
  ASSERT_TRUE(apagarDivida(semParcela).ok);
  EXPECT_EQ(editarDivida(semParcela, {"Tia", std::nullopt, std::nullopt}).motivo,
            MotivoDivida::naoEncontrado);
}

// --- Undo ---

struct CasoDesfazer {
  const char* nome;
  // Performs the action and returns the value that desfazer takes to reverse it.
  std::function<Desfazer(const Ids&)> fazer;
  // Runs before the snapshot, so its changes are part of the state the undo must return to.
  std::function<void(const Ids&)> antes = {};  // part of what is there before
};

class Desfazendo : public Cenario, public ::testing::WithParamInterface<CasoDesfazer> {};

// Snapshots every row and the derived figures, performs the action and checks that something
// changed. It then undoes the action, expects both snapshots back exactly, and expects a second
// undo of the same value to be refused.
TEST_P(Desfazendo, DevolveAsMesmasLinhasEOsMesmosTotais) {
  // Records, for February to April, the bills listed, the amount to pay, the amount paid and the
  // outflows, then each active debt's balance. The undo must restore these computed figures as
  // well as the rows.
  auto resumo = [] {
    std::vector<std::int64_t> r;
    for (const char* mes : {"2026-02", "2026-03", "2026-04"}) {
      const auto contas = contasDoMes(mes, "2026-03");
      r.push_back(static_cast<std::int64_t>(contas.compromissos.size()));
      r.push_back(contas.resumo.faltaPagarCentavos.valor());
      r.push_back(contas.resumo.jaPagoCentavos.valor());
      r.push_back(store::totaisDoMes(mes).saidas.valor());
    }
    for (const auto& d : listarDividasAtivas()) r.push_back(d.saldoAtualCentavos.valor());
    return r;
  };
  if (GetParam().antes) GetParam().antes(ids_);
  const auto linhas = retrato();
  const auto totais = resumo();
  const auto acao = GetParam().fazer(ids_);
  // Without a change here, equal snapshots after the undo would prove nothing.
  EXPECT_NE(retrato(), linhas);
  desfazer(acao);
  EXPECT_EQ(retrato(), linhas);
  EXPECT_EQ(resumo(), totais);
  EXPECT_THROW(desfazer(acao), Recusa);  // only once
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, Desfazendo,
    ::testing::Values(CasoDesfazer{"ApagarPagamentoDaDivida",
                                   [](const Ids& i) -> Desfazer {
                                     // The guarded delete returns the deleted row, which the undo
                                     // writes back. It is dereferenced at once, so the payment
                                     // must exist.
                                     return DesfazerApagarLancamento{
                                         *store::apagarLancamentoGuardando(i.pagaDividaMarco)};
                                   }},
                      CasoDesfazer{"ApagarPagamentoDaParcela",
                                   [](const Ids& i) -> Desfazer {
                                     return DesfazerApagarLancamento{
                                         *store::apagarLancamentoGuardando(i.pagaParcela1)};
                                   }},
                      CasoDesfazer{"PararContaFixa",
                                   [](const Ids& i) -> Desfazer {
                                     pararDeContarContaFixa(i.luz);
                                     return DesfazerPararContaFixa{i.luz};
                                   }},
                      // Its amounts and days from April and from June come back with it.
                      CasoDesfazer{
                          "PararContaFixaEditada",
                          [](const Ids& i) -> Desfazer {
                            pararDeContarContaFixa(i.luz);
                            return DesfazerPararContaFixa{i.luz};
                          },
                          [](const Ids& i) {
                            editarContaFixa(i.luz, {"Luz", Centavos(18000), 31, 2}, "2026-04");
                            editarContaFixa(i.luz, {"Luz", Centavos(20000), 5, 2}, "2026-06");
                            ASSERT_EQ(buscarContaFixa(i.luz)->mudancas.size(), 2u);
                          }},
                      CasoDesfazer{"ApagarCompra",
                                   [](const Ids& i) -> Desfazer {
                                     desativarCompraParcelada(i.compra);
                                     return DesfazerApagarCompra{i.compra};
                                   }},
                      CasoDesfazer{"ApagarDivida",
                                   [](const Ids& i) -> Desfazer {
                                     // The delete must succeed for the undo to have something to
                                     // restore.
                                     EXPECT_TRUE(apagarDivida(i.divida).ok);
                                     return DesfazerApagarDivida{i.divida};
                                   }},
                      CasoDesfazer{"ApagarTipoLevandoOsItens",
                                   [](const Ids& i) -> Desfazer {
                                     // The category is used by Luz and the market entry, and the
                                     // undo must return every row the delete changed, as the
                                     // snapshot checks.
                                     return DesfazerApagarCategoria{
                                         store::apagarCategoriaGuardando(i.farmacia, 1)};
                                   }},
                      CasoDesfazer{"RegistroNovo",
                                   [](const Ids&) -> Desfazer {
                                     // The undo removes the new entry by the id that
                                     // inserirLancamento returns.
                                     return DesfazerNovoLancamento{store::inserirLancamento(
                                         {"saiu", 2500, "2026-03-16", std::nullopt, 1, 1})};
                                   }}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace lareo::bills
