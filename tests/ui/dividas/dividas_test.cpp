// The debts screen: list order and "Comece por", the two forms with their
// checks, focus and month options, delete with its error, messages and the
// load counter; then the QML screen with both forms.
#include "bills/dividas.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include <future>

#include "apoio_ui/janela_teste.h"
#include "comum/assincrono.h"
#include "casca/casca.h"
#include "comum/controle_tema.h"
#include "dividas/dividas_vm.h"
#include "comum/relogio.h"

namespace lareo::teste {
namespace {

// This fixture has no window. The helpers store debts and drive DividasVM directly.
class Dividas : public AmbienteUi {
 protected:
  // Every debt gets the base date 2026-03-01. The returned id is dereferenced, so creation must
  // succeed.
  static std::int64_t nova(const std::string& nome, std::int64_t centavos) {
    bills::NovaDivida d;
    d.nome = nome;
    d.quantoFaltaCentavos = Centavos(centavos);
    d.dataBase = "2026-03-01";
    return *bills::criarDivida(d).id;
  }
  // The load is asynchronous, so this waits until the view-model reports it is no longer loading.
  static void carregar(ui::DividasVM& vm) {
    vm.carregar();
    ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.carregando(); }));
  }
  // The value is copied out as a map, and at() requires i to be in range.
  static QVariantMap item(const ui::DividasVM& vm, int i) { return vm.itens().at(i).toMap(); }
};

TEST_F(Dividas, OrdemComecePorESelos) {
  {
    ui::DividasVM vm;
    // A fresh view-model reports loading before carregar is even called.
    EXPECT_TRUE(vm.carregando());
    carregar(vm);
    EXPECT_TRUE(vm.itens().isEmpty());
    EXPECT_EQ(vm.comecoPorNome(), "");
    EXPECT_EQ(vm.erroCarga(), "");
  }
  nova("Cartão", 50000);
  const auto emprestimo = nova("Empréstimo", 20000);
  const auto quitada = nova("Loja", 10000);
  // Setting the amount left to zero makes "Loja" paid off.
  ASSERT_TRUE(bills::atualizarQuantoFalta(quitada, Centavos(0), "2026-03-02").ok);
  ui::DividasVM vm;
  carregar(vm);
  ASSERT_EQ(vm.itens().size(), 3);
  // Among the active debts, the 200,00 one comes before the 500,00 one and carries "Comece por".
  // The paid-off debt is listed last, with an empty amount text.
  EXPECT_EQ(item(vm, 0)["nome"], "Empréstimo");
  EXPECT_EQ(item(vm, 0)["id"].toLongLong(), emprestimo);
  EXPECT_TRUE(item(vm, 0)["ehComecePor"].toBool());
  EXPECT_EQ(item(vm, 0)["faltaPagar"].toString(), QString::fromUtf8("Falta pagar R$\u00a0200,00"));
  EXPECT_EQ(item(vm, 1)["nome"], "Cartão");
  EXPECT_FALSE(item(vm, 1)["ehComecePor"].toBool());
  EXPECT_EQ(item(vm, 2)["nome"], "Loja");
  EXPECT_TRUE(item(vm, 2)["quitada"].toBool());
  EXPECT_EQ(item(vm, 2)["faltaPagar"].toString(), "");
  EXPECT_EQ(vm.comecoPorNome(), "Empréstimo");
}

TEST_F(Dividas, FalhaAoCarregarMostraODetalheETentarDeNovoCarrega) {
  auto ops = ui::operacoesDividasReais();
  // The flag is shared and atomic, so the listing lambda sees the change while it runs on a
  // worker.
  auto falhar = std::make_shared<std::atomic<bool>>(true);
  ops.listar = [falhar, real = ops.listar] {
    if (*falhar) throw std::runtime_error("disco sumiu");
    return real();
  };
  ui::DividasVM vm(ops);
  carregar(vm);
  // The error message carries the exception's text as its detail.
  EXPECT_EQ(vm.erroCarga(), "Não consegui carregar as dívidas. Detalhe: disco sumiu");
  *falhar = false;
  vm.tentarDeNovo();
  // The error is cleared at once on retry, before the new load ends.
  EXPECT_EQ(vm.erroCarga(), "");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.carregando(); }));
  EXPECT_EQ(vm.erroCarga(), "");
  // cargas counts every load started: the failed one and the retry.
  EXPECT_EQ(vm.cargas(), 2);
}

