// Correcting what was typed, on the real screens offscreen: an entry opened
// from its card, edited, deleted and brought back with the keyboard alone;
// the shortcuts of the main places and where they are told; the bill and
// debt edit forms with their accessible names. Any QML warning fails.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "apoio_ui/janela_teste.h"
#include "bills/compras_parceladas.h"
#include "bills/contas_fixas.h"
#include "bills/dividas.h"
#include "bills/edicoes.h"
#include "casca/casca.h"
#include "comum/controle_desfazer.h"
#include "comum/relogio.h"
#include "store/configuracoes.h"
#include "store/correcoes.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

// Amounts are shown with a no-break space between "R$" and the number, so the expected texts are
// built with it.
const QString nbsp = QString(QChar(0x00A0));

// The saved renda and the welcome flag make the window open on "inicio". TearDown resets the undo
// controller singleton after closing the window, so a pending undo cannot carry over into the next
// test.
class CorrecoesNaTela : public TelaUi {
 protected:
  void SetUp() override {
    TelaUi::SetUp();
    ui::definirRelogio([] { return std::string("2026-03-10"); });
    store::gravarRendaEsperada(Centavos(220000));
    store::marcarBoasVindasVistas();
  }
  void TearDown() override {
    fecharJanela();
    ui::ControleDesfazer::instancia()->reiniciar();
    AmbienteUi::TearDown();
  }
  JanelaTeste& abrir() {
    EXPECT_TRUE(novaJanela().carregar());
    return *janela_;
  }
  // Presses Tab until the item has the focus; false when it never gets it.
  static bool tabAte(JanelaTeste& j, const QString& nome) {
    // The check comes before each press, so an item that already has the focus is left as it is.
    // Sixty presses bound the search.
    for (int i = 0; i < 60; ++i) {
      QQuickItem* item = j.achar(nome);
      if (item && item->hasActiveFocus()) return true;
      j.tecla(Qt::Key_Tab);
    }
    return false;
  }
  // Types into whatever has the focus, as a keyboard does.
  static void escrever(JanelaTeste& j, const QString& texto) {
    // Each character is sent with Qt::Key_unknown and the character as its text. Accented letters,
    // as in "Cartão azul", therefore reach the field without needing a key mapping.
    for (const QChar c : texto)
      QTest::sendKeyEvent(QTest::Click, j.janela(), Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
};

TEST_F(CorrecoesNaTela, EditarApagarEDesfazerSoComOTeclado) {
  // The entry of 1250 cents shows as "12,50" on its card and in the form.
  const auto id = store::inserirLancamento({"saiu", 1250, "2026-03-10", std::string("pão"), 1, 1});
  auto& j = abrir();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("registro_0"); }));
  const auto nomes = [&] { return j.nomesAcessiveis().join(" | ").toStdString(); };
  EXPECT_NE(j.acharAcessivel("Editar Mercado, Saiu R$" + nbsp + "12,50", QAccessible::Button),
            nullptr)
      << nomes();

  // The card, reached with Tab, opens the form with Enter.
  ASSERT_TRUE(tabAte(j, "registro_0"));
  j.tecla(Qt::Key_Return);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("campoValor"); }));
  // The field can be visible before its text is filled, so the test waits for the value itself.
  ASSERT_TRUE(j.esperar([&] { return j.achar("campoValor")->property("text") == "12,50"; }));
  EXPECT_NE(j.acharTexto("Editar registro"), nullptr);
  EXPECT_NE(j.acharAcessivel("Salvar alterações", QAccessible::Button), nullptr) << nomes();
  EXPECT_NE(j.acharAcessivel("Apagar este registro", QAccessible::Button), nullptr) << nomes();
  EXPECT_FALSE(j.visivel("avisoPagamento"));
  EXPECT_TRUE(j.achar("campoValor")->hasActiveFocus());
  // Ctrl+A selects the old text, so typing "20" replaces it. The saved value becomes 2000 cents.
  j.tecla(Qt::Key_A, Qt::ControlModifier);
  escrever(j, "20");
  ASSERT_TRUE(tabAte(j, "salvar"));
  j.tecla(Qt::Key_Return);
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Salvo!") != nullptr; }));
  // Back home after 1,500 ms, with the new amount.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("registro_0"); }, 15000));
  ASSERT_TRUE(j.esperar([&] {
    QQuickItem* valor = j.achar("registro_0")->findChild<QQuickItem*>("valor");
    return valor && valor->property("text") == "Saiu R$" + nbsp + "20,00";
  }));
  // The edited entry is kept so that the undo can be checked to restore this version, not the
  // original 1250.
  const auto editado = *store::buscarLancamento(id);
  EXPECT_EQ(editado.valor_centavos, Centavos(2000));

  // Opened again and deleted from the form; Ctrl+Z brings it back.
  ASSERT_TRUE(tabAte(j, "registro_0"));
  // Space opens the card just as Enter did above.
  j.tecla(Qt::Key_Space);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("apagarEsteRegistro"); }));
  ASSERT_TRUE(tabAte(j, "apagarEsteRegistro"));
  j.tecla(Qt::Key_Return);
  // The only entry is gone, so the empty placeholder shows.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("semRegistros"); }));
  EXPECT_FALSE(store::buscarLancamento(id));
  ASSERT_TRUE(j.visivel("toastDesfazer"));
  EXPECT_NE(j.acharAcessivel("Registro apagado.", QAccessible::StatusBar), nullptr) << nomes();
  EXPECT_NE(j.acharAcessivel("Desfazer (Ctrl+Z)", QAccessible::Button), nullptr) << nomes();
  EXPECT_TRUE(tabAte(j, "botaoDesfazer"));  // the button is reached by keyboard too
  // Ctrl+Z works while the toast is showing. Once "Desfeito." appears, the undo button is hidden.
  j.tecla(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("registro_0"); }));
  EXPECT_EQ(*store::buscarLancamento(id), editado);
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Desfeito.") != nullptr; }));
  EXPECT_FALSE(j.visivel("botaoDesfazer"));
}

