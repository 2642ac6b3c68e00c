// The records screen, the bills screen and the three bill forms as a person
// uses them: Main.qml offscreen over a temporary data folder, clicked, typed
// and tabbed through; any QML warning fails the test.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTimer>
#include <QtTest/QTest>

#include "apoio_ui/janela_teste.h"
#include "bills/compromissos.h"
#include "bills/contas_fixas.h"
#include "casca/casca.h"
#include "comum/controle_tema.h"
#include "comum/relogio.h"
#include "contas/contas_vm.h"
#include "store/configuracoes.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

// The screens join "R$" and the amount with a no-break space (U+00A0), so every expected money
// string is built with this constant, not a plain space.
const QString nbsp = QString(QChar(0x00A0));

// Each test starts from TelaUi's setup, a clock fixed on 2026-03-10 and an expected income of
// 220000 centavos. The data is stored before any window is opened, so the screens read it on their
// first load.
class TelasContas : public TelaUi {
 protected:
  void SetUp() override {
    TelaUi::SetUp();
    // The fixed day makes the month title "Março de 2026", the default payment date 10/03/2026 and
    // the store month "2026-03" predictable.
    ui::definirRelogio([] { return std::string("2026-03-10"); });
    store::gravarRendaEsperada(Centavos(220000));
  }
  // Failures here are recorded with EXPECT, so the caller still gets the window reference; the
  // callers' later ASSERTs stop the test if loading went wrong.
  JanelaTeste& abrir() {
    EXPECT_TRUE(novaJanela().carregar());
    EXPECT_TRUE(janela_->esperar([&] { return janela_->visivel("aba_contas"); }));
    return *janela_;
  }

  // The form's 1500 ms return, fired at once (its length is checked by the view-model tests).
  void apressarRetorno() {
    // Only a running timer is touched. Setting the interval of an active QTimer restarts it, so
    // with 0 it fires on the next pass of the event loop; an inactive timer is left stopped.
    for (QTimer* t : janela_->janela()->findChildren<QTimer*>("temporizadorRetorno"))
      if (t->isActive()) t->setInterval(0);
  }
  // Tabs until the item named `nome` has the keyboard focus.
  bool focarPorTab(const QString& nome) {
    // The focus is checked before each press, so an item that already has the focus costs no key.
    // After 60 presses it gives up and returns false, so a focus cycle that never reaches `nome`
    // fails the caller's ASSERT instead of looping.
    for (int i = 0; i < 60; ++i) {
      QQuickItem* foco = janela_->janela()->activeFocusItem();
      if (foco && foco->objectName() == nome) return true;
      janela_->tecla(Qt::Key_Tab);
    }
    return false;
  }
  // A missing item gives an empty string, so a comparison fails with a readable value instead of
  // dereferencing null.
  QString texto(const QString& nome) {
    auto* item = janela_->achar(nome);
    return item ? item->property("text").toString() : QString();
  }
};