TEST_F(Dividas, SoACargaMaisNovaMudaATela) {
  auto ops = ui::operacoesDividasReais();
  auto liberar = std::make_shared<std::promise<void>>();
  auto liberado = liberar->get_future().share();
  auto primeira = std::make_shared<std::atomic<bool>>(true);
  auto entrou = std::make_shared<std::atomic<bool>>(false);
  // exchange(false) sends only the first call into the held path. That call blocks on the shared
  // future and then returns a stale one-item list.
  ops.listar = [liberado, primeira, entrou, real = ops.listar] {
    if (primeira->exchange(false)) {
      *entrou = true;
      liberado.wait();
      bills::ListaDeDividas velha;
      velha.itens.push_back({99, "Velha", Centavos(1), {}, {}, false, false});
      return velha;
    }
    return real();
  };
  nova("Nova", 1000);
  ui::DividasVM vm(ops);
  vm.carregar();
  // The first load is held inside the read; a second one starts and ends.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return entrou->load(); }));
  vm.carregar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.carregando(); }));
  // After the release, esperarTrabalhos waits for the worker jobs and processEvents delivers their
  // results. The late, older result must not replace the newer list.
  liberar->set_value();
  ui::esperarTrabalhos();
  QCoreApplication::processEvents();
  ASSERT_EQ(vm.itens().size(), 1);
  EXPECT_EQ(item(vm, 0)["nome"], "Nova");
}

TEST_F(Dividas, NovaDividaChecaTudoJuntoEFocaONome) {
  ui::DividasVM vm;
  carregar(vm);
  vm.abrirNova();
  auto* f = vm.nova();
  QSignalSpy foco(f, &ui::NovaDividaVM::focar);
  // The instalment is on and the month is empty, so every check can fail together.
  f->definirTemParcela(true);
  f->definirMesInicio("");
  f->salvar();
  EXPECT_EQ(f->erroNome(), "Escreva o nome da dívida.");
  EXPECT_EQ(f->erroQuantoFalta(), "Escreva quanto falta pagar.");
  EXPECT_EQ(f->erroParcela(), "Escreva o valor da parcela.");
  EXPECT_EQ(f->erroDia(), "O dia do vencimento vai de 1 a 31.");
  EXPECT_EQ(f->erroMes(), "Escolha o primeiro mês da parcela.");
  // One focus signal names the first wrong field, "nome".
  ASSERT_EQ(foco.count(), 1);
  EXPECT_EQ(foco.at(0).at(0).toString(), "nome");

  struct Caso {
    const char* quantoFalta;
    const char* erro;
  };
  // "0,00" counts as empty, while "abc" is invalid. Once the name is filled, the focus goes to
  // "quantoFalta" as the first wrong field.
  const Caso casos[] = {{"0,00", "Escreva quanto falta pagar."},
                        {"abc", "Valor inválido. Exemplo: 1.250,00"}};
  for (const auto& c : casos) {
    f->definirNome("Cartão");
    f->definirQuantoFalta(c.quantoFalta);
    f->definirParcela("x");
    f->salvar();
    EXPECT_EQ(f->erroQuantoFalta(), c.erro);
    EXPECT_EQ(f->erroParcela(), "Valor inválido. Exemplo: 300,00");
    EXPECT_EQ(foco.last().at(0).toString(), "quantoFalta");
  }
  // No failed save starts a save.
  EXPECT_FALSE(f->salvando());
}

