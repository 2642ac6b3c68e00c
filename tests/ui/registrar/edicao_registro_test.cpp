// The record form in edit mode ("Editar registro"), "Apagar este registro",
// and the "Desfazer" offered after a new entry, with an injected clock and a
// real temporary database.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

#include "apoio_ui/janela_teste.h"
#include "bills/compromissos.h"
#include "bills/contas_fixas.h"
#include "comum/assincrono.h"
#include "comum/controle_desfazer.h"
#include "comum/relogio.h"
#include "registrar/registrar_vm.h"
#include "store/correcoes.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

using ui::ControleDesfazer;

class EdicaoRegistro : public AmbienteUi {
 protected:
  // With the clock fixed at 2026-03-10, "2026-03-10" opens as "hoje" and "2026-03-09" as "ontem".
  void SetUp() override {
    AmbienteUi::SetUp();
    ui::definirRelogio([] { return std::string("2026-03-10"); });
    // The undo controller is a single shared instance, so it is reset before and after each test
    // so that no offer carries over.
    desfazer().reiniciar();
  }
  void TearDown() override {
    // Background saves finish before the base teardown runs.
    ui::esperarTrabalhos();
    desfazer().reiniciar();
    AmbienteUi::TearDown();
  }
  static ControleDesfazer& desfazer() { return *ControleDesfazer::instancia(); }
  static std::int64_t lancar(std::int64_t valor, const std::string& data,
                             std::optional<std::string> nota = std::nullopt,
                             std::optional<std::int64_t> categoria = 1) {
    // The entry is of type "saiu", and its category is 1 unless one is given.
    return store::inserirLancamento({"saiu", valor, data, nota, categoria, 1});
  }
  static void abrirEdicao(ui::RegistrarVM& vm, std::int64_t id) {
    // Loading happens asynchronously, so the form counts as open only once aberto() turns true.
    vm.abrirEdicao(id);
    ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.aberto(); }));
  }
  static void salvarEEsperar(ui::RegistrarVM& vm) {
    vm.salvar();
    // A stored entry keeps the form "saving" until it closes; a failure ends it.
    ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.salvando() || vm.mensagem() == "Salvo!"; }));
  }
};

TEST_F(EdicaoRegistro, AbreComOQueFoiGuardado) {
  struct Caso {
    const char* data;
    const char* escolha;
    const char* outroDia;
  };
  const Caso casos[] = {{"2026-03-10", "hoje", ""},
                        {"2026-03-09", "ontem", ""},
                        {"2026-02-27", "outro", "2026-02-27"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.data);
    // 125000 cents must show as "1.250,00", with a dot for thousands and a comma for decimals.
    const auto id = lancar(125000, c.data, std::string("feira"), 2);
    ui::RegistrarVM vm;
    abrirEdicao(vm, id);
    EXPECT_TRUE(vm.editando());
    EXPECT_FALSE(vm.ehPagamento());
    EXPECT_EQ(vm.titulo(), "Editar registro");
    EXPECT_EQ(vm.tipo(), "saiu");
    EXPECT_EQ(vm.valorTexto(), "1.250,00");
    EXPECT_EQ(vm.categoriaId().toLongLong(), 2);
    EXPECT_FALSE(vm.categorias().isEmpty());
    EXPECT_EQ(vm.escolhaData(), c.escolha);
    EXPECT_EQ(vm.outroDia(), c.outroDia);
    EXPECT_EQ(vm.nota(), "feira");
    EXPECT_TRUE(vm.erroAbrir().isEmpty());
  }
  ui::RegistrarVM sumiu;
  // No entry has id 999. The form still opens and reports the error instead of failing.
  abrirEdicao(sumiu, 999);
  EXPECT_EQ(sumiu.erroAbrir(), "Não encontrei esse registro. Ele pode já ter sido apagado.");
}