TEST_F(TelasContas, ContaFixaPagaEDespagaPeloRegistro) {
  auto& j = abrir();
  // With no bill stored yet, the home card has nothing to set aside.
  EXPECT_FALSE(j.visivel("reservado"));
  j.clicar("aba_contas");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("novaContaFixa"); }));
  EXPECT_TRUE(j.visivel("nenhumaConta"));
  EXPECT_EQ(texto("tituloMes"), QString::fromUtf8("Março de 2026"));

  j.clicar("novaContaFixa");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("categoria_Casa"); }));
  EXPECT_TRUE(j.achar("campoNome")->hasActiveFocus());
  // Saving the empty form reports the name, amount and day errors together.
  j.clicar("salvar");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("erroNome"); }));
  EXPECT_TRUE(j.visivel("erroValor"));
  EXPECT_TRUE(j.visivel("erroDia"));
  j.digitar(j.achar("campoNome"), "Luz");
  j.digitar(j.achar("campoValor"), "150,00");
  j.digitar(j.achar("campoDia"), "5");
  // The category boxes lie below the fold of a 600 px window: the group is one
  // Tab stop, which brings it into view; the arrows move to "Casa" and choose it.
  auto nomeDoFoco = [&] {
    QQuickItem* foco = j.janela()->activeFocusItem();
    return foco ? foco->objectName() : QString();
  };
  // Both loops are bounded. The first tabs until any "categoria_" box holds the focus, and the
  // second moves with the arrows until it reaches "Casa".
  for (int i = 0; i < 60 && !nomeDoFoco().startsWith("categoria_"); ++i) j.tecla(Qt::Key_Tab);
  for (int i = 0; i < 20 && nomeDoFoco() != "categoria_Casa"; ++i) j.tecla(Qt::Key_Down);
  ASSERT_EQ(nomeDoFoco(), "categoria_Casa");
  QQuickItem* casa = j.achar("categoria_Casa");
  // This is the bottom edge of the "Casa" box in window coordinates. It must lie between the top
  // of the window and the top of the save button, so the box really scrolled into view.
  const QPointF naJanela = casa->mapToScene(QPointF(0, casa->height()));
  EXPECT_LE(naJanela.y(), j.achar("salvar")->mapToScene(QPointF(0, 0)).y());
  EXPECT_GE(naJanela.y(), 0);
  j.tecla(Qt::Key_Space);
  j.clicar("salvar");
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Salvo!") != nullptr; }));
  // The save button stays disabled while the confirmation is shown, until the return timer fires.
  EXPECT_FALSE(j.achar("salvar")->isEnabled());
  apressarRetorno();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("seloFalta"); }));
  EXPECT_EQ(casca()->telaAtual(), "contas");
  EXPECT_EQ(texto("linhaVencimento"), "vence dia 5");
  EXPECT_EQ(texto("faltaPagar"), "R$" + nbsp + "150,00");
  // Accessible names join the action and the bill's name, so each row's buttons can be told apart.
  EXPECT_NE(j.acharAcessivel("Pagar Luz", QAccessible::Button), nullptr);
  EXPECT_NE(j.acharAcessivel("Apagar Luz", QAccessible::Button), nullptr);

  // The home card sets the bill aside.
  j.clicar("aba_inicio");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("reservado"); }));
  EXPECT_TRUE(texto("reservado").endsWith("R$" + nbsp + "150,00"));

  j.clicar("aba_contas");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("paguei"); }));
  j.clicar("paguei");
  // "Paguei" opens the pay form for that bill, with the bill's amount filled in, fully selected
  // and focused.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("campoValor"); }));
  EXPECT_EQ(texto("subtituloPagar"), "Luz");
  QQuickItem* valor = j.achar("campoValor");
  EXPECT_EQ(valor->property("text").toString(), "150,00");
  EXPECT_EQ(valor->property("selectedText").toString(), "150,00");
  EXPECT_TRUE(valor->hasActiveFocus());
  j.clicar("salvar");
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Salvo!") != nullptr; }));
  apressarRetorno();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("seloPago"); }));
  EXPECT_EQ(texto("seloPago"), QString::fromUtf8("✓ Pago"));
  // Once the bill is paid, "paguei" is hidden and only the delete button stays, while "jaPago"
  // moves the 150,00 over.
  EXPECT_FALSE(j.visivel("paguei"));
  EXPECT_TRUE(j.visivel("apagarConta"));
  EXPECT_EQ(texto("jaPago"), "R$" + nbsp + "150,00");

  j.clicar("aba_inicio");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("valorGrande"); }));
  // A paid bill is no longer set aside on the home card.
  EXPECT_FALSE(j.visivel("reservado"));

  // Deleting the payment in "Registros" makes the bill unpaid again.
  j.clicar("aba_registros");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("apagarRegistro"); }));
  // The payment appears in the records as money out, in the category chosen in the form, dated by
  // the fixed clock.
  EXPECT_EQ(texto("totalSaiu"), "R$" + nbsp + "150,00");
  EXPECT_NE(j.acharAcessivel("Apagar Casa", QAccessible::Button), nullptr);
  j.clicar("apagarRegistro");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("dialogoConfirmar"); }));
  EXPECT_NE(j.acharTexto("R$" + nbsp + "150,00 em 10/03/2026 (Casa)."), nullptr);
  // The confirmation opens with the focus on Cancel.
  EXPECT_TRUE(j.achar("dialogoCancelar")->hasActiveFocus());
  j.clicar("dialogoConfirmar");
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Registro apagado.") != nullptr; }));
  // After the delete, the empty state shows and the loading indicator has gone.
  EXPECT_TRUE(j.visivel("vazioRegistros"));
  EXPECT_FALSE(j.visivel("carregandoRegistros"));

  j.clicar("aba_contas");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("seloFalta"); }));
  EXPECT_TRUE(j.visivel("paguei"));
}

