/*
 * Checks resumoDoAno, which takes the last month of a twelve-month window and returns one row per
 * month from eleven months before it up to that month. Each row holds the month's money in and
 * out, with zeros for months that have no entries.
 */
#include "store/resumo_anual.h"

#include <gtest/gtest.h>

#include "apoio/ambiente.h"
#include "apoio/erros.h"
#include "store/lancamentos.h"

namespace lareo::store {
namespace {

class ResumoAnual : public teste::AmbienteTeste {
 protected:
  void inserir(const std::string& tipo, std::int64_t valor, const std::string& data) {
    inserirLancamento({tipo, valor, data, std::nullopt, std::nullopt, std::nullopt});
  }
};

// For "2026-02", the window runs from "2025-03" to "2026-02". Entries on 2025-02-28 and 2026-03-01
// sit just outside it and must not count. December adds two entries, 200 + 300 = 500.
TEST_F(ResumoAnual, DozeMesesComSomasAMaoMesesVaziosEVirada) {
  inserir("saiu", 100, "2025-02-28");  // before the twelve months
  inserir("saiu", 150, "2025-03-01");  // the first month
  inserir("entrou", 5000, "2025-03-31");
  inserir("saiu", 200, "2025-12-31");
  inserir("saiu", 300, "2025-12-01");
  inserir("entrou", 7000, "2026-01-01");
  inserir("saiu", 50, "2026-02-28");   // the last month
  inserir("saiu", 999, "2026-03-01");  // after it

  const auto meses = resumoDoAno("2026-02");
  ASSERT_EQ(meses.size(), 12u);
  const char* esperados[] = {"2025-03", "2025-04", "2025-05", "2025-06", "2025-07", "2025-08",
                             "2025-09", "2025-10", "2025-11", "2025-12", "2026-01", "2026-02"};
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(meses[i].mes, esperados[i]);
  EXPECT_EQ(meses[0].entradas, Centavos(5000));
  EXPECT_EQ(meses[0].saidas, Centavos(150));
  for (std::size_t i = 1; i <= 8; ++i) {
    EXPECT_EQ(meses[i].entradas, Centavos(0)) << meses[i].mes;
    EXPECT_EQ(meses[i].saidas, Centavos(0)) << meses[i].mes;
  }
  EXPECT_EQ(meses[9].saidas, Centavos(500));
  EXPECT_EQ(meses[10].entradas, Centavos(7000));
  EXPECT_EQ(meses[10].saidas, Centavos(0));
  EXPECT_EQ(meses[11].saidas, Centavos(50));
}

// For "2026-12", the window is all of 2026 and starts at "2026-01". An empty database gives twelve
// zero rows. An invalid month fails with the same message as the other month queries.
TEST_F(ResumoAnual, SemRegistrosSaoDozeZerosEMesInvalidoFalha) {
  const auto meses = resumoDoAno("2026-12");
  ASSERT_EQ(meses.size(), 12u);
  EXPECT_EQ(meses.front().mes, "2026-01");
  for (const auto& m : meses) EXPECT_EQ(m.entradas.valor() + m.saidas.valor(), 0);
  EXPECT_EQ(teste::mensagemDe([] { resumoDoAno("2026-13"); }),
            "Mês inválido: 2026-13. Use formato AAAA-MM.");
}

}  // namespace
}  // namespace lareo::store
