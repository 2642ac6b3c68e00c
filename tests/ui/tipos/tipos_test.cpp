// The types screen: both kinds, the limit of created categories, the name
// dialog (create, rename, refusals) and deleting, straight or after moving
// the uses, possibly into a category created there; then the QML screen.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>

#include "apoio_ui/janela_teste.h"
#include "casca/casca.h"
#include "comum/controle_tema.h"
#include "store/categorias.h"
#include "store/conexao.h"
#include "tipos/tipos_vm.h"

namespace lareo::teste {
namespace {

// The fixture drives TiposVM directly, through its own helpers that load it, read names and ids
// from its lists and add uses to a category.
class Tipos : public AmbienteUi {
 protected:
  // The spy is created before carregar() so the listaMudou emission cannot be missed. Checking
  // that cargas() rose by exactly one ties the signal to this load, including a load that fails. A
  // failed ASSERT only leaves this helper; the calling test goes on.
  static void carregar(ui::TiposVM& vm) {
    const int antes = vm.cargas();
    QSignalSpy lista(&vm, &ui::TiposVM::listaMudou);
    vm.carregar();
    ASSERT_TRUE(lista.wait(10000));
    ASSERT_EQ(vm.cargas(), antes + 1);
  }
  static QStringList nomes(const QVariantList& lista) {
    QStringList n;
    for (const auto& v : lista) n << v.toMap()["nome"].toString();
    return n;
  }
  // Returns -1 when no item carries the name.
  static qint64 idDe(const QVariantList& lista, const QString& nome) {
    for (const auto& v : lista)
      if (v.toMap()["nome"].toString() == nome) return v.toMap()["id"].toLongLong();
    return -1;
  }
  // Each row is a 100-cent expense dated 2026-03-10 in account 1, with the category bound as $1.
  // Every row counts as one use of that category.
  static void usar(std::int64_t categoria, int vezes) {
    for (int i = 0; i < vezes; ++i)
      store::obterBanco()->executar(
          "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id, conta_id) VALUES "
          "('saiu', 100, "
          "'2026-03-10', $1, 1)",
          {host::Valor(categoria)});
  }
};

TEST_F(Tipos, ListaAsDuasEspeciesEMarcaAsQueVemComOApp) {
  store::criarCategoria("Farmácia", "saiu");
  ui::TiposVM vm;
  EXPECT_FALSE(vm.carregado());
  carregar(vm);
  EXPECT_TRUE(vm.carregado());
  const auto saiu = vm.saiu();
  const auto entrou = vm.entrou();
  ASSERT_FALSE(saiu.isEmpty());
  ASSERT_FALSE(entrou.isEmpty());
  EXPECT_EQ(saiu.last().toMap()["nome"], "Farmácia");
  EXPECT_FALSE(saiu.last().toMap()["padrao"].toBool());
  int padrao = 0;
  for (const auto& v : saiu + entrou) padrao += v.toMap()["padrao"].toBool();
  // Every listed category except the one created here counts as built into the app, so the
  // built-in count is the total minus one.
  EXPECT_EQ(padrao, saiu.size() + entrou.size() - 1);
}

TEST_F(Tipos, LimiteDeDozeSoNaEspecieQueChegouLa) {
  for (int i = 1; i <= 12; ++i) store::criarCategoria("Gasto " + std::to_string(i), "saiu");
  ui::TiposVM vm;
  carregar(vm);
  EXPECT_TRUE(vm.limiteSaiu());
  EXPECT_FALSE(vm.limiteEntrou());
  // With twelve created expense categories, opening the create dialog for that kind does nothing
  // and dialogoNome stays empty. The income kind still opens it.
  vm.abrirCriar("saiu");
  EXPECT_EQ(vm.dialogoNome(), "");
  vm.abrirCriar("entrou");
  EXPECT_EQ(vm.dialogoNome(), "criar");
  EXPECT_EQ(vm.tituloNome(), "Novo tipo de entrada");
}

TEST_F(Tipos, CriarRenomearERecusasDaRegraNaJanela) {
  ui::TiposVM vm;
  carregar(vm);
  QSignalSpy foco(&vm, &ui::TiposVM::focarNome);
  vm.abrirCriar("saiu");
  EXPECT_EQ(vm.tituloNome(), "Novo tipo de gasto");
  vm.definirNomeTexto("Farmácia");
  vm.salvarNome();
  // Saving runs in the background: salvandoNome is true at once, and the result shows up later in
  // mensagem.
  EXPECT_TRUE(vm.salvandoNome());
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem() == "Tipo criado."; }));
  EXPECT_EQ(vm.dialogoNome(), "");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return nomes(vm.saiu()).contains("Farmácia"); }));

  // Same name but for accents and case: the dialog stays open with the rule's text.
  vm.abrirCriar("saiu");
  // "FARMACIA" differs from "Farmácia" only in case and accent, and is refused as the same name.
  vm.definirNomeTexto("FARMACIA");
  vm.salvarNome();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.salvandoNome(); }));
  EXPECT_EQ(vm.erroNome(), "Já existe um tipo com esse nome. Escolha outro.");
  EXPECT_EQ(vm.dialogoNome(), "criar");
  // Over two openings and one refusal, focarNome has fired exactly once by this point.
  EXPECT_EQ(foco.count(), 1);
  vm.definirNomeTexto("FARMACIA 2");
  // Editing the text clears the error at once, with no wait.
  EXPECT_EQ(vm.erroNome(), "");
  vm.fecharNome();

  const qint64 id = idDe(vm.saiu(), "Farmácia");
  vm.abrirRenomear(id);
  EXPECT_EQ(vm.tituloNome(), "Renomear tipo");
  EXPECT_EQ(vm.nomeTexto(), "Farmácia");
  // A name of only spaces is refused as empty.
  vm.definirNomeTexto("   ");
  vm.salvarNome();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.salvandoNome(); }));
  EXPECT_EQ(vm.erroNome(), "Escreva um nome.");
  vm.definirNomeTexto("Remédios");
  vm.salvarNome();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem() == "Tipo mudado."; }));
  ASSERT_TRUE(JanelaTeste::esperar([&] { return nomes(vm.saiu()).contains("Remédios"); }));

  // Any other failure gets the dialog's own text.
  auto ops = ui::operacoesTiposReais();
  // operacoesTiposReais returns the real operations. Replacing only criar with one that throws
  // shows that an error not tied to a rule gets the dialog's generic text.
  ops.criar = [](const std::string&, const std::string&) -> store::Categoria {
    throw std::runtime_error("x");
  };
  ui::TiposVM outro(ops);
  carregar(outro);
  outro.abrirCriar("entrou");
  outro.definirNomeTexto("Bico");
  outro.salvarNome();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !outro.salvandoNome(); }));
  EXPECT_EQ(outro.erroNome(), "Não deu para salvar. Tente de novo.");
}

