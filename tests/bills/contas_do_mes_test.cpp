// The bills of a month, the following months and the recording of payments,
// against a real temporary database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "bills/compras_parceladas.h"
#include "bills/compromissos.h"
#include "bills/contas_fixas.h"
#include "bills/dividas.h"
#include "bills/edicoes.h"
#include "core/erros.h"
#include "host/migracoes.h"
#include "store/conexao.h"
#include "store/correcoes.h"
#include "store/lancamentos.h"

namespace lareo::bills {
namespace {

// Fixture for the tests of the month's bills. It creates bills, debts and payments through the
// same functions the app calls, then reads the temporary database back to check what was written.
// The tests expect no bills at their start, as the empty-month check shows.
class ContasDoMesTeste : public teste::AmbienteTeste {
 protected:
  // Counts every entry row. COUNT(*) returns one row even on an empty table, so at(0) always finds
  // it. The tests use it to show that a refused payment writes nothing.
  std::int64_t contarLancamentos() {
    const auto linhas = store::obterBanco()->selecionar("SELECT COUNT(*) AS n FROM lancamentos");
    return *host::comoInteiro(host::campo(linhas.at(0), "n"));
  }
  // Creates a fixed bill with no category. The January 2026 default start puts the bill in every
  // month the tests look at. Returns the bill's id.
  std::int64_t fixa(const char* nome, std::int64_t valor, int dia, const char* inicio = "2026-01") {
    return criarContaFixa({nome, Centavos(valor), dia, std::nullopt, inicio});
  }
  // Creates a debt with `falta` left as of 2026-03-01 and an instalment of `parcela` due on `dia`,
  // starting in month `inicio`. A refusal fails the test but still returns 0, so later lookups by
  // that id find nothing.
  std::int64_t divida(const char* nome, std::int64_t falta, std::int64_t parcela, int dia,
                      const char* inicio) {
    const auto r = criarDivida(
        {nome, Centavos(falta), "2026-03-01", Centavos(parcela), dia, inicio, std::nullopt});
    EXPECT_TRUE(r.ok) << r.detalhe;
    return r.id.value_or(0);
  }
  // Pays a bill as it was listed for `mesMostrado`. prepararPagamento turns the listed bill into a
  // payment entry, and registrarPagamentoDeConta writes it and returns ok or the reason for
  // refusal. The default date falls inside March.
  ResultadoPagamento pagar(const Compromisso& c, const char* mesMostrado, std::int64_t valor,
                           const char* data = "2026-03-15") {
    return registrarPagamentoDeConta(
        prepararPagamento(c, mesMostrado, Centavos(valor), data, std::nullopt));
  }
  // Returns the first bill with exactly this name, as a reference into `contas`, which must
  // outlive its use. A missing name throws, so the test fails instead of reading the wrong bill.
  static const Compromisso& achar(const ContasDoMes& contas, const std::string& nome) {
    for (const auto& c : contas.compromissos) {
      if (c.nome == nome) return c;
    }
    throw std::runtime_error("sem conta " + nome);
  }
  // Keeps only the amounts, in the map's iteration order, so a run of months can be compared with
  // one vector.
  static std::vector<std::int64_t> faltas(const FaltaPorMes& mapa) {
    std::vector<std::int64_t> v;
    for (const auto& [mes, falta] : mapa) v.push_back(falta.valor());
    return v;
  }
};

// Both the month shown and the current month must be AAAA-MM. A month 13, a month without its
// leading zero and a current month written as a word are each refused with their exact text.
TEST_F(ContasDoMesTeste, MesInvalidoLevantaATextoExato) {
  // Returns the error's text, or a marker when nothing was thrown, so a missing error shows as an
  // unequal string. Any other exception type is left to fail the test.
  auto mensagem = [](const char* mes, const char* corrente) -> std::string {
    try {
      contasDoMes(mes, corrente);
    } catch (const ErroRegra& e) {
      return e.what();
    }
    return "(nenhum erro)";
  };
  EXPECT_EQ(mensagem("2026-13", "2026-03"), "Mês inválido: 2026-13. Use formato AAAA-MM.");
  EXPECT_EQ(mensagem("2026-3", "2026-03"), "Mês inválido: 2026-3. Use formato AAAA-MM.");
  EXPECT_EQ(mensagem("2026-03", "março"), "Mês corrente inválido: março. Use formato AAAA-MM.");
  // A valid month on an empty database gives no bills and both totals at zero.
  const auto vazio = contasDoMes("2026-03", "2026-03");
  EXPECT_TRUE(vazio.compromissos.empty());
  EXPECT_EQ(vazio.resumo.faltaPagarCentavos, Centavos(0));
  EXPECT_EQ(vazio.resumo.jaPagoCentavos, Centavos(0));
}

// The worked projection seen through the bills of the months.
TEST_F(ContasDoMesTeste, ProjecaoDaDividaNosMeses) {
  // 1.000,00 is left, at 300,00 a month from March. The six months after February ask 300,00 for
  // March, April and May, the 100,00 still left for June, then nothing.
  const auto id = divida("Cartão", 100000, 30000, 10, "2026-03");
  EXPECT_EQ(faltas(faltaPagarNosProximosMeses("2026-02", 6, "2026-03")),
            (std::vector<std::int64_t>{30000, 30000, 30000, 10000, 0, 0}));

  const auto marco = contasDoMes("2026-03", "2026-03");
  ASSERT_EQ(marco.compromissos.size(), 1u);
  EXPECT_EQ(marco.compromissos[0].origem, Origem::divida);
  EXPECT_EQ(marco.compromissos[0].dividaId, id);
  EXPECT_EQ(marco.compromissos[0].vencimento, "2026-03-10");

  // Paying 350,00 against the 300,00 asked marks March paid with the full amount and leaves
  // nothing to pay. The balance falls to 650,00, so the months after March ask 300,00, 300,00,
  // then the 50,00 left.
  ASSERT_TRUE(pagar(marco.compromissos[0], "2026-03", 35000).ok);
  const auto pago = contasDoMes("2026-03", "2026-03");
  EXPECT_TRUE(pago.compromissos[0].pago);
  EXPECT_EQ(pago.compromissos[0].valorPagoCentavos, Centavos(35000));
  EXPECT_EQ(pago.resumo.jaPagoCentavos, Centavos(35000));
  EXPECT_EQ(pago.resumo.faltaPagarCentavos, Centavos(0));
  EXPECT_EQ(faltas(faltaPagarNosProximosMeses("2026-03", 5, "2026-03")),
            (std::vector<std::int64_t>{30000, 30000, 5000, 0, 0}));
  // The payment's note is the debt's name, with the debt's category by default.
  const auto nota = store::obterBanco()->selecionar(
      "SELECT nota, conta_id, mes_referencia FROM lancamentos WHERE divida_id = $1", {id});
  ASSERT_EQ(nota.size(), 1u);
  EXPECT_EQ(host::comoTexto(host::campo(nota[0], "nota")), "Cartão");
  EXPECT_EQ(host::comoInteiro(host::campo(nota[0], "conta_id")), 1);
  // The debt's payment keeps the month it pays in mes_referencia. The instalment payment in a
  // later test leaves that column null.
  EXPECT_EQ(host::comoTexto(host::campo(nota[0], "mes_referencia")), "2026-03");
}

// A bill starting in March is absent from February and from the year before. Its due day 31 is cut
// to each month's last day: 30 in April, 28 in February 2027 and 29 in February 2028, a leap year.
TEST_F(ContasDoMesTeste, ContaFixaComecaNoMesDeInicio) {
  fixa("Escola", 50000, 31, "2026-03");
  EXPECT_TRUE(contasDoMes("2026-02", "2026-03").compromissos.empty());
  EXPECT_TRUE(contasDoMes("2025-12", "2026-03").compromissos.empty());
  const struct {
    const char* mes;
    const char* vencimento;
  } casos[] = {{"2026-03", "2026-03-31"},
               {"2026-04", "2026-04-30"},
               {"2027-02", "2027-02-28"},
               {"2028-02", "2028-02-29"}};
  for (const auto& c : casos) {
    const auto contas = contasDoMes(c.mes, "2026-03");
    ASSERT_EQ(contas.compromissos.size(), 1u) << c.mes;
    EXPECT_EQ(contas.compromissos[0].vencimento, c.vencimento);
  }
}

// A payment above the expected amount (160,00 for 150,00) or below it (50,00 for 80,00) still
// marks the bill paid. The paid total sums what was actually paid, 210,00, and nothing is left to
// pay.
TEST_F(ContasDoMesTeste, PagoAcimaOuAbaixoESegundoPagamentoEJaPago) {
  const auto luz = fixa("Luz", 15000, 10);
  fixa("Água", 8000, 12);
  auto marco = contasDoMes("2026-03", "2026-03");
  ASSERT_TRUE(pagar(achar(marco, "Luz"), "2026-03", 16000).ok);
  ASSERT_TRUE(pagar(achar(marco, "Água"), "2026-03", 5000).ok);
  marco = contasDoMes("2026-03", "2026-03");
  EXPECT_EQ(marco.resumo.jaPagoCentavos, Centavos(21000));
  EXPECT_EQ(marco.resumo.faltaPagarCentavos, Centavos(0));

  // A second payment of the same bill for the same month is refused as jaPago. Its detail carries
  // the database's UNIQUE error text, and the entry count stays at the two first payments.
  const auto segundo = pagar(achar(marco, "Luz"), "2026-03", 15000);
  EXPECT_FALSE(segundo.ok);
  EXPECT_EQ(segundo.motivo, MotivoPagamento::jaPago);
  EXPECT_NE(segundo.detalhe.find("UNIQUE"), std::string::npos);
  EXPECT_EQ(contarLancamentos(), 2);

  // Another month of the same bill is another payment.
  const auto abril = contasDoMes("2026-04", "2026-03");
  EXPECT_TRUE(pagar(achar(abril, "Luz"), "2026-04", 15000).ok);
  EXPECT_EQ(contarLancamentos(), 3);
  // Both Luz payments, for March and for April, are 'saiu' entries linked to the bill.
  const auto linhas = store::obterBanco()->selecionar(
      "SELECT COUNT(*) AS n FROM lancamentos WHERE recorrente_id = $1 AND tipo = 'saiu'", {luz});
  EXPECT_EQ(host::comoInteiro(host::campo(linhas[0], "n")), 2);
}

// February, seen from March, asks 150,00 for Luz, 300,00 for the debt and 200,00 for TV instalment
// 1. March asks the same three amounts, 650,00, with none of February's unpaid bills added on top.
TEST_F(ContasDoMesTeste, ContasNaoPagasDeMesesAnterioresNaoPassamAdiante) {
  fixa("Luz", 15000, 10);
  divida("Banco", 100000, 30000, 5, "2026-02");
  criarCompraParcelada({"TV", Centavos(20000), 3, "2026-02-20", std::nullopt});

  const auto fevereiro = contasDoMes("2026-02", "2026-03");
  // Seen from March, February projects from the current balance alone.
  EXPECT_EQ(fevereiro.resumo.faltaPagarCentavos, Centavos(15000 + 30000 + 20000));
  const auto marco = contasDoMes("2026-03", "2026-03");
  EXPECT_EQ(marco.compromissos.size(), 3u);
  EXPECT_EQ(marco.resumo.faltaPagarCentavos, Centavos(15000 + 30000 + 20000));

  // A payment made in March for February's bill leaves March unchanged.
  ASSERT_TRUE(pagar(achar(fevereiro, "Luz"), "2026-02", 15000, "2026-03-02").ok);
  // The link to February comes from the month shown when paying, not from the payment's March
  // date.
  EXPECT_TRUE(achar(contasDoMes("2026-02", "2026-03"), "Luz").pago);
  EXPECT_EQ(contasDoMes("2026-03", "2026-03").resumo.faltaPagarCentavos, Centavos(65000));
}

// The purchase is 24 instalments of 99,00 from 2026-03-10, in category 3. March shows instalment 1
// of 24 with that category.
TEST_F(ContasDoMesTeste, ParcelaPagaVoltaAFicarPendenteQuandoOLancamentoSai) {
  criarCompraParcelada({"Celular", Centavos(9900), 24, "2026-03-10", 3});
  const auto marco = contasDoMes("2026-03", "2026-03");
  ASSERT_EQ(marco.compromissos.size(), 1u);
  const auto& parcela = marco.compromissos[0];
  EXPECT_EQ(parcela.numeroParcela, 1);
  EXPECT_EQ(parcela.totalParcelas, 24);
  EXPECT_EQ(parcela.categoriaId, 3);
  // Paid on a date of another month: still this instalment's payment.
  ASSERT_TRUE(pagar(parcela, "2026-03", 9900, "2026-04-02").ok);
  EXPECT_TRUE(contasDoMes("2026-03", "2026-03").compromissos[0].pago);
  // The note names the purchase and the instalment, and mes_referencia stays null. The instalment
  // link alone ties this payment to its month.
  const auto nota = store::obterBanco()->selecionar("SELECT nota, mes_referencia FROM lancamentos");
  EXPECT_EQ(host::comoTexto(host::campo(nota[0], "nota")), "Celular (parcela 1 de 24)");
  EXPECT_TRUE(host::ehNulo(host::campo(nota[0], "mes_referencia")));
  // A second payment of the same instalment is refused, even on another date.
  EXPECT_EQ(pagar(parcela, "2026-03", 9900).motivo, MotivoPagamento::jaPago);

  // Deleting every entry makes instalment 1 unpaid again. The paid state is read from the payment
  // rows, not kept on the instalment.
  store::obterBanco()->executar("DELETE FROM lancamentos");
  EXPECT_FALSE(contasDoMes("2026-03", "2026-03").compromissos[0].pago);
}

// Each of the three bills gets a 10,00 payment in February. Stopping the fixed bill, deactivating
// the purchase and deleting the debt then drop all three from February, March and June alike. The
// paid total falls to zero because it sums only listed bills, yet the three payment entries stay
// in the table.
TEST_F(ContasDoMesTeste, ParaDesativaEApagaTiramOsMesesPassadosMasNaoOsPagamentos) {
  const auto luz = fixa("Luz", 15000, 10);
  const auto tv = criarCompraParcelada({"TV", Centavos(20000), 3, "2026-02-20", std::nullopt});
  const auto banco = divida("Banco", 100000, 30000, 5, "2026-02");
  auto fevereiro = contasDoMes("2026-02", "2026-02");
  for (const auto& c : fevereiro.compromissos)
    ASSERT_TRUE(pagar(c, "2026-02", 1000, "2026-02-25").ok);
  EXPECT_EQ(contasDoMes("2026-02", "2026-03").resumo.jaPagoCentavos, Centavos(3000));

  pararDeContarContaFixa(luz);
  desativarCompraParcelada(tv);
  EXPECT_TRUE(apagarDivida(banco).ok);
  for (const char* mes : {"2026-02", "2026-03", "2026-06"}) {
    const auto contas = contasDoMes(mes, "2026-03");
    EXPECT_TRUE(contas.compromissos.empty()) << mes;
    EXPECT_EQ(contas.resumo.jaPagoCentavos, Centavos(0));
  }
  EXPECT_EQ(contarLancamentos(), 3);
}

// Internet costs 100,00 from October. The sofa is 3 instalments of 50,00 from 2026-11-30, covering
// November to January. The debt is 250,00 at 100,00 from January, so 100, 100, then 50. That gives
// November and December 150,00 each, January 100 + 50 + 100 = 250,00, February 200,00, March
// 150,00 and April 100,00.
TEST_F(ContasDoMesTeste, SeisMesesSeguintesAtravessamOAno) {
  fixa("Internet", 10000, 15, "2026-10");
  criarCompraParcelada({"Sofá", Centavos(5000), 3, "2026-11-30", std::nullopt});
  divida("Loja", 25000, 10000, 20, "2027-01");
  const auto mapa = faltaPagarNosProximosMeses("2026-10", 6, "2026-10");
  // The list starts at the month after the one given and carries the map's amount for each month.
  const auto lista = listaDosProximosMeses("2026-10", 6, mapa);
  ASSERT_EQ(lista.size(), 6u);
  const struct {
    const char* mes;
    std::int64_t falta;
  } esperados[] = {{"2026-11", 15000}, {"2026-12", 15000}, {"2027-01", 25000},
                   {"2027-02", 20000}, {"2027-03", 15000}, {"2027-04", 10000}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(lista[i].mes, esperados[i].mes);
    EXPECT_EQ(lista[i].faltaPagarCentavos.valor(), esperados[i].falta) << esperados[i].mes;
  }
  // A month whose bills are all paid shows as empty.
  for (const auto& c : contasDoMes("2026-12", "2026-10").compromissos) {
    ASSERT_TRUE(pagar(c, "2026-12", c.valorEsperadoCentavos.valor()).ok);
  }
  // The map is rebuilt after the payments, because the list only reads the amounts it is handed.
  const auto depois =
      listaDosProximosMeses("2026-10", 6, faltaPagarNosProximosMeses("2026-10", 6, "2026-10"));
  EXPECT_TRUE(depois[1].vazio);
  EXPECT_FALSE(depois[0].vazio);
}

// Each refused debt payment reports a reason and an exact detail. A zero value and one past
// kMaiorInteiroSeguro share one text. A DD/MM/AAAA date and a month without its leading zero each
// have their own text, and all of these report valorInvalido. An unknown id and a deleted debt are
// naoExiste. A debt with no instalment, and a month before the instalment's start, are
// semParcelaNoMes.
TEST_F(ContasDoMesTeste, PagamentoDeDividaRecusadoNaoGravaNada) {
  const auto comParcela = divida("Banco", 100000, 30000, 5, "2026-03");
  // A debt with no instalment: amount, day and start month are all left empty. The id is
  // dereferenced directly, so creation must succeed.
  const auto semParcela = *criarDivida({"Tia", Centavos(5000), "2026-03-01", std::nullopt,
                                        std::nullopt, std::nullopt, std::nullopt})
                               .id;
  const auto apagada = divida("Velha", 1000, 1000, 5, "2026-03");
  ASSERT_TRUE(apagarDivida(apagada).ok);
  struct Caso {
    std::int64_t id;
    const char* mes;
    std::int64_t valor;
    const char* data;
    MotivoPagamento motivo;
    const char* detalhe;
  };
  const Caso casos[] = {
      {comParcela, "2026-03", 0, "2026-03-05", MotivoPagamento::valorInvalido,
       "Valor deve ser inteiro > 0"},
      {comParcela, "2026-03", kMaiorInteiroSeguro + 1, "2026-03-05", MotivoPagamento::valorInvalido,
       "Valor deve ser inteiro > 0"},
      {comParcela, "2026-03", 100, "05/03/2026", MotivoPagamento::valorInvalido,
       "dataISO inválida (use AAAA-MM-DD)"},
      {comParcela, "2026-3", 100, "2026-03-05", MotivoPagamento::valorInvalido,
       "mesReferencia inválido (use AAAA-MM)"},
      {999, "2026-03", 100, "2026-03-05", MotivoPagamento::naoExiste,
       "Dívida não encontrada ou inativa"},
      {apagada, "2026-03", 100, "2026-03-05", MotivoPagamento::naoExiste,
       "Dívida não encontrada ou inativa"},
      {semParcela, "2026-03", 100, "2026-03-05", MotivoPagamento::semParcelaNoMes,
       "Dívida não tem parcela configurada"},
      {comParcela, "2026-02", 100, "2026-03-05", MotivoPagamento::semParcelaNoMes,
       "Mês anterior ao início da parcela"},
  };
  for (const auto& c : casos) {
    const auto r = registrarPagamentoDeDivida(c.id, c.mes, Centavos(c.valor), c.data, std::nullopt);
    EXPECT_FALSE(r.ok) << c.detalhe;
    EXPECT_EQ(r.motivo, c.motivo) << c.detalhe;
    EXPECT_EQ(r.detalhe, c.detalhe);
  }
  EXPECT_EQ(contarLancamentos(), 0);

  ASSERT_TRUE(registrarPagamentoDeDivida(comParcela, "2026-03", Centavos(100), "2026-03-05", 4).ok);
  // A second payment of the same debt for the same month is refused as jaPago even on another
  // date, so only the first entry stays.
  const auto segundo =
      registrarPagamentoDeDivida(comParcela, "2026-03", Centavos(100), "2026-03-06", 4);
  EXPECT_EQ(segundo.motivo, MotivoPagamento::jaPago);
  EXPECT_EQ(contarLancamentos(), 1);
}

// With the same due date, the debt named Cartão comes before the fixed bill of that name, and the
// two fixed bills follow by name.
TEST_F(ContasDoMesTeste, MesmaDataOrdenaPorNomeEDividaAntesDaFixa) {
  fixa("Mercado", 1000, 10, "2026-03");
  fixa("Cartão", 2000, 10, "2026-03");
  divida("Cartão", 5000, 5000, 10, "2026-03");
  const auto contas = contasDoMes("2026-03", "2026-03");
  ASSERT_EQ(contas.compromissos.size(), 3u);
  EXPECT_EQ(contas.compromissos[0].origem, Origem::divida);
  EXPECT_EQ(contas.compromissos[1].origem, Origem::fixa);
  EXPECT_EQ(contas.compromissos[1].nome, "Cartão");
  EXPECT_EQ(contas.compromissos[2].nome, "Mercado");
}

// A database left at version 6 by an older version of the app, with fixed
// bills and a payment: brought to the current schema on the first load, every
// month asks for and shows what it did.
TEST_F(ContasDoMesTeste, BancoDaVersao6GuardaOsValoresDeCadaMes) {
  {
    // The temporary database is opened directly and given only the migrations up to version 6, so
    // it keeps that schema with the data inserted below. The scope ends with fechar, so the app's
    // store opens the file afresh and brings it up to date on its first load.
    host::ServicoBanco antigo(dados());
    std::vector<host::Migracao> ate6;
    for (const auto& m : host::migracoesDoApp())
      if (m.versao <= 6) ate6.push_back(m);
    antigo.registrarMigracoes(host::kEnderecoApp, ate6);
    antigo.carregar(host::kEnderecoApp);
    // Luz is 150,00 on day 31 from January, Água 80,00 on day 5 from March, and Internet is
    // inactive. The entry pays 155,00 for February to the first bill inserted, Luz.
    antigo.executar(host::kEnderecoApp,
                    "INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, categoria_id, "
                    "mes_inicio, ativo) VALUES ('Luz', 15000, 31, 2, '2026-01', 1), "
                    "('Água', 8000, 5, NULL, '2026-03', 1), ('Internet', 10000, 15, NULL, "
                    "'2026-01', 0);"
                    "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id, conta_id, "
                    "recorrente_id, mes_referencia) VALUES ('saiu', 15500, '2026-02-27', 2, 1, 1, "
                    "'2026-02')");
    antigo.fechar();
  }

  struct Linha {
    const char* nome;
    const char* vencimento;
    std::int64_t esperado;
    bool pago;
  };
  struct Mes {
    const char* mes;
    std::vector<Linha> linhas;
    std::int64_t falta, pago;
  };
  // Internet never appears, being inactive, and Água starts in March. February's Luz is due on the
  // 28th and paid with 155,00, leaving nothing. March and April each ask 80,00 + 150,00 = 230,00,
  // with Água first by its earlier due date.
  const Mes meses[] = {
      {"2026-01", {{"Luz", "2026-01-31", 15000, false}}, 15000, 0},
      {"2026-02", {{"Luz", "2026-02-28", 15000, true}}, 0, 15500},
      {"2026-03",
       {{"Água", "2026-03-05", 8000, false}, {"Luz", "2026-03-31", 15000, false}},
       23000,
       0},
      {"2026-04",
       {{"Água", "2026-04-05", 8000, false}, {"Luz", "2026-04-30", 15000, false}},
       23000,
       0},
  };
  for (const auto& m : meses) {
    SCOPED_TRACE(m.mes);
    const auto contas = contasDoMes(m.mes, "2026-03");
    ASSERT_EQ(contas.compromissos.size(), m.linhas.size());
    for (std::size_t i = 0; i < m.linhas.size(); ++i) {
      EXPECT_EQ(contas.compromissos[i].nome, m.linhas[i].nome);
      EXPECT_EQ(contas.compromissos[i].vencimento, m.linhas[i].vencimento);
      EXPECT_EQ(contas.compromissos[i].valorEsperadoCentavos.valor(), m.linhas[i].esperado);
      EXPECT_EQ(contas.compromissos[i].pago, m.linhas[i].pago);
    }
    EXPECT_EQ(contas.resumo.faltaPagarCentavos.valor(), m.falta);
    EXPECT_EQ(contas.resumo.jaPagoCentavos.valor(), m.pago);
  }
  // After the loads, the newest recorded migration is the last one the app defines.
  auto banco = store::obterBanco();
  EXPECT_EQ(*host::comoInteiro(host::campo(
                banco->selecionar("SELECT MAX(version) AS v FROM _schema_migrations").at(0), "v")),
            host::migracoesDoApp().back().versao);

  // The bills it had can now change from a month on.
  const auto luz = achar(contasDoMes("2026-03", "2026-03"), "Luz").recorrenteId.value();
  // A change from April sets 170,00 on the 10th. March keeps the 31st, while April moves to the
  // 10th and asks 170,00 + 80,00 = 250,00.
  editarContaFixa(luz, {"Luz", Centavos(17000), 10, 2}, "2026-04");
  EXPECT_EQ(achar(contasDoMes("2026-03", "2026-03"), "Luz").vencimento, "2026-03-31");
  EXPECT_EQ(achar(contasDoMes("2026-04", "2026-03"), "Luz").vencimento, "2026-04-10");
  EXPECT_EQ(contasDoMes("2026-04", "2026-03").resumo.faltaPagarCentavos.valor(), 25000);
}

// A payment's code is stored with the entry and looked up later by that code. The bill payment
// carries a 44-character code and the debt payment a different one.
TEST_F(ContasDoMesTeste, OCodigoDaContaFicaComOPagamentoEEReconhecidoDepois) {
  fixa("Luz", 15000, 10);
  divida("Cartão", 100000, 20000, 5, "2026-03");
  const auto contas = contasDoMes("2026-03", "2026-03");
  const std::string boleto(44, '1');
  auto entrada = prepararPagamento(achar(contas, "Luz"), "2026-03", Centavos(16320), "2026-03-09",
                                   std::nullopt);
  entrada.codigo = boleto;
  ASSERT_TRUE(registrarPagamentoDeConta(entrada).ok);
  auto daDivida = prepararPagamento(achar(contas, "Cartão"), "2026-03", Centavos(20000),
                                    "2026-03-04", std::nullopt);
  daDivida.codigo = "000201pix";
  ASSERT_TRUE(registrarPagamentoDeConta(daDivida).ok);
  // The same code paid again, through a plain entry, is found with the first date.
  store::inserirLancamento({"saiu", 16320, "2026-03-20", std::nullopt, std::nullopt, std::nullopt,
                            boleto});
  EXPECT_EQ(store::dataDoCodigoRegistrado(boleto), "2026-03-09");
  EXPECT_EQ(store::dataDoCodigoRegistrado("000201pix"), "2026-03-04");
  EXPECT_EQ(store::dataDoCodigoRegistrado(std::string(44, '2')), std::nullopt);
  // A payment deleted and taken back keeps its code.
  const auto id = *host::comoInteiro(host::campo(
      store::obterBanco()->selecionar("SELECT id FROM lancamentos WHERE data = '2026-03-09'").at(0),
      "id"));
  // The guarded delete returns the deleted row together with its code. With that row gone, the
  // lookup falls back to the plain entry's 2026-03-20, and restoring the row brings back
  // 2026-03-09.
  const auto apagado = store::apagarLancamentoGuardando(id);
  ASSERT_TRUE(apagado);
  EXPECT_EQ(apagado->codigo_pagamento, boleto);
  EXPECT_EQ(store::dataDoCodigoRegistrado(boleto), "2026-03-20");
  store::restaurarLancamento(*apagado);
  EXPECT_EQ(store::dataDoCodigoRegistrado(boleto), "2026-03-09");
}

// Builds bills in memory, without the database, to check which fixed bill a payment of a given
// amount and date matches. The cases bound the match at 7 days from the due date and 30 % from the
// expected amount. 195,00 is exactly 130 % of Luz's 150,00 and matches, while 1.040,00 is under
// the 1.050,00 that is 70 % of Aluguel and does not.
TEST(ContaFixaQueCombina, DiasEValorPertoDoEsperado) {
  auto conta = [](const char* nome, Origem origem, const char* vencimento, std::int64_t valor,
                  bool pago = false) {
    Compromisso c;
    c.origem = origem;
    c.nome = nome;
    c.vencimento = vencimento;
    c.valorEsperadoCentavos = Centavos(valor);
    c.pago = pago;
    return c;
  };
  const std::vector<Compromisso> contas = {
      conta("Água", Origem::fixa, "2026-03-10", 11000),
      conta("Luz", Origem::fixa, "2026-03-12", 15000),
      conta("Internet", Origem::fixa, "2026-03-20", 10000, true),
      conta("Geladeira", Origem::parcela, "2026-03-20", 10000),
      conta("Aluguel", Origem::fixa, "2026-03-31", 150000),
  };
  struct Caso {
    std::int64_t valor;
    const char* vencimento;
    const char* esperado;  // nullptr: none fits
  };
  // At 135,00 on the 10th, Água is due that day and 23 % above, while Luz is 2 days away and 10 %
  // below. At 138,00 on the 11th, both are one day away, Água 25 % above and Luz 8 % below.
  // Aluguel, due 03-31, is 2 days from 04-02. A date that does not exist matches nothing.
  const Caso casos[] = {
      {15000, "2026-03-12", "Luz"},
      {19500, "2026-03-05", "Luz"},     // 7 days, 30 % above
      {19600, "2026-03-12", nullptr},   // more than 30 % above
      {104000, "2026-03-31", nullptr},  // more than 30 % below
      {15000, "2026-03-20", nullptr},   // 8 days away
      {13500, "2026-03-10", "Água"},    // the nearer due date wins over a closer amount
      {13800, "2026-03-11", "Luz"},     // as near: the closer amount wins
      {10000, "2026-03-20", nullptr},   // paid bills and instalments are not offered
      {150000, "2026-04-02", "Aluguel"},  // across the month's end
      {15000, "2026-02-30", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.valor) + " " + c.vencimento);
    // The message after EXPECT_FALSE is evaluated only when the check fails, that is when a bill
    // came back, so r->nome is read only then.
    const auto r = contaFixaQueCombina(contas, Centavos(c.valor), c.vencimento);
    if (c.esperado)
      EXPECT_EQ(r ? r->nome : "(nenhuma)", c.esperado);
    else
      EXPECT_FALSE(r) << r->nome;
  }
}

}  // namespace
}  // namespace lareo::bills
