// Saving a copy of a 10-year household (36,500 entries) through the app's own
// procedure (consistent copy by VACUUM INTO, written aside, flushed, published
// by rename) against the floor of a plain file copy followed by `sync`.
// The ratio is judged at the end: at most 3× the floor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "amostra/amostra.h"
#include "amostra/tempos.h"
#include "amostra/veredito.h"
#include "host/servicos.h"
#include "safety/guardar_copia.h"
#include "store/conexao.h"

namespace {

namespace fs = std::filesystem;
using namespace lareo;

fs::path& pastaDados() {
  static fs::path p;
  return p;
}
fs::path& pastaDestino() {
  static fs::path p;
  return p;
}

// The save dialog answers at once with a file in the destination folder.
class DialogoFixo : public host::Dialogos {
 public:
  explicit DialogoFixo(std::string destino) : destino_(std::move(destino)) {}
  std::optional<std::string> abrir(const host::OpcoesDialogo&) override { return std::nullopt; }
  std::optional<std::string> salvar(const host::OpcoesDialogo&) override { return destino_; }

 private:
  std::string destino_;
};

void BM_guardarCopia(benchmark::State& state) {
  auto h = amostra::instalarHostEm(pastaDados().string());
  h->dialogos = std::make_shared<DialogoFixo>((pastaDestino() / "Lareo - copia.db").string());
  store::obterBanco();
  for (auto _ : state) {
    const auto r = safety::guardarCopia();
    if (r.resultado != safety::ResultadoGuardarCopia::Tipo::ok) {
      state.SkipWithError(("cópia falhou: " + r.detalhe).c_str());
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(pastaDestino() / "Lareo - copia.db"));
}

void BM_cpESync(benchmark::State& state) {
  const fs::path origem = pastaDados() / "app.db";
  const fs::path destino = pastaDestino() / "cp.db";
  for (auto _ : state) {
    fs::copy_file(origem, destino, fs::copy_options::overwrite_existing);
    ::sync();
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(destino));
}

BENCHMARK(BM_cpESync)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_guardarCopia)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const fs::path base =
      fs::temp_directory_path() / ("lareo-bench-copia-" + std::to_string(std::random_device{}()));
  pastaDados() = base / "dados";
  pastaDestino() = base / "pendrive";
  fs::create_directories(pastaDestino());
  amostra::OpcoesAmostra opcoes;
  opcoes.lancamentos = 36500;
  const auto t0 = std::chrono::steady_clock::now();
  amostra::gerarAmostra(pastaDados().string(), opcoes);
  // A fresh connection with the app's own settings, and everything on disk.
  store::reiniciarEstadoDaConexao();
  std::fprintf(stderr, "amostra de 10 anos em %.1f s\n",
               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());

  amostra::TemposColetados relatorio;
  benchmark::RunSpecifiedBenchmarks(&relatorio);
  const double cp = relatorio.tempo("BM_cpESync/min_time:2.000/real_time");
  const double copia = relatorio.tempo("BM_guardarCopia/min_time:2.000/real_time");
  std::printf("\n");
  // A time that did not run is NaN, and so is the ratio: a missed target.
  const bool atingida = amostra::julgar({"guardar cópia / cp + sync", 3.0, "×", " cp + sync"},
                                        cp > 0 ? copia / cp : std::numeric_limits<double>::quiet_NaN());
  benchmark::Shutdown();

  store::reiniciarEstadoDaConexao();
  host::instalarHost(nullptr);
  std::error_code ignorado;
  fs::remove_all(base, ignorado);
  return atingida ? 0 : 1;
}
