/*
 * Reads and writes single settings as text rows keyed by chave in configuracoes, each call going
 * through the shared connection from obterBanco. The typed accessors parse or normalize that text:
 * the expected income must be plain decimal digits no greater than kMaiorInteiroSeguro, the
 * welcome flag counts only as the exact text "1", and an unknown theme falls back to "automatico".
 * Writers validate or normalize before storing, so what they store passes the matching reader's
 * checks.
 */
#include "store/configuracoes.h"

#include <cmath>

#include "core/erros.h"
#include "store/conexao.h"

namespace lareo::store {
namespace {

constexpr const char* kTema = "tema";
constexpr const char* kBoasVindas = "boas_vindas_vistas";
constexpr const char* kRenda = "renda_esperada_centavos";
constexpr const char* kErroRenda =
    "Renda esperada deve ser um inteiro seguro e não negativo em centavos.";

// The six C whitespace characters, tested without locale so the result never depends on the
// process's settings.
bool espaco(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view aparar(std::string_view t) {
  while (!t.empty() && espaco(t.front())) t.remove_prefix(1);
  while (!t.empty() && espaco(t.back())) t.remove_suffix(1);
  return t;
}

}  // namespace

// Only the first row is read; ON CONFLICT(chave) in gravarConfiguracao relies on one row per key.
std::optional<std::string> lerConfiguracao(const std::string& chave) {
  const auto linhas =
      obterBanco()->selecionar("SELECT valor FROM configuracoes WHERE chave = $1", {chave});
  if (linhas.empty()) return std::nullopt;
  const auto& valor = host::campo(linhas.front(), "valor");
  if (auto texto = host::comoTexto(valor)) return texto;
  // The column is text; anything else was written from outside this app.
  if (auto inteiro = host::comoInteiro(valor)) return std::to_string(*inteiro);
  // A real, NULL or blob value reads as no value, the same as a missing row.
  return std::nullopt;
}

void gravarConfiguracao(const std::string& chave, const std::string& valor) {
  obterBanco()->executar(
      "INSERT INTO configuracoes (chave, valor) VALUES ($1, $2) ON CONFLICT(chave) DO UPDATE SET "
      "valor = EXCLUDED.valor, atualizado_em = datetime('now')",
      {chave, valor});
}

std::optional<Centavos> lerRendaEsperada() {
  const auto valor = lerConfiguracao(kRenda);
  if (!valor) return std::nullopt;
  // Surrounding whitespace is ignored: " 1500 " reads as 1500, while "15.00", "-5" or "1 500" read
  // as nothing.
  const std::string_view digitos = aparar(*valor);
  if (digitos.empty()) return std::nullopt;
  std::int64_t n = 0;
  for (char c : digitos) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
    // Checked after every digit, so a long run of digits stops as soon as the total passes the
    // limit instead of growing further.
    if (n > kMaiorInteiroSeguro) return std::nullopt;
  }
  return Centavos(n);
}

void gravarRendaEsperada(double centavos) {
  // Rejects NaN and infinities, negatives, fractions such as 12.5 and values above the limit,
  // before the cast to an integer can lose anything.
  if (!std::isfinite(centavos) || centavos < 0 || std::floor(centavos) != centavos ||
      centavos > static_cast<double>(kMaiorInteiroSeguro))
    throw ErroRegra(kErroRenda);
  gravarRendaEsperada(Centavos(static_cast<std::int64_t>(centavos)));
}

void gravarRendaEsperada(Centavos centavos) {
  // The same range as the double overload, repeated because Centavos can be built directly from
  // any int64.
  if (centavos.valor() < 0 || centavos.valor() > kMaiorInteiroSeguro) throw ErroRegra(kErroRenda);
  gravarConfiguracao(kRenda, std::to_string(centavos.valor()));
}

bool lerBoasVindasVistas() {
  // A missing row gives an empty optional, which never equals "1", so the flag reads false until
  // marcarBoasVindasVistas runs.
  return lerConfiguracao(kBoasVindas) == "1";
}

void marcarBoasVindasVistas() {
  gravarConfiguracao(kBoasVindas, "1");
}

std::string normalizarTema(std::optional<std::string_view> tema) {
  // Trims but keeps case: " claro " becomes "claro", while "Claro", an empty text or no value at
  // all become "automatico".
  const std::string_view t = aparar(tema.value_or(""));
  if (t == "automatico" || t == "claro" || t == "escuro") return std::string(t);
  return "automatico";
}

std::string lerTema() {
  const auto valor = lerConfiguracao(kTema);
  return normalizarTema(valor ? std::optional<std::string_view>(*valor) : std::nullopt);
}

void gravarTema(std::string_view tema) {
  gravarConfiguracao(kTema, normalizarTema(tema));
}

std::string temaEfetivo(std::string_view preferencia, bool computadorEscuro) {
  // No trimming here: any preference but exactly "claro" or "escuro", including "automatico",
  // follows computadorEscuro.
  if (preferencia == "claro" || preferencia == "escuro") return std::string(preferencia);
  return computadorEscuro ? "escuro" : "claro";
}

}  // namespace lareo::store
