// The shared connection: one start-up routine per run, one load in flight,
// a failed load retried without the routine, and a reload after closing.
#include "store/conexao.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <thread>

#include "apoio/ambiente.h"
#include "apoio/avisos.h"
#include "core/aviso.h"
#include "host/migracoes.h"

namespace lareo::store {
namespace {

// Swaps in a counting start-up routine and loader; the counters are atomics because both hooks run
// on whichever thread calls obterBanco.
class Conexao : public teste::AmbienteTeste {
 protected:
  // Counts routine runs and loads; each load checks that the routine had
  // already finished, and the first `falhas` loads fail.
  void contar(int falhas = 0) {
    rotinas_ = 0;
    cargas_ = 0;
    rotinaTerminou_ = false;
    carregouAntesDaRotina_ = false;
    definirRotinaInicio([this]() -> std::optional<std::string> {
      ++rotinas_;
      rotinaTerminou_ = true;
      return std::nullopt;
    });
    definirCarregador([this, falhas]() -> std::shared_ptr<Banco> {
      // n is the attempt number, so with falhas = 1 the first load throws and the second opens the
      // app database.
      const int n = ++cargas_;
      if (!rotinaTerminou_) carregouAntesDaRotina_ = true;
      if (n <= falhas) throw host::ErroBanco("disk I/O error");
      auto servico = host::host().banco;
      return std::make_shared<Banco>(servico, servico->carregar(host::kEnderecoApp));
    });
  }

  std::atomic<int> rotinas_{0};
  std::atomic<int> cargas_{0};
  std::atomic<bool> rotinaTerminou_{false};
  std::atomic<bool> carregouAntesDaRotina_{false};
};

// Four threads released at once by the latch each call obterBanco, and across ten rounds they must
// share one routine run and one load, receive the same Banco, and load only after the routine
// finished.
TEST_F(Conexao, PedidosSimultaneosDividemUmaRotinaEUmaCarga) {
  constexpr int kThreads = 4;
  for (int rodada = 0; rodada < 10; ++rodada) {
    SCOPED_TRACE(rodada);
    // Each round starts a new run with an empty data folder, so the counters reset by contar must
    // again reach exactly one.
    novaExecucao();
    std::filesystem::remove_all(dados());  // a fresh data folder every time
    contar();
    std::latch largada(kThreads);
    std::vector<std::shared_ptr<Banco>> obtidos(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
      threads.emplace_back([&, i] {
        largada.arrive_and_wait();
        obtidos[i] = obterBanco();
      });
    for (auto& t : threads) t.join();
    EXPECT_EQ(rotinas_, 1);
    EXPECT_EQ(cargas_, 1);
    EXPECT_FALSE(carregouAntesDaRotina_);
    EXPECT_EQ(std::set<std::shared_ptr<Banco>>(obtidos.begin(), obtidos.end()).size(), 1u);
    ASSERT_TRUE(obtidos[0]);
    EXPECT_EQ(obtidos[0]->endereco(), host::kEnderecoApp);
    EXPECT_TRUE(std::filesystem::exists(dados("app.db")));
  }
}

// The loader's error reaches the caller unchanged; the next call loads again without rerunning the
// routine, and a later call returns that same Banco.
TEST_F(Conexao, CargaQueFalhaETentadaDeNovoSemARotina) {
  contar(1);
  try {
    obterBanco();
    ADD_FAILURE() << "a carga deveria falhar";
  } catch (const host::ErroBanco& e) {
    EXPECT_STREQ(e.what(), "disk I/O error");
  }
  const auto banco = obterBanco();
  ASSERT_TRUE(banco);
  EXPECT_EQ(obterBanco(), banco);
  EXPECT_EQ(rotinas_, 1);
  EXPECT_EQ(cargas_, 2);
  EXPECT_EQ(banco->selecionar("SELECT count(*) AS n FROM configuracoes").size(), 1u);
}

// After fecharBanco the next call loads a new Banco that still sees data written before closing,
// and the routine does not run again.
TEST_F(Conexao, DepoisDeFecharCarregaDeNovoSemARotina) {
  contar();
  const auto primeiro = obterBanco();
  primeiro->executar("INSERT INTO configuracoes (chave, valor) VALUES ($1, $2)", {"tema", "claro"});
  fecharBanco();
  const auto segundo = obterBanco();
  EXPECT_NE(segundo, primeiro);
  EXPECT_EQ(rotinas_, 1);
  EXPECT_EQ(cargas_, 2);
  const auto linhas =
      segundo->selecionar("SELECT valor FROM configuracoes WHERE chave = $1", {"tema"});
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(host::comoTexto(host::campo(linhas[0], "valor")), "claro");
  fecharBanco();
  fecharBanco();  // closing twice is harmless
}

// A problem text returned by the routine and an exception it throws are each logged with the
// rotina-inicio prefix, and obterBanco still returns a database both times.
TEST_F(Conexao, ProblemasDaRotinaVaoParaOLogENaoImpedemACarga) {
  teste::CapturaAvisos avisos;
  definirRotinaInicio([]() -> std::optional<std::string> {
    return R"({"motivo":"falha_ao_copiar","detalhe":"sem espaço"})";
  });
  EXPECT_TRUE(obterBanco());

  novaExecucao();
  definirRotinaInicio([]() -> std::optional<std::string> { throw std::runtime_error("quebrou"); });
  EXPECT_TRUE(obterBanco());
  EXPECT_EQ(avisos.linhas(),
            (std::vector<std::string>{
                R"(rotina-inicio: {"motivo":"falha_ao_copiar","detalhe":"sem espaço"})",
                "rotina-inicio: quebrou"}));
}

}  // namespace
}  // namespace lareo::store