TEST_F(Dividas, DiaChecadoEnquantoDigitaENaoLimpaErrosDaParcela) {
  ui::DividasVM vm;
  vm.abrirNova();
  auto* f = vm.nova();
  f->definirTemParcela(true);
  struct Caso {
    const char* texto;
    bool erro;
  };
  // While typing, 1 to 31 pass and empty is not yet an error, but 0, 32 and "1a" are.
  const Caso casos[] = {{"3", false}, {"31", false}, {"32", true}, {"", false},
                        {"0", true},  {"1a", true},  {"7", false}};
  for (const auto& c : casos) {
    f->definirDiaVencimento(c.texto);
    EXPECT_EQ(f->erroDia().isEmpty(), !c.erro) << c.texto;
  }
  // "Sim" with the instalment empty, then "Não": the errors go and the debt saves without one.
  f->definirDiaVencimento("");
  f->definirNome("Cartão");
  f->definirQuantoFalta("1.250,00");
  f->salvar();
  EXPECT_FALSE(f->erroParcela().isEmpty());
  EXPECT_FALSE(f->erroDia().isEmpty());
  // Turning the instalment off clears its amount, day and month errors.
  f->definirTemParcela(false);
  EXPECT_EQ(f->erroParcela(), "");
  EXPECT_EQ(f->erroDia(), "");
  EXPECT_EQ(f->erroMes(), "");
  QSignalSpy salvo(f, &ui::NovaDividaVM::salvo);
  f->salvar();
  // The save is asynchronous: salvando is already true when salvar returns.
  EXPECT_TRUE(f->salvando());
  ASSERT_TRUE(salvo.wait(10000));
  EXPECT_EQ(vm.dialogo(), "");
  EXPECT_EQ(vm.mensagem(), "Salvo!");
  // The message is cleared by a two-second timer named "toast". start(0) makes it fire at once.
  auto* toast = vm.findChild<QTimer*>("toast");
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->interval(), 2000);
  EXPECT_TRUE(toast->isActive());
  const auto dividas = bills::listarDividasAtivas();
  ASSERT_EQ(dividas.size(), 1u);
  EXPECT_EQ(dividas[0].quantoFaltaCentavos.valor(), 125000);
  // Saved without an instalment, the debt has neither an amount nor a day for it.
  EXPECT_FALSE(dividas[0].parcelaCentavos.has_value());
  EXPECT_FALSE(dividas[0].diaVencimento.has_value());
  toast->start(0);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem().isEmpty(); }));
}

TEST_F(Dividas, DozeMesesAPartirDeHojeComDezembro) {
  // The mid-December clock makes the month list cross into the next year.
  ui::definirRelogio([] { return std::string("2026-12-15"); });
  ui::DividasVM vm;
  vm.abrirNova();
  auto* f = vm.nova();
  const auto meses = f->meses();
  // Twelve months from the current one: 2026-12 to 2027-11. The start defaults to the current
  // month.
  ASSERT_EQ(meses.size(), 12);
  EXPECT_EQ(meses.first().toMap()["valor"], "2026-12");
  EXPECT_EQ(meses.first().toMap()["rotulo"], "Dezembro de 2026");
  EXPECT_EQ(meses.at(1).toMap()["valor"], "2027-01");
  EXPECT_EQ(meses.last().toMap()["valor"], "2027-11");
  EXPECT_EQ(meses.last().toMap()["rotulo"], "Novembro de 2027");
  EXPECT_EQ(f->mesInicio(), "2026-12");

  // With an instalment the debt goes with its day, month and today as base date.
  f->definirNome("  Loja  ");
  f->definirQuantoFalta("900");
  f->definirTemParcela(true);
  f->definirParcela("300,00");
  f->definirDiaVencimento("10");
  f->definirMesInicio("2027-01");
  QSignalSpy salvo(f, &ui::NovaDividaVM::salvo);
  f->salvar();
  ASSERT_TRUE(salvo.wait(10000));
  const auto d = bills::listarDividasAtivas().at(0);
  EXPECT_EQ(d.nome, "Loja");
  // The base date is taken from the clock, not from the helper's 2026-03-01.
  EXPECT_EQ(d.dataBase, "2026-12-15");
  EXPECT_EQ(d.parcelaCentavos->valor(), 30000);
  EXPECT_EQ(*d.diaVencimento, 10);
  EXPECT_EQ(*d.mesInicio, "2027-01");
}

TEST_F(Dividas, QuantoFaltaAceitaZeroEQuita) {
  const auto id = nova("Cartão", 50000);
  ui::DividasVM vm;
  carregar(vm);
  vm.abrirAtualizar(id);
  auto* f = vm.atualizacao();
  QSignalSpy foco(f, &ui::QuantoFaltaVM::focar);
  // Saving with nothing typed gives the empty error.
  f->salvar();
  EXPECT_EQ(f->erroValor(), "Escreva quanto falta pagar.");
  // Typing clears the error without validating; the check runs again on save.
  f->definirValor("x");
  EXPECT_EQ(f->erroValor(), "");
  f->salvar();
  EXPECT_EQ(f->erroValor(), "Valor inválido. Exemplo: 800,00");
  // Each failed save emits one focus signal.
  EXPECT_EQ(foco.count(), 2);
  f->definirValor("0,00");
  f->salvar();
  // A zero left is accepted: the debt becomes paid off and no longer leads the list.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem() == "Salvo!" && !vm.carregando(); }));
  EXPECT_EQ(vm.dialogo(), "");
  ASSERT_EQ(vm.itens().size(), 1);
  EXPECT_TRUE(item(vm, 0)["quitada"].toBool());
  EXPECT_EQ(vm.comecoPorNome(), "");

  // A debt deleted meanwhile: the form stays open with the detail.
  ASSERT_TRUE(bills::apagarDivida(id).ok);
  vm.abrirAtualizar(id);
  f->definirValor("10");
  f->salvar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !f->salvando(); }));
  EXPECT_EQ(f->erroGeral(), "Detalhe: Dívida não encontrada ou inativa");
  EXPECT_EQ(vm.dialogo(), "atualizar");
}

