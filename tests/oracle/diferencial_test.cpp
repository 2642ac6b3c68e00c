// Thousands of random households, each played on the oracle and on the
// application in a temporary database: every outcome and every figure of
// the home, bills and debts screens must agree. A seed that differs is
// shrunk and printed as a history to paste into a table of cases.
//
// LAREO_SEMENTES="de-ate" chooses the seeds (ate excluded); the suite runs
// two ranges as two programs so both cores work.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "apoio/ambiente.h"
#include "comparacao.h"
#include "gerador.h"

namespace lareo::oraculo {
namespace {

std::pair<std::uint64_t, std::uint64_t> sementes() {
  const char* texto = std::getenv("LAREO_SEMENTES");
  const std::string s = texto ? texto : "0-10000";
  const auto traco = s.find('-');
  return {std::stoull(s.substr(0, traco)), std::stoull(s.substr(traco + 1))};
}

class Diferencial : public teste::AmbienteTeste {};

TEST_F(Diferencial, CadaFiguraIgualAoOraculo) {
  const auto [de, ate] = sementes();
  Aplicacao app;
  int falhas = 0;
  for (std::uint64_t semente = de; semente < ate && falhas < 3; ++semente) {
    const Historia h = gerarHistoria(semente);
    if (!diferenca(h, app)) continue;
    ++falhas;
    const Historia menor = encolher(h, app);
    ADD_FAILURE() << "semente " << semente << ": " << diferenca(menor, app).value_or("?")
                  << "\nhistória mínima:\n"
                  << descrever(menor);
  }
}

}  // namespace
}  // namespace lareo::oraculo
