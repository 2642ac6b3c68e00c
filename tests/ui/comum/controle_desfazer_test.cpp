// The window's "Desfazer" message: its 8 seconds, taking a real delete back,
// a refusal shown as it is, a failure that can be tried again, and an offer
// made while an undo runs.
#include "comum/controle_desfazer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include <atomic>
#include <future>
#include <stdexcept>

#include "apoio_ui/janela_teste.h"
#include "comum/assincrono.h"
#include "core/erros_recusa.h"
#include "store/correcoes.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

using ui::ControleDesfazer;

// Fixture around the one ControleDesfazer that every test reaches through instancia(); SetUp
// resets it so an offer, message or operation left by an earlier test cannot leak in.
class Desfazer : public AmbienteUi {
 protected:
  void SetUp() override {
    AmbienteUi::SetUp();
    c().reiniciar();
  }
  void TearDown() override {
    // Background work is awaited before the reset, so an undo still running on the pool cannot
    // change the controller after reiniciar.
    ui::esperarTrabalhos();
    c().reiniciar();
    AmbienteUi::TearDown();
  }
  static ControleDesfazer& c() { return *ControleDesfazer::instancia(); }
  // The deadline timer is found by its object name; tests read its interval and call start(0) on
  // it to make the deadline pass at once.
  static QTimer* prazo() { return c().findChild<QTimer*>("prazoDesfazer"); }
  // Besides the text, it waits until no undo is running, so a message that an ending undo is about
  // to replace cannot satisfy the check.
  static bool esperarMensagem(const QString& texto) {
    return JanelaTeste::esperar([&] { return c().mensagem() == texto && !c().desfazendo(); });
  }
};

// Uses the real store: a record is inserted, copied, then deleted in a way that keeps what is
// needed to restore it, and that is what gets offered.
TEST_F(Desfazer, OfereceOitoSegundosEDevolveORegistroApagado) {
  const auto id = store::inserirLancamento({"saiu", 1250, "2026-03-10", std::string("pão"), 1, 1});
  const auto antes = *store::buscarLancamento(id);
  const auto apagado = store::apagarLancamentoGuardando(id);
  ASSERT_TRUE(apagado);

  QSignalSpy desfeito(&c(), &ControleDesfazer::desfeito);
  c().oferecer("Registro apagado.", bills::DesfazerApagarLancamento{*apagado});
  EXPECT_EQ(c().mensagem(), "Registro apagado.");
  EXPECT_TRUE(c().podeDesfazer());
  ASSERT_NE(prazo(), nullptr);
  EXPECT_TRUE(prazo()->isActive());
  // An offer gets 8000 ms; after a successful undo the "Desfeito." message gets 3000 ms, checked
  // further down.
  EXPECT_EQ(prazo()->interval(), 8000);

  c().desfazer();
  EXPECT_FALSE(c().podeDesfazer());  // while it runs, a second press does nothing
  // desfeito arrives once the store operation finishes on the worker, allowed up to 10 s here.
  ASSERT_TRUE(desfeito.wait(10000));
  // The restored record must compare equal to the copy taken before the delete.
  EXPECT_EQ(*store::buscarLancamento(id), antes);
  EXPECT_EQ(c().mensagem(), "Desfeito.");
  EXPECT_FALSE(c().podeDesfazer());
  EXPECT_EQ(prazo()->interval(), 3000);
  // Firing the 3-second timer at once clears the message to an empty string.
  prazo()->start(0);
  ASSERT_TRUE(esperarMensagem(""));
}

TEST_F(Desfazer, DepoisDoPrazoNaoHaMaisOQueDesfazer) {
  std::atomic<int> chamadas{0};
  // The store operation is replaced by a counter, so the test can prove an expired offer never
  // runs it.
  c().definirOperacao([&](const bills::Desfazer&) { ++chamadas; });
  c().oferecer("Apagado.", bills::DesfazerPararContaFixa{1});
  prazo()->start(0);  // the 8 seconds elapse
  ASSERT_TRUE(esperarMensagem(""));
  EXPECT_FALSE(c().podeDesfazer());
  c().desfazer();
  // Waiting for background work first means a wrongly launched undo would already have counted.
  ui::esperarTrabalhos();
  EXPECT_EQ(chamadas, 0);
}

