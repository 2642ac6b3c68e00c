// A restore scheduled for the next start: the home screen says a swap is
// waiting, with "Reiniciar agora" and "Cancelar a troca", until it happens or
// is cancelled. Real restore actions over a temporary data folder.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "ajustes/ajustes_recuperacao.h"
#include "apoio_ui/janela_teste.h"
#include "comum/relogio.h"
#include "safety/agendamento.h"
#include "safety/recuperacao.h"
#include "store/configuracoes.h"

namespace lareo::teste {
namespace {

namespace fs = std::filesystem;

// The card's title is matched both as visible text and as an accessible name.
const QString kTitulo = QString::fromUtf8("Uma troca de dados está esperando");
// The copy lives under the data folder's "trabalho" directory; a schedule pointing outside it, as
// in the "../app.db" case, shows no card.
constexpr const char* kCopia = "trabalho/recuperar-1773400000000.db";

class TrocaEsperando : public TelaUi {
 protected:
  void SetUp() override {
    TelaUi::SetUp();
    ui::definirRelogio([] { return std::string("2026-03-10"); });
  }
  // Paths are relative to the data folder. Parent directories are created first, and the content
  // is written in binary with no newline translation.
  void escrever(const std::string& relativo, const std::string& conteudo) {
    fs::create_directories(fs::path(dados(relativo)).parent_path());
    std::ofstream(dados(relativo), std::ios::binary) << conteudo;
  }
  // A working copy scheduled through the settings screen's own action.
  void agendar() {
    // The copy must exist on disk before agendarRecuperacao accepts it. The schedule is then read
    // back to confirm that it is in place.
    escrever(kCopia, "cópia preparada");
    ASSERT_EQ(safety::agendarRecuperacao(kCopia).resultado, safety::SituacaoRecuperacao::ok);
    ASSERT_EQ(safety::lerAgendamento().tipo, safety::LeituraAgendamento::Tipo::agendada);
  }
  // The panel reads the schedule asynchronously, so trocaEsperando stays false until carregado
  // turns true.
  static void abrir(ui::PainelRecuperacaoVM& vm) {
    vm.abrir();
    ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.carregado(); }));
  }
  static void esperarLivre(ui::PainelRecuperacaoVM& vm) {
    ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.processando(); }));
  }
};

// A null texto means no schedule file at all; esperando is whether the card should appear.
struct CasoAgendamento {
  const char* nome;
  const char* texto;  // restauracao-agendada.json, or nothing
  bool esperando;
};

TEST_F(TrocaEsperando, SoUmAgendamentoValidoMostraOCartao) {
  const std::string valido = safety::serializarAgendamento({kCopia, "2026-03-10"});
  const CasoAgendamento casos[] = {
      {"nenhum", nullptr, false},
      {"válido", valido.c_str(), true},
      {"vazio", "", false},
      {"caminho fora de trabalho", R"({"arquivo": "../app.db", "agendadaEmISO": "2026-03-10"})",
       false},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The file is removed before each case so that one case's schedule never carries into the
    // next.
    fs::remove(dados(safety::kArquivoAgendamento));
    if (caso.texto) escrever(safety::kArquivoAgendamento, caso.texto);
    ui::PainelRecuperacaoVM vm;
    // Before abrir finishes, no case shows a swap waiting.
    EXPECT_FALSE(vm.trocaEsperando());
    abrir(vm);
    EXPECT_EQ(vm.trocaEsperando(), caso.esperando);
  }
}

TEST_F(TrocaEsperando, CancelarTiraOAgendamentoACopiaEOCartao) {
  agendar();
  ui::PainelRecuperacaoVM vm;
  abrir(vm);
  ASSERT_TRUE(vm.trocaEsperando());
  // Cancelling runs in the background, so processando is true right after the call. Once it ends,
  // both the schedule file and the copy are gone.
  vm.cancelarTroca();
  EXPECT_TRUE(vm.processando());
  esperarLivre(vm);
  EXPECT_FALSE(vm.trocaEsperando());
  EXPECT_EQ(vm.erro(), "");
  EXPECT_FALSE(fs::exists(dados(safety::kArquivoAgendamento)));
  EXPECT_FALSE(fs::exists(dados(kCopia)));
  // A fresh read (the screen built anew) agrees.
  ui::PainelRecuperacaoVM depois;
  abrir(depois);
  EXPECT_FALSE(depois.trocaEsperando());
}

TEST_F(TrocaEsperando, ReiniciarPedeAoHostEUmaFalhaDeixaOCartaoComOErro) {
  struct Caso {
    const char* nome;
    bool falha;
  };
  // The counter is shared by pointer so the host's restart callback, which outlives each loop
  // pass, still counts into live memory.
  auto pedidos = std::make_shared<std::atomic<int>>(0);
  for (const Caso caso : {Caso{"reinício aceito", false}, Caso{"reinício falhou", true}}) {
    SCOPED_TRACE(caso.nome);
    agendar();
    *pedidos = 0;
    host_->reiniciar = [pedidos, falha = caso.falha] {
      ++*pedidos;
      if (falha) throw std::runtime_error("sem processo novo");
    };
    ui::PainelRecuperacaoVM vm;
    abrir(vm);
    vm.reiniciar();
    esperarLivre(vm);
    EXPECT_EQ(pedidos->load(), 1);
    // The swap waits for the next start either way.
    EXPECT_TRUE(vm.trocaEsperando());
    EXPECT_EQ(safety::lerAgendamento().tipo, safety::LeituraAgendamento::Tipo::agendada);
    // A failed restart only changes the phase and message; the schedule still waits for the next
    // start.
    EXPECT_EQ(vm.fase(), caso.falha ? "erroReiniciar" : "agendada");
    EXPECT_EQ(vm.erro(), caso.falha
                             ? QString::fromUtf8(
                                   "Não consegui reiniciar sozinho. Feche o Lareo e abra de novo.")
                             : QString());
  }
}

// On the home screen the card sits beside the normal content ("saiuDinheiro"). It is exposed as a
// group with two buttons, and cancelling removes the card and the schedule file but leaves the
// home screen in place.
TEST_F(TrocaEsperando, InicioMostraOCartaoComSeusBotoesECancelarOTira) {
  store::gravarRendaEsperada(Centavos(220000));
  agendar();
  auto& j = novaJanela();
  ASSERT_TRUE(j.carregar());
  ASSERT_TRUE(j.esperar([&] { return j.visivel("cartaoTrocaEsperando"); }));
  EXPECT_TRUE(j.visivel("saiuDinheiro"));
  EXPECT_NE(j.acharTexto(kTitulo), nullptr);
  EXPECT_NE(j.acharAcessivel(kTitulo, QAccessible::Grouping), nullptr);
  EXPECT_NE(j.acharAcessivel("Reiniciar agora", QAccessible::Button), nullptr);
  EXPECT_NE(j.acharAcessivel("Cancelar a troca", QAccessible::Button), nullptr);

  j.clicar("cancelarTrocaInicio");
  ASSERT_TRUE(j.esperar([&] { return j.achar("cartaoTrocaEsperando", false) == nullptr; }));
  EXPECT_FALSE(fs::exists(dados(safety::kArquivoAgendamento)));
  EXPECT_EQ(j.acharAcessivel(kTitulo), nullptr);
  EXPECT_EQ(j.acharAcessivel("Cancelar a troca"), nullptr);
  EXPECT_TRUE(j.visivel("saiuDinheiro"));
}

}  // namespace
}  // namespace lareo::teste
