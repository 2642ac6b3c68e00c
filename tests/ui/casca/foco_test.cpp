// Where the keyboard focus lands after an action takes away the control that
// had it: the same control rebuilt, the next one, the opener, never nothing.
// Main.qml offscreen, driven by the keyboard as a person would.
#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "apoio_ui/janela_teste.h"
#include "bills/contas_fixas.h"
#include "bills/dividas.h"
#include "casca/casca.h"
#include "comum/relogio.h"
#include "host/qt/dialogos_qt.h"
#include "store/configuracoes.h"

namespace lareo::teste {
namespace {

// No desktop portal may answer: Lareo's own file dialog opens over the window.
const bool semPortal = [] {
  // Runs during static initialization, before any test creates a window, so Qt's file dialogs have
  // no session bus through which to reach a portal.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lareo-sem-portal");
  return true;
}();

// The open dialog answering with one of the test statements.
class DialogoComExtrato : public host::Dialogos {
 public:
  // Ignores the options and always answers with the same statement file, as if the person had
  // picked it; salvar answers nothing, as a cancelled dialog would.
  std::optional<std::string> abrir(const host::OpcoesDialogo&) override {
    return std::string(PASTA_EXTRATOS) + "/banco_1252.ofx";
  }
  std::optional<std::string> salvar(const host::OpcoesDialogo&) override { return std::nullopt; }
};

class Foco : public TelaUi {
 protected:
  void SetUp() override {
    TelaUi::SetUp();
    // Asserting the flag keeps the environment change in use, so it is known to have run before
    // any window loads.
    ASSERT_TRUE(semPortal);
    // The file dialog starts in a home folder of the test's own.
    homeAntes_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(QString::fromStdString(temp_ / "casa")));
    // A fixed clock keeps the dates the screens compute the same on every run.
    ui::definirRelogio([] { return std::string("2026-03-10"); });
    store::gravarRendaEsperada(Centavos(220000));
  }
  void TearDown() override {
    TelaUi::TearDown();
    qputenv("HOME", homeAntes_);
  }
  JanelaTeste& j() { return *janela_; }
  // Null when nothing has the focus; the two helpers below turn that into an empty name or an
  // empty speech.
  QQuickItem* foco() { return j().janela()->activeFocusItem(); }
  QString nomeDoFoco() {
    QQuickItem* f = foco();
    return f ? f->objectName() : QString();
  }
  // What a screen reader says of the focused control.
  QString falaDoFoco() {
    QQuickItem* f = foco();
    return f ? f->property("nomeAcessivel").toString() : QString();
  }
  // Climbs the parent chain, so the item named tela and everything under it count; controls
  // outside it, such as the tabs, do not.
  bool dentroDaTela(QQuickItem* item) {
    QQuickItem* tela = j().achar("tela");
    for (QQuickItem* p = item; p; p = p->parentItem())
      if (p == tela) return true;
    return false;
  }
  // Tabs until `nome` has the focus, keeping the last control of the screen it passed.
  bool tabAte(const QString& nome, QQuickItem** ultimoDaTela = nullptr) {
    // Checks before each key, so no key is pressed when nome already has the focus. It gives up
    // after 80 presses, so a focus loop that never reaches nome fails instead of hanging. Only
    // controls inside the screen overwrite ultimoDaTela, so the value left is the last screen
    // control met before nome.
    for (int i = 0; i < 80; ++i) {
      if (nomeDoFoco() == nome) return true;
      if (ultimoDaTela && foco() && dentroDaTela(foco())) *ultimoDaTela = foco();
      j().tecla(Qt::Key_Tab);
    }
    return false;
  }
  void focarComTeclado(const QString& nome) {
    QQuickItem* item = j().achar(nome);
    ASSERT_NE(item, nullptr) << nome.toStdString();
    j().rolarAte(item);
    // Scrolls first so the control is in view, then uses the Tab reason so the control is focused
    // the way a keyboard user would reach it.
    item->forceActiveFocus(Qt::TabFocusReason);
  }
  void abrir(const QString& tela, const QString& esperar) {
    // Each call loads a fresh window and waits for the home tab before going to the screen, so
    // every case that calls it starts from the same place.
    ASSERT_TRUE(novaJanela().carregar());
    ASSERT_TRUE(j().esperar([&] { return j().visivel("aba_inicio"); }));
    casca()->irPara(tela);
    ASSERT_TRUE(j().esperar([&] { return j().visivel(esperar); }));
  }

