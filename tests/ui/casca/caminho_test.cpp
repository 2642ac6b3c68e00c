// The screens as a person uses them: Main.qml offscreen over a temporary data
// folder, clicked and typed through; any QML warning fails the test.
#include <gtest/gtest.h>

#include <QAccessible>

#include <filesystem>
#include <QDir>
#include <QTest>

#include "apoio_ui/janela_teste.h"
#include "casca/casca.h"
#include "comum/controle_tema.h"
#include "comum/relogio.h"
#include "store/categorias.h"
#include "store/configuracoes.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

// Money is shown with a no-break space between "R$" and the number, so expected texts are built as
// "R$" + nbsp + "12,50" rather than with a plain space.
const QString nbsp = QString(QChar(0x00A0));

// Each test runs on TelaUi's fresh temporary data folder, so no entries, income or welcome flag
// carry over from one test to the next.
class Caminho : public TelaUi {
 protected:
  void SetUp() override {
    TelaUi::SetUp();
    // The clock is pinned so that "today" is 10/03/2026: the saved date, the daily amount and the
    // future-date clamp below all depend on it.
    ui::definirRelogio([] { return std::string("2026-03-10"); });
  }
  // Unlike the accessibility fixture, this waits for no item after loading, so each test waits for
  // the item it needs first; the window stays in janela_ until the next novaJanela or TearDown.
  JanelaTeste& abrir() {
    EXPECT_TRUE(novaJanela().carregar());
    return *janela_;
  }
};

// With no welcome seen yet, the shell starts on the welcome screen without the tab bar; "comecar"
// both stores the flag and opens the settings.
TEST_F(Caminho, PrimeiroUsoComecarLevaAosAjustesComABarra) {
  auto& j = abrir();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("comecar"); }));
  EXPECT_FALSE(j.visivel("barraAbas"));
  EXPECT_NE(j.acharTexto("Aqui você anota o que entrou e o que saiu."), nullptr);
  j.clicar("comecar");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("barraAbas"); }));
  EXPECT_EQ(j.casca()->telaAtual(), "ajustes");
  EXPECT_NE(j.acharTexto("Ajustes", "QQuickLabel"), nullptr);
  EXPECT_TRUE(store::lerBoasVindasVistas());
  // Back from settings goes home.
  j.clicar("voltar");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("saiuDinheiro"); }));
}

TEST_F(Caminho, SaiuDinheiroDozeECinquentaNoMercadoApareceNoInicio) {
  store::gravarRendaEsperada(Centavos(220000));
  auto& j = abrir();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("saiuDinheiro"); }));
  ASSERT_TRUE(j.esperar([&] { return j.visivel("valorGrande"); }));
  // The same division as below with nothing spent: 220000 / 22 = 10000 cents, shown as R$ 100,00.
  EXPECT_EQ(j.achar("valorGrande")->property("text").toString(), "R$" + nbsp + "100,00");
  EXPECT_TRUE(j.visivel("semRegistros"));

  j.clicar("saiuDinheiro");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("campoValor"); }));
  EXPECT_FALSE(j.visivel("barraAbas"));
  QQuickItem* valor = j.achar("campoValor");
  // The form focuses the amount field by itself on arrival, so typing goes straight into it
  // without a click.
  EXPECT_TRUE(valor->hasActiveFocus());
  j.digitar(valor, "12,50");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("categoria_Mercado"); }));
  j.clicar("categoria_Mercado");
  EXPECT_TRUE(j.achar("categoria_Mercado")->property("checked").toBool());
  j.clicar("salvar");
  // "Salvo!" is only the confirmation; the record reaches the home list after the form closes,
  // hence the longer 15000 ms wait that follows.
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Salvo!") != nullptr; }));
  // After 1,500 ms the form goes back home on its own.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("registro_0"); }, 15000));
  QQuickItem* primeiro = j.achar("registro_0");
  QQuickItem* valorDoPrimeiro = primeiro->findChild<QQuickItem*>("valor");
  ASSERT_NE(valorDoPrimeiro, nullptr);
  EXPECT_EQ(valorDoPrimeiro->property("text").toString(), "Saiu R$" + nbsp + "12,50");
  // (220000 - 1250) / 22 = 9943,18...
  EXPECT_EQ(j.achar("valorGrande")->property("text").toString(), "R$" + nbsp + "99,43");
  // The stored row is checked directly, not only its text: the category chosen by click and the
  // date from the pinned clock.
  const auto l = store::listarUltimosLancamentos(1).front();
  EXPECT_EQ(l.categoria_nome, "Mercado");
  EXPECT_EQ(l.data, "2026-03-10");
}