TEST_F(Tipos, ApagarSemUsoPedeConfirmacao) {
  store::criarCategoria("Farmácia", "saiu");
  ui::TiposVM vm;
  carregar(vm);
  const qint64 id = idDe(vm.saiu(), "Farmácia");
  // A category with no uses goes straight to confirmation, not to the move dialog.
  vm.apagar(id);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.confirmando(); }));
  EXPECT_FALSE(vm.levando());
  vm.cancelarApagar();
  EXPECT_FALSE(vm.confirmando());
  vm.apagar(id);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.confirmando(); }));
  vm.confirmarApagar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem() == "Tipo apagado."; }));
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !nomes(vm.saiu()).contains("Farmácia"); }));
  EXPECT_FALSE(vm.confirmando());
}

TEST_F(Tipos, LevarParaUmTipoNovoCriadoNaJanela) {
  const auto velha = store::criarCategoria("Farmácia", "saiu");
  usar(velha.id, 3);
  store::criarCategoria("Mercadinho", "saiu");
  ui::TiposVM vm;
  carregar(vm);
  QSignalSpy foco(&vm, &ui::TiposVM::focarNomeNovo);
  vm.apagar(velha.id);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.levando(); }));
  EXPECT_EQ(vm.usos(), 3);
  // The category being deleted is never offered as a destination for its own uses.
  EXPECT_FALSE(nomes(vm.destinos()).contains("Farmácia"));
  EXPECT_TRUE(nomes(vm.destinos()).contains("Mercadinho"));
  EXPECT_TRUE(vm.podeCriarNovo());

  // A repeated name creates nothing and keeps the dialog open.
  vm.escolherDestino("novo");
  EXPECT_EQ(foco.count(), 1);
  // "mercadinho" repeats "Mercadinho" apart from case. Nothing is created, the move dialog stays
  // open and focus is requested again, which brings focarNomeNovo to two.
  vm.definirNomeNovo("mercadinho");
  vm.levarEApagar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.trabalhando(); }));
  EXPECT_EQ(vm.erroLevar(), "Já existe um tipo com esse nome. Escolha outro.");
  EXPECT_TRUE(vm.levando());
  EXPECT_EQ(foco.count(), 2);

  vm.definirNomeNovo("Remédios");
  EXPECT_EQ(vm.erroLevar(), "");
  vm.levarEApagar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem() == "Tipo apagado."; }));
  EXPECT_FALSE(vm.levando());
  ASSERT_TRUE(JanelaTeste::esperar([&] {
    return nomes(vm.saiu()).contains("Remédios") && !nomes(vm.saiu()).contains("Farmácia");
  }));
  // The new category goes to the end of the expense list and receives all three uses.
  EXPECT_EQ(nomes(vm.saiu()).last(), "Remédios");
  EXPECT_EQ(store::contarUsosDaCategoria(idDe(vm.saiu(), "Remédios")), 3);
}

