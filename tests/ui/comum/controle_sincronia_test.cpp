// The household kept in step by the running app: two (or three) computers in
// one process, each with its own data folder and controller, one shared
// folder. Nothing here calls sincronizar() by hand: commits, the folder's
// watch and the controller's rounds carry every change.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>
#include <filesystem>

#include "apoio_ui/janela_teste.h"
#include "comum/assincrono.h"
#include "comum/controle_sincronia.h"
#include "comum/textos_sincronia.h"
#include "troca/sincronia/casa_teste.h"

namespace lareo::ui {
namespace {

using sincronia::teste::Casa;
using sincronia::teste::Computador;
using teste::JanelaTeste;
using E = ControleSincronia::Estado;
namespace fs = std::filesystem;

constexpr int kPrazoMs = 30000;

class ControleSincroniaTeste : public ::testing::Test, protected Casa {
 protected:
  // Computer i's engine, handed to a controller of its own.
  ControleSincronia& ligar(std::size_t i) {
    auto& c = computador(i);
    motores_.resize(std::max(motores_.size(), i + 1));
    controles_.resize(std::max(controles_.size(), i + 1));
    if (!motores_[i]) motores_[i] = std::shared_ptr<sincronia::Sincronia>(std::move(c.sinc));
    controles_[i] = std::make_unique<ControleSincronia>(nullptr);
    controles_[i]->comecar(motores_[i]);
    return *controles_[i];
  }
  void desligar(std::size_t i) {
    controles_[i].reset();
    esperarTrabalhos();
  }
  void TearDown() override {
    controles_.clear();
    esperarTrabalhos();
    motores_.clear();
    fecharTodos();
  }
  static std::int64_t valor(Computador& c, std::int64_t centavos) {
    return c.contar("SELECT COUNT(*) AS n FROM lancamentos WHERE valor_centavos = $1", {centavos});
  }

  std::vector<std::shared_ptr<sincronia::Sincronia>> motores_;
  std::vector<std::unique_ptr<ControleSincronia>> controles_;
};

TEST_F(ControleSincroniaTeste, ChangesOfEachComputerReachTheOtherAndTheScreensAreTold) {
  formarCasa(2);
  auto& a = computador(0);
  auto& b = computador(1);
  auto& ca = ligar(0);
  auto& cb = ligar(1);
  QSignalSpy recebidoA(&ca, &ControleSincronia::recebido);
  QSignalSpy recebidoB(&cb, &ControleSincronia::recebido);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ca.estado() == E::EmDia && cb.estado() == E::EmDia; }, kPrazoMs));

  a.lancar(1111);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return valor(b, 1111) == 1; }, kPrazoMs));
  ASSERT_TRUE(JanelaTeste::esperar([&] { return recebidoB.count() > 0; }, kPrazoMs));

  // A burst on the other side, an edit and a deletion among it.
  const auto id = b.lancar(2222);
  b.lancar(3333);
  b.exe("UPDATE lancamentos SET nota = 'mudada' WHERE id = $1", {id});
  b.exe("DELETE FROM lancamentos WHERE valor_centavos = 1111");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return a.despejo() == b.despejo(); }, kPrazoMs))
      << a.despejo() << "\n---\n" << b.despejo();
  EXPECT_EQ(valor(a, 1111), 0);
  EXPECT_EQ(a.contar("SELECT COUNT(*) AS n FROM lancamentos WHERE nota = 'mudada'"), 1);
  // The data can match before the news of it reaches this thread.
  EXPECT_TRUE(JanelaTeste::esperar([&] { return recebidoA.count() > 0; }, kPrazoMs));

  // Each has seen all of the other's: both say so.
  ASSERT_TRUE(JanelaTeste::esperar(
      [&] { return ca.linha() == TextosSincronia::emDia(2) && cb.linha() == ca.linha(); }, kPrazoMs))
      << ca.linha().toStdString() << " / " << cb.linha().toStdString();
  EXPECT_EQ(ca.computadores(), 2);
  EXPECT_FALSE(ca.codigoCasa().isEmpty());
  EXPECT_EQ(ca.codigoCasa(), cb.codigoCasa());
}

TEST_F(ControleSincroniaTeste, AComputerThatJoinsLaterIsWatchedToo) {
  formarCasa(2);
  auto& ca = ligar(0);
  auto& cb = ligar(1);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ca.estado() == E::EmDia && cb.estado() == E::EmDia; }, kPrazoMs));

  auto& c = computador(2);
  sincronia::Sincronia::prepararEntrada(c.dados, c.pasta, c.semente);
  c.abrir();
  ligar(2);
  c.lancar(4444);
  ASSERT_TRUE(JanelaTeste::esperar(
      [&] { return valor(computador(0), 4444) == 1 && valor(computador(1), 4444) == 1; }, kPrazoMs));
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ca.computadores() == 3; }, kPrazoMs));
  const auto pastaDeC = fs::path(c.pasta) / "lareo" / std::to_string(*motores_[2]->computador());
  EXPECT_TRUE(ca.vigiadas().contains(QString::fromStdString(pastaDeC.string())));
}

TEST_F(ControleSincroniaTeste, TheStatusLineFollowsTheFolderAndTheOtherComputer) {
  formarCasa(2);
  auto& a = computador(0);
  auto& ca = ligar(0);
  ligar(1);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ca.estado() == E::EmDia; }, kPrazoMs));

  // The other computer is off: what this one records waits for it.
  desligar(1);
  a.lancar(5555);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ca.estado() == E::Esperando; }, kPrazoMs));
  const auto desde = QDateTime::fromMSecsSinceEpoch(*a.relogio).toString(TextosSincronia::formatoMomento());
  EXPECT_EQ(ca.linha(), TextosSincronia::esperando(desde));
  EXPECT_TRUE(ca.linha().startsWith(QStringLiteral("Esperando o outro computador desde ")));

  // The shared folder goes away (an unplugged disk, a cloud folder logged out).
  const fs::path nuvem = a.pasta;
  const fs::path longe = nuvem.string() + "-longe";
  fs::rename(nuvem, longe);
  a.lancar(6666);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ca.estado() == E::PastaInacessivel; }, kPrazoMs));
  EXPECT_EQ(ca.linha(), QStringLiteral("A pasta não está acessível"));

  // Back, and the other computer on again: all of it arrives, and all is in step.
  fs::rename(longe, nuvem);
  ca.sincronizarAgora();
  ligar(1);
  ASSERT_TRUE(JanelaTeste::esperar(
      [&] { return valor(computador(1), 5555) == 1 && valor(computador(1), 6666) == 1; }, kPrazoMs));
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ca.linha() == TextosSincronia::emDia(2); }, kPrazoMs))
      << ca.linha().toStdString();
}

}  // namespace
}  // namespace lareo::ui
