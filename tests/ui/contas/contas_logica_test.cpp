// Rules of the bills screen and the bill forms: paid share, due lines, checks.
#include <gtest/gtest.h>

#include "contas/contas_logica.h"
#include "comum/relogio.h"

namespace lareo::ui {
namespace {

// Percent paid of pago + falta, rounded to the nearest with halves up: 1 of 200 is 0.5 % giving 1,
// 1 of 3 is 33.3 % giving 33, and a zero total gives 0.
TEST(PartePaga, ArredondaParaCima) {
  struct Caso {
    std::int64_t pago, falta;
    int esperado;
  };
  const std::vector<Caso> casos = {{30000, 10000, 75}, {0, 0, 0}, {0, 500, 0}, {500, 0, 100},
                                   {1, 2, 33}, {1, 1, 50}, {1, 199, 1}};  // 0.5 % rounds up
  for (const auto& c : casos) EXPECT_EQ(partePaga(c.pago, c.falta), c.esperado) << c.pago << "/" << c.falta;
}

// "fixa" shows the day alone, "divida" adds a "Dívida" prefix, and "parcela" adds "parcela N de
// M", read as 1 de 1 when both are missing; the day has no leading zero.
TEST(LinhaVencimento, PorOrigem) {
  EXPECT_EQ(linhaVencimento({"fixa", "2026-03-05", {}, {}}), "vence dia 5");
  EXPECT_EQ(linhaVencimento({"divida", "2026-03-10", {}, {}}), "Dívida · vence dia 10");
  EXPECT_EQ(linhaVencimento({"parcela", "2026-03-15", 3, 10}), "parcela 3 de 10 · vence dia 15");
  EXPECT_EQ(linhaVencimento({"parcela", "2026-03-15", {}, {}}), "parcela 1 de 1 · vence dia 15");
}

// Only a "parcela" adds the installment line to the name, with the day padded to two digits; other
// origins show the name alone.
TEST(SubtituloPagamento, ParcelaComDiaDeDoisDigitos) {
  EXPECT_EQ(subtituloPagamento("Celular", {"parcela", "2026-03-05", 3, 10}),
            "Celular · parcela 3 de 10 · vence dia 05");
  EXPECT_EQ(subtituloPagamento("Luz", {"fixa", "2026-03-05", {}, {}}), "Luz");
  EXPECT_EQ(subtituloPagamento("Cartão", {"divida", "2026-03-05", {}, {}}), "Cartão");
}

// Today is fixed for the date choices.
class Hoje : public ::testing::Test {
 protected:
  // Fixing today at 2026-03-10 makes "hoje" and "ontem" resolve to known dates; TearDown passes an
  // empty function to drop the fixed clock.
  void SetUp() override { definirRelogio([] { return std::string("2026-03-10"); }); }
  void TearDown() override { definirRelogio({}); }
};

// A whole number from 1 to 31 is accepted after trimming spaces, leading zeros included; decimals,
// signs, letters, blanks and too-large values all give the day error.
TEST(ChecarContaFixa, DiaDoVencimento) {
  const std::vector<std::pair<std::string, int>> casos = {
      {"0", 0}, {"32", 0}, {"2.5", 0}, {"", 0}, {"  ", 0}, {"-1", 0}, {"1a", 0},
      {"05", 5}, {" 31 ", 31}, {"1", 1}, {"0000000000000007", 7}, {"99999999999", 0}};
  for (const auto& [dia, esperado] : casos) {
    // The other fields are valid, so only erroDia can make the check fail.
    const auto c = checarContaFixa("Luz", "150,00", dia, 1, false);
    if (esperado == 0) {
      EXPECT_EQ(c.erroDia, "Escolha um dia de 1 a 31.") << "'" << dia << "'";
      EXPECT_FALSE(c.ok());
    } else {
      EXPECT_TRUE(c.ok()) << "'" << dia << "'";
      EXPECT_EQ(c.dia, esperado);
    }
  }
}

// Every field's error is reported at once rather than only the first.
TEST(ChecarContaFixa, TodosOsErrosJuntos) {
  const auto c = checarContaFixa("   ", "0", "", std::nullopt, false);
  EXPECT_EQ(c.erroNome, "Escreva o nome da conta.");
  EXPECT_EQ(c.erroValor, "Digite um valor maior que zero.");
  EXPECT_EQ(c.erroDia, "Escolha um dia de 1 a 31.");
  EXPECT_EQ(c.erroCategoria, "Escolha um tipo.");
  // Unreadable categories show their own text in place of the missing choice.
  EXPECT_EQ(checarContaFixa("Luz", "1", "1", std::nullopt, true).erroCategoria, "Escolha com o quê foi o gasto.");

  const auto boa = checarContaFixa("  Luz  ", "1.250,00", "10", 3, false);
  ASSERT_TRUE(boa.ok());
  EXPECT_EQ(boa.nome, "Luz");
  // "1.250,00" is read with a dot for thousands and a comma for decimals: 125000 centavos.
  EXPECT_EQ(boa.valor.valor(), 125000);
  // Empty, negative, non-numeric, zero and overflowing values all give the same value error.
  for (const char* valor : {"", "-5", "abc", "0,00", "99999999999999999999"})
    EXPECT_EQ(checarContaFixa("Luz", valor, "1", 1, false).erroValor, "Digite um valor maior que zero.") << valor;
}

// Blanks are trimmed by Unicode class, not only ASCII, in both the bill form and the purchase
// form.
TEST_F(Hoje, NomesPerdemTodoBrancoUnicodeEmVolta) {
  // No-break space, ideographic space, thin space, tab: all blanks around a pasted name.
  const std::pair<const char*, const char*> casos[] = {
      {"\u00a0", ""},
      {"\u00a0\u3000\t", ""},
      {"\u00a0Luz\u00a0", "Luz"},
      {"\u2009Conta de luz \u00a0", "Conta de luz"},
      {"Luz\u00a0da casa", "Luz\u00a0da casa"},  // inside a name it stays
  };
  for (const auto& [digitado, esperado] : casos) {
    const auto fixa = checarContaFixa(digitado, "10", "5", 1, false);
    EXPECT_EQ(fixa.nome, esperado) << digitado;
    // The name error is empty exactly when something remains after trimming.
    EXPECT_EQ(fixa.erroNome.empty(), *esperado != '\0') << digitado;
    const auto compra = checarCompraParcelada(digitado, "300", "3", "hoje", "", 1, false);
    EXPECT_EQ(compra.descricao, esperado) << digitado;
    EXPECT_EQ(compra.erroDescricao.empty(), *esperado != '\0') << digitado;
  }
}

TEST_F(Hoje, CompraParceladaQuantidadeDataETodosJuntos) {
  // A quantity is accepted only as a whole number from 1 to 120.
  const std::vector<std::pair<std::string, bool>> quantidades = {
      {"0", false}, {"121", false}, {"120", true}, {"1", true}, {"", false}, {"2.5", false}};
  for (const auto& [qtd, aceita] : quantidades) {
    const auto c = checarCompraParcelada("Celular", "300,00", qtd, "hoje", "", 1, false);
    EXPECT_EQ(c.erroQuantidade.empty(), aceita) << qtd;
    if (!aceita) {
      EXPECT_EQ(c.erroQuantidade, "Escolha um número de 1 a 120.");
    }
  }
  // "outro" with an empty date field is not a valid date.
  const auto vazia = checarCompraParcelada("Celular", "300,00", "3", "outro", "", 1, false);
  EXPECT_EQ(vazia.erroData, "Escolha uma data válida.");
  EXPECT_FALSE(vazia.ok());

  const auto tudo = checarCompraParcelada(" ", "", "0", "outro", "", std::nullopt, false);
  EXPECT_EQ(tudo.erroDescricao, "Escreva o que foi comprado.");
  EXPECT_EQ(tudo.erroValor, "Digite um valor maior que zero.");
  EXPECT_EQ(tudo.erroQuantidade, "Escolha um número de 1 a 120.");
  EXPECT_EQ(tudo.erroData, "Escolha uma data válida.");
  EXPECT_EQ(tudo.erroCategoria, "Escolha um tipo.");

  // Later dates are allowed for the next due date.
  const auto futura = checarCompraParcelada("Celular", "300", "3", "outro", "2027-01-31", 2, false);
  ASSERT_TRUE(futura.ok());
  EXPECT_EQ(futura.data, "2027-01-31");
  EXPECT_EQ(futura.quantidade, 3);
}

// Unlike the other checks, a payment reports only its first error, the value before the date.
TEST_F(Hoje, PagamentoMostraSoOPrimeiroErro) {
  const auto ambos = checarPagamento("", "outro", "");
  EXPECT_EQ(ambos.erroValor, "Digite um valor maior que zero.");
  EXPECT_TRUE(ambos.erroData.empty());

  const auto data = checarPagamento("10", "outro", "");
  EXPECT_TRUE(data.erroValor.empty());
  EXPECT_EQ(data.erroData, "Escolha uma data válida.");

  const auto ok = checarPagamento("1.250,00", "ontem", "");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.valor.valor(), 125000);
  // "ontem" against the fixed 2026-03-10 gives 2026-03-09; a typed 2026-02-30 is refused as
  // invalid.
  EXPECT_EQ(ok.data, "2026-03-09");
  EXPECT_EQ(checarPagamento("1", "outro", "2026-02-30").erroData, "Escolha uma data válida.");
}

}  // namespace
}  // namespace lareo::ui
