// Boleto de cobrança and arrecadação codes, as the banks' published layouts
// define them: where each field sits, which digit checks which block, and the
// modulo-10 and modulo-11 rules behind those digits.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/codigo_conta.h"
#include "core/datas.h"

namespace lareo::codigo {
namespace {

namespace cr = std::chrono;

bool ehDigito(char c) {
  return c >= '0' && c <= '9';
}

// Assumes every character is a digit; the callers check with ehDigito first.
int numero(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

std::int64_t numeroLongo(std::string_view s) {
  std::int64_t v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// Modulo 10: weights 2, 1, 2, 1... from the rightmost digit; products above 9
// count by the sum of their digits; the digit completes the sum to a ten.
int modulo10(std::string_view digitos) {
  // Example, digits "18": 8×2 = 16 counts as 1+6 = 7, then 1×1 = 1, giving a sum of 8 and a digit
  // of 2.
  int soma = 0;
  int peso = 2;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    int p = (*it - '0') * peso;
    soma += p / 10 + p % 10;
    peso = peso == 2 ? 1 : 2;
  }
  // The outer % 10 turns a sum that is already a multiple of ten into 0 rather than 10.
  return (10 - soma % 10) % 10;
}

// Modulo 11: weights 2 to 9 from the rightmost digit, starting again after 9.
int resto11(std::string_view digitos) {
  // Example, digits "123": 3×2 + 2×3 + 1×4 = 16, remainder 5.
  int soma = 0;
  int peso = 2;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  return soma % 11;
}

// A boleto's general digit: 11 minus the remainder, and 1 where that gives
// 0, 10 or 11 (the barcode never carries a 0 there).
int geralBoleto(std::string_view semDigito) {
  const int d = 11 - resto11(semDigito);
  // Remainder 5 gives 6. Remainder 1 gives 10 and remainder 0 gives 11, and both become 1.
  return (d == 0 || d == 10 || d == 11) ? 1 : d;
}

// An arrecadação digit by modulo 11: remainders 0 and 1 give 0, the others
// 11 minus the remainder.
int modulo11Arrecadacao(std::string_view digitos) {
  const int r = resto11(digitos);
  // Remainder 5 gives 6.
  return (r == 0 || r == 1) ? 0 : 11 - r;
}

// The text without one character, used to leave out the check digit before computing it.
std::string semPosicao(std::string_view s, std::size_t pos) {
  std::string r(s.substr(0, pos));
  r += s.substr(pos + 1);
  return r;
}

struct Banco {
  std::string_view codigo;
  std::string_view nome;
};
// The banks most households meet on a boleto (their clearing codes).
constexpr std::array<Banco, 22> kBancos = {{
    {"001", "Banco do Brasil"},
    {"004", "Banco do Nordeste"},
    {"021", "Banestes"},
    {"033", "Santander"},
    {"037", "Banpará"},
    {"041", "Banrisul"},
    {"070", "BRB"},
    {"077", "Banco Inter"},
    {"084", "Uniprime"},
    {"104", "Caixa Econômica Federal"},
    {"136", "Unicred"},
    {"208", "BTG Pactual"},
    {"212", "Banco Original"},
    {"237", "Bradesco"},
    {"260", "Nubank"},
    {"290", "PagBank"},
    {"323", "Mercado Pago"},
    {"336", "C6 Bank"},
    {"341", "Itaú"},
    {"422", "Safra"},
    {"748", "Sicredi"},
    {"756", "Sicoob"},
}};

// Day zero of the due-date factor: factor f means f days after it. Dates repeat every 9000 days,
// so one factor stands for several dates.
constexpr cr::sys_days kBaseFator = cr::sys_days{cr::year{1997} / 10 / 7};
constexpr int kDiasPorCiclo = 9000;

// Checks the date first, then reads year, month and day at their fixed YYYY-MM-DD positions.
cr::sys_days diaDe(std::string_view data) {
  validarData(data);
  return cr::sys_days{cr::year{numero(data.substr(0, 4))} /
                      cr::month{static_cast<unsigned>(numero(data.substr(5, 2)))} /
                      cr::day{static_cast<unsigned>(numero(data.substr(8, 2)))}};
}

std::string textoDe(cr::sys_days dia) {
  const cr::year_month_day d{dia};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return buf;
}

}  // namespace

// Linear search over the table. An unknown code gives an empty view.
std::string_view nomeDoBanco(std::string_view codigo) {
  for (const auto& b : kBancos)
    if (b.codigo == codigo) return b.nome;
  return {};
}

std::optional<std::string> vencimentoDoFator(int fator, std::string_view hoje) {
  // Factors outside 1000 to 9999, zero included, give no date.
  if (fator < 1000 || fator > 9999) return std::nullopt;
  const auto dia = diaDe(hoje);
  const auto primeiro = kBaseFator + cr::days{fator};
  // The cycle whose date is nearest to today (a tie goes to the later one).
  const auto distancia = (dia - primeiro).count();
  // A negative distance (today before the first date) keeps cycle 0. For example, a distance of
  // 13000 gives (13000 + 4500) / 9000 = 1, which lands 4000 days before today, nearer than the
  // next cycle 5000 days after.
  long long ciclo = distancia <= 0 ? 0 : (distancia + kDiasPorCiclo / 2) / kDiasPorCiclo;
  return textoDe(primeiro + cr::days{ciclo * kDiasPorCiclo});
}

// Builds the 47-digit typed line from a 44-digit barcode. The first three fields are bank and
// currency plus positions 19–23, then 24–33, then 34–43, each followed by its modulo-10 digit.
// Then come the general digit at position 4 and the factor and amount at 5–18. A wrong length or a
// non-digit gives empty text.
std::string linhaDigitavel(std::string_view b) {
  if (b.size() != 44 || !std::all_of(b.begin(), b.end(), ehDigito)) return {};
  const std::string c1 = std::string(b.substr(0, 4)) + std::string(b.substr(19, 5));
  const std::string c2(b.substr(24, 10));
  const std::string c3(b.substr(34, 10));
  auto comDigito = [](const std::string& c) { return c + static_cast<char>('0' + modulo10(c)); };
  const std::string d1 = comDigito(c1), d2 = comDigito(c2), d3 = comDigito(c3);
  return d1.substr(0, 5) + "." + d1.substr(5) + " " + d2.substr(0, 5) + "." + d2.substr(5) + " " +
         d3.substr(0, 5) + "." + d3.substr(5) + " " + std::string(1, b[4]) + " " +
         std::string(b.substr(5, 14));
}

std::variant<Boleto, Recusa> lerBoleto(std::string_view d, std::string_view hoje) {
  if (!std::all_of(d.begin(), d.end(), ehDigito)) return Recusa{Motivo::caracteres_invalidos};
  std::string barras;
  if (d.size() == 47) {
    // Blocks 1 to 3 end with their own modulo-10 digit.
    const std::array<std::pair<std::size_t, std::size_t>, 3> blocos = {{{0, 9}, {10, 10}, {21, 10}}};
    for (int i = 0; i < 3; ++i) {
      const auto [inicio, n] = blocos[static_cast<std::size_t>(i)];
      if (modulo10(d.substr(inicio, n)) != d[inicio + n] - '0')
        return Recusa{Motivo::bloco_nao_confere, i + 1};
    }
    // Reassembles the barcode, the reverse of linhaDigitavel: bank and currency (0–3), general
    // digit (32), factor and amount (33–46), then the three blocks without their check digits.
    barras = std::string(d.substr(0, 4)) + d[32] + std::string(d.substr(33, 14)) +
             std::string(d.substr(4, 5)) + std::string(d.substr(10, 10)) +
             std::string(d.substr(21, 10));
  } else if (d.size() == 44) {
    barras = d;
  } else {
    return Recusa{Motivo::tamanho_invalido, 0, static_cast<int>(d.size())};
  }
  // The general digit is computed over the other 43 digits. The reason returned tells a typed line
  // apart from a barcode.
  if (geralBoleto(semPosicao(barras, 4)) != barras[4] - '0')
    return Recusa{d.size() == 47 ? Motivo::geral_nao_confere : Motivo::codigo_barras_nao_confere};
  // Only currency digit 9 is accepted.
  if (barras[3] != '9') return Recusa{Motivo::moeda_desconhecida};

  Boleto b;
  b.codigoBarras = barras;
  b.banco = barras.substr(0, 3);
  b.nomeBanco = std::string(nomeDoBanco(b.banco));
  // Factor at positions 5–8 and amount in centavos at 9–18. A zero amount leaves valor empty, and
  // an out-of-range factor leaves vencimento empty.
  b.fator = numero(std::string_view(barras).substr(5, 4));
  b.vencimento = vencimentoDoFator(b.fator, hoje);
  const std::int64_t valor = numeroLongo(std::string_view(barras).substr(9, 10));
  if (valor > 0) b.valor = Centavos(valor);
  return b;
}

std::variant<Arrecadacao, Recusa> lerArrecadacao(std::string_view d) {
  if (!std::all_of(d.begin(), d.end(), ehDigito)) return Recusa{Motivo::caracteres_invalidos};
  if (d.size() != 44 && d.size() != 48)
    return Recusa{Motivo::tamanho_invalido, 0, static_cast<int>(d.size())};
  // The code must start with 8. The third digit selects both the check rule and what the value
  // field means.
  if (d[0] != '8') return Recusa{Motivo::arrecadacao_sem_8};
  const int identificador = d[2] - '0';
  if (identificador < 6) return Recusa{Motivo::identificador_valor};
  const bool mod10 = identificador == 6 || identificador == 7;
  auto digito = [mod10](std::string_view s) { return mod10 ? modulo10(s) : modulo11Arrecadacao(s); };

  std::string barras;
  if (d.size() == 48) {
    // Forty-eight digits are four blocks of 11 digits, each followed by a check digit. The barcode
    // is the 44 digits without those check digits.
    for (int i = 0; i < 4; ++i) {
      const auto bloco = d.substr(static_cast<std::size_t>(i) * 12, 11);
      if (digito(bloco) != d[static_cast<std::size_t>(i) * 12 + 11] - '0')
        return Recusa{Motivo::bloco_nao_confere, i + 1};
      barras += bloco;
    }
  } else {
    barras = d;
  }
  // The general digit sits at position 3 and is computed over the other 43 digits.
  if (digito(semPosicao(barras, 3)) != barras[3] - '0')
    return Recusa{d.size() == 48 ? Motivo::arrecadacao_nao_confere
                                 : Motivo::codigo_barras_nao_confere};

  Arrecadacao a;
  a.codigoBarras = barras;
  const int segmento = barras[1] - '0';
  // Second digit: 1 to 7 and 9 map by value onto Segmento, and any other digit maps to outro.
  a.segmento = (segmento >= 1 && segmento <= 7) || segmento == 9 ? static_cast<Segmento>(segmento)
                                                                 : Segmento::outro;
  a.identificadorValor = identificador;
  const std::int64_t valor = numeroLongo(std::string_view(barras).substr(4, 11));
  // 6 and 8 carry the amount in centavos; 7 and 9 a quantity of some index.
  if (identificador == 6 || identificador == 8) {
    if (valor > 0) a.valor = Centavos(valor);
  } else {
    // Unlike an amount, the reference is kept even when it is zero.
    a.referencia = Centavos(valor);
  }
  return a;
}

}  // namespace lareo::codigo
