// The bills screen's whole load (the current month plus the six following
// months), the home screen's four reads and the debts listing, on a light and
// a heavy household (7,200 instalments) with 10 000 and 100 000 entries.
// Payments are reached through the unique payment indexes and instalments
// through the index on their due date. The heavy household also has more bills
// a month (140 against 17), so each figure is judged per bill of the month (per
// debt for the debts listing): the heavy cost per bill within twice the light
// one means the cost grows with the bills shown, not with the years behind them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "amostra/amostra.h"
#include "amostra/veredito.h"
#include "bills/compromissos.h"
#include "bills/dividas.h"
#include "store/conexao.h"
#include "store/configuracoes.h"
#include "store/lancamentos.h"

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
  state.counters["contas"] = static_cast<double>(contas);
}

// What the home screen reads for its card and list, one after another.
void BM_inicio(benchmark::State& state) {
  usar(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(store::lerRendaEsperada());
    benchmark::DoNotOptimize(store::totaisDoMes(kMesCorrente));
    benchmark::DoNotOptimize(store::listarUltimosLancamentos(5));
    benchmark::DoNotOptimize(bills::contasDoMes(kMesCorrente, kMesCorrente).resumo);
  }
  state.counters["contas"] =
      static_cast<double>(bills::contasDoMes(kMesCorrente, kMesCorrente).compromissos.size());
}

void BM_listarDividasAtivas(benchmark::State& state) {
  usar(state);
  for (auto _ : state) benchmark::DoNotOptimize(bills::listarDividasAtivas());
  state.counters["contas"] = static_cast<double>(bills::listarDividasAtivas().size());
}

void casos(benchmark::internal::Benchmark* b) {
  b->ArgNames({"casa", "lancamentos"});
  for (int casa : {0, 1}) {
    for (std::int64_t n : {10000, 100000}) b->Args({casa, n});
  }
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_telaDeContas)->Apply(casos);
BENCHMARK(BM_inicio)->Apply(casos);
BENCHMARK(BM_listarDividasAtivas)->Apply(casos);

// The console report, then each benchmark's heavy time over its light time,
// whole and per bill; the per-bill ratio is judged.
class ComRazoes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const auto contas = r.counters.find("contas");
      tempos_[r.benchmark_name()] = {r.GetAdjustedRealTime(),
                                     contas == r.counters.end() ? 0.0 : contas->second.value};
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Judges every pair; a pair that did not run is a missed target.
  bool julgarRazoes() const {
    bool todas = true;
    std::printf("\nheavy household over light: whole time, and time per bill of the month\n");
    for (const char* nome : {"BM_telaDeContas", "BM_inicio", "BM_listarDividasAtivas"}) {
      for (const char* n : {"10000", "100000"}) {
        const std::string sufixo = std::string("/lancamentos:") + n;
        const auto leve = tempos_.find(std::string(nome) + "/casa:0" + sufixo);
        const auto pesada = tempos_.find(std::string(nome) + "/casa:1" + sufixo);
        double porConta = std::numeric_limits<double>::quiet_NaN();
        if (leve != tempos_.end() && pesada != tempos_.end() && leve->second.tempo > 0 &&
            leve->second.contas > 0 && pesada->second.contas > 0) {
          const auto& [tl, cl] = leve->second;
          const auto& [tp, cp] = pesada->second;
          porConta = (tp / cp) / (tl / cl);
          std::printf("  %-24s %7s entries: %.2fx whole (%.0f bills against %.0f)\n", nome, n,
                      tp / tl, cp, cl);
        }
        todas &= amostra::julgar({std::string(nome) + ", " + n + " lançamentos, pesada/leve por conta",
                                  2.0, "×", ""},
                                 porConta);
      }
    }
    return todas;
  }

 private:
  struct Tempo {
    double tempo = 0;
    double contas = 0;
  };
  std::map<std::string, Tempo> tempos_;
};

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

  ComRazoes relatorio;
  benchmark::RunSpecifiedBenchmarks(&relatorio);
  const bool atingidas = relatorio.julgarRazoes();
  benchmark::Shutdown();

  store::reiniciarEstadoDaConexao();
  host::instalarHost(nullptr);
  std::error_code ignorado;
  fs::remove_all(base, ignorado);
  return atingidas ? 0 : 1;
}