TEST_F(Dividas, ApagarComConfirmacaoEErroComFechar) {
  const auto id = nova("Cartão", 50000);
  auto ops = ui::operacoesDividasReais();
  auto falhar = std::make_shared<std::atomic<bool>>(true);
  // The replacement returns a failed result with the reason text instead of throwing.
  ops.apagarDivida = [falhar, real = ops.apagarDivida](std::int64_t i) {
    if (*falhar)
      return bills::ResultadoDivida{false, {}, bills::MotivoDivida::erro, "banco travado"};
    return real(i);
  };
  ui::DividasVM vm(ops);
  carregar(vm);
  vm.pedirApagar(id);
  EXPECT_EQ(vm.dialogo(), "apagar");
  // Confirming closes the dialog at once; the error arrives later from the worker.
  vm.confirmarApagar();
  EXPECT_EQ(vm.dialogo(), "");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.erroApagar().isEmpty(); }));
  EXPECT_EQ(vm.erroApagar(), "Não deu para apagar. Tente de novo. Detalhe: banco travado");
  vm.fecharErroApagar();
  EXPECT_EQ(vm.erroApagar(), "");
  *falhar = false;
  vm.pedirApagar(id);
  vm.confirmarApagar();
  // The success message and the reload that empties the list both have to finish.
  ASSERT_TRUE(
      JanelaTeste::esperar([&] { return vm.mensagem() == "Dívida apagada." && !vm.carregando(); }));
  EXPECT_TRUE(vm.itens().isEmpty());
  EXPECT_EQ(vm.erroApagar(), "");
}

// --- The QML screen ---