// An income form saved empty first shows erroValor; after an amount is typed the error disappears
// at once, and the next save stops on the missing source instead.
TEST_F(Caminho, FormularioMostraErrosEVoltaPeloCancelar) {
  store::gravarRendaEsperada(Centavos(220000));
  auto& j = abrir();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("entrouDinheiro"); }));
  j.clicar("entrouDinheiro");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("salvar"); }));
  EXPECT_NE(j.acharTexto("Entrou dinheiro"), nullptr);
  j.clicar("salvar");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("erroValor"); }));
  j.digitar(j.achar("campoValor"), "5");
  EXPECT_FALSE(j.visivel("erroValor"));
  j.clicar("salvar");
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Escolha de onde veio o dinheiro.") != nullptr; }));
  j.clicar("data_outro");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("campoOutroDia"); }));
  // A typed date after today becomes today; the arrow button steps a day back.
  QQuickItem* outroDia = j.achar("campoOutroDia");
  // A date past today, confirmed by Tab leaving the field, is pulled back to 10/03/2026.
  j.digitar(outroDia, "25/12/2030");
  j.tecla(Qt::Key_Tab);
  ASSERT_TRUE(j.esperar([&] { return outroDia->property("text").toString() == "10/03/2026"; }));
  // Already on today, the next-day button is off; the previous-day button then gives 09/03/2026.
  EXPECT_FALSE(j.achar("diaSeguinte")->isEnabled());
  j.clicar("diaAnterior");
  EXPECT_EQ(outroDia->property("text").toString(), "09/03/2026");
  j.clicar("cancelar");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("saiuDinheiro"); }));
  // Cancelling after all those changes leaves the store empty.
  EXPECT_TRUE(store::listarUltimosLancamentos(1).empty());
}

TEST_F(Caminho, BancoQueNaoAbreMostraOErroClaroSemBarra) {
  // A folder where the database file should be: the load fails every time.
  std::filesystem::create_directories(dados("app.db"));
  // The loader keeps failing, so the shell must settle on its error text and never keep the
  // loading text or the tab bar.
  auto& j = abrir();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("erroCasca"); }));
  EXPECT_EQ(j.achar("erroCasca")->property("texto").toString(),
            "Não consegui abrir seus dados. Feche e abra o app de novo.");
  EXPECT_FALSE(j.visivel("carregandoCasca"));
  EXPECT_FALSE(j.visivel("barraAbas"));
  // The same sentence must reach the accessibility tree as an alert, so a screen reader announces
  // it.
  EXPECT_NE(j.acharAcessivel("Não consegui abrir seus dados. Feche e abra o app de novo.", QAccessible::AlertMessage),
            nullptr);
}

// Tab screens keep the bar; forms and pages opened from a screen hide it, and "voltar" returns to
// the screen that opened them.
TEST_F(Caminho, AbasLevamATelasComBarraEVoltarDeTiposVaiAosAjustes) {
  store::gravarRendaEsperada(Centavos(220000));
  auto& j = abrir();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("aba_registros"); }));
  j.clicar("aba_registros");
  EXPECT_EQ(j.casca()->telaAtual(), "registros");
  j.clicar("aba_contas");
  EXPECT_EQ(j.casca()->telaAtual(), "contas");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("novaContaFixa"); }));
  j.clicar("novaContaFixa");
  EXPECT_FALSE(j.visivel("barraAbas"));
  j.clicar("voltar");
  EXPECT_EQ(j.casca()->telaAtual(), "contas");
  j.clicar("aba_ajustes");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("ajustarTipos"); }));
  j.clicar("ajustarTipos");
  EXPECT_EQ(j.casca()->telaAtual(), "tipos");
  j.clicar("voltar");
  EXPECT_EQ(j.casca()->telaAtual(), "ajustes");
  j.clicar("aba_inicio");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("abrirDividas"); }));
  j.clicar("abrirDividas");
  EXPECT_EQ(j.casca()->telaAtual(), "dividas");
  EXPECT_FALSE(j.visivel("barraAbas"));
}