TEST_F(Tipos, TipoNovoFicaQuandoApagarOAntigoFalhaEOBotaoTentaDeNovo) {
  const auto velha = store::criarCategoria("Farmácia", "saiu");
  usar(velha.id, 1);
  auto ops = ui::operacoesTiposReais();
  auto falhar = std::make_shared<std::atomic<bool>>(true);
  // The wrapper captures the original apagar before ops.apagar is replaced, so once the flag
  // clears it calls the real deletion. The flag is shared through a shared_ptr because the lambda
  // holds its own copy.
  ops.apagar = [falhar, real = ops.apagar](std::int64_t id, std::optional<std::int64_t> d) {
    if (*falhar) throw std::runtime_error("travou");
    return real(id, d);
  };
  ui::TiposVM vm(ops);
  carregar(vm);
  vm.apagar(velha.id);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.levando(); }));
  vm.escolherDestino("novo");
  vm.definirNomeNovo("Remédios");
  vm.levarEApagar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.trabalhando() && !vm.erroLevar().isEmpty(); }));
  EXPECT_EQ(vm.erroLevar(),
            "O tipo novo foi criado, mas não deu para apagar o antigo. Tente apagar de novo.");
  // The new category already exists, so the retry must not create another one. Creating is
  // switched off and the destination points at the category just made.
  EXPECT_FALSE(vm.podeCriarNovo());
  ASSERT_TRUE(JanelaTeste::esperar([&] { return nomes(vm.destinos()).contains("Remédios"); }));
  EXPECT_EQ(vm.destino().toLongLong(), idDe(vm.destinos(), "Remédios"));
  *falhar = false;
  // With the failure turned off, the same button only deletes the old category and moves its one
  // use.
  vm.levarEApagar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem() == "Tipo apagado."; }));
  EXPECT_EQ(store::contarUsosDaCategoria(idDe(vm.saiu(), "Remédios")), 1);
}

