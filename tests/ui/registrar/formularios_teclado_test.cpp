// The forms from the keyboard and a screen reader. Escape on the record form
// and the bill forms: straight back when nothing was typed; otherwise a
// question first, and nothing is saved either way. A field in error carries
// its error text for the screen reader.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "apoio_ui/janela_teste.h"
#include "bills/contas_fixas.h"
#include "casca/casca.h"
#include "comum/relogio.h"
#include "store/configuracoes.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

struct Formulario {
  const char* tela;     // what the shell is asked to open
  const char* campo;    // a field the form focuses and the test types into
  const char* destino;  // the screen Escape leads back to
};

class Formularios : public TelaUi {
 protected:
  void SetUp() override {
    TelaUi::SetUp();
    ui::definirRelogio([] { return std::string("2026-03-10"); });
    store::gravarRendaEsperada(Centavos(220000));
    ASSERT_TRUE(novaJanela().carregar());
    ASSERT_TRUE(JanelaTeste::esperar([&] { return casca()->property("carregado").toBool(); }));
  }
  // Opens the form and waits until its field holds the keyboard focus.
  QQuickItem* abrirFormulario(const Formulario& f) {
    const QString tela = f.tela;
    if (tela == "registrar")
      casca()->registrar("saiu");
    else
      casca()->irPara(tela);
    QQuickItem* campo = nullptr;
    EXPECT_TRUE(JanelaTeste::esperar([&] {
      campo = janela_->achar(f.campo);
      return campo && campo->hasActiveFocus();
    }));
    return campo;
  }
};

class SairFormulario : public Formularios, public ::testing::WithParamInterface<Formulario> {
 protected:
  QQuickItem* abrirFormulario() { return Formularios::abrirFormulario(GetParam()); }
  bool voltou() { return casca()->telaAtual() == GetParam().destino; }
};

TEST_P(SairFormulario, SemNadaDigitadoEscapeVoltaDireto) {
  ASSERT_NE(abrirFormulario(), nullptr);
  janela_->tecla(Qt::Key_Escape);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return voltou(); }));
  EXPECT_FALSE(janela_->visivel("perguntaSair"));
}

TEST_P(SairFormulario, ComAlgoDigitadoEscapePerguntaAntes) {
  QQuickItem* campo = abrirFormulario();
  ASSERT_NE(campo, nullptr);
  janela_->digitar(campo, "12");
  janela_->tecla(Qt::Key_Escape);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return janela_->visivel("dialogoConfirmar"); }));
  EXPECT_EQ(casca()->telaAtual(), GetParam().tela);
  // Escape inside the question answers "Continuar editando": the form and its text stay.
  janela_->tecla(Qt::Key_Escape);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !janela_->visivel("dialogoConfirmar"); }));
  EXPECT_EQ(casca()->telaAtual(), GetParam().tela);
  EXPECT_EQ(campo->property("text").toString(), "12");
  // Asked again and confirmed: back, nothing saved.
  janela_->tecla(Qt::Key_Escape);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return janela_->visivel("dialogoConfirmar"); }));
  janela_->clicar("dialogoConfirmar");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return voltou(); }));
  EXPECT_TRUE(store::listarUltimosLancamentos(1).empty());
  EXPECT_TRUE(bills::listarContasFixasAtivas().empty());
}

// Saving an empty amount: the field's accessible description is the error,
// and typing clears both.
TEST_F(Formularios, CampoComErroTrazOTextoDoErro) {
  QQuickItem* campo = abrirFormulario({"registrar", "campoValor", "inicio"});
  ASSERT_NE(campo, nullptr);
  QAccessibleInterface* acessivel = QAccessible::queryAccessibleInterface(campo);
  ASSERT_NE(acessivel, nullptr);
  EXPECT_TRUE(acessivel->text(QAccessible::Description).isEmpty());
  janela_->clicar("salvar");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return janela_->visivel("erroValor"); }));
  const QString erro = janela_->achar("erroValor")->property("text").toString();
  EXPECT_FALSE(erro.isEmpty());
  EXPECT_EQ(acessivel->text(QAccessible::Description), erro);
  janela_->digitar(campo, "5");
  EXPECT_TRUE(acessivel->text(QAccessible::Description).isEmpty());
}

// "Salvar" with a field in error: that field takes the focus and shows on
// screen, even when the code panel pushes it below the window's edge.
TEST_F(Formularios, SalvarComErroLevaOFocoAoPrimeiroCampoComErro) {
  janela_->janela()->resize(800, 600);
  QQuickItem* campo = abrirFormulario({"registrar", "campoValor", "inicio"});
  ASSERT_NE(campo, nullptr);
  janela_->digitar(campo, "5");
  janela_->clicar("salvar");
  QQuickItem* opcao = nullptr;
  ASSERT_TRUE(JanelaTeste::esperar([&] {
    opcao = janela_->achar("categoria_Mercado");
    return opcao && opcao->hasActiveFocus();
  }));
  ASSERT_TRUE(JanelaTeste::esperar([&] { return janela_->visivel("seletorCategoria"); }));
  const QRectF naJanela = opcao->mapRectToScene(QRectF(0, 0, opcao->width(), opcao->height()));
  EXPECT_TRUE(JanelaTeste::esperar([&] {
    const QRectF r = opcao->mapRectToScene(QRectF(0, 0, opcao->width(), opcao->height()));
    return r.top() >= 0 && r.bottom() <= janela_->achar("salvar")->mapToScene(QPointF(0, 0)).y();
  })) << naJanela.top() << " " << naJanela.bottom();
  EXPECT_TRUE(store::listarUltimosLancamentos(5).empty());
}

// After "Salvo!" the form goes home and the keyboard starts at its first control.
TEST_F(Formularios, DepoisDeSalvarOFocoVaiParaOPrimeiroControleDoInicio) {
  QQuickItem* campo = abrirFormulario({"registrar", "campoValor", "inicio"});
  ASSERT_NE(campo, nullptr);
  janela_->digitar(campo, "5");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return janela_->visivel("categoria_Mercado"); }));
  janela_->clicar("categoria_Mercado");
  janela_->clicar("salvar");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return casca()->telaAtual() == "inicio"; }, 15000));
  EXPECT_TRUE(JanelaTeste::esperar([&] {
    QQuickItem* primeiro = janela_->achar("saiuDinheiro");
    return primeiro && primeiro->hasActiveFocus();
  }));
  EXPECT_EQ(store::listarUltimosLancamentos(5).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Formularios, SairFormulario,
                         ::testing::Values(Formulario{"registrar", "campoValor", "inicio"},
                                           Formulario{"novaContaFixa", "campoNome", "contas"},
                                           Formulario{"novaCompraParcelada", "campoDescricao",
                                                      "contas"}));

}  // namespace
}  // namespace lareo::teste