TEST_F(Caminho, ArvoreDeAcessibilidadeTemOsNomesEPapeis) {
  store::gravarRendaEsperada(Centavos(220000));
  auto& j = abrir();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("valorGrande"); }));
  const auto nomes = [&] { return j.nomesAcessiveis().join(" | ").toStdString(); };
  EXPECT_NE(j.acharAcessivel("Navegação principal", QAccessible::PageTabList), nullptr) << nomes();
  EXPECT_NE(j.acharAcessivel("Quanto pode gastar hoje"), nullptr) << nomes();
  for (const char* botao : {"Saiu dinheiro", "Entrou dinheiro", "Ver todos", "Abrir"})
    EXPECT_NE(j.acharAcessivel(QString::fromUtf8(botao), QAccessible::Button), nullptr) << botao << nomes();
  for (const char* aba : {"Início", "Registros", "Contas", "Ajustes"})
    EXPECT_NE(j.acharAcessivel(QString::fromUtf8(aba), QAccessible::PageTab), nullptr) << aba << nomes();
  // Home is the current screen, so its tab node must report itself as selected.
  auto* inicio = j.acharAcessivel("Início", QAccessible::PageTab);
  ASSERT_NE(inicio, nullptr);
  EXPECT_TRUE(inicio->state().selected);

  j.clicar("saiuDinheiro");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("categoria_Mercado"); }));
  EXPECT_NE(j.acharAcessivel("Tipo de gasto", QAccessible::Grouping), nullptr) << nomes();
  EXPECT_NE(j.acharAcessivel("Data do registro", QAccessible::Grouping), nullptr) << nomes();
  EXPECT_NE(j.acharAcessivel("Mercado", QAccessible::RadioButton), nullptr) << nomes();
  EXPECT_NE(j.acharAcessivel("Quanto?", QAccessible::EditableText), nullptr) << nomes();
  EXPECT_NE(j.acharAcessivel("← Voltar", QAccessible::Button), nullptr) << nomes();
  // Choosing by mouse must also show up as checked in the radio button's accessible state.
  j.clicar("categoria_Mercado");
  auto* mercado = j.acharAcessivel("Mercado", QAccessible::RadioButton);
  ASSERT_NE(mercado, nullptr);
  EXPECT_TRUE(mercado->state().checked);
}

}  // namespace
}  // namespace lareo::teste

