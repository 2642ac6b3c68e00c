#include "core/dinheiro.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "core/erros.h"

namespace lareo {
namespace {

constexpr double kSeguro = static_cast<double>(kMaiorInteiroSeguro);

// A double written the way people read numbers in logs and messages: the
// shortest digits that give the number back, without exponent unless the
// number is very large or very small (1.5, 9007199254740992, 1e+21, NaN).
std::string numeroComoTexto(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  if (v == 0) return "0";
  std::string sinal = v < 0 ? "-" : "";
  char buf[64];
  auto [fim, erro] =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  if (erro != std::errc{}) return sinal + "?";
  std::string sci(buf, fim);  // "d.ddde+XX" or "de+XX"
  auto posE = sci.find('e');
  std::string digitos;
  for (std::size_t i = 0; i < posE; ++i)
    if (sci[i] != '.') digitos += sci[i];
  int expoente = std::stoi(sci.substr(posE + 1));
  int k = static_cast<int>(digitos.size());
  int n = expoente + 1;  // value = 0.digitos × 10^n
  std::string r;
  if (k <= n && n <= 21) {
    r = digitos + std::string(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    r = digitos.substr(0, static_cast<std::size_t>(n)) + "." +
        digitos.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    r = "0." + std::string(static_cast<std::size_t>(-n), '0') + digitos;
  } else {
    r = digitos.substr(0, 1);
    if (k > 1) r += "." + digitos.substr(1);
    r += (n - 1 >= 0) ? "e+" : "e-";
    r += std::to_string(std::abs(n - 1));
  }
  return sinal + r;
}

bool ehInteiroSeguro(double v) {
  return std::isfinite(v) && std::trunc(v) == v && std::fabs(v) <= kSeguro;
}

[[noreturn]] void falhaInteiro(const std::string& texto) {
  throw ErroRegra("Centavos inválido: " + texto + " não é um inteiro seguro");
}
[[noreturn]] void falhaNegativo(const std::string& texto) {
  throw ErroRegra("Centavos inválido: " + texto + " é negativo");
}

// Length of the white-space character at the start of s (0 when none): ASCII
// blanks and line breaks plus the Unicode spaces a copied text may carry
// (no-break space, thin spaces, ideographic space, byte-order mark).
std::size_t espacoNoInicio(std::string_view s) {
  if (s.empty()) return 0;
  auto b = static_cast<unsigned char>(s[0]);
  if (b == ' ' || (b >= 0x09 && b <= 0x0D)) return 1;
  auto u = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.size() >= 2 && b == 0xC2 && u(1) == 0xA0) return 2;  // U+00A0
  if (s.size() >= 3) {
    unsigned cp = 0;
    if ((b & 0xF0) == 0xE0 && (u(1) & 0xC0) == 0x80 && (u(2) & 0xC0) == 0x80)
      cp = ((b & 0x0Fu) << 12) | ((u(1) & 0x3Fu) << 6) | (u(2) & 0x3Fu);
    if (cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 ||
        cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF)
      return 3;
  }
  return 0;
}

std::size_t espacoNoFim(std::string_view s) {
  if (s.empty()) return 0;
  auto b = static_cast<unsigned char>(s.back());
  if (b == ' ' || (b >= 0x09 && b <= 0x0D)) return 1;
  for (std::size_t n : {std::size_t{2}, std::size_t{3}}) {
    if (s.size() >= n && espacoNoInicio(s.substr(s.size() - n)) == n) return n;
  }
  return 0;
}

std::string_view aparar(std::string_view s) {
  while (std::size_t n = espacoNoInicio(s)) s.remove_prefix(n);
  while (std::size_t n = espacoNoFim(s)) s.remove_suffix(n);
  return s;
}

// "+", digits, at most one point, at least one digit. Returns the number
// written so that from_chars reads it ("5." -> "5", ".5" -> "0.5").
bool numeroDecimal(std::string_view s, std::string& normal) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  bool ponto = false;
  bool digito = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      digito = true;
    } else if (c == '.' && !ponto) {
      ponto = true;
    } else {
      return false;
    }
  }
  if (!digito) return false;
  normal = "0";
  normal += s;
  if (normal.back() == '.') normal.pop_back();
  return true;
}

std::string escrever(Centavos valor, const char* espaco, bool comSinal) {
  std::int64_t v = valor.valor();
  bool negativo = v < 0;
  std::uint64_t abs = negativo ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  std::string reais = std::to_string(abs / 100);
  std::string agrupado;
  int n = static_cast<int>(reais.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) agrupado += '.';
    agrupado += reais[static_cast<std::size_t>(i)];
  }
  unsigned cent = static_cast<unsigned>(abs % 100);
  std::string texto;
  if (negativo) texto += "-";
  if (comSinal) {
    texto += "R$";
    texto += espaco;
  }
  texto += agrupado;
  texto += ',';
  texto += static_cast<char>('0' + cent / 10);
  texto += static_cast<char>('0' + cent % 10);
  return texto;
}

}  // namespace

