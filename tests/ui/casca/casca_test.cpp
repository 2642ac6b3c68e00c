// The shell's start-up sequence and moves, on a real temporary data folder.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <atomic>

#include "apoio_ui/janela_teste.h"
#include "comum/assincrono.h"
#include "casca/casca.h"
#include "comum/relogio.h"
#include "store/configuracoes.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

// Each test starts with the clock fixed at 2026-03-10, so the current month is "2026-03" and the
// reminder is registered on "2026-03-10".
class CascaTeste : public AmbienteUi {
 protected:
  void SetUp() override {
    AmbienteUi::SetUp();
    ui::definirRelogio([] { return std::string("2026-03-10"); });
  }
  // Waits until the shell has either loaded or failed, so the failing-database test also gets past
  // this wait. ASSERT_TRUE inside this helper only leaves the helper, so a timeout marks the test
  // failed while the caller keeps running.
  static void iniciar(ui::Casca& c) {
    c.iniciar();
    ASSERT_TRUE(JanelaTeste::esperar([&] { return c.carregado() || c.falhou(); }));
  }
  // One "saiu" entry of 1250 cents is enough to send the start to "inicio" and to make the "nunca"
  // reminder appear.
  static void registrarSaida(const std::string& data) {
    store::NovoLancamento n;
    n.tipo = "saiu";
    n.valor_centavos = 1250;
    n.data = data;
    store::inserirLancamento(n);
  }
};

// An absent renda is saved as the non-numeric text "x". The cases show that an absent renda and a
// renda of 0 both lead to "boasVindas".
struct CasoInicio {
  const char* nome;
  std::optional<std::int64_t> renda;
  bool comRegistro;
  bool viu;
  const char* tela;
};

TEST_F(CascaTeste, PrimeiraTelaConformeBoasVindasRendaERegistros) {
  const CasoInicio casos[] = {
      {"primeiro uso", std::nullopt, false, false, "boasVindas"},
      {"renda sem boas-vindas", 250000, false, false, "inicio"},
      {"um registro sem renda", std::nullopt, true, false, "inicio"},
      {"renda 0 conta como nenhuma", 0, false, false, "boasVindas"},
      {"boas-vindas já vistas", std::nullopt, false, true, "inicio"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    novaExecucao();
    store::gravarConfiguracao("renda_esperada_centavos", caso.renda ? std::to_string(*caso.renda) : "x");
    store::gravarConfiguracao("boas_vindas_vistas", caso.viu ? "1" : "0");
    if (caso.comRegistro) registrarSaida("2026-03-01");
    ui::Casca c;
    EXPECT_FALSE(c.carregado());
    iniciar(c);
    EXPECT_TRUE(c.carregado());
    EXPECT_EQ(c.telaAtual(), caso.tela);
    // Of the two screens reached here, only "inicio" shows the bar.
    EXPECT_EQ(c.mostrarBarra(), QString(caso.tela) == "inicio");
    // Lets background work end before the entries are deleted and the next run starts.
    ui::esperarTrabalhos();
    for (const auto& l : store::listarUltimosLancamentos(100)) store::apagarLancamento(l.id);
  }
}

// comecar sets comecando at once and clears it when "ajustes" is reached. Because the welcome flag
// was saved, a later run skips "boasVindas" and opens on "inicio".
TEST_F(CascaTeste, ComecarGuardaOFlagEVaiParaAjustes) {
  {
    ui::Casca c;
    iniciar(c);
    ASSERT_EQ(c.telaAtual(), "boasVindas");
    EXPECT_FALSE(c.mostrarBarra());
    c.comecar();
    EXPECT_TRUE(c.comecando());
    ASSERT_TRUE(JanelaTeste::esperar([&] { return c.telaAtual() == "ajustes"; }));
    EXPECT_FALSE(c.comecando());
    EXPECT_TRUE(c.mostrarBarra());
  }
  // The inner block has already destroyed the shell. This wait lets the flag write finish before
  // the new run reads it.
  ui::esperarTrabalhos();
  novaExecucao();
  ui::Casca seguinte;
  iniciar(seguinte);
  EXPECT_EQ(seguinte.telaAtual(), "inicio");
}

// The save throws, yet the move to "ajustes" still happens and comecando is cleared. The flag
// stays unset in the store.
TEST_F(CascaTeste, ComecarVaiParaAjustesMesmoQuandoNaoConsegueGuardar) {
  auto ops = ui::operacoesCascaReais();
  ops.marcarBoasVindasVistas = [] { throw std::runtime_error("disco cheio"); };
  ui::Casca c(ops);
  iniciar(c);
  c.comecar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return c.telaAtual() == "ajustes"; }));
  EXPECT_FALSE(c.comecando());
  EXPECT_FALSE(store::lerBoasVindasVistas());
}

// The renda read throws ErroBanco, so the wait in iniciar ends through falhou() and carregado()
// stays false.
TEST_F(CascaTeste, BancoQueNaoAbreMostraOErroEmVezDeCarregarParaSempre) {
  auto ops = ui::operacoesCascaReais();
  ops.lerRendaEsperada = []() -> std::optional<std::int64_t> { throw host::ErroBanco("migração falhou"); };
  ui::Casca c(ops);
  iniciar(c);
  EXPECT_TRUE(c.falhou());
  EXPECT_FALSE(c.carregado());
}

