// The Pix "copia e cola" payload (BR Code): EMV merchant-presented fields,
// each a two-digit id, a two-digit length and the value, ending with the
// CRC-16 of everything before it. Nothing in it is fetched or followed.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codigo_conta.h"

namespace lareo::codigo {
namespace {

struct Campo {
  int id = 0;
  std::string_view valor;
  std::size_t inicio = 0;  // byte offset of the field's id
};

bool ehDigito(char c) {
  return c >= '0' && c <= '9';
}

// Checks UTF-8 and refuses control characters: the values end up on screen.
bool textoAceito(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int seguintes = 0;
    std::uint32_t ponto = 0;
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) return false;
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) {
      seguintes = 1, ponto = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      seguintes = 2, ponto = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      seguintes = 3, ponto = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(seguintes) >= s.size()) return false;
    for (int k = 1; k <= seguintes; ++k) {
      const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((b & 0xC0) != 0x80) return false;
      ponto = (ponto << 6) | (b & 0x3F);
    }
    if ((seguintes == 2 && (ponto < 0x800 || (ponto >= 0xD800 && ponto <= 0xDFFF))) ||
        (seguintes == 3 && (ponto < 0x10000 || ponto > 0x10FFFF)))
      return false;
    if (ponto >= 0x80 && ponto < 0xA0) return false;  // C1 controls
    i += static_cast<std::size_t>(seguintes) + 1;
  }
  return true;
}

// Moves `n` units on from byte `pos`: characters when `porCaractere`, else
// bytes. Returns npos when the text ends first.
std::size_t avancar(std::string_view s, std::size_t pos, int n, bool porCaractere) {
  if (!porCaractere) {
    return pos + static_cast<std::size_t>(n) <= s.size() ? pos + static_cast<std::size_t>(n)
                                                           : std::string_view::npos;
  }
  for (int k = 0; k < n; ++k) {
    if (pos >= s.size()) return std::string_view::npos;
    ++pos;
    while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
  }
  return pos;
}

// Splits a run of fields. Lengths count characters in most generators and
// bytes in some: both are tried, characters first.
std::optional<std::vector<Campo>> separar(std::string_view s, bool porCaractere) {
  std::vector<Campo> campos;
  std::size_t pos = 0;
  while (pos < s.size()) {
    if (pos + 4 > s.size()) return std::nullopt;
    if (!std::all_of(s.begin() + static_cast<std::ptrdiff_t>(pos),
                     s.begin() + static_cast<std::ptrdiff_t>(pos + 4), ehDigito))
      return std::nullopt;
    const int id = (s[pos] - '0') * 10 + (s[pos + 1] - '0');
    const int tamanho = (s[pos + 2] - '0') * 10 + (s[pos + 3] - '0');
    const std::size_t fim = avancar(s, pos + 4, tamanho, porCaractere);
    if (fim == std::string_view::npos) return std::nullopt;
    campos.push_back({id, s.substr(pos + 4, fim - pos - 4), pos});
    pos = fim;
  }
  return campos;
}

std::optional<std::vector<Campo>> separarQualquer(std::string_view s) {
  if (auto c = separar(s, true)) return c;
  return separar(s, false);
}

const Campo* achar(const std::vector<Campo>& campos, int id) {
  for (const auto& c : campos)
    if (c.id == id) return &c;
  return nullptr;
}

bool mesmoTextoSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto baixa = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (baixa(a[i]) != baixa(b[i])) return false;
  }
  return true;
}

int valorHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "123", "123.4", "123.45": an amount of at most 13 characters with a point
// before the centavos.
std::optional<std::int64_t> lerValor(std::string_view v) {
  if (v.empty() || v.size() > 13) return std::nullopt;
  const auto ponto = v.find('.');
  const auto inteiros = v.substr(0, ponto);
  const auto fracao = ponto == std::string_view::npos ? std::string_view{} : v.substr(ponto + 1);
  if (inteiros.empty() || !std::all_of(inteiros.begin(), inteiros.end(), ehDigito))
    return std::nullopt;
  if (ponto != std::string_view::npos &&
      (fracao.empty() || fracao.size() > 2 || !std::all_of(fracao.begin(), fracao.end(), ehDigito)))
    return std::nullopt;
  std::int64_t c = 0;
  for (char d : inteiros) c = c * 10 + (d - '0');
  c *= 100;
  if (fracao.size() >= 1) c += (fracao[0] - '0') * 10;
  if (fracao.size() == 2) c += fracao[1] - '0';
  return c;
}

}  // namespace

unsigned crc16(std::string_view dados) {
  unsigned crc = 0xFFFF;
  for (char ch : dados) {
    crc ^= static_cast<unsigned>(static_cast<unsigned char>(ch)) << 8;
    for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
  }
  return crc;
}

std::variant<Pix, Recusa> lerPix(std::string_view texto) {
  if (!textoAceito(texto)) return Recusa{Motivo::pix_texto_invalido};
  const auto campos = separarQualquer(texto);
  if (!campos) return Recusa{Motivo::pix_incompleto};
  if (campos->empty() || campos->front().id != 0 || campos->front().valor != "01")
    return Recusa{Motivo::pix_nao_e_pix};
  // The checksum closes the code and covers everything up to its own "6304".
  const Campo& ultimo = campos->back();
  if (ultimo.id != 63 || ultimo.valor.size() != 4) return Recusa{Motivo::pix_sem_crc};
  unsigned lido = 0;
  for (char c : ultimo.valor) {
    const int h = valorHex(c);
    if (h < 0) return Recusa{Motivo::pix_crc_nao_confere};
    lido = lido * 16 + static_cast<unsigned>(h);
  }
  if (crc16(texto.substr(0, ultimo.inicio + 4)) != lido) return Recusa{Motivo::pix_crc_nao_confere};

  Pix p;
  p.payload = std::string(texto);
  // Merchant account templates take ids 26 to 51; the Pix one is named by its
  // GUI. Other arrangements in the same code are passed over.
  bool achou = false;
  for (const auto& c : *campos) {
    if (c.id < 26 || c.id > 51) continue;
    const auto sub = separarQualquer(c.valor);
    if (!sub) return Recusa{Motivo::pix_incompleto};
    const Campo* gui = achar(*sub, 0);
    if (!gui || !mesmoTextoSemCaixa(gui->valor, "br.gov.bcb.pix")) continue;
    achou = true;
    if (const Campo* k = achar(*sub, 1)) p.chave = std::string(k->valor);
    if (const Campo* d = achar(*sub, 2)) p.descricao = std::string(d->valor);
    if (const Campo* u = achar(*sub, 25)) p.localizacao = std::string(u->valor);
    break;
  }
  if (!achou) return Recusa{Motivo::pix_nao_e_pix};
  if (p.chave.empty() && p.localizacao.empty()) return Recusa{Motivo::pix_sem_chave};
  if (const Campo* v = achar(*campos, 54)) {
    const auto centavos = lerValor(v->valor);
    if (!centavos || *centavos > kMaiorInteiroSeguro) return Recusa{Motivo::pix_valor_invalido};
    if (*centavos > 0) p.valor = Centavos(*centavos);
  }
  if (const Campo* n = achar(*campos, 59)) p.nome = std::string(n->valor);
  if (const Campo* c = achar(*campos, 60)) p.cidade = std::string(c->valor);
  if (const Campo* adicional = achar(*campos, 62)) {
    const auto sub = separarQualquer(adicional->valor);
    if (!sub) return Recusa{Motivo::pix_incompleto};
    if (const Campo* t = achar(*sub, 5); t && t->valor != "***") p.txid = std::string(t->valor);
  }
  return p;
}

}  // namespace lareo::codigo