TEST_F(Dividas, TelaComAsDuasJanelasSemAvisos) {
  nova("Cartão de crédito", 50000);
  nova("Empréstimo", 20000);
  // The fixture has no window, so the test opens its own.
  JanelaTeste j;
  ASSERT_TRUE(j.carregar());
  // Either home state shows that the main window finished loading.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("comecar") || j.visivel("saiuDinheiro"); }));
  auto* casca = j.casca();
  auto* tema =
      j.engine().singletonInstance<ui::ControleTema*>(qmlTypeId("Lareo", 1, 0, "ControleTema"));
  // Every check below runs once per theme.
  for (const char* cor : {"claro", "escuro"}) {
    tema->aplicarPreferencia(cor);
    casca->irPara("dividas");
    ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Comece por: Empréstimo") != nullptr; }));
    EXPECT_TRUE(j.visivel("adicionarDivida"));
    EXPECT_FALSE(j.visivel("barraAbas"));
    EXPECT_NE(j.acharTexto("Comece por esta"), nullptr);
    for (const char* nome :
         {"Atualizar quanto falta Empréstimo", "Apagar Empréstimo", "Apagar Cartão de crédito",
          "Adicionar dívida", "← Voltar", "Minhas dívidas"})
      EXPECT_NE(j.acharAcessivel(QString::fromUtf8(nome)), nullptr) << nome;
    // These photos are always written under /tmp/ui3, with no environment variable involved.
    j.fotografar(QStringLiteral("/tmp/ui3/dividas-%1.png").arg(cor));
    {
      // Twelve Tabs collect the focused names. The rows are numbered 0 and 1 in list order, so
      // "atualizar_0" belongs to "Empréstimo".
      QStringList alcancados;
      for (int i = 0; i < 12; ++i) {
        j.tecla(Qt::Key_Tab);
        if (auto* foco = j.janela()->activeFocusItem()) alcancados << foco->objectName();
      }
      for (const char* o :
           {"voltar", "atualizar_0", "apagar_0", "atualizar_1", "apagar_1", "adicionarDivida"})
        EXPECT_TRUE(alcancados.contains(o)) << o << ": " << alcancados.join(',').toStdString();
    }

    // "Nova dívida": empty name and amount, submitted with Enter: both errors, focus on the name.
    j.clicar("adicionarDivida");
    ASSERT_TRUE(j.esperar([&] { return j.visivel("campoNomeDivida"); }));
    auto* nome = j.achar("campoNomeDivida");
    ASSERT_TRUE(j.esperar([&] { return nome->hasActiveFocus(); }));
    // Escape leaves the form open.
    j.tecla(Qt::Key_Escape);  // does nothing
    EXPECT_TRUE(j.visivel("campoNomeDivida"));
    j.clicar("parcelaSim");
    ASSERT_TRUE(j.esperar([&] { return j.visivel("campoDia"); }));
    // The day error shows while typing, before any save.
    j.digitar(j.achar("campoDia"), "32");
    EXPECT_NE(j.acharTexto("O dia do vencimento vai de 1 a 31."), nullptr);
    // Typing an empty text leaves the amount empty.
    j.digitar(j.achar("campoQuantoFalta"), "");
    // Enter submits the form.
    j.tecla(Qt::Key_Return);
    EXPECT_NE(j.acharTexto("Escreva o nome da dívida."), nullptr);
    EXPECT_NE(j.acharTexto("Escreva quanto falta pagar."), nullptr);
    EXPECT_TRUE(nome->hasActiveFocus());
    // Keyboard alone reaches every control of the form.
    QStringList alcancados;
    // Fourteen Tabs give enough stops to pass every control of the form at least once.
    for (int i = 0; i < 14; ++i) {
      j.tecla(Qt::Key_Tab);
      if (auto* foco = j.janela()->activeFocusItem()) alcancados << foco->objectName();
    }
    // "Sim"/"Não" is one Tab stop: the chosen "Sim".
    for (const char* o : {"campoNomeDivida", "campoQuantoFalta", "parcelaSim",
                          "campoParcela", "campoDia", "escolhaMes", "cancelarNova", "salvarNova"})
      EXPECT_TRUE(alcancados.contains(o)) << o << ": " << alcancados.join(',').toStdString();
    j.fotografar(QStringLiteral("/tmp/ui3/dividas-nova-%1.png").arg(cor));
    j.clicar("cancelarNova");
    ASSERT_TRUE(j.esperar([&] { return !j.visivel("campoNomeDivida"); }));

    // "Quanto falta pagar agora?"
    j.clicar("atualizar_0");
    ASSERT_TRUE(j.esperar([&] { return j.visivel("campoAtualizar"); }));
    ASSERT_TRUE(j.esperar([&] { return j.achar("campoAtualizar")->hasActiveFocus(); }));
    // Enter on the empty field shows the empty-amount error.
    j.tecla(Qt::Key_Return);
    EXPECT_NE(j.acharTexto("Escreva quanto falta pagar."), nullptr);
    j.fotografar(QStringLiteral("/tmp/ui3/dividas-atualizar-%1.png").arg(cor));
    j.clicar("cancelarAtualizar");
    ASSERT_TRUE(j.esperar([&] { return !j.visivel("campoAtualizar"); }));

    // The delete confirmation, cancelled with Escape.
    j.clicar("apagar_0");
    ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Apagar esta dívida?") != nullptr; }));
    j.tecla(Qt::Key_Escape);
    ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Apagar esta dívida?") == nullptr; }));
    // Going home makes the next theme's irPara enter the screen again.
    casca->irPara("inicio");
  }
  // A real save through the form: zero left makes the debt "Quitada".
  tema->aplicarPreferencia("claro");
  casca->irPara("dividas");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("atualizar_0"); }));
  j.clicar("atualizar_0");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("campoAtualizar"); }));
  j.digitar(j.achar("campoAtualizar"), "0");
  j.clicar("salvarAtualizar");
  // Saving zero through the form shows "Quitada" and the "Salvo!" message.
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Quitada") != nullptr; }));
  EXPECT_NE(j.acharTexto("Salvo!"), nullptr);
  EXPECT_TRUE(j.avisos().isEmpty()) << j.avisos().join('\n').toStdString();
}

}  // namespace
}  // namespace lareo::teste