TEST_F(CascaTeste, LembreteAposRegistrosSomeForaDoInicioEVoltaAoRetornar) {
  registrarSaida("2026-03-01");  // entries and never a saved copy: "nunca"
  auto ops = ui::operacoesCascaReais();
  std::atomic<int> registrados{0};
  std::string dataRegistrada;
  auto registrarReal = ops.registrarLembrete;
  // The wrapper records the date and counts the calls, then delegates to the real operation so the
  // reminder is really registered. The counter is read only after esperarTrabalhos.
  ops.registrarLembrete = [&](const std::string& dia) {
    dataRegistrada = dia;
    ++registrados;
    return registrarReal(dia);
  };
  ui::Casca c(ops);
  iniciar(c);
  ASSERT_EQ(c.lembrete(), "nunca");
  EXPECT_TRUE(c.mostrarLembrete());
  // The reminder is hidden on "registros" and shows again on return to "inicio".
  c.irPara("registros");
  EXPECT_FALSE(c.mostrarLembrete());
  c.irPara("inicio");
  EXPECT_TRUE(c.mostrarLembrete());

  // guardarAgora hides the reminder, moves to "ajustes" and registers once with the clock's date.
  // After that, "inicio" no longer shows the reminder.
  c.guardarAgora();
  EXPECT_FALSE(c.mostrarLembrete());
  EXPECT_EQ(c.telaAtual(), "ajustes");
  ui::esperarTrabalhos();
  EXPECT_EQ(registrados.load(), 1);
  EXPECT_EQ(dataRegistrada, "2026-03-10");
  c.irPara("inicio");
  EXPECT_FALSE(c.mostrarLembrete());
}

TEST_F(CascaTeste, AvisoDeRestauracaoSuprimeOLembreteNaExecucao) {
  registrarSaida("2026-03-01");
  auto ops = ui::operacoesCascaReais();
  std::atomic<int> verificacoes{0}, vistos{0};
  // A pending notice of type "trocado" that has a copy takes the place of the reminder. The
  // reminder check is never called, and lembrete() stays empty.
  ops.lerAvisoRestauracao = [] { return std::optional<ui::AvisoRestauracao>({"trocado", true}); };
  ops.verificarLembrete = [&](bool, const std::string&) -> std::optional<std::string> {
    ++verificacoes;
    return "nunca";
  };
  // Returns true from the first call on; the count shows that entendiAviso marks the notice seen
  // exactly once.
  ops.marcarAvisoVisto = [&] { return ++vistos > 0; };
  ui::Casca c(ops);
  iniciar(c);
  EXPECT_EQ(c.aviso(), "trocado");
  EXPECT_TRUE(c.avisoComCopia());
  EXPECT_EQ(c.lembrete(), "");
  EXPECT_EQ(verificacoes.load(), 0);

  // Dismissing the notice clears it without bringing the reminder back for this run.
  c.entendiAviso();
  EXPECT_EQ(c.aviso(), "");
  EXPECT_FALSE(c.mostrarLembrete());
  ui::esperarTrabalhos();
  EXPECT_EQ(vistos.load(), 1);
}

TEST_F(CascaTeste, FalhasDoAvisoEDoLembreteNaoParamOInicio) {
  auto ops = ui::operacoesCascaReais();
  // The notice read and the reminder check both throw. The start still loads, and both texts stay
  // empty.
  ops.lerAvisoRestauracao = []() -> std::optional<ui::AvisoRestauracao> { throw std::runtime_error("x"); };
  ops.verificarLembrete = [](bool, const std::string&) -> std::optional<std::string> {
    throw std::runtime_error("y");
  };
  ui::Casca c(ops);
  iniciar(c);
  EXPECT_TRUE(c.carregado());
  EXPECT_EQ(c.aviso(), "");
  EXPECT_EQ(c.lembrete(), "");
}

// No iniciar is needed: the month comes from the clock when the shell is built. A chosen month
// lives only in this Casca object, so moves keep it and a new Casca starts back at "2026-03".
TEST_F(CascaTeste, MesDasContasFicaDuranteAExecucaoENovaExecucaoVoltaAoAtual) {
  ui::Casca c;
  EXPECT_EQ(c.mesContas(), "2026-03");
  c.irPara("contas");
  c.definirMesContas("2026-01");
  c.irPara("inicio");
  c.irPara("contas");
  EXPECT_EQ(c.mesContas(), "2026-01");
  ui::Casca outra;
  EXPECT_EQ(outra.mesContas(), "2026-03");
}

// Runs without iniciar and checks only the shell's screen table.
TEST_F(CascaTeste, MovimentosDaTabelaDeTelas) {
  ui::Casca c;
  c.registrar("entrou");
  EXPECT_EQ(c.telaAtual(), "registrar");
  EXPECT_EQ(c.tipoRegistro(), "entrou");
  EXPECT_FALSE(c.mostrarBarra());
  c.registrar("saiu");
  EXPECT_EQ(c.tipoRegistro(), "saiu");
  // No bill chosen: the payment form cannot open.
  c.irPara("contas");
  // pagar with a bill is the only way into "pagar". concluirPagamento returns to "contas" and
  // clears the bill.
  c.irPara("pagar");
  EXPECT_EQ(c.telaAtual(), "contas");
  c.pagar({{"nome", "Luz"}});
  EXPECT_EQ(c.telaAtual(), "pagar");
  EXPECT_FALSE(c.mostrarBarra());
  c.concluirPagamento();
  EXPECT_EQ(c.telaAtual(), "contas");
  EXPECT_TRUE(c.contaAPagar().isEmpty());
  // An unknown screen name is ignored, and the current screen stays.
  c.irPara("inexistente");
  EXPECT_EQ(c.telaAtual(), "contas");
  // Each of these screens hides the bar.
  for (const char* semBarra : {"dividas", "tipos", "novaContaFixa", "novaCompraParcelada", "boasVindas"}) {
    c.irPara(semBarra);
    EXPECT_FALSE(c.mostrarBarra()) << semBarra;
  }
}

}  // namespace
}  // namespace lareo::teste
