// The bill forms in edit mode: filled from the stored bill, the refusal of a
// count below an instalment already paid shown under the count, and the
// debt's edit form, against a real temporary database.
#include <gtest/gtest.h>

#include "apoio_ui/janela_teste.h"
#include "bills/compras_parceladas.h"
#include "bills/compromissos.h"
#include "bills/edicoes.h"
#include "comum/relogio.h"
#include "contas/formularios_conta_vm.h"
#include "dividas/dividas_vm.h"
#include "dividas/editar_divida_vm.h"

namespace lareo::teste {
namespace {

class EdicaoFormularios : public AmbienteUi {
 protected:
  void SetUp() override {
    AmbienteUi::SetUp();
    // Pins today to 2026-03-10 for all edit tests.
    ui::definirRelogio([] { return std::string("2026-03-10"); });
  }
  static void salvarEEsperar(ui::FormularioContaVM& vm) {
    vm.salvar();
    // Either condition ends the wait: saving finished, or a message appeared while the form stays
    // disabled after a successful save.
    ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.salvando() || !vm.mensagem().isEmpty(); }));
  }
};

TEST_F(EdicaoFormularios, CompraNaoDesceAbaixoDaParcelaPaga) {
  // A purchase of 3 instalments from 2026-03-05 in category 3. Only instalment 2 is paid, so 2 is
  // the highest paid number.
  const auto id = bills::criarCompraParcelada({"Celular", Centavos(10000), 3, "2026-03-05", 3});
  for (const auto& p : bills::listarParcelasAtivas()) {
    if (p.numero != 2) continue;
    bills::EntradaPagamento e;
    e.origem = bills::Origem::parcela;
    e.parcelaId = p.id;
    e.valorCentavos = Centavos(10000);
    e.data = "2026-03-10";
    ASSERT_TRUE(bills::registrarPagamentoDeConta(e).ok);
  }
  ui::NovaCompraParceladaVM vm;
  vm.abrirEdicao(id);
  // The edit form fills asynchronously; the count reaching "3" shows the stored purchase has
  // loaded.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.quantidade() == "3"; }));
  EXPECT_TRUE(vm.editando());
  EXPECT_EQ(vm.descricao(), "Celular");
  // The stored 10000 cents are shown as the form's text "100,00".
  EXPECT_EQ(vm.valor(), "100,00");
  EXPECT_EQ(vm.categoriaId(), 3);

  // A count of 1 is below the paid instalment 2. The save is refused under the count field, and
  // the stored count stays 3.
  vm.definirQuantidade("1");
  vm.salvar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.erroQuantidade().isEmpty(); }));
  EXPECT_EQ(vm.erroQuantidade(), "A parcela 2 já foi paga. Escolha 2 parcelas ou mais.");
  EXPECT_FALSE(vm.salvando());
  EXPECT_EQ(bills::buscarCompraParcelada(id)->quantidade, 3);

  // Changing the count clears the refusal. A count of 2 is allowed, because instalment 2 itself is
  // paid.
  vm.definirQuantidade("2");  // typing clears the refusal
  EXPECT_TRUE(vm.erroQuantidade().isEmpty());
  vm.salvar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem() == "Salvo!"; }));
  EXPECT_EQ(bills::buscarCompraParcelada(id)->quantidade, 2);
}

TEST_F(EdicaoFormularios, ContaFixaEditadaGuardaOQueFoiDigitado) {
  const auto id = bills::criarContaFixa({"Luz", Centavos(15000), 10, 2, "2026-03"});
  ui::NovaContaFixaVM vm;
  vm.abrirEdicao(id, "2026-03");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.nome() == "Luz" && vm.categoriaId() == 2; }));
  EXPECT_EQ(vm.valor(), "150,00");
  EXPECT_EQ(vm.dia(), "10");
  vm.definirNome("Energia");
  // Day 32 is refused at once, with no wait, before any save starts.
  vm.definirDia("32");
  vm.salvar();
  EXPECT_EQ(vm.erroDia(), "Escolha um dia de 1 a 31.");  // the same checks as a new bill
  vm.definirDia("05");
  vm.salvar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem() == "Salvo!"; }));
  const auto conta = *bills::buscarContaFixa(id);
  EXPECT_EQ(conta.nome, "Energia");
  EXPECT_EQ(conta.diaVencimento, 5);
  // Editing with the month the bill started leaves mesInicio at 2026-03.
  EXPECT_EQ(conta.mesInicio, "2026-03");
}