TEST_F(EdicaoRegistro, SalvarAlteracoesMudaORegistroEVolta) {
  // "20" must become 2000 cents, and "ontem" from 2026-03-10 must become 2026-03-09. The note is
  // trimmed, and the account and creation time are kept.
  const auto id = lancar(1250, "2026-03-08", std::string("feira"));
  const auto antes = *store::buscarLancamento(id);
  ui::RegistrarVM vm;
  abrirEdicao(vm, id);
  vm.definirValorTexto("20");
  vm.escolherCategoria(2);
  vm.definirEscolhaData("ontem");
  vm.definirNota("  feira grande ");
  QSignalSpy voltar(&vm, &ui::RegistrarVM::voltar);
  salvarEEsperar(vm);
  EXPECT_EQ(vm.mensagem(), "Salvo!");
  const auto depois = *store::buscarLancamento(id);
  EXPECT_EQ(depois.valor_centavos, Centavos(2000));
  EXPECT_EQ(depois.data, "2026-03-09");
  EXPECT_EQ(depois.categoria_id, 2);
  EXPECT_EQ(depois.nota, "feira grande");
  EXPECT_EQ(depois.conta_id, antes.conta_id);
  EXPECT_EQ(depois.criado_em, antes.criado_em);
  EXPECT_EQ(store::listarUltimosLancamentos(10).size(), 1u);  // changed, not added
  EXPECT_TRUE(desfazer().mensagem().isEmpty());               // an edit offers no undo
  // Fires the return timer at once instead of waiting out its interval.
  vm.findChild<QTimer*>("retorno")->start(0);
  ASSERT_TRUE(voltar.wait(5000));
}

TEST_F(EdicaoRegistro, PagamentoAvisaEFicaNoMesmoMesSemDataFutura) {
  const auto luz = bills::criarContaFixa({"Luz", Centavos(15000), 5, 2, "2026-02"});
  const auto fevereiro = bills::contasDoMes("2026-02", "2026-03");
  ASSERT_TRUE(bills::registrarPagamentoDeConta(
                  bills::prepararPagamento(fevereiro.compromissos.front(), "2026-02",
                                           Centavos(15000), "2026-03-02", 2))
                  .ok);
  // The payment just registered is the newest entry.
  const auto id = store::listarUltimosLancamentos(1).front().id;
  ui::RegistrarVM vm;
  abrirEdicao(vm, id);
  EXPECT_TRUE(vm.ehPagamento());

  vm.definirEscolhaData("outro");
  // 2026-03-11 is one day past the clock's today. It is refused and the stored date stays
  // 2026-03-02.
  vm.definirOutroDia("2026-03-11");
  salvarEEsperar(vm);
  EXPECT_EQ(vm.mensagem(), "Um pagamento não pode ter data depois de hoje.");
  EXPECT_EQ(store::buscarLancamento(id)->data, "2026-03-02");

  // An earlier date in the same month is accepted, and the link to the fixed bill and its
  // reference month survive the edit.
  vm.definirOutroDia("2026-03-01");
  vm.definirValorTexto("160,00");
  salvarEEsperar(vm);
  EXPECT_EQ(vm.mensagem(), "Salvo!");
  const auto depois = *store::buscarLancamento(id);
  EXPECT_EQ(depois.valor_centavos, Centavos(16000));
  EXPECT_EQ(depois.recorrente_id, luz);
  EXPECT_EQ(depois.mes_referencia, "2026-02");
}

TEST_F(EdicaoRegistro, ApagarEsteRegistroOfereceDesfazer) {
  const auto id = lancar(1250, "2026-03-08", std::string("feira"));
  const auto antes = *store::buscarLancamento(id);
  ui::RegistrarVM vm;
  abrirEdicao(vm, id);
  QSignalSpy voltar(&vm, &ui::RegistrarVM::voltar);
  vm.apagar();
  ASSERT_TRUE(voltar.wait(5000));
  EXPECT_FALSE(store::buscarLancamento(id));
  EXPECT_EQ(desfazer().mensagem(), "Registro apagado.");
  ASSERT_TRUE(desfazer().podeDesfazer());

  QSignalSpy desfeito(&desfazer(), &ControleDesfazer::desfeito);
  desfazer().desfazer();
  ASSERT_TRUE(desfeito.wait(5000));
  // Undo brings back the entry equal in every field, id included.
  EXPECT_EQ(*store::buscarLancamento(id), antes);
}

TEST_F(EdicaoRegistro, RegistroNovoOfereceDesfazer) {
  ui::RegistrarVM vm;
  vm.abrir();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.aberto(); }));
  vm.definirValorTexto("7,00");
  vm.escolherCategoria(1);
  salvarEEsperar(vm);
  EXPECT_EQ(vm.mensagem(), "Salvo!");
  ASSERT_EQ(store::listarUltimosLancamentos(10).size(), 1u);
  EXPECT_EQ(desfazer().mensagem(), "Salvo!");
  ASSERT_TRUE(desfazer().podeDesfazer());

  QSignalSpy desfeito(&desfazer(), &ControleDesfazer::desfeito);
  desfazer().desfazer();
  ASSERT_TRUE(desfeito.wait(5000));
  // Undoing a new entry removes it.
  EXPECT_TRUE(store::listarUltimosLancamentos(10).empty());
}

}  // namespace
}  // namespace lareo::teste