  QByteArray homeAntes_;
};

TEST_F(Foco, OndeOFocoPousaDepoisDeCadaAcao) {
  struct Caso {
    const char* acao;
    std::function<void()> fazer;
    // The focused control's name and what it says, or where it must be.
    std::function<void()> conferir;
  };
  QString abridor;
  // The cases run in order and share state. The undo case needs the bill just deleted, the
  // undo-import case needs the focus the import left, and abridor carries a name from one lambda
  // to another.
  const Caso casos[] = {
      {"salvar \"Editar dívida\": o mesmo botão da dívida, refeito",
       [&] {
         bills::NovaDivida d;
         d.nome = "Cartão";
         d.quantoFaltaCentavos = Centavos(90000);
         d.dataBase = "2026-03-01";
         bills::criarDivida(d);
         abrir("dividas", "editar_0");
         // There is one debt, so editar_0 is its edit button.
         focarComTeclado("editar_0");
         j().tecla(Qt::Key_Return);
         ASSERT_TRUE(j().esperar([&] {
           auto* c = j().achar("campoEditarNome");
           return c && c->hasActiveFocus();
         }));
         // End puts the cursor after the name, so the typed text is appended and the name becomes
         // Cartão azul.
         j().tecla(Qt::Key_End);
         for (char c : std::string(" azul")) QTest::keyClick(j().janela(), c);
         j().tecla(Qt::Key_Return);
         ASSERT_TRUE(j().esperar([&] { return !j().visivel("campoEditarNome"); }));
         // The same objectName alone would not show that the button was rebuilt; speaking the new
         // name does. On failure, the message prints the focus, its speech and the stored name.
         ASSERT_TRUE(
             j().esperar([&] { return falaDoFoco().contains(QString::fromUtf8("Cartão azul")); }))
             << nomeDoFoco().toStdString() << " / " << falaDoFoco().toStdString() << " / "
             << bills::listarDividasAtivas().front().nome;
       },
       [&] { EXPECT_EQ(nomeDoFoco(), "editar_0"); }},
      {"apagar uma conta fixa: o mesmo botão da conta seguinte",
       [&] {
         bills::criarContaFixa({"Aluguel", Centavos(125000), 5, 2, "2026-01"});
         bills::criarContaFixa({"Luz", Centavos(15000), 15, 2, "2026-01"});
         abrir("contas", "apagarConta");
         ASSERT_TRUE(tabAte("apagarConta"));
         const QString primeira = falaDoFoco();
         j().tecla(Qt::Key_Return);
         ASSERT_TRUE(j().esperar([&] { return j().visivel("dialogoConfirmar"); }));
         // The dialog takes the focus, and one Tab then Return answers it. The wait needs the same
         // objectName with different speech, which is the next bill's delete button.
         j().tecla(Qt::Key_Tab);
         j().tecla(Qt::Key_Return);
         ASSERT_TRUE(j().esperar([&] {
           return !j().visivel("dialogoConfirmar") && nomeDoFoco() == "apagarConta" &&
                  falaDoFoco() != primeira;
         }));
       },
       [&] { EXPECT_EQ(falaDoFoco(), "Apagar Luz"); }},
      {"\"Desfazer\" da conta apagada: o controle da tela que tinha o foco antes",
       [&] {
         QQuickItem* ultimo = nullptr;
         // Tabs on from the delete button; the last screen control passed on the way is the one
         // that must get the focus back after undo.
         ASSERT_TRUE(tabAte("botaoDesfazer", &ultimo));
         ASSERT_NE(ultimo, nullptr);
         abridor = ultimo->objectName();
         j().tecla(Qt::Key_Return);
         ASSERT_TRUE(j().esperar([&] { return !j().visivel("botaoDesfazer"); }));
         ASSERT_TRUE(j().esperar([&] { return foco() && dentroDaTela(foco()); }));
       },
       [&] {
         EXPECT_EQ(nomeDoFoco(), abridor);
         EXPECT_EQ(bills::listarContasFixasAtivas().size(), 2u);  // the bill is back
       }},
      {"importar o extrato: a primeira ação do resultado, que toma o lugar do botão",
       [&] {
         // Set before the screen opens, so the import receives the stub's answer.
         host_->dialogos = std::make_shared<DialogoComExtrato>();
         abrir("importar", "importar");
         // Shown while the file is read; usable once the preview is ready.
         ASSERT_TRUE(j().esperar([&] { return j().achar("importar")->isEnabled(); }));
         focarComTeclado("importar");
         j().tecla(Qt::Key_Return);
         ASSERT_TRUE(j().esperar([&] { return j().visivel("resultadoImportar"); }));
         ASSERT_TRUE(j().esperar([&] { return nomeDoFoco() == "desfazerImportacao"; }))
             << nomeDoFoco().toStdString();
       },
       [&] { EXPECT_EQ(nomeDoFoco(), "desfazerImportacao"); }},
      {"\"Desfazer importação\": o botão seguinte",
       [&] {
         // The previous case left the focus on desfazerImportacao, so Return presses it.
         j().tecla(Qt::Key_Return);
         ASSERT_TRUE(j().esperar([&] { return !j().visivel("desfazerImportacao"); }));
         ASSERT_TRUE(j().esperar([&] { return nomeDoFoco() == "verRegistros"; }))
             << nomeDoFoco().toStdString();
       },
       [&] { EXPECT_EQ(nomeDoFoco(), "verRegistros"); }},
      {"fechar a janela de arquivos: quem a abriu",
       [&] {
         abrir("ajustes", "exportarPlanilha");
         // Uses the real Qt dialogs, which load the app's QML file dialog into this window's
         // engine.
         host_->dialogos = std::make_shared<hostqt::QtDialogos>(
             &j().engine(), QUrl(QStringLiteral("qrc:/Lareo/comum/DialogoArquivo.qml")));
         focarComTeclado("exportarPlanilha");
         j().tecla(Qt::Key_Return);
         ASSERT_TRUE(j().esperar([&] {
           auto* campo = j().achar("campoNome");
           return campo && campo->hasActiveFocus();
         }));
         j().tecla(Qt::Key_Escape);
         // After Escape, the field must be gone, the button enabled again and the focus back on
         // it; these are awaited in that order.
         ASSERT_TRUE(j().esperar([&] { return j().achar("campoNome") == nullptr; }));
         ASSERT_TRUE(j().esperar([&] { return j().achar("exportarPlanilha")->isEnabled(); }));
         ASSERT_TRUE(j().esperar([&] { return nomeDoFoco() == "exportarPlanilha"; }));
       },
       [&] { EXPECT_EQ(nomeDoFoco(), "exportarPlanilha"); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.acao);
    c.fazer();
    // An ASSERT inside a lambda only leaves that lambda, so this check is what stops the loop;
    // later cases depend on the state a failed case should have left.
    if (HasFatalFailure()) return;
    c.conferir();
    // Never nothing: the next Tab goes on from here, not from the top.
    EXPECT_TRUE(foco() && foco()->isVisible());
  }
}

}  // namespace
}  // namespace lareo::teste
