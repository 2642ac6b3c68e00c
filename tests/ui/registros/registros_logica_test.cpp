// Rules of the records screen: day groups, spending chart.
#include <gtest/gtest.h>

#include "registros/registros_logica.h"

namespace lareo::ui {
namespace {

// Builds a spending record with the given id, amount, date and category, and an empty text field
// in fifth place.
RegistroDoMes saiu(std::int64_t id, std::int64_t centavos, std::string data, std::string categoria) {
  return {id, "saiu", Centavos(centavos), std::move(data), "", std::move(categoria)};
}

// Groups follow the list's order, not the calendar: entries next to each other on the same date
// share one group, and December stays last because it comes last. The labels carry no year.
TEST(AgruparPorDia, UmGrupoPorDataNaOrdemDaLista) {
  const std::vector<RegistroDoMes> registros = {saiu(9, 100, "2026-03-05", "Mercado"),
                                                saiu(7, 200, "2026-03-05", "Luz"),
                                                saiu(4, 300, "2026-03-03", "Mercado"),
                                                saiu(2, 400, "2026-12-10", "Outro")};
  const auto grupos = agruparPorDia(registros);
  ASSERT_EQ(grupos.size(), 3u);
  EXPECT_EQ(grupos[0].rotulo, "5 de março");
  ASSERT_EQ(grupos[0].itens.size(), 2u);
  EXPECT_EQ(grupos[0].itens[0].id, 9);
  EXPECT_EQ(grupos[0].itens[1].id, 7);
  EXPECT_EQ(grupos[1].rotulo, "3 de março");
  EXPECT_EQ(grupos[1].dataISO, "2026-03-03");
  EXPECT_EQ(grupos[2].rotulo, "10 de dezembro");
  // An empty list gives no groups.
  EXPECT_TRUE(agruparPorDia({}).empty());
}

// Each share is rounded down, and the points still missing to reach 100 go to the largest
// remainders. For {100,100,100} each is 33.33, so the floors are 33 each and sum to 99; the
// missing point goes to the first, giving 34,33,33. For six equal amounts, 16.67 floors to 16 (sum
// 96), so four points go to the first four.
TEST(DistribuirPercentuais, MaioresRestosSomam100) {
  struct Caso {
    std::vector<std::int64_t> centavos;
    std::vector<int> esperado;
  };
  // {9960,40} is 99.6 and 0.4: the floors sum to 99, and the 0.6 remainder is larger, so the
  // result is 100 and 0. A zero total and an empty list give all zeros and nothing.
  const std::vector<Caso> casos = {
      {{50000, 30000, 20000}, {50, 30, 20}},
      {{100, 100, 100}, {34, 33, 33}},
      {{1000, 1000, 1000, 1000, 1000, 1000}, {17, 17, 17, 17, 16, 16}},
      // 0.4 % gets no point when larger remainders take the missing ones...
      {{9960, 40}, {100, 0}},
      // ...and gets one when its remainder is the largest.
      {{3320, 3320, 3320, 40}, {33, 33, 33, 1}},
      {{0, 0}, {0, 0}},
      {{}, {}},
  };
  for (const auto& c : casos) {
    std::int64_t total = 0;
    for (auto v : c.centavos) total += v;
    EXPECT_EQ(distribuirPercentuais(c.centavos, total), c.esperado) << testing::PrintToString(c.centavos);
  }
  // Amounts near the ceiling of centavos do not overflow.
  const std::int64_t grande = 9007199254740991LL;
  // The total here is twice grande, yet the two equal halves must still come out as exactly 50 and
  // 50.
  EXPECT_EQ(distribuirPercentuais({grande, grande}, grande * 2), (std::vector<int>{50, 50}));
}

TEST(RotuloPercentual, ZeroViraMenosDeUm) {
  EXPECT_EQ(rotuloPercentual(0), "(menos de 1%)");
  EXPECT_EQ(rotuloPercentual(1), "(1%)");
  EXPECT_EQ(rotuloPercentual(34), "(34%)");
}

// The five largest sums keep their own rows and the rest merge into "Outras" (200 + 100 = 300).
// The income entry is left out of the total, so 2800 is the sum of the seven spending amounts
// alone.
TEST(AgruparPorCategoria, SeteCategoriasDaoCincoEOutras) {
  // Newest first; amounts 700..100 so the two smallest (200 and 100) go to "Outras".
  std::vector<RegistroDoMes> registros;
  const std::vector<std::pair<std::string, std::int64_t>> categorias = {
      {"Mercado", 700}, {"Luz", 600}, {"Água", 500}, {"Gás", 400}, {"Saúde", 300}, {"Lazer", 200}, {"Roupa", 100}};
  std::int64_t id = 100;
  for (const auto& [nome, valor] : categorias) registros.push_back(saiu(id--, valor, "2026-03-05", nome));
  registros.push_back({1, "entrou", Centavos(99999), "2026-03-01", "", "Salário"});

  const auto g = agruparPorCategoria(registros);
  EXPECT_EQ(g.total, 2800);
  ASSERT_EQ(g.itens.size(), 6u);
  const std::vector<std::string> nomes = {"Mercado", "Luz", "Água", "Gás", "Saúde", "Outras"};
  for (std::size_t i = 0; i < nomes.size(); ++i) EXPECT_EQ(g.itens[i].nome, nomes[i]);
  EXPECT_EQ(g.itens[5].centavos, 300);
  int soma = 0;
  for (const auto& item : g.itens) soma += item.percentual;
  EXPECT_EQ(soma, 100);
}

// Five categories of 100 come before three of 90. The three merge into "Outras" with 270, more
// than any named row, yet "Outras" still comes last.
TEST(AgruparPorCategoria, OutrasFicaPorUltimoMesmoMaior) {
  std::vector<RegistroDoMes> registros;
  for (int i = 0; i < 5; ++i) registros.push_back(saiu(50 - i, 100, "2026-03-05", "C" + std::to_string(i)));
  for (int i = 0; i < 3; ++i) registros.push_back(saiu(40 - i, 90, "2026-03-04", "D" + std::to_string(i)));
  const auto g = agruparPorCategoria(registros);
  ASSERT_EQ(g.itens.size(), 6u);
  EXPECT_EQ(g.itens.back().nome, "Outras");
  EXPECT_EQ(g.itens.back().centavos, 270);
  EXPECT_GT(g.itens.back().centavos, g.itens.front().centavos);
}

// " Mercado " and "Mercado" are merged after trimming (50 + 50 = 100), and "  " becomes "Sem
// tipo". All three sums are 100, so first appearance sets the order, and the largest-remainder
// split gives 34 to the first.
TEST(AgruparPorCategoria, SemTipoEmpatesEApenasEntradas) {
  // Equal sums keep the order in which names first occur; blank names are "Sem tipo".
  const std::vector<RegistroDoMes> registros = {saiu(5, 100, "2026-03-05", "  "), saiu(4, 100, "2026-03-05", "Luz"),
                                                saiu(3, 50, "2026-03-04", " Mercado "), saiu(2, 50, "2026-03-04", "Mercado")};
  const auto g = agruparPorCategoria(registros);
  ASSERT_EQ(g.itens.size(), 3u);
  EXPECT_EQ(g.itens[0].nome, "Sem tipo");
  EXPECT_EQ(g.itens[1].nome, "Luz");
  EXPECT_EQ(g.itens[2].nome, "Mercado");
  EXPECT_EQ(g.itens[2].centavos, 100);
  EXPECT_EQ(g.itens[0].percentual, 34);

  // Income alone gives no chart items and a zero total.
  const auto soEntradas = agruparPorCategoria({{1, "entrou", Centavos(500), "2026-03-01", "", "Salário"}});
  EXPECT_TRUE(soEntradas.itens.empty());
  EXPECT_EQ(soEntradas.total, 0);
}

// The width is the value as a percentage of the first row's value, rounded, at least 1, and capped
// at 100.
TEST(LarguraBarra, RelativaAoPrimeiroComMinimoDeUm) {
  EXPECT_EQ(larguraBarra(700, 700), 100);
  EXPECT_EQ(larguraBarra(1, 200), 1);    // 0.5 rounds up
  EXPECT_EQ(larguraBarra(1, 1000), 1);   // 0.1 is lifted to 1
  EXPECT_EQ(larguraBarra(300, 700), 43); // 42.86
  EXPECT_EQ(larguraBarra(270, 100), 100);// "Outras" above the first is cut at the track
}

TEST(TextoConfirmarApagar, ValorDataECategoria) {
  EXPECT_EQ(textoConfirmarApagar(saiu(1, 4590, "2026-03-05", "Mercado")), "R$\u00a045,90 em 05/03/2026 (Mercado).");
  // A blank category is shown as "Sem tipo", and the date turns into dd/mm/yyyy.
  EXPECT_EQ(textoConfirmarApagar(saiu(1, 100, "2026-12-31", "")), "R$\u00a01,00 em 31/12/2026 (Sem tipo).");
}

}  // namespace
}  // namespace lareo::ui