Centavos validarCentavos(double valor) {
  if (!ehInteiroSeguro(valor)) falhaInteiro(numeroComoTexto(valor));
  if (valor < 0) falhaNegativo(numeroComoTexto(valor));
  return Centavos(static_cast<std::int64_t>(valor));
}

Centavos validarCentavos(std::int64_t valor) {
  if (valor > kMaiorInteiroSeguro || valor < -kMaiorInteiroSeguro)
    falhaInteiro(std::to_string(valor));
  if (valor < 0) falhaNegativo(std::to_string(valor));
  return Centavos(valor);
}

Centavos interpretarValor(std::string_view texto) {
  std::string_view s = aparar(texto);
  if (s.size() >= 2 && (s[0] == 'R' || s[0] == 'r') && s[1] == '$') {
    s.remove_prefix(2);
    while (std::size_t n = espacoNoInicio(s)) s.remove_prefix(n);
  }
  if (s.empty()) throw ErroRegra("Valor vazio");
  if (s[0] == '-') throw ErroRegra("Valores negativos não são permitidos");

  std::string numero(s);
  if (auto virgula = numero.find(','); virgula != std::string::npos) {
    std::string semPontos;
    for (char c : numero)
      if (c != '.') semPontos += c;
    semPontos[semPontos.find(',')] = '.';
    numero = std::move(semPontos);
  }

  std::string normal;
  double lido = 0;
  if (!numeroDecimal(numero, normal))
    throw ErroRegra("Valor inválido: \"" + std::string(texto) + "\"");

  // Up to two decimals the amount is read exactly in integers: the double
  // product below loses the last centavo of amounts above R$ 10 trilhões,
  // and an amount written by formatarDecimal must read back unchanged.
  auto ponto = normal.find('.');
  std::string inteiro = normal.substr(0, ponto);
  std::string fracao = ponto == std::string::npos ? "" : normal.substr(ponto + 1);
  inteiro.erase(0, std::min(inteiro.find_first_not_of('0'), inteiro.size()));
  if (fracao.size() <= 2 && inteiro.size() <= 16) {
    fracao.resize(2, '0');
    std::int64_t reais = inteiro.empty() ? 0 : std::stoll(inteiro);
    return Centavos(reais * 100 + (fracao[0] - '0') * 10 + (fracao[1] - '0'));
  }
  auto [fim, erro] =
      std::from_chars(normal.data(), normal.data() + normal.size(), lido, std::chars_format::fixed);
  if (erro == std::errc::result_out_of_range) {
    // Too large for a double, or so small it is zero.
    auto inteiro = normal.substr(0, normal.find('.'));
    bool grande = inteiro.find_first_not_of('0') != std::string::npos;
    lido = grande ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (erro != std::errc{} || fim != normal.data() + normal.size()) {
    throw ErroRegra("Valor inválido: \"" + std::string(texto) + "\"");
  }

  // Halves go up, judged on the double product: 1,005 is 100.4999... and gives 100.
  double produto = lido * 100;
  double arredondado = std::floor(produto);
  if (produto - arredondado >= 0.5) arredondado += 1;
  // Size is the caller's check (exigirPositivo, validarCentavos); an amount
  // beyond what the type holds stays beyond the safe range so that check refuses it.
  if (!(arredondado < 9223372036854775808.0))
    return Centavos(std::numeric_limits<std::int64_t>::max());
  return Centavos(static_cast<std::int64_t>(arredondado));
}

std::string formatarMoeda(Centavos valor) {
  return escrever(valor, "\u00A0", true);
}

std::string formatarMoedaEspacoSimples(Centavos valor) {
  return escrever(valor, " ", true);
}

std::string formatarDecimal(Centavos valor) {
  return escrever(valor, "", false);
}

Centavos somarCentavos(const std::vector<Centavos>& valores) {
  // Unsigned addition: an absurd list wraps instead of being undefined.
  std::uint64_t soma = 0;
  for (Centavos c : valores) soma += static_cast<std::uint64_t>(c.valor());
  return Centavos(static_cast<std::int64_t>(soma));
}

void exigirPositivo(double valor) {
  if (!ehInteiroSeguro(valor) || valor <= 0) throw ErroRegra("O valor deve ser maior que zero");
}

void exigirPositivo(std::int64_t valor) {
  if (valor <= 0 || valor > kMaiorInteiroSeguro) throw ErroRegra("O valor deve ser maior que zero");
}

}  // namespace lareo
