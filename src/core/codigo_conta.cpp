/*
 * Routes a pasted text to the right reader. It refuses over-long or blank input and sends anything
 * that opens with the Pix format field to lerPix whole. Otherwise it strips separators down to a
 * digit string, whose length and first digit choose between lerArrecadacao and lerBoleto. levar
 * widens each reader's two-way result into the four-way Leitura, and nomeDoMotivo maps a refusal
 * reason to its code by its position in the enum.
 */
#include "core/codigo_conta.h"

#include <array>

namespace lareo::codigo {
namespace {

// Blanks and the separators printed between blocks; a no-break space (from
// PDFs and web pages) counts as a blank.
bool ehSeparador(std::string_view s, std::size_t& i) {
  const char c = s[i];
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '.' || c == '-') return true;
  // The no-break space is two UTF-8 bytes; moving i onto the second lets the caller's ++i step
  // past both. A lone 0xC2 is refused.
  if (c == '\xC2' && i + 1 < s.size() && s[i + 1] == '\xA0') {
    ++i;
    return true;
  }
  return false;
}

// Trims ASCII blanks only, so a no-break space at either end stays and meets the separator rule
// below.
std::string_view semBrancosNasPontas(std::string_view s) {
  auto branco = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && branco(s.front())) s.remove_prefix(1);
  while (!s.empty() && branco(s.back())) s.remove_suffix(1);
  return s;
}

template <typename T>
Leitura levar(std::variant<T, Recusa> r) {
  // The reader's value becomes the matching Leitura alternative; otherwise its Recusa passes
  // through unchanged.
  if (auto* v = std::get_if<T>(&r)) return std::move(*v);
  return std::get<Recusa>(r);
}

}  // namespace

std::string_view nomeDoMotivo(Motivo motivo) {
  static constexpr std::array<std::string_view, 18> kNomes = {
      "vazio",
      "longo_demais",
      "caracteres_invalidos",
      "tamanho_invalido",
      "bloco_nao_confere",
      "geral_nao_confere",
      "codigo_barras_nao_confere",
      "arrecadacao_nao_confere",
      "moeda_desconhecida",
      "arrecadacao_sem_8",
      "identificador_valor",
      "pix_incompleto",
      "pix_sem_crc",
      "pix_crc_nao_confere",
      "pix_nao_e_pix",
      "pix_sem_chave",
      "pix_valor_invalido",
      "pix_texto_invalido",
  };
  // The array order must follow the enum's declaration order; at() throws std::out_of_range for a
  // value outside the 18.
  return kNomes.at(static_cast<std::size_t>(motivo));
}

Leitura lerCodigo(std::string_view texto, std::string_view hoje) {
  // Measured before trimming, so surrounding blanks count toward the limit.
  if (texto.size() > kLimiteTexto) return Recusa{Motivo::longo_demais};
  const auto limpo = semBrancosNasPontas(texto);
  if (limpo.empty()) return Recusa{Motivo::vazio};
  // Every Pix payload opens with its format field, "000201"; no bank or
  // arrecadação code starts that way.
  if (limpo.substr(0, 6) == "000201") return levar(lerPix(limpo));

  std::string digitos;
  for (std::size_t i = 0; i < limpo.size(); ++i) {
    const char c = limpo[i];
    if (c >= '0' && c <= '9') {
      digitos += c;
    } else if (!ehSeparador(limpo, i)) {
      return Recusa{Motivo::caracteres_invalidos};
    }
  }
  // Any 48 digits go to the arrecadação reader, which refuses those not starting with 8; a
  // 44-digit barcode starting with 8 is arrecadação, and any other 44 is a boleto barcode.
  if (digitos.size() == 48 || (digitos.size() == 44 && digitos[0] == '8'))
    return levar(lerArrecadacao(digitos));
  if (digitos.size() == 44 || digitos.size() == 47) return levar(lerBoleto(digitos, hoje));
  // quantidade carries the count found, e.g. 46 digits gives quantidade 46.
  return Recusa{Motivo::tamanho_invalido, 0, static_cast<int>(digitos.size())};
}

}  // namespace lareo::codigo
