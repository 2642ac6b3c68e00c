// Smoke test: the real Main.qml over a temporary data folder starts, reaches
// its first screen and visits every screen without a single QML warning.
#include <gtest/gtest.h>

#include "apoio_ui/janela_teste.h"
#include "casca/casca.h"

namespace lareo::teste {
namespace {

class Fumaca : public AmbienteUi {};

TEST_F(Fumaca, MainCarregaEVisitaTodasAsTelasSemAvisos) {
  JanelaTeste j;
  ASSERT_TRUE(j.carregar());
  EXPECT_EQ(j.janela()->objectName(), "main");
  EXPECT_EQ(j.janela()->title(), "Lareo");
  EXPECT_EQ(j.janela()->width(), 800);
  EXPECT_EQ(j.janela()->height(), 600);
  // A new data folder: first use, so the welcome screen.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("comecar"); })) << j.avisos().join('\n').toStdString();

  auto* casca = j.casca();
  ASSERT_NE(casca, nullptr);
  const QStringList telas = {"inicio", "registrar", "registros", "contas", "novaContaFixa",
                             "novaCompraParcelada", "dividas", "ajustes", "tipos", "boasVindas", "inicio"};
  for (const QString& tela : telas) {
    casca->irPara(tela);
    EXPECT_EQ(casca->telaAtual(), tela);
    QCoreApplication::processEvents();
  }
  casca->pagar({{"nome", "Luz"}});
  EXPECT_EQ(casca->telaAtual(), "pagar");
  casca->irPara("inicio");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("saiuDinheiro"); }));
  EXPECT_TRUE(j.avisos().isEmpty()) << j.avisos().join('\n').toStdString();
}

}  // namespace
}  // namespace lareo::teste
