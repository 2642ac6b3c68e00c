// The bills screen's whole load (the current month plus the six following
// months) and the debts listing, on a light and a heavy household with 10 000
// and 100 000 entries. Payments are reached through the unique payment
// indexes, so the larger figure should stay close to the smaller one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "amostra/amostra.h"
#include "bills/compromissos.h"
#include "bills/dividas.h"
#include "store/conexao.h"

namespace {

namespace fs = std::filesystem;
using namespace lareo;

// The sample's entries end in March 2026; that month stands for "today".
const char* const kMesCorrente = "2026-03";

using Chave = std::pair<int, std::int64_t>;  // household, entries

std::map<Chave, std::string>& pastas() {
  static std::map<Chave, std::string> p;
  return p;
}

void usar(const benchmark::State& state) {
  amostra::instalarHostEm(pastas().at({static_cast<int>(state.range(0)), state.range(1)}));
  store::obterBanco();
}

void BM_telaDeContas(benchmark::State& state) {
  usar(state);
  std::size_t contas = 0;
  for (auto _ : state) {
    const auto mes = bills::contasDoMes(kMesCorrente, kMesCorrente);
    const auto seguintes = bills::faltaPagarNosProximosMeses(kMesCorrente, 6, kMesCorrente);
    contas = mes.compromissos.size();
    benchmark::DoNotOptimize(seguintes);
  }
  state.counters["contas_do_mes"] = static_cast<double>(contas);
}

void BM_listarDividasAtivas(benchmark::State& state) {
  usar(state);
  for (auto _ : state) benchmark::DoNotOptimize(bills::listarDividasAtivas());
}

void casos(benchmark::internal::Benchmark* b) {
  b->ArgNames({"casa", "lancamentos"});
  for (int casa : {0, 1}) {
    for (std::int64_t n : {10000, 100000}) b->Args({casa, n});
  }
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_telaDeContas)->Apply(casos);
BENCHMARK(BM_listarDividasAtivas)->Apply(casos);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const fs::path base =
      fs::temp_directory_path() / ("lareo-bench-contas-" + std::to_string(std::random_device{}()));
  for (int casa : {0, 1}) {
    for (std::int64_t tamanho : {10000, 100000}) {
      const std::string pasta =
          (base / (std::to_string(casa) + "-" + std::to_string(tamanho))).string();
      const auto t0 = std::chrono::steady_clock::now();
      amostra::OpcoesAmostra opcoes;
      opcoes.lancamentos = tamanho;
      opcoes.casa = casa == 0 ? amostra::Casa::leve : amostra::Casa::pesada;
      const auto resumo = amostra::gerarAmostra(pasta, opcoes);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      std::fprintf(
          stderr,
          "amostra %s %lld: %lld lançamentos + %lld pagamentos, %lld fixas, %lld compras, "
          "%lld dívidas em %.1f s\n",
          casa == 0 ? "leve" : "pesada", static_cast<long long>(tamanho),
          static_cast<long long>(resumo.lancamentos), static_cast<long long>(resumo.pagamentos),
          static_cast<long long>(resumo.contasFixas), static_cast<long long>(resumo.compras),
          static_cast<long long>(resumo.dividas), s);
      pastas()[{casa, tamanho}] = pasta;
    }
  }

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  store::reiniciarEstadoDaConexao();
  host::instalarHost(nullptr);
  std::error_code ignorado;
  fs::remove_all(base, ignorado);
  return 0;
}
