// The theme controller: preference, effective theme, the computer's dark
// setting and its changes, and the stored preference read at start.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "apoio_ui/janela_teste.h"
#include "comum/controle_tema.h"
#include "store/configuracoes.h"

namespace lareo::teste {
namespace {

// Dark-mode source driven by the test: escuro_ is set directly before construction, and mudar sets
// it and emits mudou as a change on the computer would.
class FonteFalsa : public hostqt::FonteModoEscuro {
 public:
  bool escuro() const override { return escuro_; }
  void mudar(bool escuro) {
    escuro_ = escuro;
    emit mudou();
  }
  bool escuro_ = false;
};

class TemaTeste : public AmbienteUi {};

// Only the "automatico" preference follows the source; "escuro" and "claro" ignore its changes,
// and aplicarPreferencia returns the effective theme.
TEST_F(TemaTeste, SegueOComputadorSoNoAutomatico) {
  auto* fonte = new FonteFalsa();
  fonte->escuro_ = true;
  ui::ControleTema tema(fonte, ui::operacoesTemaReais());
  EXPECT_EQ(tema.preferencia(), "automatico");
  EXPECT_EQ(tema.temaEfetivo(), "escuro");  // already before any read
  fonte->mudar(false);
  EXPECT_EQ(tema.temaEfetivo(), "claro");
  EXPECT_EQ(tema.aplicarPreferencia("escuro"), "escuro");
  fonte->mudar(false);
  EXPECT_EQ(tema.temaEfetivo(), "escuro");
  EXPECT_EQ(tema.aplicarPreferencia("claro"), "claro");
  fonte->mudar(true);
  EXPECT_EQ(tema.temaEfetivo(), "claro");
  // Going back to automatic takes the source's current value, dark from just before, at once.
  EXPECT_EQ(tema.aplicarPreferencia("automatico"), "escuro");
  fonte->mudar(false);
  EXPECT_EQ(tema.temaEfetivo(), "claro");
}

// The preference stored with gravarTema is read by iniciar in the background; iniciado carries the
// effective theme as its argument.
TEST_F(TemaTeste, IniciarAplicaAPreferenciaGuardada) {
  store::gravarTema("escuro");
  auto* fonte = new FonteFalsa();
  ui::ControleTema tema(fonte, ui::operacoesTemaReais());
  QSignalSpy iniciado(&tema, &ui::ControleTema::iniciado);
  tema.iniciar();
  ASSERT_TRUE(iniciado.wait(10000));
  EXPECT_EQ(tema.preferencia(), "escuro");
  EXPECT_EQ(tema.temaEfetivo(), "escuro");
  EXPECT_EQ(iniciado.front().front().toString(), "escuro");
}

TEST_F(TemaTeste, LeituraQueFalhaDeixaAutomatico) {
  auto* fonte = new FonteFalsa();
  fonte->escuro_ = true;
  auto ops = ui::operacoesTemaReais();
  // A read that throws ErroBanco still ends in iniciado, with the preference at "automatico" and
  // the theme taken from the source.
  ops.lerTema = []() -> std::string { throw host::ErroBanco("database is locked"); };
  ui::ControleTema tema(fonte, ops);
  QSignalSpy iniciado(&tema, &ui::ControleTema::iniciado);
  tema.iniciar();
  ASSERT_TRUE(iniciado.wait(10000));
  EXPECT_EQ(tema.preferencia(), "automatico");
  EXPECT_EQ(tema.temaEfetivo(), "escuro");
}

TEST(ModoEscuro, EsquemaDoPortalESistemaSemSessaoDBus) {
  // Only the value 1 counts as dark; 0 and 2 do not.
  EXPECT_TRUE(hostqt::esquemaEscuro(1));
  EXPECT_FALSE(hostqt::esquemaEscuro(0));
  EXPECT_FALSE(hostqt::esquemaEscuro(2));
  // With no session bus (as on a build machine) and the default light
  // palette: not dark, and no warning.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lareo-sem-barramento");
  // Collects Qt warnings while the system source is built against an unreachable bus address, so
  // the test can check none was logged.
  ColetorAvisos coletor;
  hostqt::ModoEscuroDoSistema sistema;
  EXPECT_FALSE(sistema.escuro());
  EXPECT_TRUE(coletor.avisos().isEmpty()) << coletor.avisos().join('\n').toStdString();
}

}  // namespace
}  // namespace lareo::teste