namespace lareo::teste {
namespace {

// Not a check: pictures of the main screens for a person to look at.
// Run with --gtest_also_run_disabled_tests; they land in /tmp/lareo-fotos.
// Each picture waits until the window stops changing.
TEST_F(Caminho, DISABLED_Fotografias) {
  // A fixed folder outside the temporary data folder, so the pictures outlive the test.
  const QString pasta = QStringLiteral("/tmp/lareo-fotos/");
  QDir().mkpath(pasta);
  {
    auto& j = abrir();
    ASSERT_TRUE(j.esperar([&] { return j.visivel("comecar"); }));
    j.fotografar(pasta + "boas-vindas.png");
  }
  // Drops the welcome window so the next abrir builds a new engine over the income and entry
  // stored below.
  janela_.reset();
  store::gravarRendaEsperada(Centavos(300000));
  store::NovoLancamento n;
  n.tipo = "saiu";
  n.valor_centavos = 50000;
  n.data = "2026-03-05";
  n.nota = "feira do mês";
  // The entry takes the first category listed for "saiu", whatever its name.
  n.categoria_id = store::listarCategorias(std::string("saiu")).front().id;
  store::inserirLancamento(n);
  auto& j = abrir();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("valorGrande"); }));
  j.fotografar(pasta + "inicio-claro.png");
  j.rolarAte(j.achar("cartaoDividas"));
  j.fotografar(pasta + "inicio-claro-fim.png");
  auto* tema = j.engine().singletonInstance<ui::ControleTema*>(qmlTypeId("Lareo", 1, 0, "ControleTema"));
  tema->aplicarPreferencia("escuro");
  ASSERT_TRUE(j.esperarQuieto());
  j.fotografar(pasta + "inicio-escuro.png");
  tema->aplicarPreferencia("claro");
  j.clicar("saiuDinheiro");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("categoria_Mercado"); }));
  // Saving the empty form makes the pictures show its error state.
  j.clicar("salvar");
  j.fotografar(pasta + "registrar-800.png");
  j.janela()->resize(480, 800);
  ASSERT_TRUE(j.esperarQuieto());
  j.fotografar(pasta + "registrar-480.png");
  j.casca()->irPara("inicio");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("valorGrande"); }));
  ASSERT_TRUE(j.esperarQuieto());
  j.fotografar(pasta + "inicio-480.png");
  // Every main screen at 800 x 600 and 480 x 600, light and dark, with a few months of entries.
  for (int m = 1; m <= 3; ++m)
    for (int d = 1; d <= 9; d += 4) {
      store::NovoLancamento l = n;
      // Months 1..3 and days 1, 5, 9 give nine dates such as "2026-02-05"; every part is one
      // digit, so the prefixed "0" keeps the ISO form.
      l.data = "2026-0" + std::to_string(m) + "-0" + std::to_string(d);
      // Different large amounts per entry, e.g. m = 2, d = 5 gives 2469139 cents, to test how long
      // values fit.
      l.valor_centavos = 1234567 * m + d;
      l.nota = "compra com uma anotação bem comprida para ver o corte " + std::to_string(d);
      store::inserirLancamento(l);
    }
  // Four passes cover both widths in both themes; the theme is set after each resize.
  for (const auto& [largura, cor] : {std::pair{800, "claro"}, std::pair{480, "escuro"},
                                     std::pair{800, "escuro"}, std::pair{480, "claro"}}) {
    j.janela()->resize(largura, 600);
    tema->aplicarPreferencia(cor);
    for (const char* tela : {"inicio", "registros", "contas", "dividas", "ajustes"}) {
      j.casca()->irPara(tela);
      // Waiting on telaAtual rather than a signal item works for every screen in the list,
      // including those without a known item.
      ASSERT_TRUE(j.esperar([&] { return j.casca()->telaAtual() == tela; }));
      ASSERT_TRUE(j.esperarCarregar()) << tela;
      ASSERT_TRUE(j.esperarQuieto()) << tela;
      j.fotografar(pasta + QStringLiteral("%1-%2-%3.png").arg(tela).arg(largura).arg(cor));
    }
    j.casca()->irPara("registros");
    ASSERT_TRUE(j.esperar([&] { return j.visivel("campoEntradaBusca"); }));
    ASSERT_TRUE(j.esperarCarregar());
    // The search field may be missing; then this pass takes no search picture.
    if (auto* busca = j.achar("campoEntradaBusca")) {
      j.clicar(busca);
      ASSERT_TRUE(j.esperar([&] { return j.janela()->activeFocusItem() != nullptr; }));
      // Typing goes to whatever took focus from the click, which can be an inner editor rather
      // than the found item itself.
      if (auto* campo = j.janela()->activeFocusItem()) j.digitar(campo, "feira");
      ASSERT_TRUE(j.esperar([&] { return j.visivel("resumoBusca"); }));
      ASSERT_TRUE(j.esperarQuieto());
      j.fotografar(pasta + QStringLiteral("busca-%1-%2.png").arg(largura).arg(cor));
      // Escape closes the search so the next pass starts from the plain records page.
      j.tecla(Qt::Key_Escape);
    }
    // The year chart is only photographed when the page holds it, after scrolling it into view.
    if (auto* grafico = j.achar("graficoAno")) {
      j.rolarAte(grafico);
      ASSERT_TRUE(j.esperarQuieto());
      j.fotografar(pasta + QStringLiteral("grafico-%1-%2.png").arg(largura).arg(cor));
    }
  }
}

}  // namespace
}  // namespace lareo::teste
