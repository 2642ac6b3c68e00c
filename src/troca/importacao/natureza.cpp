/*
 * Classifies bank statement lines by their description text. It finds instalment markers such as
 * "3/6", spots balance or total rows, sorts a line into ordinary, card-bill payment or own-account
 * transfer, and decides whether a line pays one of the month's bills. Most tests split the text
 * folded by interno::paraComparar into words and match them against fixed word lists. Dates are
 * compared as whole days through std::chrono. The functions keep no shared state and can be called
 * in any order.
 */
#include "troca/importacao/natureza.h"

#include <chrono>
#include <cstdlib>
#include <set>
#include <vector>

#include "store/categorias.h"
#include "troca/importacao/interno.h"

namespace lareo::importacao {
namespace {

bool digito(char c) {
  return c >= '0' && c <= '9';
}

// Words of the folded text (accents and case away), split at anything that
// is not a letter or a digit.
std::vector<std::string> palavrasDe(std::string_view texto) {
  const std::string f = interno::paraComparar(texto);
  std::vector<std::string> saida;
  std::string atual;
  for (unsigned char c : f) {
    // Bytes of 0x80 and above count as word characters, so any non-ASCII byte left after folding
    // stays inside its word instead of splitting it.
    if (std::isalnum(c) || c >= 0x80) {
      atual += static_cast<char>(c);
    } else if (!atual.empty()) {
      saida.push_back(std::move(atual));
      atual.clear();
    }
  }
  if (!atual.empty()) saida.push_back(std::move(atual));
  return saida;
}

bool tem(const std::vector<std::string>& palavras, std::initializer_list<const char*> lista) {
  for (const auto& p : palavras)
    for (const char* l : lista)
      if (p == l) return true;
  return false;
}

bool temSequencia(const std::vector<std::string>& palavras, std::string_view a,
                  std::string_view b) {
  // Written as i + 1 < size so an empty vector never underflows size() - 1.
  for (std::size_t i = 0; i + 1 < palavras.size(); ++i)
    if (palavras[i] == a && palavras[i + 1] == b) return true;
  return false;
}

std::optional<int> diasEntre(std::string_view a, std::string_view b) {
  // Called for every line and bill of a preview: read in place.
  auto numero = [](std::string_view s) -> std::optional<int> {
    int v = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  auto dia = [&](std::string_view d) -> std::optional<std::chrono::sys_days> {
    // Only ten-character text is read: digits at 0-3, 5-6 and 8-9, with whatever sits at positions
    // 4 and 7 accepted as separators.
    if (d.size() != 10) return std::nullopt;
    const auto ano = numero(d.substr(0, 4)), mes = numero(d.substr(5, 2)),
               di = numero(d.substr(8, 2));
    if (!ano || !mes || !di) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{*ano},
                                          std::chrono::month{static_cast<unsigned>(*mes)},
                                          std::chrono::day{static_cast<unsigned>(*di)}};
    // ok() turns away impossible days such as 2026-02-30, which sys_days would otherwise roll into
    // March.
    if (!ymd.ok()) return std::nullopt;
    return std::chrono::sys_days{ymd};
  };
  const auto da = dia(a), db = dia(b);
  if (!da || !db) return std::nullopt;
  // The result is a minus b: a = 2026-03-07 and b = 2026-03-05 give 2, so it is positive when a is
  // later.
  return static_cast<int>((*da - *db).count());
}

// Words banks write for what a household calls its bills.
bool mesmaPalavra(const std::string& nome, const std::set<std::string>& linha) {
  // A direct hit wins first; otherwise a bill word matches any member of its synonym group, e.g.
  // "luz" against a line holding "energia".
  if (linha.count(nome)) return true;
  static const std::vector<std::set<std::string>> sinonimos = {
      {"luz", "energia", "eletrica", "eletricidade"},
      {"agua", "saneamento", "esgoto"},
      {"telefone", "celular", "tel"},
      {"aluguel", "locacao"},
      {"condominio", "cond"},
  };
  for (const auto& grupo : sinonimos) {
    if (!grupo.count(nome)) continue;
    for (const auto& s : grupo)
      if (linha.count(s)) return true;
  }
  return false;
}

}  // namespace

std::optional<ParcelaDaLinha> parcelaDaDescricao(std::string_view descricao) {
  const std::string t = interno::paraComparar(descricao);
  auto numero = [&](std::size_t inicio, std::size_t& fim) -> std::optional<int> {
    fim = inicio;
    while (fim < t.size() && digito(t[fim])) ++fim;
    // No digits, or more than three (a year such as "2026"), gives no number.
    if (fim == inicio || fim - inicio > 3) return std::nullopt;
    return std::atoi(t.substr(inicio, fim - inicio).c_str());
  };
  for (std::size_t i = 0; i < t.size(); ++i) {
    // A number starts only at the first digit of a run not preceded by '/', so the "12" in
    // "05/12/2026" is never read as an instalment number.
    if (!digito(t[i]) || (i > 0 && (digito(t[i - 1]) || t[i - 1] == '/'))) continue;
    std::size_t fim = 0;
    const auto n = numero(i, fim);
    if (!n) continue;
    std::size_t inicioTotal = 0;
    if (fim < t.size() && t[fim] == '/') {
      inicioTotal = fim + 1;
    } else if (t.compare(fim, 4, " de ") == 0) {
      // "3 de 6" only right after the word for instalment.
      const std::string antes = t.substr(0, i);
      const auto palavras = palavrasDe(antes);
      // Only the single word right before the number is checked.
      if (palavras.empty() || !tem({palavras.back()}, {"parc", "parcela", "parcelas", "pc", "pcl"}))
        continue;
      inicioTotal = fim + 4;
    } else {
      continue;
    }
    std::size_t fimTotal = 0;
    const auto total = numero(inicioTotal, fimTotal);
    if (!total) continue;
    // "05/12/2026" is a date.
    if (fimTotal < t.size() && (t[fimTotal] == '/' || t[fimTotal] == '-' || t[fimTotal] == ':'))
      continue;
    // "PARC 03/06" gives n = 3 and total = 6, which pass and return {3, 6}. "12/03" fails because
    // n exceeds total.
    if (*n >= 1 && *total >= 2 && *n <= *total && *total <= 120) return ParcelaDaLinha{*n, *total};
  }
  return std::nullopt;
}

bool linhaDeSaldoOuTotal(std::string_view descricao) {
  const auto palavras = palavrasDe(descricao);
  if (palavras.empty()) return false;
  const std::string& primeira = palavras.front();
  if (primeira == "saldo" || primeira == "saldos" || primeira == "total" ||
      primeira == "subtotal" || primeira == "sdo")
    return true;
  // Letters spaced out: "S A L D O".
  std::string juntas;
  for (const auto& p : palavras) {
    // Leading one-letter words are joined: "S A L D O anterior" gives "saldo", and the loop stops
    // at "anterior".
    if (p.size() != 1) break;
    juntas += p;
  }
  // rfind with position 0 is a prefix test.
  return juntas.rfind("saldo", 0) == 0 || juntas.rfind("total", 0) == 0;
}

const char* codigo(Natureza n) {
  switch (n) {
    case Natureza::comum:
      return "comum";
    case Natureza::pagamento_fatura:
      return "pagamento_fatura";
    case Natureza::transferencia:
      return "transferencia";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

Natureza naturezaDaLinha(std::string_view descricao, bool saida, bool cartao) {
  const auto p = palavrasDe(descricao);
  const bool pagamento =
      tem(p, {"pagamento", "pagamentos", "pagto", "pgto", "pag", "pagt", "pg", "payment"});
  // On a card statement, only incoming payment wording marks a bill payment. Outgoing lines and
  // refunds are ordinary.
  if (cartao) {
    // Money into a card account is the bill being paid, unless it is a refund.
    if (!saida && pagamento && !tem(p, {"estorno", "reembolso", "devolucao", "cashback"}))
      return Natureza::pagamento_fatura;
    return Natureza::comum;
  }
  if (saida && pagamento && tem(p, {"fatura", "fat", "cartao", "cartoes", "card"}))
    return Natureza::pagamento_fatura;
  if (temSequencia(p, "entre", "contas") || temSequencia(p, "mesma", "titularidade") ||
      temSequencia(p, "mesmo", "titular") || temSequencia(p, "conta", "propria") ||
      temSequencia(p, "contas", "proprias") ||
      (tem(p, {"poupanca", "poup"}) && tem(p, {"aplicacao", "aplic", "resgate", "transf",
                                              "transferencia", "trans"})))
    return Natureza::transferencia;
  return Natureza::comum;
}

bool linhaPagaConta(const ContaDoMes& conta, std::string_view data, std::int64_t valor,
                    std::string_view descricao) {
  const auto dias = diasEntre(data, conta.vencimento);
  // With a five-day margin, a line dated 2026-03-12 for a bill due 2026-03-05 is seven days off
  // and never matches, even at the exact amount.
  if (!dias || std::abs(*dias) > kFolgaDeDias || valor <= 0 || conta.valor <= 0) return false;
  if (valor == conta.valor) return true;
  // Every word of the bill's name (two letters or more), or the word banks use
  // for it, in the description.
  const auto nome = palavrasDe(conta.nome);
  const auto linha = palavrasDe(descricao);
  const std::set<std::string> daLinha(linha.begin(), linha.end());
  bool algum = false;
  for (const auto& w : nome) {
    // One-letter words are skipped. A name with no word of two letters or more leaves algum false
    // and fails.
    if (w.size() < 2) continue;
    if (!mesmaPalavra(w, daLinha)) return false;
    algum = true;
  }
  if (!algum) return false;
  const std::int64_t diferenca = std::abs(valor - conta.valor);
  // Within a fifth: for a 10000 bill, 11900 gives 1900 * 5 = 9500 ≤ 10000 and matches, while 12100
  // gives 10500 and does not.
  return diferenca * 5 <= conta.valor;
}

}  // namespace lareo::importacao