TEST_F(TelasContas, TecladoSozinhoPagaEApaga) {
  // The bill is stored straight through the bills layer before the window opens, so March lists it
  // unpaid on the first load.
  bills::criarContaFixa({"Aluguel", Centavos(125000), 5, 2, "2026-01"});
  auto& j = abrir();
  // The shell is asked for the screen directly, without clicking its tab.
  casca()->irPara("contas");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("paguei"); }));
  ASSERT_TRUE(focarPorTab("paguei"));
  j.tecla(Qt::Key_Return);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("campoValor"); }));
  // The stored 125000 centavos show with a thousands dot as "1.250,00".
  EXPECT_EQ(j.achar("campoValor")->property("selectedText").toString(), "1.250,00");
  // Typing replaces the selected amount.
  for (char c : std::string("1000")) QTest::keyClick(j.janela(), c);
  EXPECT_EQ(texto("campoValor"), "1000");
  ASSERT_TRUE(focarPorTab("salvar"));
  j.tecla(Qt::Key_Return);
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Salvo!") != nullptr; }));
  apressarRetorno();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("seloPago"); }));
  // The store is checked directly: the typed "1000" was saved as 100000 centavos, a single entry
  // in March.
  const auto pagos = store::listarLancamentosDoMes("2026-03");
  ASSERT_EQ(pagos.size(), 1u);
  EXPECT_EQ(pagos[0].valor_centavos.valor(), 100000);

  // Stopping the bill: the dialog opens on "Cancelar"; Escape keeps the bill.
  ASSERT_TRUE(focarPorTab("apagarConta"));
  j.tecla(Qt::Key_Return);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("dialogoCancelar"); }));
  EXPECT_NE(j.acharTexto("Parar de contar esta conta?"), nullptr);
  EXPECT_TRUE(j.achar("dialogoCancelar")->hasActiveFocus());
  j.tecla(Qt::Key_Escape);
  ASSERT_TRUE(j.esperar([&] { return !j.visivel("dialogoCancelar"); }));
  EXPECT_TRUE(j.visivel("seloPago"));
  ASSERT_TRUE(focarPorTab("apagarConta"));
  j.tecla(Qt::Key_Return);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("dialogoConfirmar"); }));
  // One Tab from "Cancelar" reaches the confirm button.
  j.tecla(Qt::Key_Tab);
  ASSERT_TRUE(j.achar("dialogoConfirmar")->hasActiveFocus());
  j.tecla(Qt::Key_Return);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("nenhumaConta"); }));
  EXPECT_NE(j.acharTexto("Apagado."), nullptr);

  // Month buttons by keyboard; the shell keeps the month across visits.
  ASSERT_TRUE(focarPorTab("mesAnterior"));
  j.tecla(Qt::Key_Return);
  // "mesAnterior" from March gives February.
  ASSERT_TRUE(j.esperar([&] { return texto("tituloMes") == "Fevereiro de 2026"; }));
  j.clicar("aba_inicio");
  j.clicar("aba_contas");
  // "resumoContas" being visible shows the screen finished loading the kept month, not only its
  // title.
  ASSERT_TRUE(j.esperar(
      [&] { return texto("tituloMes") == "Fevereiro de 2026" && j.visivel("resumoContas"); }));
  EXPECT_NE(j.acharAcessivel(QString::fromUtf8("Mês anterior"), QAccessible::Button), nullptr);
  EXPECT_NE(j.acharAcessivel(QString::fromUtf8("Próximo mês"), QAccessible::Button), nullptr);
  // No role is given, so an item with this name and any role matches.
  EXPECT_NE(j.acharAcessivel(QString::fromUtf8("Já pago / Falta pagar")), nullptr);
}

TEST_F(TelasContas, EditarContaFixaNoMesMostrado) {
  // The id is kept so that the shell can open this bill's edit form.
  const auto id = bills::criarContaFixa({"Luz", Centavos(15000), 10, 2, "2026-02"});
  auto& j = abrir();
  j.clicar("aba_contas");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("novaContaFixa"); }));
  // The shell's shown month is set to May directly, without pressing the month buttons.
  casca()->definirMesContas("2026-05");
  ASSERT_TRUE(j.esperar([&] { return texto("tituloMes") == "Maio de 2026"; }));
  // The edit button appears only once May's list has loaded.
  ASSERT_TRUE(
      j.esperar([&] { return j.acharAcessivel("Editar Luz", QAccessible::Button) != nullptr; }));
  casca()->editarContaFixa(id);
  // The form is filled with the current 15000 centavos, shown as "150,00".
  ASSERT_TRUE(j.esperar([&] { return texto("campoValor") == "150,00"; }));
  EXPECT_TRUE(j.visivel("avisoEdicao"));
  EXPECT_EQ(
      texto("avisoEdicao"),
      QString::fromUtf8("Vale a partir de maio de 2026. Os pagamentos já registrados não mudam."));
  QQuickItem* valor = j.achar("campoValor");
  valor->forceActiveFocus();
  // Ctrl+A selects the whole amount, so the typed value replaces it.
  j.tecla(Qt::Key_A, Qt::ControlModifier);
  j.digitar(valor, "175,00");
  j.clicar("salvar");
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Salvo!") != nullptr; }));
  apressarRetorno();
  ASSERT_TRUE(j.esperar([&] { return casca()->telaAtual() == "contas"; }));
  ASSERT_TRUE(j.esperar([&] { return texto("faltaPagar") == "R$" + nbsp + "175,00"; }));
  // April still owes the old 150,00, so the change applies from the shown month onward.
  EXPECT_EQ(bills::contasDoMes("2026-04", "2026-03").resumo.faltaPagarCentavos, Centavos(15000));
}

