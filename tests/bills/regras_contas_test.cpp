// Pure rules of bills, purchases and debts: due dates, instalments, the debt
// projection, payoff order, the month's list and the payment note.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/erros.h"
#include "bills/compras_parceladas.h"
#include "bills/compromissos.h"
#include "bills/contas_fixas.h"
#include "bills/dividas.h"
#include "bills/ordem_nomes.h"
#include "core/erros.h"

namespace lareo::bills {
namespace {

using teste::mensagemDe;

// Each case clamps the day to the month's last day. The leap-year rows cover three rules: 2028 is
// a leap year, 2100 is not because it is divisible by 100 but not by 400, and 2000 is because it
// is divisible by 400.
TEST(VencimentoNoMes, PrendeODiaAoUltimoDiaDoMes) {
  struct Caso {
    const char* mes;
    int dia;
    const char* esperado;
  };
  const Caso casos[] = {
      {"2026-04", 31, "2026-04-30"}, {"2026-02", 31, "2026-02-28"}, {"2028-02", 31, "2028-02-29"},
      {"2026-03", 31, "2026-03-31"}, {"2027-02", 29, "2027-02-28"}, {"2028-02", 30, "2028-02-29"},
      {"2026-01", 5, "2026-01-05"},  {"2100-02", 29, "2100-02-28"}, {"2000-02", 29, "2000-02-29"},
      {"2026-12", 1, "2026-12-01"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(vencimentoNoMes(c.mes, c.dia), c.esperado) << c.mes << " " << c.dia;
}

// Messages are compared verbatim. A month outside 01..12 gets the range wording. A string of the
// wrong shape, such as "2026-1" or a full date, gets the format wording instead. The day is
// checked against 1..31 whatever the month.
TEST(VencimentoNoMes, RecusaMesOuDiaInvalidoComATextoExato) {
  EXPECT_EQ(mensagemDe([] { vencimentoNoMes("2026-13", 5); }),
            "Mês inválido: 2026-13. Mês deve ser entre 01 e 12.");
  EXPECT_EQ(mensagemDe([] { vencimentoNoMes("2026-00", 5); }),
            "Mês inválido: 2026-00. Mês deve ser entre 01 e 12.");
  EXPECT_EQ(mensagemDe([] { vencimentoNoMes("2026-1", 5); }),
            "Mês inválido: 2026-1. Use formato AAAA-MM.");
  EXPECT_EQ(mensagemDe([] { vencimentoNoMes("2026-01-01", 5); }),
            "Mês inválido: 2026-01-01. Use formato AAAA-MM.");
  EXPECT_EQ(mensagemDe([] { vencimentoNoMes("2026-01", 0); }),
            "Dia inválido: 0. Dia deve ser entre 1 e 31.");
  EXPECT_EQ(mensagemDe([] { vencimentoNoMes("2026-01", 32); }),
            "Dia inválido: 32. Dia deve ser entre 1 e 31.");
}

// Collects the due dates in order, so a whole schedule can be compared in one assertion.
std::vector<std::string> vencimentos(const std::vector<ParcelaGerada>& parcelas) {
  std::vector<std::string> v;
  for (const auto& p : parcelas) v.push_back(p.vencimento);
  return v;
}

// Every instalment reuses the first due date's day, clamped per month. From 2026-01-31 the
// schedule goes Feb 28, then back to Mar 31, so the clamped value is never carried forward. The
// 2027-12-15 row checks the rollover into January.
TEST(GerarParcelas, NumeraEPrendeCadaMesAoDiaDoPrimeiroVencimento) {
  struct Caso {
    const char* primeiro;
    int quantidade;
    std::vector<std::string> esperado;
  };
  const Caso casos[] = {
      {"2026-05-10", 1, {"2026-05-10"}},
      {"2026-01-31", 4, {"2026-01-31", "2026-02-28", "2026-03-31", "2026-04-30"}},
      {"2027-12-15", 3, {"2027-12-15", "2028-01-15", "2028-02-15"}},
      {"2028-01-30", 2, {"2028-01-30", "2028-02-29"}},
  };
  for (const auto& c : casos) {
    const auto parcelas = gerarParcelas({c.primeiro, c.quantidade, Centavos(4990)});
    EXPECT_EQ(vencimentos(parcelas), c.esperado) << c.primeiro;
    for (std::size_t i = 0; i < parcelas.size(); ++i) {
      EXPECT_EQ(parcelas[i].numero, static_cast<int>(i + 1));
      EXPECT_EQ(parcelas[i].valorCentavos, Centavos(4990));
    }
  }
  // The 120th instalment falls 119 months after 2026-03, which is 2036-02. 2036 is a leap year, so
  // the 31 clamps to 29.
  const auto muitas = gerarParcelas({"2026-03-31", 120, Centavos(100)});
  ASSERT_EQ(muitas.size(), 120u);
  EXPECT_EQ(muitas.back().numero, 120);
  EXPECT_EQ(muitas.back().vencimento, "2036-02-29");
}

// The first call has a bad date, a zero value and a zero quantity, yet reports only the date. The
// second reports the value before the quantity. So the checks run date, then value, then quantity.
TEST(GerarParcelas, RecusaEntradasInvalidasNaOrdemDasVerificacoes) {
  EXPECT_EQ(mensagemDe([] {
              gerarParcelas({"2026-02-30", 0, Centavos(0)});
            }),
            "Data inválida: 2026-02-30");
  EXPECT_EQ(mensagemDe([] {
              gerarParcelas({"2026-02-10", 0, Centavos(0)});
            }),
            "O valor deve ser maior que zero");
  EXPECT_EQ(mensagemDe([] {
              gerarParcelas({"2026-02-10", 0, Centavos(100)});
            }),
            "Quantidade inválida: 0. Deve ser entre 1 e 120.");
  EXPECT_EQ(mensagemDe([] {
              gerarParcelas({"2026-02-10", 121, Centavos(100)});
            }),
            "Quantidade inválida: 121. Deve ser entre 1 e 120.");
}

// An empty instalment list yields no SQL and no values. Otherwise $1 is the shared parcelamento id
// and each row adds three placeholders. Row k uses $(3k-1)..$(3k+1), so 120 rows need 1 + 360 =
// 361 values, and the last row reads $359, $360, $361.
TEST(MontarInsercaoDeParcelas, UmaInstrucaoComOIdCompartilhado) {
  EXPECT_TRUE(montarInsercaoDeParcelas(7, {}).sql.empty());
  EXPECT_TRUE(montarInsercaoDeParcelas(7, {}).valores.empty());

  const auto dois = montarInsercaoDeParcelas(7, gerarParcelas({"2026-01-31", 2, Centavos(500)}));
  EXPECT_EQ(dois.sql,
            "INSERT INTO parcelas (id, parcelamento_id, numero, vencimento, valor_centavos) VALUES "
            "(novo_id('parcelas'), $1, $2, $3, $4), (novo_id('parcelas'), $1, $5, $6, $7)");
  const std::vector<host::Valor> esperados{
      std::int64_t{7}, std::int64_t{1},           std::string("2026-01-31"), std::int64_t{500},
      std::int64_t{2}, std::string("2026-02-28"), std::int64_t{500}};
  EXPECT_EQ(dois.valores, esperados);

  const auto cento = montarInsercaoDeParcelas(9, gerarParcelas({"2026-01-05", 120, Centavos(1)}));
  EXPECT_EQ(cento.valores.size(), 361u);
  EXPECT_NE(cento.sql.find("(novo_id('parcelas'), $1, $359, $360, $361)"), std::string::npos);
}

// Builds a debt with 1.000,00 left, a fixed name and base date, and the given id, monthly amount,
// due day and first month.
Divida dividaComParcela(std::int64_t id, std::int64_t parcela, int dia, const char* inicio) {
  Divida d;
  d.id = id;
  d.nome = "Cartão";
  d.quantoFaltaCentavos = Centavos(100000);
  d.dataBase = "2026-03-01";
  d.parcelaCentavos = Centavos(parcela);
  d.diaVencimento = dia;
  d.mesInicio = inicio;
  return d;
}

// 1.000,00 left, 300,00 a month due on the 10th from 2026-03, window of six
// months from 2026-03: nothing paid, then 300,00 or 350,00 paid for March.
TEST(ProjetarDivida, ProjecaoTrabalhada) {
  // saldo is the balance passed to the projection. pagos maps a month to what was paid. esperado
  // is each month's expected amount, and pago is each month's paid amount, if any.
  struct Caso {
    const char* nome;
    std::int64_t saldo;
    PagamentosPorMes pagos;
    std::vector<std::int64_t> esperado;
    std::vector<std::optional<std::int64_t>> pago;
  };
  // An empty optional marks a month with no recorded payment.
  const std::optional<std::int64_t> n;
  // With nothing paid, 100000 runs out as 30000 ×3, then the 10000 remainder, then zeros. With
  // 350,00 paid in March, the balance of 65000 covers March's expected value, which shows the
  // 35000 paid. The remaining months then go 30000, 30000 and 5000 (65000 − 35000 − 30000 −
  // 30000).
  const Caso casos[] = {
      {"nada pago", 100000, {}, {30000, 30000, 30000, 10000, 0, 0}, {n, n, n, n, n, n}},
      {"300 pagos",
       70000,
       {{"2026-03", Centavos(30000)}},
       {30000, 30000, 30000, 10000, 0, 0},
       {30000, n, n, n, n, n}},
      {"350 pagos",
       65000,
       {{"2026-03", Centavos(35000)}},
       {35000, 30000, 30000, 5000, 0, 0},
       {35000, n, n, n, n, n}},
  };
  // Instalment of 300,00 due on day 10, starting 2026-03, matching the window's first month.
  const auto divida = dividaComParcela(1, 30000, 10, "2026-03");
  const std::vector<std::string> meses{"2026-03", "2026-04", "2026-05",
                                       "2026-06", "2026-07", "2026-08"};
  for (const auto& c : casos) {
    const auto projecao = projetarDivida(divida, Centavos(c.saldo), "2026-03", 6, c.pagos);
    ASSERT_EQ(projecao.size(), 6u) << c.nome;
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(projecao[i].mes, meses[i]) << c.nome;
      EXPECT_EQ(projecao[i].valorEsperadoCentavos.valor(), c.esperado[i]) << c.nome << " " << i;
      EXPECT_EQ(projecao[i].valorPagoCentavos.has_value(), c.pago[i].has_value())
          << c.nome << " " << i;
      if (c.pago[i]) {
        EXPECT_EQ(projecao[i].valorPagoCentavos->valor(), *c.pago[i]);
      }
    }
    // As instalments: only months with something due or paid, due on the 10th.
    const auto parcelas = parcelasDaDivida(divida, Centavos(c.saldo), "2026-03", 6, c.pagos);
    // July and August project zero, so only March through June become instalments. June's amount
    // is the 10000 or 5000 remainder traced above.
    ASSERT_EQ(parcelas.size(), 4u) << c.nome;
    EXPECT_EQ(parcelas[0].vencimentoISO, "2026-03-10");
    EXPECT_EQ(parcelas[3].vencimentoISO, "2026-06-10");
    EXPECT_EQ(parcelas[0].pago, c.pago[0].has_value());
    EXPECT_EQ(parcelas[3].valorCentavos.valor(), c.esperado[3]);
  }
}

// The debt starts in 2026-02 with day 31, and the window runs 2025-12..2026-03. The first two
// months expect zero, and January's 999 payment is not reported. February expects 30000 and March
// the remaining 20000. Their due dates clamp to Feb 28 and Mar 31.
TEST(ProjetarDivida, MesesAntesDoInicioEDividaSemParcela) {
  const auto divida = dividaComParcela(1, 30000, 31, "2026-02");
  // The window starts before the first month: nothing due there, even with a payment.
  const auto projecao =
      projetarDivida(divida, Centavos(50000), "2025-12", 4, {{"2026-01", Centavos(999)}});
  ASSERT_EQ(projecao.size(), 4u);
  EXPECT_EQ(projecao[0].valorEsperadoCentavos, Centavos(0));
  EXPECT_EQ(projecao[1].valorEsperadoCentavos, Centavos(0));
  EXPECT_FALSE(projecao[1].valorPagoCentavos);
  EXPECT_EQ(projecao[2].valorEsperadoCentavos, Centavos(30000));
  EXPECT_EQ(projecao[3].valorEsperadoCentavos, Centavos(20000));
  const auto parcelas = parcelasDaDivida(divida, Centavos(50000), "2025-12", 4, {});
  ASSERT_EQ(parcelas.size(), 2u);
  EXPECT_EQ(parcelas[0].vencimentoISO, "2026-02-28");
  EXPECT_EQ(parcelas[1].vencimentoISO, "2026-03-31");

  // A debt with only its id set projects nothing and yields no instalments.
  Divida semParcela;
  semParcela.id = 2;
  EXPECT_TRUE(projetarDivida(semParcela, Centavos(500), "2026-01", 3, {}).empty());
  EXPECT_TRUE(parcelasDaDivida(semParcela, Centavos(500), "2026-01", 3, {}).empty());
  // Once marked inactive, the same debt yields no instalments even for months from its start
  // onward.
  auto inativa = divida;
  inativa.ativo = false;
  EXPECT_TRUE(parcelasDaDivida(inativa, Centavos(500), "2026-02", 3, {}).empty());
}

// Payments are subtracted from the starting amount and the result floors at zero: 1000 − 1800
// gives 0, not −800.
TEST(CalcularSaldo, NuncaNegativo) {
  EXPECT_EQ(calcularSaldo(Centavos(1000), {}), Centavos(1000));
  EXPECT_EQ(calcularSaldo(Centavos(1000), {Centavos(300), Centavos(200)}), Centavos(500));
  EXPECT_EQ(calcularSaldo(Centavos(1000), {Centavos(600), Centavos(400)}), Centavos(0));
  EXPECT_EQ(calcularSaldo(Centavos(1000), {Centavos(900), Centavos(900)}), Centavos(0));
}

// Zero balances are skipped, so an empty list or an all-paid list picks nothing. Among 5 and 3,
// both at 300, the smaller id 3 wins. 4 at zero is ignored, and 9 at 800 loses to the smaller
// balance.
TEST(EscolherComecePor, MenorSaldoAbertoEmpateParaOMenorId) {
  EXPECT_FALSE(escolherComecePor({}));
  EXPECT_FALSE(escolherComecePor({{1, Centavos(0)}, {2, Centavos(0)}}));
  auto e = escolherComecePor(
      {{5, Centavos(300)}, {3, Centavos(300)}, {4, Centavos(0)}, {9, Centavos(800)}});
  ASSERT_TRUE(e);
  EXPECT_EQ(e->id, 3);
  e = escolherComecePor({{2, Centavos(900)}, {7, Centavos(100)}});
  ASSERT_TRUE(e);
  EXPECT_EQ(e->id, 7);
}

// Open debts come first by ascending balance: 3 and 4 at 500, then 1 at 900. The fully paid 2 and
// 5 follow with nothing left to pay. Only the first item carries the start-here flag, and
// comecoPorNome is that item's name. Debt 4's instalment and due day pass through unchanged.
TEST(MontarListaDeDividas, AbertasPorSaldoDepoisQuitadas) {
  auto d = [](std::int64_t id, const char* nome, std::int64_t saldo) {
    Divida x;
    x.id = id;
    x.nome = nome;
    x.saldoAtualCentavos = Centavos(saldo);
    return x;
  };
  auto comParcela = d(4, "Loja", 500);
  comParcela.parcelaCentavos = Centavos(100);
  comParcela.diaVencimento = 5;
  const auto lista = montarListaDeDividas(
      {d(1, "Banco", 900), d(2, "Quitada", 0), d(3, "Tia", 500), comParcela, d(5, "Outra", 0)});
  ASSERT_EQ(lista.itens.size(), 5u);
  const std::vector<std::int64_t> ordem{lista.itens[0].id, lista.itens[1].id, lista.itens[2].id,
                                        lista.itens[3].id, lista.itens[4].id};
  EXPECT_EQ(ordem, (std::vector<std::int64_t>{3, 4, 1, 2, 5}));
  EXPECT_TRUE(lista.itens[0].ehComecePor);
  EXPECT_FALSE(lista.itens[1].ehComecePor);
  EXPECT_EQ(lista.itens[1].parcelaCentavos, Centavos(100));
  EXPECT_EQ(lista.itens[1].diaVencimento, 5);
  EXPECT_TRUE(lista.itens[3].quitada);
  EXPECT_EQ(lista.itens[3].faltaCentavos, Centavos(0));
  EXPECT_FALSE(lista.itens[2].quitada);
  EXPECT_EQ(lista.comecoPorNome, "Tia");

  // With every debt paid there is no name to suggest and no item is flagged.
  const auto todasQuitadas = montarListaDeDividas({d(1, "A", 0), d(2, "B", 0)});
  EXPECT_FALSE(todasQuitadas.comecoPorNome);
  for (const auto& item : todasQuitadas.itens) EXPECT_FALSE(item.ehComecePor);
}

// Both end months count: 2026-11 to 2027-02 covers Nov, Dec, Jan and Feb, so 4. Unlike
// vencimentoNoMes, the bad-month message here has no explanation appended.
TEST(ContarMeses, IncluiOsDoisExtremos) {
  EXPECT_EQ(contarMeses("2026-03", "2026-03"), 1);
  EXPECT_EQ(contarMeses("2026-03", "2026-08"), 6);
  EXPECT_EQ(contarMeses("2026-11", "2027-02"), 4);
  EXPECT_EQ(mensagemDe([] { contarMeses("2026-3", "2026-04"); }), "Mês inválido: 2026-3");
}

// Builds a fixed bill that starts in 2026-01 unless another first month is given.
ContaFixa fixa(std::int64_t id, const char* nome, int dia, std::int64_t valor,
               const char* inicio = "2026-01") {
  ContaFixa c;
  c.id = id;
  c.nome = nome;
  c.diaVencimento = dia;
  c.valorCentavos = Centavos(valor);
  c.mesInicio = inicio;
  return c;
}

// The list for 2026-03 leaves out "Futura", which starts in April, and the instalment due in
// April. Escola on the 5th sorts first. At the same date, names order with accents beside their
// plain letters, so Água comes before aluguel. The three Luz entries with equal date and name come
// out as divida, fixa, parcela.
TEST(MontarCompromissos, OrdenaPorDataNomeEOrigem) {
  Parcela parcela;
  parcela.id = 40;
  parcela.parcelamentoId = 4;
  parcela.descricao = "Luz";
  parcela.numero = 2;
  parcela.totalParcelas = 10;
  parcela.vencimento = "2026-03-10";
  parcela.valorCentavos = Centavos(700);
  Parcela deOutroMes = parcela;
  deOutroMes.id = 41;
  deOutroMes.vencimento = "2026-04-10";
  ParcelaDeDivida deDivida;
  deDivida.dividaId = 9;
  deDivida.nome = "Luz";
  deDivida.mes = "2026-03";
  deDivida.vencimentoISO = "2026-03-10";
  deDivida.valorCentavos = Centavos(300);

  const auto lista =
      montarCompromissos("2026-03",
                         {fixa(1, "Luz", 10, 100), fixa(2, "Água", 10, 100),
                          fixa(3, "Escola", 5, 100), fixa(4, "aluguel", 10, 100),
                          fixa(5, "Futura", 1, 100, "2026-04"), fixa(6, "Ônibus", 10, 100)},
                         {parcela, deOutroMes}, {deDivida}, {});
  std::vector<std::string> vistos;
  for (const auto& c : lista) vistos.push_back(c.nome + "/" + std::string(nomeDaOrigem(c.origem)));
  EXPECT_EQ(vistos,
            (std::vector<std::string>{"Escola/fixa", "Água/fixa", "aluguel/fixa", "Luz/divida",
                                      "Luz/fixa", "Luz/parcela", "Ônibus/fixa"}));
  // Index 5 is the Luz instalment, which keeps its instalment id, plan id and numbering. Escola's
  // row uses its day 5 in March and records the bill's id as recorrenteId.
  const auto& p = lista[5];
  EXPECT_EQ(p.parcelaId, 40);
  EXPECT_EQ(p.parcelamentoId, 4);
  EXPECT_EQ(p.numeroParcela, 2);
  EXPECT_EQ(p.totalParcelas, 10);
  EXPECT_EQ(lista[0].vencimento, "2026-03-05");
  EXPECT_EQ(lista[0].recorrenteId, 3);
}

// Any payment for the bill's month marks it paid, whether 160,00 against 150,00 or 50,00 against
// 80,00. A payment for 2026-02 does not mark Net as paid in March.
TEST(MontarCompromissos, PagoAcimaOuAbaixoContaInteiroEOutroMesNaoPaga) {
  const std::vector<ContaFixa> contas{fixa(1, "Luz", 10, 15000), fixa(2, "Água", 12, 8000),
                                      fixa(3, "Net", 20, 10000)};
  const std::vector<PagamentoEncontrado> pagamentos{
      {1, "2026-03", std::nullopt, std::nullopt, Centavos(16000)},
      {2, "2026-03", std::nullopt, std::nullopt, Centavos(5000)},
      {3, "2026-02", std::nullopt, std::nullopt, Centavos(10000)},  // another month
  };
  const auto lista = montarCompromissos("2026-03", contas, {}, {}, pagamentos);
  ASSERT_EQ(lista.size(), 3u);
  EXPECT_TRUE(lista[0].pago);  // Luz, 160,00 for 150,00
  EXPECT_EQ(lista[0].valorPagoCentavos, Centavos(16000));
  EXPECT_TRUE(lista[1].pago);  // Água, 50,00 for 80,00
  EXPECT_FALSE(lista[2].pago);
  // jaPago adds the amounts actually paid, 16000 + 5000 = 21000. faltaPagar counts only unpaid
  // bills, here Net's 10000, so Água's 30,00 shortfall is not included.
  const auto resumo = resumirCompromissos(lista);
  EXPECT_EQ(resumo.jaPagoCentavos, Centavos(21000));
  EXPECT_EQ(resumo.faltaPagarCentavos, Centavos(10000));

  // 2025-12 comes before every bill's first month, so the list is empty and both totals are zero.
  const auto vazio = resumirCompromissos(montarCompromissos("2025-12", contas, {}, {}, pagamentos));
  EXPECT_EQ(vazio.faltaPagarCentavos, Centavos(0));
  EXPECT_EQ(vazio.jaPagoCentavos, Centavos(0));
}

// The list starts at the month after "2026-10" and rolls into 2027. Months missing from the input,
// or present with zero left to pay like 2027-01, are marked empty.
TEST(ListaDosProximosMeses, ViraOAnoEMarcaMesesVazios) {
  const auto lista = listaDosProximosMeses(
      "2026-10", 6,
      {{"2026-11", Centavos(500)}, {"2027-01", Centavos(0)}, {"2027-04", Centavos(9)}});
  ASSERT_EQ(lista.size(), 6u);
  const char* meses[] = {"2026-11", "2026-12", "2027-01", "2027-02", "2027-03", "2027-04"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lista[i].mes, meses[i]);
  EXPECT_FALSE(lista[0].vazio);
  EXPECT_TRUE(lista[1].vazio);
  EXPECT_TRUE(lista[2].vazio);
  EXPECT_EQ(lista[5].faltaPagarCentavos, Centavos(9));
}

// Counts UTF-16 code units by reading each UTF-8 lead byte and skipping its continuation bytes.
// Four-byte sequences count as two units (a surrogate pair); all others count as one.
std::size_t unidadesUtf16(const std::string& texto) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < texto.size();) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    n += len == 4 ? 2 : 1;
    i += len;
  }
  return n;
}