TEST_F(Tipos, FalhaAoContarUsosOuAoCarregar) {
  store::criarCategoria("Farmácia", "saiu");
  auto ops = ui::operacoesTiposReais();
  ops.contarUsos = [](std::int64_t) -> std::int64_t { throw std::runtime_error("x"); };
  auto falharLista = std::make_shared<std::atomic<bool>>(false);
  ops.listar = [falharLista, real = ops.listar] {
    if (*falharLista) throw std::runtime_error("y");
    return real();
  };
  ui::TiposVM vm(ops);
  carregar(vm);
  vm.apagar(idDe(vm.saiu(), "Farmácia"));
  // A failure while counting uses shows the delete error and opens neither the move dialog nor the
  // confirmation.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.erroApagar().isEmpty(); }));
  EXPECT_EQ(vm.erroApagar(), "Não deu para apagar. Tente de novo.");
  EXPECT_FALSE(vm.levando());
  EXPECT_FALSE(vm.confirmando());
  *falharLista = true;
  // The helper still succeeds here, because even a failed load emits listaMudou and advances
  // cargas().
  carregar(vm);
  EXPECT_TRUE(vm.falhouCarga());
  EXPECT_TRUE(nomes(vm.saiu()).contains("Farmácia"));  // the list held before stays
}

// --- The QML screen ---