TEST_F(CorrecoesNaTela, AtalhosDosLugaresPrincipaisEOndeSaoDitos) {
  auto& j = abrir();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("saiuDinheiro"); }));
  auto* saiu = j.acharAcessivel("Saiu dinheiro", QAccessible::Button);
  ASSERT_NE(saiu, nullptr);
  EXPECT_EQ(saiu->text(QAccessible::Description), "Atalho: Alt+S");

  struct Caso {
    Qt::Key tecla;
    Qt::KeyboardModifiers mod;
    const char* tela;
  };
  // The cases run in order, each starting from the screen the previous one reached. Alt+E comes
  // last, leaving a "registrar" form with type "entrou" open for the next check.
  const Caso casos[] = {{Qt::Key_2, Qt::ControlModifier, "registros"},
                        {Qt::Key_3, Qt::ControlModifier, "contas"},
                        {Qt::Key_4, Qt::ControlModifier, "ajustes"},
                        {Qt::Key_1, Qt::ControlModifier, "inicio"},
                        {Qt::Key_E, Qt::AltModifier, "registrar"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tela);
    j.tecla(c.tecla, c.mod);
    ASSERT_TRUE(j.esperar([&] { return j.casca()->telaAtual() == c.tela; }));
  }
  EXPECT_EQ(j.casca()->tipoRegistro(), "entrou");
  // Inside a form the shortcuts of the main places wait.
  j.tecla(Qt::Key_3, Qt::ControlModifier);
  // Nothing should change, so the test lets events settle and then checks the screen, instead of
  // waiting for a change that never comes.
  ASSERT_TRUE(j.assentar());
  EXPECT_EQ(j.casca()->telaAtual(), "registrar");
  j.clicar("cancelar");
  ASSERT_TRUE(j.esperar([&] { return j.casca()->telaAtual() == "inicio"; }));
  j.tecla(Qt::Key_S, Qt::AltModifier);
  ASSERT_TRUE(j.esperar([&] { return j.casca()->telaAtual() == "registrar"; }));
  EXPECT_EQ(j.casca()->tipoRegistro(), "saiu");

  j.casca()->irPara("ajustes");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("tituloAtalhos"); }));
  // The "ajustes" screen lists the same shortcuts that were just exercised.
  for (const char* linha :
       {"Alt+S: Saiu dinheiro", "Alt+E: Entrou dinheiro",
        "Ctrl+1, Ctrl+2, Ctrl+3 e Ctrl+4: Início, Registros, Contas e Ajustes",
        "Ctrl+Z: desfaz o que acabou de ser apagado ou salvo, enquanto a mensagem aparece"}) {
    EXPECT_NE(j.acharTexto(QString::fromUtf8(linha)), nullptr) << linha;
  }
}