// The suffix " (parcela 12 de 24)" is 19 characters, so the name is cut to 41 to reach 60. A name
// of exactly 41 is left whole.
TEST(NotaDoPagamento, CortaEm60UnidadesUtf16) {
  const std::string setenta(70, 'a');
  const auto nota = notaDoPagamento(Origem::parcela, setenta, 12, 24);
  EXPECT_EQ(nota, std::string(41, 'a') + " (parcela 12 de 24)");
  EXPECT_EQ(nota.size(), 60u);
  EXPECT_EQ(notaDoPagamento(Origem::parcela, std::string(41, 'b'), 12, 24),
            std::string(41, 'b') + " (parcela 12 de 24)");
  EXPECT_EQ(notaDoPagamento(Origem::parcela, "Geladeira", 1, 3), "Geladeira (parcela 1 de 3)");

  // Accented letters are one unit each; emoji two, and a pair is never split.
  std::string acentos;
  // "ç" takes two UTF-8 bytes but one UTF-16 unit, so 70 of them are cut to 60 units.
  for (int i = 0; i < 70; ++i) acentos += "ç";
  EXPECT_EQ(unidadesUtf16(notaDoPagamento(Origem::fixa, acentos, std::nullopt, std::nullopt)), 60u);
  std::string emojis;
  // "x" plus 40 emoji is 81 units. "x" and 29 emoji reach 59, and the 30th would occupy units 60
  // and 61. That emoji is dropped whole rather than split, leaving 59.
  for (int i = 0; i < 40; ++i) emojis += "\xF0\x9F\x8F\xA0";  // U+1F3E0
  const auto cortada = notaDoPagamento(Origem::fixa, "x" + emojis, std::nullopt, std::nullopt);
  EXPECT_EQ(unidadesUtf16(cortada), 59u);
  EXPECT_EQ(cortada, "x" + emojis.substr(0, 29 * 4));
  // A name already within the limit and without instalment numbers comes back unchanged.
  EXPECT_EQ(notaDoPagamento(Origem::fixa, "Aluguel", std::nullopt, std::nullopt), "Aluguel");

  // A debt's note is its name, whole.
  EXPECT_EQ(notaDoPagamento(Origem::divida, setenta, std::nullopt, std::nullopt), setenta);
}

