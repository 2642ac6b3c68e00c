// A search as the records screen makes it (the month subtotals of every match
// plus the first page of rows), the year's twelve-month figures and the
// spreadsheet export, on households of 10 000 and 100 000 entries. The search
// has no index of its own: each search on 100 000 entries is judged against 50 ms.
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
#include "store/busca.h"
#include "store/conexao.h"
#include "troca/exportacao/planilha.h"
#include "store/resumo_anual.h"

namespace {

namespace fs = std::filesystem;
using namespace lareo;

std::map<std::int64_t, std::string>& pastas() {
  static std::map<std::int64_t, std::string> p;
  return p;
}

void usar(std::int64_t tamanho) {
  amostra::instalarHostEm(pastas().at(tamanho));
  store::obterBanco();
}

// What the screen asks for: every month's subtotal and the first 100 rows.
void buscar(benchmark::State& state, const store::FiltroBusca& filtro) {
  usar(state.range(0));
  std::size_t linhas = 0, meses = 0;
  for (auto _ : state) {
    auto r = store::buscarLancamentos(filtro, 100);
    meses = r.meses.size();
    linhas = r.pagina.itens.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["meses"] = static_cast<double>(meses);
  state.counters["linhas"] = static_cast<double>(linhas);
}

// A word in notes, with and without accents in the stored text.
void BM_buscarFarmacia(benchmark::State& s) {
  buscar(s, {"farmacia", {}, {}});
}
// A word that is nowhere: every row is tested.
void BM_buscarSemResultado(benchmark::State& s) {
  buscar(s, {"encanador", {}, {}});
}
// Two words, one of them accented as typed.
void BM_buscarDuasPalavras(benchmark::State& s) {
  buscar(s, {"lanche CRIANÇAS", {}, {}});
}
// A common letter: nearly every row matches.
void BM_buscarUmaLetra(benchmark::State& s) {
  buscar(s, {"a", {}, {}});
}
void BM_buscarCategoriaEKind(benchmark::State& s) {
  buscar(s, {"", "Mercado", "saiu"});
}

void BM_resumoDoAno(benchmark::State& state) {
  usar(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(store::resumoDoAno("2026-03"));
}

void BM_planilhaDosRegistros(benchmark::State& state) {
  usar(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto csv = exportacao::planilhaDosRegistros();
    bytes = csv.size();
    benchmark::DoNotOptimize(csv);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

#define TAMANHOS Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_buscarFarmacia)->TAMANHOS;
BENCHMARK(BM_buscarSemResultado)->TAMANHOS;
BENCHMARK(BM_buscarDuasPalavras)->TAMANHOS;
BENCHMARK(BM_buscarUmaLetra)->TAMANHOS;
BENCHMARK(BM_buscarCategoriaEKind)->TAMANHOS;
BENCHMARK(BM_resumoDoAno)->TAMANHOS;
BENCHMARK(BM_planilhaDosRegistros)->TAMANHOS->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const fs::path base =
      fs::temp_directory_path() / ("lareo-bench-" + std::to_string(std::random_device{}()));
  for (std::int64_t tamanho : {10000, 100000}) {
    const std::string pasta = (base / std::to_string(tamanho)).string();
    const auto t0 = std::chrono::steady_clock::now();
    amostra::OpcoesAmostra opcoes;
    opcoes.lancamentos = tamanho;
    const auto resumo = amostra::gerarAmostra(pasta, opcoes);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "amostra %lld: %lld lançamentos + %lld pagamentos em %.1f s\n",
                 static_cast<long long>(tamanho), static_cast<long long>(resumo.lancamentos),
                 static_cast<long long>(resumo.pagamentos), s);
    pastas()[tamanho] = pasta;
  }

  amostra::TemposColetados relatorio;
  benchmark::RunSpecifiedBenchmarks(&relatorio);
  benchmark::Shutdown();
  std::printf("\n");
  bool atingidas = true;
  for (const char* busca : {"BM_buscarFarmacia", "BM_buscarSemResultado", "BM_buscarDuasPalavras",
                            "BM_buscarUmaLetra", "BM_buscarCategoriaEKind"})
    atingidas &= amostra::julgar({std::string(busca) + ", 100000 lançamentos", 50, " ms", "", 1},
                                 relatorio.tempo(std::string(busca) + "/100000"));

  store::reiniciarEstadoDaConexao();
  host::instalarHost(nullptr);
  std::error_code ignorado;
  fs::remove_all(base, ignorado);
  return atingidas ? 0 : 1;
}
