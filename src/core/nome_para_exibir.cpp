#include "core/nome_para_exibir.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>

namespace lareo {

namespace {

// Characters that move, hide or break the text around them rather than show.
bool precisaEscape(UChar32 c) {
  const auto tipo = u_charType(c);
  return tipo == U_CONTROL_CHAR || tipo == U_LINE_SEPARATOR || tipo == U_PARAGRAPH_SEPARATOR ||
         u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL);
}

}  // namespace

std::string nomeParaExibir(std::string_view nome) {
  std::string saida;
  saida.reserve(nome.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(nome.data());
  const auto tamanho = static_cast<std::int32_t>(nome.size());
  std::int32_t i = 0;
  while (i < tamanho) {
    const std::int32_t inicio = i;
    UChar32 c = 0;
    // Advances i past the sequence, or past the bad bytes, and sets c negative when they are
    // malformed.
    U8_NEXT(bytes, i, tamanho, c);
    if (c < 0) {
      saida += "\xEF\xBF\xBD";  // U+FFFD
    } else if (precisaEscape(c)) {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      saida += escape;
    } else {
      // The original bytes from inicio to i are copied rather than re-encoded.
      saida.append(nome.substr(static_cast<std::size_t>(inicio),
                               static_cast<std::size_t>(i - inicio)));
    }
  }
  return saida;
}

}  // namespace lareo