TEST_F(EdicaoFormularios, ContaFixaMostraEMudaOValorDoMesEscolhido) {
  // 150,00 on the 10th from February; 180,00 on the 31st from April.
  const auto id = bills::criarContaFixa({"Luz", Centavos(15000), 10, 2, "2026-02"});
  bills::editarContaFixa(id, {"Luz", Centavos(18000), 31, 2}, "2026-04");
  struct Caso {
    const char* mes;
    const char* valor;
    const char* dia;
    const char* aviso;
  };
  const Caso casos[] = {
      {"2026-03", "150,00", "10",
       "Vale a partir de março de 2026. Os pagamentos já registrados não mudam."},
      {"2026-05", "180,00", "31",
       "Vale a partir de maio de 2026. Os pagamentos já registrados não mudam."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mes);
    ui::NovaContaFixaVM vm;
    vm.abrirEdicao(id, QString::fromUtf8(c.mes));
    // Each form is opened at one month and must show that month's value, day and a warning naming
    // that month.
    ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.nome() == "Luz"; }));
    EXPECT_EQ(vm.valor(), QString::fromUtf8(c.valor));
    EXPECT_EQ(vm.dia(), QString::fromUtf8(c.dia));
    EXPECT_EQ(vm.avisoEdicao(), QString::fromUtf8(c.aviso));
  }

  // Saved while May is shown: April keeps 180,00 on the 30th.
  ui::NovaContaFixaVM vm;
  vm.abrirEdicao(id, "2026-05");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.valor() == "180,00"; }));
  vm.definirValor("200,00");
  vm.definirDia("5");
  salvarEEsperar(vm);
  ASSERT_EQ(vm.mensagem(), "Salvo!");
  const auto abril = bills::contasDoMes("2026-04", "2026-03").compromissos.at(0);
  // April's due day of 31 becomes 2026-04-30, since April has 30 days. May takes the new day 5 and
  // 20000, and March keeps 15000.
  EXPECT_EQ(abril.vencimento, "2026-04-30");
  EXPECT_EQ(abril.valorEsperadoCentavos, Centavos(18000));
  const auto maio = bills::contasDoMes("2026-05", "2026-03").compromissos.at(0);
  EXPECT_EQ(maio.vencimento, "2026-05-05");
  EXPECT_EQ(maio.valorEsperadoCentavos, Centavos(20000));
  EXPECT_EQ(bills::contasDoMes("2026-03", "2026-03").compromissos.at(0).valorEsperadoCentavos,
            Centavos(15000));

  ui::NovaContaFixaVM nova;  // a new bill's form says nothing of months
  // The warning about months appears only in edit mode.
  EXPECT_TRUE(nova.avisoEdicao().isEmpty());
}

TEST_F(EdicaoFormularios, DividaComESemParcela) {
  // The first debt has a monthly instalment of 30000, due on day 20, from 2026-03. The second debt
  // has no instalment, no day and no start month.
  const auto comParcela = *bills::criarDivida({"Cartão", Centavos(100000), "2026-03-01",
                                               Centavos(30000), 20, "2026-03", std::nullopt})
                               .id;
  const auto semParcela = *bills::criarDivida({"Tia", Centavos(5000), "2026-03-01", std::nullopt,
                                               std::nullopt, std::nullopt, std::nullopt})
                               .id;
  ui::DividasVM tela;
  // One edit form owned by the screen is reused for both debts.
  auto* form = tela.edicao();

  tela.abrirEditar(semParcela);
  EXPECT_EQ(tela.dialogo(), "editar");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return form->pronto(); }));
  EXPECT_FALSE(form->temParcela());
  EXPECT_EQ(form->nome(), "Tia");

  tela.abrirEditar(comParcela);
  // The name is checked too, because pronto may still be true from the previous debt before the
  // new one loads.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return form->pronto() && form->nome() == "Cartão"; }));
  EXPECT_TRUE(form->temParcela());
  EXPECT_EQ(form->parcela(), "300,00");
  EXPECT_EQ(form->dia(), "20");
  struct Caso {
    const char *nome, *parcela, *dia, *erroNome, *erroParcela, *erroDia;
  };
  // Each row breaks one field; an empty string means that field shows no error. An instalment of
  // "0" gets the same message as an empty one.
  const Caso recusados[] = {
      {" ", "300,00", "20", "Escreva o nome da dívida.", "", ""},
      {"Cartão", "", "20", "", "Escreva o valor da parcela.", ""},
      {"Cartão", "abc", "20", "", "Valor inválido. Exemplo: 300,00", ""},
      {"Cartão", "0", "20", "", "Escreva o valor da parcela.", ""},
      {"Cartão", "300", "32", "", "", "O dia do vencimento vai de 1 a 31."},
  };
  // Every case sets all three fields, because the reused form keeps whatever the previous case
  // typed.
  for (const auto& c : recusados) {
    SCOPED_TRACE(c.nome + std::string("/") + c.parcela + "/" + c.dia);
    form->definirNome(c.nome);
    form->definirParcela(c.parcela);
    form->definirDia(c.dia);
    form->salvar();
    EXPECT_FALSE(form->salvando());
    EXPECT_EQ(form->erroNome(), QString::fromUtf8(c.erroNome));
    EXPECT_EQ(form->erroParcela(), QString::fromUtf8(c.erroParcela));
    EXPECT_EQ(form->erroDia(), QString::fromUtf8(c.erroDia));
  }
  form->definirNome("Cartão azul");
  form->definirParcela("250,00");
  form->definirDia("5");
  form->salvar();
  // A successful save posts "Salvo!" on the screen and closes the dialog, so dialogo becomes
  // empty. The stored instalment of 25000 comes from the typed "250,00".
  ASSERT_TRUE(JanelaTeste::esperar([&] { return tela.mensagem() == "Salvo!"; }));
  EXPECT_EQ(tela.dialogo(), "");
  const auto d = *bills::buscarDivida(comParcela);
  EXPECT_EQ(d.nome, "Cartão azul");
  EXPECT_EQ(d.parcelaCentavos, Centavos(25000));
  EXPECT_EQ(d.diaVencimento, 5);
}

}  // namespace
}  // namespace lareo::teste