TEST_F(Tipos, TelaComAsDuasJanelasSemAvisos) {
  // Farmácia plus the eleven below makes twelve created expense categories. That disables creating
  // expenses and leaves income creation enabled.
  const auto farmacia = store::criarCategoria("Farmácia", "saiu");
  usar(farmacia.id, 1);
  for (int i = 1; i <= 11; ++i) store::criarCategoria("Gasto " + std::to_string(i), "saiu");
  JanelaTeste j;
  ASSERT_TRUE(j.carregar());
  // Either the first-run screen or the main screen counts as loaded.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("comecar") || j.visivel("saiuDinheiro"); }));
  auto* casca = j.casca();
  // The theme controller is the QML singleton ControleTema from module Lareo 1.0; it is used below
  // to switch between light and dark.
  auto* tema =
      j.engine().singletonInstance<ui::ControleTema*>(qmlTypeId("Lareo", 1, 0, "ControleTema"));
  casca->irPara("ajustes");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("ajustarTipos"); }));
  j.clicar("ajustarTipos");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("novo_entrou"); }));
  EXPECT_EQ(casca->telaAtual(), "tipos");
  EXPECT_FALSE(j.visivel("barraAbas"));
  EXPECT_FALSE(j.achar("novo_saiu")->isEnabled());
  EXPECT_TRUE(j.achar("novo_entrou")->isEnabled());
  const QString limite =
      QString::fromUtf8("Você já criou 12 tipos novos aqui. Apague um para criar outro.");
  EXPECT_NE(j.acharTexto(limite), nullptr);
  EXPECT_FALSE(j.todosComTexto("Vem com o app").isEmpty());
  for (const char* nome : {"Renomear Farmácia", "Apagar Farmácia", "Tipos de gasto",
                           "Tipos de entrada", "Novo tipo de entrada", "← Voltar", "Tipos"})
    EXPECT_NE(j.acharAcessivel(QString::fromUtf8(nome)), nullptr) << nome;

  {
    // The keyboard alone reaches the screen's controls.
    QStringList alcancados;
    // Forty Tab presses collect the objectName of each focused item. The check covers which
    // controls are reached, not their order.
    for (int i = 0; i < 40; ++i) {
      j.tecla(Qt::Key_Tab);
      if (auto* foco = j.janela()->activeFocusItem()) alcancados << foco->objectName();
    }
    for (const char* o :
         {"voltar", "renomear_Farmácia", "apagar_Farmácia", "renomear_Gasto 11", "novo_entrou"})
      EXPECT_TRUE(alcancados.contains(QString::fromUtf8(o)))
          << o << ": " << alcancados.join(',').toStdString();
  }
  // Both dialogs are exercised again under each theme.
  for (const char* cor : {"claro", "escuro"}) {
    tema->aplicarPreferencia(cor);
    j.fotografar(QStringLiteral("/tmp/ui3/tipos-%1.png").arg(cor));

    // JanelaNomeTipo: focus in the field, Escape does nothing, a repeated name keeps it open.
    j.clicar("novo_entrou");
    ASSERT_TRUE(j.esperar([&] { return j.visivel("campoNomeTipo"); }));
    auto* campo = j.achar("campoNomeTipo");
    ASSERT_TRUE(j.esperar([&] { return campo->hasActiveFocus(); }));
    // Escape does not close the name dialog.
    j.tecla(Qt::Key_Escape);
    EXPECT_TRUE(j.visivel("campoNomeTipo"));
    j.digitar(campo, "salario");
    // The name "salario" collides with an existing income category, so the dialog stays open with
    // focus kept in the field.
    j.tecla(Qt::Key_Return);
    ASSERT_TRUE(j.esperar([&] {
      return j.acharTexto("Já existe um tipo com esse nome. Escolha outro.") != nullptr;
    }));
    EXPECT_TRUE(j.visivel("campoNomeTipo"));
    EXPECT_TRUE(campo->hasActiveFocus());
    j.fotografar(QStringLiteral("/tmp/ui3/tipos-nome-%1.png").arg(cor));
    j.clicar("cancelarNomeTipo");
    ASSERT_TRUE(j.esperar([&] { return !j.visivel("campoNomeTipo"); }));

    // JanelaLevarEApagar: Escape does nothing; "Criar um tipo novo" shows its field with the focus.
    j.clicar("apagar_Farmácia");
    ASSERT_TRUE(j.esperar([&] { return j.visivel("levarEApagar"); }));
    EXPECT_NE(j.acharTexto(QString::fromUtf8("Este tipo está em 1 item. Para onde levá-lo?")),
              nullptr);
    // The move-and-delete button stays disabled until a destination is chosen.
    EXPECT_FALSE(j.achar("levarEApagar")->isEnabled());
    // Qt reports no disabled state: the button says what it waits for.
    auto descricao = [&](const char* nome) {
      // Reads the accessible description of the item with the given objectName.
      return QAccessible::queryAccessibleInterface(j.achar(nome))->text(QAccessible::Description);
    };
    EXPECT_EQ(descricao("levarEApagar"), QString::fromUtf8("Escolha antes para onde levar."));
    j.tecla(Qt::Key_Escape);
    EXPECT_TRUE(j.visivel("levarEApagar"));
    j.clicar("destinoNovo");
    ASSERT_TRUE(j.esperar([&] { return j.visivel("campoNomeNovo"); }));
    ASSERT_TRUE(j.esperar([&] { return j.achar("campoNomeNovo")->hasActiveFocus(); }));
    EXPECT_TRUE(j.achar("levarEApagar")->isEnabled());
    // Once a destination is chosen, the button drops its waiting description.
    EXPECT_TRUE(descricao("levarEApagar").isEmpty());
    QStringList alcancados;
    for (int i = 0; i < 24; ++i) {
      j.tecla(Qt::Key_Tab);
      if (auto* foco = j.janela()->activeFocusItem()) alcancados << foco->objectName();
    }
    for (const char* o : {"destinoNovo", "campoNomeNovo", "cancelarLevar", "levarEApagar"})
      EXPECT_TRUE(alcancados.contains(QString::fromUtf8(o)))
          << o << ": " << alcancados.join(',').toStdString();
    j.fotografar(QStringLiteral("/tmp/ui3/tipos-levar-%1.png").arg(cor));
    j.clicar("cancelarLevar");
    ASSERT_TRUE(j.esperar([&] { return !j.visivel("levarEApagar"); }));
  }
  // Back goes to the settings screen.
  j.clicar("voltar");
  EXPECT_EQ(casca->telaAtual(), "ajustes");
  // Any QML warning collected during the whole screen session fails the test, and the warnings are
  // printed one per line.
  EXPECT_TRUE(j.avisos().isEmpty()) << j.avisos().join('\n').toStdString();
}

}  // namespace
}  // namespace lareo::teste
