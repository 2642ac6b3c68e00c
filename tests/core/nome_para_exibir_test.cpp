// File names as the person sees them: whatever the disk holds, the text on
// screen shows every character for what it is.
#include "core/nome_para_exibir.h"

#include <gtest/gtest.h>

#include <string>

namespace lareo {
namespace {

// Control characters (C0, DEL, C1), direction marks, embeddings, isolates and the line and
// paragraph separators come out as a literal backslash-u followed by four uppercase hex digits, so
// nothing on screen can reorder or hide text. Bytes that are not valid UTF-8 become the
// substitute, one for each byte that cannot start or continue a character: the cut lead byte gives
// one, the overlong pair two, and the encoded surrogate half three.
TEST(NomeParaExibir, ControlesViramEscapesVisiveisEBytesInvalidosViramSubstituto) {
  struct Caso {
    const char* nome;
    std::string real;
    std::string exibido;
  };
  // The substitute shown in place of each byte that does not form a character.
  const std::string substituto = "\xEF\xBF\xBD";
  // The NUL case is built with an explicit length, or the std::string would end at the NUL.
  const Caso casos[] = {
      {"comum, com acentos e emoji", "Extrato março 😀.ofx", "Extrato março 😀.ofx"},
      {"quebra de linha e tabulação", "Lareo\n2026\t.db", "Lareo\\u000A2026\\u0009.db"},
      {"escape de terminal", "\x1B[31mvermelho.db", "\\u001B[31mvermelho.db"},
      {"DEL e controle C1 (NEL)", "a\x7F" "b\xC2\x85" "c.db", "a\\u007Fb\\u0085c.db"},
      {"NUL no meio", std::string("a\0b.db", 6), "a\\u0000b.db"},
      {"inversão da direita para a esquerda", "fatura\u202Efdp.exe", "fatura\\u202Efdp.exe"},
      {"isolamentos e marcas de direção", "\u2067x\u2069\u200Fy\u200E\u061C",
       "\\u2067x\\u2069\\u200Fy\\u200E\\u061C"},
      {"encaixes antigos", "\u202Aa\u202Bb\u202Cc\u202D", "\\u202Aa\\u202Bb\\u202Cc\\u202D"},
      {"separadores de linha e parágrafo", "a\u2028b\u2029c", "a\\u2028b\\u2029c"},
      {"byte solto de Latin-1", "relat\xF3rio.db", "relat" + substituto + "rio.db"},
      {"sequência cortada no fim", "copia\xC3", "copia" + substituto},
      {"forma longa demais de '/'", "a\xC0\xAF" "b", "a" + substituto + substituto + "b"},
      {"metade de par substituto", "x\xED\xA0\x80y", "x" + substituto + substituto + substituto + "y"},
      {"vazio", "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(nomeParaExibir(c.real), c.exibido);
  }
}

}  // namespace
}  // namespace lareo
