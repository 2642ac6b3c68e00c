#pragma once
// What a statement line is beyond its date and amount: an instalment of a
// purchase, a balance or total the bank prints among the lines, the payment
// of a card bill or a transfer between the household's own accounts (money
// that moves without being earned or spent), or the payment of one of the
// month's bills.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lareo::importacao {

struct ParcelaDaLinha {
  int numero = 0;
  int total = 0;
  friend bool operator==(const ParcelaDaLinha&, const ParcelaDaLinha&) = default;
};
// "Parcela 3/6", "PARC 03/06", "Loja 3/10", "PARC 3 DE 6" -> {3, 6}. A date
// ("12/03", "05/12/2026") is no instalment.
std::optional<ParcelaDaLinha> parcelaDaDescricao(std::string_view descricao);

// "Saldo anterior", "S A L D O", "Total da fatura": lines that repeat what
// the account holds instead of moving money.
bool linhaDeSaldoOuTotal(std::string_view descricao);

enum class Natureza { comum, pagamento_fatura, transferencia };
const char* codigo(Natureza n);
// `saida`: the line takes money out of the statement's account; `cartao`: the
// statement is a card's.
Natureza naturezaDaLinha(std::string_view descricao, bool saida, bool cartao);

// A bill of the month that a money-out line may be the payment of.
struct ContaDoMes {
  std::string nome;
  std::string vencimento;  // "AAAA-MM-DD"
  std::int64_t valor = 0;  // expected centavos
};
// Lines paid up to this many days before or after the due date still count.
inline constexpr int kFolgaDeDias = 5;
// The same amount within the days around the due date, or the bill's name in
// the description (a bill's amount changes month to month) with an amount
// within a fifth of the expected one.
bool linhaPagaConta(const ContaDoMes& conta, std::string_view data, std::int64_t valor,
                    std::string_view descricao);

}  // namespace lareo::importacao
