/*
 * Exercises the daily allowance. calcularValorPorDia takes the day, the optional expected income,
 * the month's recorded income, spending and amount set aside, and returns a Situacao: the base,
 * what is left after spending and the reserve, the days left counting today, and the per-day
 * value. montarCartaoInicio then turns that result into the home card's tone and texts. The base
 * is the larger of expected and recorded income, the per-day value is the remainder divided by the
 * days and rounded down, and a negative remainder becomes a shortfall. Input validation and
 * mostrarBoasVindas are checked separately.
 */
#include "core/valor_diario.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/erros.h"

namespace lareo {
namespace {

const std::string NBSP = "\u00A0";
// Builds the currency text as formatarMoeda writes it, with the no-break space after "R$".
std::string rs(const std::string& v) {
  return "R$" + NBSP + v;
}

// The days sentence for 22 days left: day 10 of a 31-day month, counting today.
const std::string kOk22 = "Faltam 22 dias neste mês, contando hoje.";

// One worked case: the inputs, then the expected Situacao fields, then the expected card.
// sobraApos is the signed remainder, base − saídas − reserva; the clamped sobraDoMes and
// faltouNoMes are derived from it in the loop rather than listed here.
struct Caso {
  const char* nome;
  std::string hoje;
  std::optional<std::int64_t> renda;
  std::int64_t entradas, saidas, reserva;
  // Passed to montarCartaoInicio; when false, the card is "Vamos começar?" whatever the numbers
  // are.
  bool temBase;
  // expected allowance
  Situacao situacao;
  std::int64_t base, sobraApos, porDia, dias;
  // expected card
  Tom tom;
  std::string titulo, valorGrande, apoio;
  std::int64_t reservadoCartao;
  // True only when spending alone fits in the base but spending plus the reserve does not; then
  // faltaCartao holds the shortfall and valorGrande is "0".
  bool faltaDinheiro;
  std::int64_t faltaCartao;
};

// In the first case, 300000 − 50000 − 100000 leaves 150000, and 150000 / 22 = 6818.18 is cut to
// 6818, shown as "68,18". The division rounds down, not to nearest: 100 / 22 gives 4 and 280000 /
// 29 gives 9655. A remainder of 15 cents over 22 days is still Situacao::ok, but at 0 per day, so
// the card already says the money has run out. A remainder of 0 is no_limite; below 0 is passou.
TEST(ValorDiario, CasosTrabalhados) {
  const std::string limite22 = "Por hoje, o ideal é não gastar. " + kOk22;
  const std::string passou =
      " do que estava previsto. Sem pressão: vá com calma e evite o que pode esperar. ";
  const std::string contas = " para as contas. Vamos com calma: dá para ajustar. ";
  // When spending itself passes the base, "Passou" reports only spending minus base (320000 −
  // 300000 = 20000), even with a reserve. When only the reserve tips the month over, the whole
  // shortfall goes under "faltam … para as contas" (250000 + 80000 − 300000 = 30000). On the last
  // day, the days sentence becomes the last-day sentence and the per-day value is the whole
  // remainder.
  const Caso casos[] = {
      {"renda com reserva", "2026-03-10", 300000, 0, 50000, 100000, true, Situacao::ok, 300000,
       150000, 6818, 22, Tom::ok, "Hoje você pode gastar", rs("68,18"),
       kOk22 + " Ainda sobram " + rs("1.500,00") + " no mês.", 100000, false, 0},
      {"último dia", "2026-03-31", std::nullopt, 250000, 100000, 0, true, Situacao::ok, 250000,
       150000, 150000, 1, Tom::ok, "Hoje você pode gastar", rs("1.500,00"),
       "Hoje é o último dia do mês. Ainda sobram " + rs("1.500,00") + ".", 0, false, 0},
      {"entrada registrada vence", "2026-03-10", 200000, 250000, 100000, 0, true, Situacao::ok,
       250000, 150000, 6818, 22, Tom::ok, "Hoje você pode gastar", rs("68,18"),
       kOk22 + " Ainda sobram " + rs("1.500,00") + " no mês.", 0, false, 0},
      {"sobra menor que os dias", "2026-03-10", 300000, 0, 300000 - 15, 0, true, Situacao::ok,
       300000, 15, 0, 22, Tom::atencao, "O dinheiro do mês chegou ao fim", "", limite22, 0, false,
       0},
      {"no limite", "2026-03-10", 300000, 0, 200000, 100000, true, Situacao::no_limite, 300000, 0,
       0, 22, Tom::atencao, "O dinheiro do mês chegou ao fim", "", limite22, 100000, false, 0},
      {"falta para as contas", "2026-03-10", 300000, 0, 250000, 80000, true, Situacao::passou,
       300000, -30000, 0, 22, Tom::atencao, "Hoje não sobra para gastar", "0",
       "Este mês faltam " + rs("300,00") + contas + kOk22, 80000, true, 30000},
      {"gastos iguais à base", "2026-03-10", 300000, 0, 300000, 50000, true, Situacao::passou,
       300000, -50000, 0, 22, Tom::atencao, "Hoje não sobra para gastar", "0",
       "Este mês faltam " + rs("500,00") + contas + kOk22, 50000, true, 50000},
      {"passou sem reserva", "2026-03-10", 300000, 0, 320000, 0, true, Situacao::passou, 300000,
       -20000, 0, 22, Tom::atencao, "Este mês já saiu mais do que entrou", "",
       "Passou " + rs("200,00") + passou + kOk22, 0, false, 0},
      {"passou com reserva", "2026-03-10", 300000, 0, 320000, 50000, true, Situacao::passou, 300000,
       -70000, 0, 22, Tom::atencao, "Este mês já saiu mais do que entrou", "",
       "Passou " + rs("200,00") + passou + kOk22, 50000, false, 0},
      {"sem base", "2026-03-10", std::nullopt, 0, 5000, 0, false, Situacao::passou, 0, -5000, 0, 22,
       Tom::comecar, "Vamos começar?", "",
       "Conte quanto a casa recebe por mês, mais ou menos. Com isso eu calculo quanto você pode "
       "gastar por dia.",
       0, false, 0},
      {"fevereiro bissexto", "2028-02-01", 280000, 0, 0, 0, true, Situacao::ok, 280000, 280000,
       9655, 29, Tom::ok, "Hoje você pode gastar", rs("96,55"),
       "Faltam 29 dias neste mês, contando hoje. Ainda sobram " + rs("2.800,00") + " no mês.", 0,
       false, 0},
      {"último dia passou", "2026-04-30", 1000, 0, 1500, 0, true, Situacao::passou, 1000, -500, 0,
       1, Tom::atencao, "Este mês já saiu mais do que entrou", "",
       "Passou " + rs("5,00") + passou + "Hoje é o último dia do mês.", 0, false, 0},
      {"último dia no limite", "2026-02-28", 1000, 0, 1000, 0, true, Situacao::no_limite, 1000, 0,
       0, 1, Tom::atencao, "O dinheiro do mês chegou ao fim", "",
       "Por hoje, o ideal é não gastar. Hoje é o último dia do mês.", 0, false, 0},
      {"renda zero com entrada", "2026-03-10", 0, 100, 0, 0, true, Situacao::ok, 100, 100, 4, 22,
       Tom::ok, "Hoje você pode gastar", rs("0,04"),
       kOk22 + " Ainda sobram " + rs("1,00") + " no mês.", 0, false, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto s = calcularValorPorDia({c.hoje, c.renda, c.entradas, c.saidas, c.reserva});
    EXPECT_EQ(s.situacao, c.situacao);
    EXPECT_EQ(s.base.valor(), c.base);
    EXPECT_EQ(s.sobraAposReservadoCentavos, c.sobraApos);
    EXPECT_EQ(s.valorPorDia.valor(), c.porDia);
    EXPECT_EQ(s.diasRestantes, c.dias);
    EXPECT_EQ(s.reservadoDoMes.valor(), c.reserva);
    // sobraDoMes and faltouNoMes split the signed remainder: at most one of them is non-zero, and
    // faltaCentavos equals faltouNoMes.
    EXPECT_EQ(s.sobraDoMes.valor(), c.sobraApos > 0 ? c.sobraApos : 0);
    EXPECT_EQ(s.faltouNoMes.valor(), c.sobraApos < 0 ? -c.sobraApos : 0);
    EXPECT_EQ(s.faltaCentavos, s.faltouNoMes);

    const auto k = montarCartaoInicio(s, c.temBase);
    EXPECT_EQ(k.tom, c.tom);
    EXPECT_EQ(k.titulo, c.titulo);
    EXPECT_EQ(k.valorGrande, c.valorGrande);
    EXPECT_EQ(k.apoio, c.apoio);
    EXPECT_EQ(k.reservadoCentavos.valor(), c.reservadoCartao);
    EXPECT_EQ(k.situacaoFaltaDinheiro, c.faltaDinheiro);
    EXPECT_EQ(k.faltaCentavos.valor(), c.faltaCartao);
  }
}

// Validation stops at the first bad field, in the order day, expected income, entries, spending,
// reserve, so a bad day hides every negative after it. The day must exist in its month, and a
// month written with one digit is refused. Each amount must lie between 0 and kMaiorInteiroSeguro.
TEST(ValorDiario, EntradaInvalidaFalhaComAMensagemDoPrimeiroCampo) {
  const std::int64_t grande = kMaiorInteiroSeguro + 1;
  struct {
    EntradaValorDiario entrada;
    std::string mensagem;
  } casos[] = {
      {{"2026-04-31", -1, -1, -1, -1}, "Data inválida: 2026-04-31"},
      {{"2026-4-05", 0, 0, 0, 0}, "Data inválida: 2026-4-05"},
      {{"2026-04-30", -1, -1, 0, 0}, "Renda esperada inválida: -1"},
      {{"2026-04-30", grande, 0, 0, 0}, "Renda esperada inválida: 9007199254740992"},
      {{"2026-04-30", std::nullopt, -5, -1, 0}, "Entradas do mês inválidas: -5"},
      {{"2026-04-30", 0, 0, grande, -1}, "Saídas do mês inválidas: 9007199254740992"},
      {{"2026-04-30", 0, 0, 0, -1}, "Reservado do mês inválido: -1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    try {
      calcularValorPorDia(c.entrada);
      // A call that returns normally is recorded as a failure; only ErroRegra is caught and its
      // text compared.
      ADD_FAILURE() << "não falhou";
    } catch (const ErroRegra& e) {
      EXPECT_EQ(std::string(e.what()), c.mensagem);
    }
  }
}

// With every amount at the bound, the remainder is max − max − max = −max, which int64 holds, so
// the shortfall is exactly kMaiorInteiroSeguro.
TEST(ValorDiario, LimitesDosValoresSaoAceitos) {
  const auto s = calcularValorPorDia({"2026-01-31", kMaiorInteiroSeguro, kMaiorInteiroSeguro,
                                      kMaiorInteiroSeguro, kMaiorInteiroSeguro});
  EXPECT_EQ(s.situacao, Situacao::passou);
  EXPECT_EQ(s.faltaCentavos.valor(), kMaiorInteiroSeguro);
}

TEST(ValorDiario, BoasVindasSoSemNada) {
  for (int i = 0; i < 8; ++i) {
    // The three flags are the bits of i, so the eight runs cover every combination; the welcome
    // shows only at i == 0, when no flag is set.
    const bool jaViu = i & 1, temRenda = i & 2, temRegistros = i & 4;
    EXPECT_EQ(mostrarBoasVindas(jaViu, temRenda, temRegistros), i == 0) << i;
  }
}

}  // namespace
}  // namespace lareo