TEST_F(CorrecoesNaTela, EditarContaFixaECompraPelaTelaDeContas) {
  // The bill's 15000 cents show as "150,00". It is edited to "180,00", which is saved as 18000
  // cents.
  bills::criarContaFixa({"Luz", Centavos(15000), 10, 2, "2026-03"});
  const auto compra = bills::criarCompraParcelada({"Celular", Centavos(10000), 3, "2026-03-05", 3});
  auto& j = abrir();
  j.casca()->irPara("contas");
  const auto nomes = [&] { return j.nomesAcessiveis().join(" | ").toStdString(); };
  ASSERT_TRUE(j.esperar([&] {
    return j.acharAcessivel("Editar Luz", QAccessible::Button) != nullptr;
  })) << nomes();
  EXPECT_NE(j.acharAcessivel("Editar Celular", QAccessible::Button), nullptr) << nomes();

  j.casca()->editarContaFixa(bills::listarContasFixasAtivas().front().id);
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Editar conta fixa") != nullptr; }));
  ASSERT_TRUE(j.esperar([&] { return j.achar("campoValor")->property("text") == "150,00"; }));
  EXPECT_TRUE(j.visivel("avisoEdicao"));
  j.tecla(Qt::Key_Tab);  // the name field has the focus; the amount is next
  // The focus is forced onto the amount field instead of counting Tab presses.
  QQuickItem* valor = j.achar("campoValor");
  valor->forceActiveFocus();
  j.tecla(Qt::Key_A, Qt::ControlModifier);
  escrever(j, "180,00");
  j.clicar("salvar");
  ASSERT_TRUE(j.esperar([&] { return j.casca()->telaAtual() == "contas"; }, 15000));
  EXPECT_EQ(bills::listarContasFixasAtivas().front().valorCentavos, Centavos(18000));

  // The purchase is edited from 3 installments to 5. Its form has no date picker.
  j.casca()->editarCompraParcelada(compra);
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Editar compra parcelada") != nullptr; }));
  ASSERT_TRUE(j.esperar([&] { return j.achar("campoQuantidade")->property("text") == "3"; }));
  EXPECT_FALSE(j.visivel("seletorData"));
  EXPECT_NE(j.acharTexto("Quantas parcelas ao todo?"), nullptr);
  j.achar("campoQuantidade")->forceActiveFocus();
  j.tecla(Qt::Key_A, Qt::ControlModifier);
  escrever(j, "5");
  j.clicar("salvar");
  ASSERT_TRUE(j.esperar([&] { return j.casca()->telaAtual() == "contas"; }, 15000));
  EXPECT_EQ(bills::buscarCompraParcelada(compra)->quantidade, 5);
}

TEST_F(CorrecoesNaTela, EditarDividaPelaJanela) {
  // The debt's installment of 30000 cents shows as "300,00" with day 20. Typing "250" saves 25000
  // cents, while the remaining 100000 cents stay unchanged.
  const auto r = bills::criarDivida(
      {"Cartão", Centavos(100000), "2026-03-01", Centavos(30000), 20, "2026-03", std::nullopt});
  ASSERT_TRUE(r.ok);
  auto& j = abrir();
  j.casca()->irPara("dividas");
  const auto nomes = [&] { return j.nomesAcessiveis().join(" | ").toStdString(); };
  ASSERT_TRUE(j.esperar([&] { return j.visivel("editar_0"); }));
  EXPECT_NE(j.acharAcessivel("Editar Cartão", QAccessible::Button), nullptr) << nomes();
  j.clicar("editar_0");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("campoEditarParcela"); }));
  // The name field gets the focus when the dialog opens, so Ctrl+A and the typing act on the name.
  ASSERT_TRUE(j.esperar([&] { return j.achar("campoEditarNome")->hasActiveFocus(); }));
  EXPECT_EQ(j.achar("campoEditarParcela")->property("text"), "300,00");
  EXPECT_EQ(j.achar("campoEditarDia")->property("text"), "20");
  j.tecla(Qt::Key_A, Qt::ControlModifier);
  escrever(j, "Cartão azul");
  j.achar("campoEditarParcela")->forceActiveFocus();
  j.tecla(Qt::Key_A, Qt::ControlModifier);
  escrever(j, "250");
  j.clicar("salvarEditar");
  ASSERT_TRUE(j.esperar([&] { return !j.visivel("janelaEditarDivida"); }));
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Cartão azul") != nullptr; }));
  // The dialog's own field shows the name too: wait for the save itself.
  EXPECT_TRUE(j.esperar([&] { return bills::buscarDivida(*r.id)->nome == "Cartão azul"; }));
  // Read after the wait above, so the save has already landed.
  const auto d = *bills::buscarDivida(*r.id);
  EXPECT_EQ(d.nome, "Cartão azul");
  EXPECT_EQ(d.parcelaCentavos, Centavos(25000));
  EXPECT_EQ(d.quantoFaltaCentavos, Centavos(100000));
}

}  // namespace
}  // namespace lareo::teste
