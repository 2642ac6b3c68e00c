// What a statement line is besides its amount: instalments, balances and
// totals, card bill payments and transfers, and the bills it may pay.
#include "troca/importacao/natureza.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lareo::importacao {
namespace {

// The slash form needs no word before it ("Magazine 3/10"), but in the cases shown, a first number
// above the second (12/03), a zero, or a third slash part rule it out. "n de m" needs a word for
// instalment next to it.
TEST(ParcelaDaDescricao, FormasDosBancosEDatasQueNaoSaoParcelas) {
  struct Caso {
    const char* descricao;
    std::optional<ParcelaDaLinha> esperada;
  } casos[] = {
      {"Parcela 3/6", ParcelaDaLinha{3, 6}},
      {"LOJA MOVEIS PARC 03/06", ParcelaDaLinha{3, 6}},
      {"Studio Pilates - Parcela 2/3", ParcelaDaLinha{2, 3}},
      {"Magazine 3/10", ParcelaDaLinha{3, 10}},
      {"PARC 3 DE 6 LOJA", ParcelaDaLinha{3, 6}},
      {"Parcela 12/12", ParcelaDaLinha{12, 12}},
      {"Uber *trip 12/03", std::nullopt},     // a day and month
      {"Compra 05/12/2026", std::nullopt},    // a full date
      {"Pagamento 0/3", std::nullopt},        // no instalment zero
      {"Loja 7/7/7", std::nullopt},
      {"Sala 3 de 6 andares", std::nullopt},  // "de" without the word for instalment
      {"Padaria", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.descricao);
    EXPECT_EQ(parcelaDaDescricao(c.descricao), c.esperada);
  }
}

// Letters spaced out still match "saldo", but the word inside a longer purchase description does
// not. Two spaced letters ("S A") are not enough.
TEST(LinhaDeSaldoOuTotal, SaldosETotaisMasNaoCompras) {
  for (const char* sim : {"Saldo Anterior", "SALDO DO DIA", "S A L D O", "Total", "TOTAL DA FATURA",
                          "Subtotal", "saldo"})
    EXPECT_TRUE(linhaDeSaldoOuTotal(sim)) << sim;
  for (const char* nao : {"Padaria", "Pix recebido", "Recarga saldo celular", "", "S A"})
    EXPECT_FALSE(linhaDeSaldoOuTotal(nao)) << nao;
}

// The same words mean different things depending on the flags. Money in on a card is a bill
// payment unless it is a refund. Money out at the bank for a card bill is counted by the card
// already. Moves between one's own accounts or savings are transfers in either direction.
TEST(NaturezaDaLinha, FaturaETransferenciaNoCartaoENoBanco) {
  struct Caso {
    const char* descricao;
    bool saida;
    bool cartao;
    Natureza esperada;
  } casos[] = {
      // On a card, money in is the bill being paid, unless it is a refund.
      {"PAGAMENTO RECEBIDO", false, true, Natureza::pagamento_fatura},
      {"Pagamento de fatura", false, true, Natureza::pagamento_fatura},
      {"Estorno pagamento duplicado", false, true, Natureza::comum},
      {"Estorno Padaria", false, true, Natureza::comum},
      {"Pagamento Loja", true, true, Natureza::comum},
      // At the bank, paying the card's bill is money the card already counts.
      {"PAGTO CARTAO CREDITO", true, false, Natureza::pagamento_fatura},
      {"Pagamento fatura Nubank", true, false, Natureza::pagamento_fatura},
      {"COMPRA CARTAO DEBITO PADARIA", true, false, Natureza::comum},
      {"PAGTO CONTA ENERGIA", true, false, Natureza::comum},
      {"TRANSF ENTRE CONTAS", true, false, Natureza::transferencia},
      {"TED MESMA TITULARIDADE", false, false, Natureza::transferencia},
      {"APLICACAO POUPANCA", true, false, Natureza::transferencia},
      {"Resgate poupança", false, false, Natureza::transferencia},
      {"Pix enviado Maria", true, false, Natureza::comum},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.descricao);
    EXPECT_EQ(naturezaDaLinha(c.descricao, c.saida, c.cartao), c.esperada);
  }
}

TEST(LinhaPagaConta, AcertosEQuaseAcertos) {
  // The bill is 18000 cents, due on 2026-04-10.
  const ContaDoMes luz{"Luz", "2026-04-10", 18000};
  struct Caso {
    const char* porque;
    const char* data;
    std::int64_t valor;
    const char* descricao;
    bool paga;
  } casos[] = {
      {"same amount, days around the due date", "2026-04-12", 18000, "DEBITO AUTOMATICO", true},
      {"same amount, five days before", "2026-04-05", 18000, "Boleto", true},
      {"same amount, six days after", "2026-04-16", 18000, "Boleto", false},
      {"the bank's word for the bill, amount within a fifth", "2026-04-12", 18745,
       "PAGTO CONTA ENERGIA", true},
      {"the name itself, amount within a fifth", "2026-04-09", 21600, "Conta de luz", true},
      {"the name, amount too far", "2026-04-09", 21700, "Conta de luz", false},
      {"neither amount nor name", "2026-04-10", 18745, "Supermercado", false},
      {"the name, another month", "2026-05-10", 18000, "Conta de luz", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.porque);
    EXPECT_EQ(linhaPagaConta(luz, c.data, c.valor, c.descricao), c.paga);
  }
  // A name of several words needs them all.
  EXPECT_FALSE(linhaPagaConta({"Escola Maria", "2026-04-10", 50000}, "2026-04-10", 48000,
                              "Escola Pedro"));
  EXPECT_TRUE(linhaPagaConta({"Escola Maria", "2026-04-10", 50000}, "2026-04-10", 48000,
                             "Mensalidade escola maria"));
}

}  // namespace
}  // namespace lareo::importacao