// Holding stops the deadline timer but keeps the message and the offer; releasing starts it again.
TEST_F(Desfazer, SeguradoOPrazoParaEDepoisCorreOQueFaltava) {
  c().definirOperacao([](const bills::Desfazer&) {});
  c().segurar(true);  // held with nothing shown: nothing starts on release
  c().segurar(false);
  // With nothing offered, releasing leaves the timer off.
  EXPECT_FALSE(prazo()->isActive());

  c().oferecer("Salvo!", bills::DesfazerNovoLancamento{1});
  ASSERT_TRUE(prazo()->isActive());
  c().segurar(true);
  EXPECT_TRUE(c().segurando());
  EXPECT_FALSE(prazo()->isActive());
  EXPECT_EQ(c().mensagem(), "Salvo!");
  EXPECT_TRUE(c().podeDesfazer());
  c().segurar(false);
  ASSERT_TRUE(prazo()->isActive());
  EXPECT_GT(prazo()->remainingTime(), 0);
  EXPECT_LE(prazo()->remainingTime(), 8000);

  // A newer message while held waits for the release with its whole time.
  c().segurar(true);
  // An offer made while held replaces the message but leaves the timer stopped until release.
  c().oferecer("Registro apagado.", bills::DesfazerNovoLancamento{2});
  EXPECT_FALSE(prazo()->isActive());
  c().segurar(false);
  ASSERT_TRUE(prazo()->isActive());
  // More than 3000 ms left after release shows the newer offer got its own long deadline.
  EXPECT_GT(prazo()->remainingTime(), 3000);
  prazo()->start(0);
  ASSERT_TRUE(esperarMensagem(""));
  EXPECT_FALSE(c().podeDesfazer());
}

// Two kinds of failure: a Recusa shows its own text and drops the offer; any other exception shows
// a generic retry line and keeps the offer.
TEST_F(Desfazer, RecusaMostraSeuTextoEFalhaDeixaTentarDeNovo) {
  QSignalSpy desfeito(&c(), &ControleDesfazer::desfeito);
  c().definirOperacao([](const bills::Desfazer&) {
    throw Recusa("Essa conta já recebeu outro pagamento. Não deu para desfazer.");
  });
  c().oferecer("Registro apagado.", bills::DesfazerNovoLancamento{1});
  c().desfazer();
  ASSERT_TRUE(esperarMensagem("Essa conta já recebeu outro pagamento. Não deu para desfazer."));
  EXPECT_FALSE(c().podeDesfazer());
  EXPECT_EQ(desfeito.count(), 0);

  // Held in a shared_ptr so the copy inside the lambda, read on the worker, and the test see the
  // same flag.
  auto falhar = std::make_shared<std::atomic<bool>>(true);
  c().definirOperacao([falhar](const bills::Desfazer&) {
    if (*falhar) throw std::runtime_error("database is locked");
  });
  c().oferecer("Apagado.", bills::DesfazerApagarCompra{2});
  c().desfazer();
  ASSERT_TRUE(esperarMensagem("Não deu para desfazer. Tente de novo."));
  EXPECT_TRUE(c().podeDesfazer());  // the offer stays for another try
  // The retry keeps the offer's 8000 ms interval, not the 3000 ms of a finished undo.
  EXPECT_EQ(prazo()->interval(), 8000);
  *falhar = false;
  c().desfazer();
  ASSERT_TRUE(esperarMensagem("Desfeito."));
  EXPECT_EQ(desfeito.count(), 1);
}

// An offer made while an undo is blocked on the worker must still stand when that undo ends.
TEST_F(Desfazer, OfertaNovaDuranteODesfazerContinuaValendo) {
  std::promise<void> liberar;
  auto liberado = liberar.get_future().share();
  // The shared_future is copied into the lambda and blocks the worker until set_value below.
  c().definirOperacao([liberado](const bills::Desfazer&) { liberado.wait(); });
  c().oferecer("Apagado.", bills::DesfazerApagarDivida{1});
  c().desfazer();
  c().oferecer("Dívida apagada.", bills::DesfazerApagarDivida{2});
  liberar.set_value();
  ui::esperarTrabalhos();
  // Waiting on desfazendo after the pool drains makes sure the undo's ending step ran before the
  // message is checked.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !c().desfazendo(); }));
  EXPECT_EQ(c().mensagem(), "Dívida apagada.");
  EXPECT_TRUE(c().podeDesfazer());
}

}  // namespace
}  // namespace lareo::teste
