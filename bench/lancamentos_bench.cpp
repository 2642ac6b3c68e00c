// Month totals, the month's list and the latest five entries on households of
// 10 000 and 100 000 entries: with index access the larger figure should stay
// close to the smaller one, judged as at most twice it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "amostra/amostra.h"
#include "amostra/tempos.h"
#include "amostra/veredito.h"
#include "store/conexao.h"
#include "store/lancamentos.h"

namespace {

namespace fs = std::filesystem;
using namespace lareo;

// Maps each household size to the folder its sample was built in; main fills it before any
// benchmark runs, and usar reads it.
std::map<std::int64_t, std::string>& pastas() {
  static std::map<std::int64_t, std::string> p;
  return p;
}

const char* const kMes = "2025-11";  // a full month in both households

// Points the host at the household of this size and opens its database, so each benchmark switches
// households before its timed loop rather than inside it; at() throws for a size main never built.
void usar(std::int64_t tamanho) {
  amostra::instalarHostEm(pastas().at(tamanho));
  store::obterBanco();
}

void BM_totaisDoMes(benchmark::State& state) {
  usar(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(store::totaisDoMes(kMes));
}

void BM_listarLancamentosDoMes(benchmark::State& state) {
  usar(state.range(0));
  std::size_t linhas = 0;
  for (auto _ : state) {
    auto lista = store::listarLancamentosDoMes(kMes);
    linhas = lista.size();
    benchmark::DoNotOptimize(lista);
  }
  // Rows returned by the last iteration, to show the month's list really grows with the household.
  state.counters["linhas"] = static_cast<double>(linhas);
}

void BM_listarUltimosLancamentos5(benchmark::State& state) {
  usar(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(store::listarUltimosLancamentos(5));
}

// Each Arg must be one of the sizes main builds, since usar looks it up with at().
BENCHMARK(BM_totaisDoMes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_listarLancamentosDoMes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_listarUltimosLancamentos5)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // A random suffix keeps concurrent runs from sharing folders.
  const fs::path base =
      fs::temp_directory_path() / ("lareo-bench-" + std::to_string(std::random_device{}()));
  // Both households are built before RunSpecifiedBenchmarks, so the generation time is printed but
  // never counted in any benchmark.
  for (std::int64_t tamanho : {10000, 100000}) {
    const std::string pasta = (base / std::to_string(tamanho)).string();
    const auto t0 = std::chrono::steady_clock::now();
    amostra::OpcoesAmostra opcoes;
    opcoes.lancamentos = tamanho;
    const auto resumo = amostra::gerarAmostra(pasta, opcoes);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "amostra %lld: %lld lançamentos + %lld pagamentos (%s a %s) em %.1f s\n",
                 static_cast<long long>(tamanho), static_cast<long long>(resumo.lancamentos),
                 static_cast<long long>(resumo.pagamentos), resumo.primeiroDia.c_str(),
                 resumo.ultimoDia.c_str(), s);
    pastas()[tamanho] = pasta;
  }

  amostra::TemposColetados relatorio;
  benchmark::RunSpecifiedBenchmarks(&relatorio);
  benchmark::Shutdown();
  std::printf("\n");
  bool atingidas = true;
  // Each benchmark is judged on its 100000 time over its 10000 time, e.g. 300 µs over 200 µs gives
  // 1.5×, within the 2.0× target.
  for (const char* nome :
       {"BM_totaisDoMes", "BM_listarLancamentosDoMes", "BM_listarUltimosLancamentos5"})
    atingidas &= amostra::julgar({std::string(nome) + ", 100000/10000 lançamentos", 2.0, "×", ""},
                                 relatorio.tempo(std::string(nome) + "/100000") /
                                     relatorio.tempo(std::string(nome) + "/10000"));

  // The store's connection state and the host are dropped before the folders they point at are
  // deleted.
  store::reiniciarEstadoDaConexao();
  host::instalarHost(nullptr);
  std::error_code ignorado;
  fs::remove_all(base, ignorado);
  return atingidas ? 0 : 1;
}