// Only the id field matching the origin is filled. Fixed bills and debts carry the reference
// month, but instalments do not. The note comes from the bill's name plus any instalment
// numbering, while the date and category pass through.
TEST(PrepararPagamento, LigaSoOCampoDaOrigem) {
  Compromisso fixaC;
  fixaC.origem = Origem::fixa;
  // emplace returns a reference to the new value, so origemId and recorrenteId both hold 3.
  fixaC.origemId = fixaC.recorrenteId.emplace(3);
  fixaC.nome = "Aluguel";
  auto e = prepararPagamento(fixaC, "2026-02", Centavos(120000), "2026-03-05", 2);
  EXPECT_EQ(e.recorrenteId, 3);
  EXPECT_EQ(e.mesReferencia, "2026-02");
  EXPECT_FALSE(e.parcelaId);
  EXPECT_FALSE(e.dividaId);
  EXPECT_EQ(e.nota, "Aluguel");
  EXPECT_EQ(e.categoriaId, 2);
  EXPECT_EQ(e.data, "2026-03-05");

  Compromisso parcelaC;
  parcelaC.origem = Origem::parcela;
  parcelaC.origemId = parcelaC.parcelaId.emplace(40);
  parcelaC.parcelamentoId = 4;
  parcelaC.nome = "TV";
  parcelaC.numeroParcela = 2;
  parcelaC.totalParcelas = 10;
  e = prepararPagamento(parcelaC, "2026-02", Centavos(500), "2026-02-01", std::nullopt);
  EXPECT_EQ(e.parcelaId, 40);
  EXPECT_FALSE(e.mesReferencia);
  EXPECT_FALSE(e.recorrenteId);
  EXPECT_EQ(e.nota, "TV (parcela 2 de 10)");

  Compromisso dividaC;
  dividaC.origem = Origem::divida;
  dividaC.origemId = dividaC.dividaId.emplace(9);
  e = prepararPagamento(dividaC, "2026-02", Centavos(500), "2026-02-01", std::nullopt);
  EXPECT_EQ(e.dividaId, 9);
  EXPECT_EQ(e.mesReferencia, "2026-02");
  EXPECT_FALSE(e.parcelaId);
}

// Comparison ignores case and places accented letters beside their plain forms. "Água" sorts
// before "aluguel" because g precedes l, and "ônibus" sorts before "Padaria".
TEST(OrdemDosNomes, AcentosAoLadoDasLetrasSimples) {
  EXPECT_LT(compararNomes("Água", "Banco"), 0);
  EXPECT_LT(compararNomes("ônibus", "Padaria"), 0);
  EXPECT_LT(compararNomes("Água", "aluguel"), 0);
  EXPECT_LT(compararNomes("água", "Banco"), 0);  // byte order would put it after "z"
  EXPECT_LT(compararNomes("Éden", "Fogo"), 0);
  EXPECT_EQ(compararNomes("Luz", "Luz"), 0);
}

}  // namespace
}  // namespace lareo::bills
