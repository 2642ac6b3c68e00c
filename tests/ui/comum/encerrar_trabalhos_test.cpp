// The end of the program: a search still running on the worker pool when the
// window closes ends before the database closes, and no new work starts.
// Its own program, because the pool stays closed once closed.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apoio/ambiente.h"
#include "comum/assincrono.h"
#include "store/busca.h"
#include "store/conexao.h"
#include "store/lancamentos.h"

namespace lareo::ui {
namespace {

class EncerrarTrabalhos : public teste::AmbienteTeste {};

TEST_F(EncerrarTrabalhos, BuscaEmCursoTerminaAntesDeOBancoFecharENadaNovoComeca) {
  for (int i = 0; i < 50; ++i)
    store::inserirLancamento({"saiu", 1000 + i, "2026-03-05", "farmacia", std::nullopt, std::nullopt});

  std::mutex trava;
  std::vector<std::string> ordem;
  auto anotar = [&](std::string o) {
    std::lock_guard g(trava);
    ordem.push_back(std::move(o));
  };

  std::latch comecou(1), liberar(1);
  auto busca = lancar([&] {
    comecou.count_down();
    liberar.wait();
    const auto r = store::buscarLancamentos({"farmacia", std::nullopt, std::nullopt}, 10);
    anotar("busca terminou");
    return r.pagina.itens.size();
  });
  comecou.wait();

  // What main() does when the window closes.
  std::thread fechamento([&] {
    encerrarTrabalhos();
    anotar("trabalhos encerrados");
    host_->banco->fechar();
  });
  while (!trabalhosEncerrados()) std::this_thread::yield();

  // New work is refused at once, without running.
  std::atomic<bool> rodou{false};
  auto tardia = lancar([&] { rodou = true; });
  tardia.waitForFinished();
  EXPECT_FALSE(tardia.result().ok());
  EXPECT_FALSE(rodou.load());

  liberar.count_down();
  fechamento.join();

  ASSERT_TRUE(busca.result().ok()) << busca.result().erro;
  EXPECT_EQ(*busca.result().valor, 10u);
  EXPECT_EQ(ordem, (std::vector<std::string>{"busca terminou", "trabalhos encerrados"}));
}

}  // namespace
}  // namespace lareo::ui
