// The month heading every screen with a month bar shows.
#include "comum/datas_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/erros.h"

namespace lareo::ui {
namespace {

// The month's Portuguese name, "de", then the year, from text shaped "AAAA-MM".
TEST(TituloDoMes, NomeDoMesEAno) {
  const std::vector<std::pair<std::string, std::string>> casos = {{"2026-03", "Março de 2026"},
                                                                  {"2025-12", "Dezembro de 2025"},
                                                                  {"2027-01", "Janeiro de 2027"}};
  for (const auto& [mes, esperado] : casos) EXPECT_EQ(tituloDoMes(mes), esperado) << mes;
}

// Two kinds of ErroRegra, each quoting the input: a shape other than four digits, dash, two
// digits, and a month outside 01 to 12.
TEST(TituloDoMes, RecusaMesMalFormado) {
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"2026-3", "Mês inválido: 2026-3. Use formato AAAA-MM."},
      {"26-03", "Mês inválido: 26-03. Use formato AAAA-MM."},
      {"2026-03-01", "Mês inválido: 2026-03-01. Use formato AAAA-MM."},
      {"2026-13", "Mês inválido: 2026-13. Mês deve ser entre 01 e 12."},
      {"2026-00", "Mês inválido: 2026-00. Mês deve ser entre 01 e 12."}};
  for (const auto& [mes, mensagem] : casos) {
    try {
      tituloDoMes(mes);
      // Reached only when a malformed month was accepted.
      ADD_FAILURE() << mes;
    } catch (const ErroRegra& e) {
      EXPECT_EQ(e.what(), mensagem);
    }
  }
}

}  // namespace
}  // namespace lareo::ui
