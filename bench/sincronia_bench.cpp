// What sharing a household costs. Applying 10 000 changes written by another
// computer (2 000 transactions of five entries, each its own file) against
// the same inserts made locally on a database outside any household: at most
// twice as long. And one entry saved in a household (its changes captured and
// kept for the folder) against the same save outside one: at most 10 % more.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "amostra/tempos.h"
#include "amostra/veredito.h"
#include "host/banco.h"
#include "host/migracoes.h"
#include "troca/sincronia/sincronia.h"

namespace {

namespace fs = std::filesystem;
using namespace lareo;

constexpr int kTransacoes = 2000;
constexpr int kPorTransacao = 5;

std::pair<double, double>& medianas() {
  static std::pair<double, double> m{std::nan(""), std::nan("")};
  return m;
}

fs::path& base() {
  static fs::path p;
  return p;
}

// One computer: its data folder, database and sync engine.
struct Computador {
  std::shared_ptr<host::ServicoBanco> banco;
  std::unique_ptr<sincronia::Sincronia> sinc;
  std::int64_t relogio = 1'780'000'000'000;

  explicit Computador(const fs::path& dados) {
    banco = std::make_shared<host::ServicoBanco>(dados.string());
    banco->registrarMigracoes(host::kEnderecoApp, host::migracoesDoApp());
    banco->carregar(host::kEnderecoApp);
    sinc = std::make_unique<sincronia::Sincronia>(
        sincronia::Ambiente{banco, host::kEnderecoApp, dados.string(), [this] { return ++relogio; },
                            [] {
                              static std::mt19937_64 sorteio(7);
                              return sorteio();
                            }});
    sinc->iniciar();
  }
  ~Computador() {
    sinc.reset();
    banco->fechar();
  }
  // One transaction of entries, as an import writes them.
  void gravar(int quantos) {
    std::string sql = "BEGIN IMMEDIATE;";
    for (int i = 0; i < quantos; ++i)
      sql +=
          "INSERT INTO lancamentos (id, tipo, valor_centavos, data, nota) VALUES "
          "(novo_id('lancamentos'), 'saiu', 1234, '2026-03-10', 'mercado');";
    banco->executar(host::kEnderecoApp, sql + "COMMIT;");
  }
};

void copiar(const fs::path& de, const fs::path& para) {
  fs::remove_all(para);
  fs::copy(de, para, fs::copy_options::recursive);
}

// The household: A has written its files; B, as it joined, waits to apply them.
void prepararCasa() {
  const auto pasta = base() / "nuvem";
  fs::create_directories(pasta);
  {
    Computador a(base() / "a");
    a.sinc->criarCasa(pasta.string());
    sincronia::Sincronia::prepararEntrada((base() / "b-modelo").string(), pasta.string(), 99);
    Computador b(base() / "b-modelo");  // completes the join
    for (int t = 0; t < kTransacoes; ++t) a.gravar(kPorTransacao);
    a.sinc->publicar();
  }
  // A database outside any household, as B's was when it joined.
  {
    host::ServicoBanco banco((base() / "fora-modelo").string());
    banco.registrarMigracoes(host::kEnderecoApp, host::migracoesDoApp());
    banco.carregar(host::kEnderecoApp);
    banco.fechar();
  }
}

void BM_aplicarDoOutroComputador(benchmark::State& state) {
  int aplicados = 0;
  for (auto _ : state) {
    state.PauseTiming();
    copiar(base() / "b-modelo", base() / "b");
    auto b = std::make_unique<Computador>(base() / "b");
    state.ResumeTiming();
    aplicados = b->sinc->receber().aplicados;
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
  if (aplicados != kTransacoes) state.SkipWithError("nem todos os arquivos foram aplicados");
}

void BM_asMesmasInsercoesAqui(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    copiar(base() / "fora-modelo", base() / "fora");
    auto fora = std::make_unique<Computador>(base() / "fora");
    state.ResumeTiming();
    for (int t = 0; t < kTransacoes; ++t) fora->gravar(kPorTransacao);
    state.PauseTiming();
    fora.reset();
    state.ResumeTiming();
  }
}

// One entry saved, as the screen saves it, in a household and outside one,
// one after the other so both see the same disk and the same load; the
// median of each (a save's time is mostly the flush, which varies a lot).
void BM_salvarUmNaCasaEForaDela(benchmark::State& state) {
  copiar(base() / "b-modelo", base() / "na-casa");
  copiar(base() / "fora-modelo", base() / "fora-de-casa");
  Computador naCasa(base() / "na-casa");
  Computador fora(base() / "fora-de-casa");
  std::vector<double> tempos[2];
  for (auto _ : state) {
    for (int lado = 0; lado < 2; ++lado) {
      const auto t0 = std::chrono::steady_clock::now();
      (lado == 0 ? naCasa : fora).gravar(1);
      tempos[lado].push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  for (auto& t : tempos) std::sort(t.begin(), t.end());
  state.counters["mediana_na_casa_us"] = tempos[0][tempos[0].size() / 2];
  state.counters["mediana_fora_us"] = tempos[1][tempos[1].size() / 2];
  medianas() = {tempos[0][tempos[0].size() / 2], tempos[1][tempos[1].size() / 2]};
}

BENCHMARK(BM_aplicarDoOutroComputador)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_asMesmasInsercoesAqui)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_salvarUmNaCasaEForaDela)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  base() = fs::temp_directory_path() / ("lareo-bench-" + std::to_string(std::random_device{}()));
  const auto t0 = std::chrono::steady_clock::now();
  prepararCasa();
  std::fprintf(stderr, "casa com %d arquivos de %d lançamentos em %.1f s\n", kTransacoes,
               kPorTransacao,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());

  amostra::TemposColetados relatorio;
  benchmark::RunSpecifiedBenchmarks(&relatorio);
  benchmark::Shutdown();
  std::printf("\n");
  bool atingidas = amostra::julgar(
      {"aplicar 10 000 alterações do outro computador / as mesmas inserções aqui", 2.0, "×", ""},
      relatorio.tempo("BM_aplicarDoOutroComputador/iterations:3") /
          relatorio.tempo("BM_asMesmasInsercoesAqui/iterations:3"));
  atingidas &=
      amostra::julgar({"salvar um lançamento numa casa, acima de fora dela", 10.0, " %", "", 1},
                      100.0 * (medianas().first / medianas().second - 1.0));
  // The save's flush to the disk sets the ratio; what capturing adds in
  // itself is the difference, told beside it.
  std::printf("  (salvar: %.0f µs numa casa, %.0f µs fora dela: %.0f µs a mais, em %s)\n",
              medianas().first, medianas().second, medianas().first - medianas().second,
              fs::temp_directory_path().c_str());
  std::error_code ignorado;
  fs::remove_all(base(), ignorado);
  return atingidas ? 0 : 1;
}