TEST_F(TelasContas, TelasCarregamNosDoisTemasSemAvisos) {
  // The data gives every screen content: two fixed bills, an instalment purchase and a March
  // payment of Luz, so the bills screen shows "seloPago".
  const auto luz = bills::criarContaFixa({"Luz", Centavos(9000), 8, 1, "2026-01"});
  bills::criarContaFixa({"Aluguel", Centavos(125000), 5, 2, "2026-01"});
  bills::criarCompraParcelada({"Geladeira", Centavos(30000), 10, "2026-01-15", 1});
  bills::EntradaPagamento e;
  e.recorrenteId = luz;
  e.mesReferencia = "2026-03";
  e.valorCentavos = Centavos(9000);
  e.data = "2026-03-08";
  // This payment is only registered for a bill that already exists.
  ASSERT_TRUE(bills::registrarPagamentoDeConta(e).ok);
  const std::vector<std::pair<std::string, std::int64_t>> gastos = {
      {"2026-03-09", 4590}, {"2026-03-09", 12000}, {"2026-03-07", 3500}, {"2026-03-05", 800}};
  // The post-increment gives the four outflows the categories 1, 2, 3 and 4 in turn.
  std::int64_t categoria = 1;
  for (const auto& [data, valor] : gastos)
    store::inserirLancamento({"saiu", valor, data, "feira", categoria++, 1});
  store::inserirLancamento({"entrou", 300000, "2026-03-01", std::nullopt, 9, 1});
  // The records screen with its charts open.
  store::gravarConfiguracao("registros.graficos_abertos", "1");

  auto& j = abrir();
  // With LAREO_FOTOS unset, the loop only checks that each screen loads and takes no photo.
  const auto pasta = qEnvironmentVariable("LAREO_FOTOS");
  auto* tema =
      j.engine().singletonInstance<ui::ControleTema*>(qmlTypeId("Lareo", 1, 0, "ControleTema"));
  for (const char* nomeTema : {"claro", "escuro"}) {
    tema->aplicarPreferencia(nomeTema);
    // Each pair is a screen and the objectName whose visibility proves that screen loaded.
    const std::vector<std::pair<QString, QString>> telas = {
        {"registros", "grafico"},
        {"contas", "seloPago"},
        {"novaContaFixa", "categoria_Casa"},
        {"novaCompraParcelada", "categoria_Casa"},
        {"pagar", "categoria_Mercado"}};
    for (const auto& [tela, sinal] : telas) {
      // The pay form is reached through the "paguei" button of the bills screen, which also picks
      // the bill to pay.
      if (tela == "pagar") {
        casca()->irPara("contas");
        ASSERT_TRUE(j.esperar([&] { return j.visivel("paguei"); }));
        j.clicar("paguei");
      } else {
        casca()->irPara(tela);
      }
      // The screen name is added to the failure message.
      ASSERT_TRUE(j.esperar([&] { return j.visivel(sinal); })) << tela.toStdString();
      if (!pasta.isEmpty()) {
        ASSERT_TRUE(j.esperarQuieto());
        j.fotografar(pasta + "/" + tela + "-" + nomeTema + ".png");
        // The end of the long screens too.
        if (auto* pagina = j.achar(tela == "contas" ? "paginaContas" : "paginaRegistros")) {
          // Scrolling to contentHeight minus the visible height shows the last screenful; for
          // example 1800 − 600 gives contentY 1200.
          pagina->setProperty("contentY",
                              pagina->property("contentHeight").toReal() - pagina->height());
          ASSERT_TRUE(j.esperarQuieto());
          j.fotografar(pasta + "/" + tela + "-" + nomeTema + "-fim.png");
        }
      }
    }
  }
}

}  // namespace
}  // namespace lareo::teste
