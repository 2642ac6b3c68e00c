// The search, the year's chart and the spreadsheet export as a person uses
// them: Main.qml offscreen over a temporary data folder; any QML warning
// fails the test.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QtTest/QTest>
#include <filesystem>

#include "apoio_ui/janela_teste.h"
#include "comum/assincrono.h"
#include "comum/relogio.h"
#include "store/configuracoes.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

class TelasBusca : public TelaUi {
 protected:
  void SetUp() override {
    TelaUi::SetUp();
    // The clock is fixed at 2026-03-10, so the current month is March 2026 and the twelve-month
    // chart ends there. With March at mesGrafico11, February is mesGrafico10, which is the row the
    // year-chart test clicks.
    ui::definirRelogio([] { return std::string("2026-03-10"); });
    store::gravarRendaEsperada(Centavos(220000));
    // The first two are expenses whose descriptions hold "encanador" in different case and in
    // different months (March 2026 and November 2025). The March one, 15000 cents, is that month's
    // only expense, which is why the chart shows R$ 150,00 at 100%.
    store::inserirLancamento({"saiu", 15000, "2026-03-02", "Encanador da pia", 2, std::nullopt});
    store::inserirLancamento({"saiu", 9000, "2025-11-30", "encanador de novo", 1, std::nullopt});
    // The only income: 300000 cents in February 2026, with no description, so the search for
    // "encan" cannot match it.
    store::inserirLancamento({"entrou", 300000, "2026-02-05", std::nullopt, 9, std::nullopt});
  }
  // EXPECT rather than ASSERT is used here because gtest's ASSERT macros only work in functions
  // returning void. A failed step is recorded, but the window is still returned to the test.
  JanelaTeste& abrirRegistros() {
    EXPECT_TRUE(novaJanela().carregar());
    EXPECT_TRUE(janela_->esperar([&] { return janela_->visivel("aba_registros"); }));
    janela_->clicar("aba_registros");
    EXPECT_TRUE(janela_->esperar([&] { return janela_->visivel("campoEntradaBusca"); }));
    return *janela_;
  }
};

TEST_F(TelasBusca, DigitarAbreABuscaComResultadosDeTodosOsMeses) {
  auto& j = abrirRegistros();
  // The first letter opens the search, which takes the focus and the letter.
  j.digitar(j.achar("campoEntradaBusca"), "e");
  // The search page takes the place of the month page, so the two are never visible together.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("campoBusca"); }));
  EXPECT_FALSE(j.visivel("paginaRegistros"));
  EXPECT_TRUE(j.achar("campoBusca")->hasActiveFocus());
  EXPECT_EQ(j.achar("campoBusca")->property("text").toString(), "e");
  // Together with the first letter the field reads "encan", which matches both expenses regardless
  // of case or month, hence the count of 2.
  j.digitar(j.achar("campoBusca"), "ncan");
  ASSERT_TRUE(j.esperar([&] {
    auto* lista = j.achar("resultadosBusca");
    return lista && lista->property("count").toInt() == 2;
  }));
  // The result count is checked through its accessible name. On failure, every accessible name is
  // printed joined by '|' to show what was there instead.
  EXPECT_NE(j.acharAcessivel("2 registros encontrados"), nullptr)
      << j.nomesAcessiveis().join('|').toStdString();
  EXPECT_NE(j.acharAcessivel("Resultados da busca", QAccessible::List), nullptr);
  EXPECT_TRUE(j.visivel("exportarBusca"));

  // Escape returns to the month, the search cleared.
  j.tecla(Qt::Key_Escape);
  // Escape brings back the month page and hides the search field.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("paginaRegistros"); }));
  EXPECT_FALSE(j.visivel("campoBusca"));
}

// Pressing a category row in the month's chart goes through the accessibility press action and
// opens the search filtered by that category.
TEST_F(TelasBusca, LinhaDoGraficoDoMesFiltraPeloTipo) {
  auto& j = abrirRegistros();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("abrirGraficos"); }));
  EXPECT_FALSE(j.visivel("grafico"));
  j.clicar("abrirGraficos");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("grafico"); }));
  // The currency text uses a non-breaking space (U+00A0) between "R$" and the amount, and the
  // accessible name must match it exactly.
  auto* casa = j.acharAcessivel("Casa R$\u00a0150,00 (100%)", QAccessible::ListItem);
  ASSERT_NE(casa, nullptr) << j.nomesAcessiveis().join('|').toStdString();
  casa->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(j.esperar([&] {
    auto* lista = j.achar("resultadosBusca");
    // Only the March expense is in that category, so the filtered list holds one result.
    return lista && lista->property("count").toInt() == 1;
  }));
  EXPECT_EQ(j.achar("filtroCategoria")->property("currentText").toString(), "Casa");
}

TEST_F(TelasBusca, GraficoDoAnoAbreOMesEscolhido) {
  auto& j = abrirRegistros();
  // Closed until opened; opened, it stays open for the next visit.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("abrirGraficos"); }));
  EXPECT_FALSE(j.visivel("mesGrafico11"));
  j.rolarAte(j.achar("abrirGraficos"));
  j.clicar("abrirGraficos");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("mesGrafico11"); }));
  // Pending background jobs are allowed to finish before the stored setting is read, so the check
  // sees the value written when the charts were opened.
  ui::esperarTrabalhos();
  EXPECT_EQ(store::lerConfiguracao("registros.graficos_abertos"),
            std::optional<std::string>("1"));
  EXPECT_NE(j.acharAcessivel("Os últimos 12 meses", QAccessible::Table), nullptr);
  // February's row reads 300000 cents of income as R$ 3.000,00 and shows no expenses.
  EXPECT_NE(j.acharAcessivel(
                QString::fromUtf8("Fevereiro de 2026: entrou R$\u00a03.000,00, saiu R$\u00a00,00"),
                QAccessible::Row),
            nullptr)
      << j.nomesAcessiveis().join('|').toStdString();
  j.rolarAte(j.achar("mesGrafico10"));
  j.clicar("mesGrafico10");
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Fevereiro de 2026") != nullptr; }));
}

TEST_F(TelasBusca, AjustesExportaPlanilhaPeloDialogo) {
  struct Dialogo : host::Dialogos {
    std::string destino;
    // abrir always declines. salvar returns whatever destino holds when the export is clicked, so
    // changing destino between clicks picks the next target.
    std::optional<std::string> abrir(const host::OpcoesDialogo&) override { return {}; }
    std::optional<std::string> salvar(const host::OpcoesDialogo&) override { return destino; }
  };
  auto dialogo = std::make_shared<Dialogo>();
  // A path in the temporary folder, outside the data folder, where the export is allowed.
  dialogo->destino = (temp_.caminho() / "registros.csv").string();
  host_->dialogos = dialogo;
  auto& j = novaJanela();
  ASSERT_TRUE(j.carregar());
  ASSERT_TRUE(j.esperar([&] { return j.visivel("aba_ajustes"); }));
  j.clicar("aba_ajustes");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("exportarPlanilha"); }));
  j.rolarAte(j.achar("exportarPlanilha"));
  j.clicar("exportarPlanilha");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("sucessoPlanilha"); }));
  EXPECT_TRUE(std::filesystem::exists(dialogo->destino));

  // Inside the data folder: refused with the copy's text.
  dialogo->destino = dados("planilha.csv");
  j.clicar("exportarPlanilha");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("erroPlanilha"); }));
  EXPECT_FALSE(std::filesystem::exists(dados("planilha.csv")));
}

}  // namespace
}  // namespace lareo::teste
