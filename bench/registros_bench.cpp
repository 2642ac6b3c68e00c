// The records screen on a month of 600 entries, in this process: the real
// Main.qml offscreen with the software renderer over a temporary household.
// Each figure runs from asking for the month (entering the screen, or the
// month bar's "›") to the first frame swapped after the month's rows arrived:
// wall time and the main thread's own CPU time (the database reads run on the
// pool; building and drawing the rows run on the main thread). Also the
// resident memory after the 1st and the 20th visit, and how tall the screen's
// scrolling content is. With --acessibilidade the accessibility tree is on,
// as with a screen reader running.
#include <QtQml/qqml.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "amostra/amostra.h"
#include "amostra/veredito.h"
#include "tela_bench.h"
#include "casca/casca.h"
#include "comum/assincrono.h"
#include "comum/relogio.h"
#include "registros/registros_vm.h"
#include "store/conexao.h"
#include "store/lancamentos.h"

Q_IMPORT_QML_PLUGIN(LareoPlugin)

namespace {

namespace fs = std::filesystem;
using namespace lareo;
using bancada::rodarAte;
using bancada::telaAtual;

// The household: 20 entries a day over February to April 2026, so April has 600.
constexpr const char* kMes = "2026-04";
constexpr const char* kHoje = "2026-04-20";
constexpr int kVisitas = 20;

struct Contexto {
  QQmlApplicationEngine* engine = nullptr;
  QQuickWindow* janela = nullptr;
  ui::Casca* casca = nullptr;
};
Contexto& ctx() {
  static Contexto c;
  return c;
}

// Resident memory gained from the 1st to the last visit; judged after the run.
double& crescimentoRssMb() {
  static double mb = std::numeric_limits<double>::quiet_NaN();
  return mb;
}

double rssMb() {
  std::ifstream in("/proc/self/status");
  std::string linha;
  while (std::getline(in, linha)) {
    if (linha.rfind("VmRSS:", 0) == 0) {
      std::istringstream v(linha.substr(6));
      double kb = 0;
      v >> kb;
      return kb / 1024.0;
    }
  }
  return -1;
}

double cpuDaThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Lets the pool's work end and the screen settle (a few frames, deletes done).
void assentar() {
  ui::esperarTrabalhos();
  int quadros = 0;
  auto c = QObject::connect(ctx().janela, &QQuickWindow::frameSwapped, [&] { ++quadros; });
  for (int alvo = 1; alvo <= 2; ++alvo) {
    ctx().janela->update();
    rodarAte([&] { return quadros >= alvo; });
  }
  QObject::disconnect(c);
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void contarItens(QQuickItem* item, const QString& nome, int& n) {
  if (!item->isVisible()) return;
  if (item->objectName() == nome) ++n;
  for (QQuickItem* filho : item->childItems()) contarItens(filho, nome, n);
}

struct Medida {
  double ms = 0;
  double cpuMs = 0;
  int linhasDesenhadas = 0;  // "Apagar" buttons built and visible
  bool ok = false;
};

// Clocks `pedir` until the first frame swapped after the screen's view-model
// applied a load. The view-model is found once `pedir` returned (the Loader
// builds the screen synchronously), before any load can be delivered.
Medida medir(const std::function<void()>& pedir) {
  auto* janela = ctx().janela;
  bool dados = false, quadroComDados = false, feito = false;
  double fimMs = 0, fimCpu = 0;
  QElapsedTimer relogio;
  QMetaObject::Connection cDados;
  auto cAnim = QObject::connect(janela, &QQuickWindow::afterAnimating, [&] {
    if (dados) quadroComDados = true;  // polished after the data: this frame holds the rows
  });
  auto cQuadro = QObject::connect(
      janela, &QQuickWindow::frameSwapped, janela,
      [&] {
        if (!quadroComDados || feito) return;
        fimMs = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
        fimCpu = cpuDaThreadMs();
        feito = true;
      },
      Qt::DirectConnection);

  const double cpu0 = cpuDaThreadMs();
  relogio.start();
  pedir();
  if (auto* tela = telaAtual(ctx().janela)) {
    if (auto* vm = tela->findChild<ui::RegistrosVM*>()) {
      cDados = QObject::connect(vm, &ui::RegistrosVM::carregado, [&] {
        dados = true;
        janela->update();
      });
    }
  }
  Medida m;
  m.ok = cDados && rodarAte([&] { return feito; });
  QObject::disconnect(cAnim);
  QObject::disconnect(cQuadro);
  QObject::disconnect(cDados);
  m.ms = fimMs;
  m.cpuMs = fimCpu - cpu0;
  if (auto* tela = telaAtual(ctx().janela))
    contarItens(tela, QStringLiteral("apagarRegistro"), m.linhasDesenhadas);
  return m;
}

double alturaDaPagina() {
  auto* tela = telaAtual(ctx().janela);
  if (!tela) return 0;
  double maior = 0;
  for (auto* f : tela->findChildren<QQuickItem*>()) {
    if (f->inherits("QQuickFlickable") && f->isVisible())
      maior = std::max(maior, f->property("contentHeight").toDouble());
  }
  return maior;
}

void irPara(const char* tela) {
  ctx().casca->irPara(QString::fromLatin1(tela));
}

// Entering the records screen from the home screen, 20 times in a row.
void BM_entrarNoMesDe600(benchmark::State& state) {
  std::vector<Medida> medidas;
  std::vector<double> rss;
  for (auto _ : state) {
    state.PauseTiming();
    irPara("inicio");
    assentar();
    state.ResumeTiming();
    const Medida m = medir([] { irPara("registros"); });
    if (!m.ok || m.linhasDesenhadas == 0) {
      state.SkipWithError("a tela de registros não mostrou as linhas do mês");
      break;
    }
    state.SetIterationTime(m.ms / 1000.0);
    state.PauseTiming();
    assentar();
    rss.push_back(rssMb());
    medidas.push_back(m);
    state.ResumeTiming();
  }
  if (medidas.empty()) return;
  double cpu = 0, cpuResto = 0;
  for (std::size_t i = 0; i < medidas.size(); ++i) (i == 0 ? cpu : cpuResto) += medidas[i].cpuMs;
  const std::size_t n = medidas.size();
  state.counters["cpu_1a_ms"] = medidas.front().cpuMs;
  state.counters["cpu_demais_ms"] = n > 1 ? cpuResto / static_cast<double>(n - 1) : 0;
  state.counters["rss_1a_MB"] = rss.front();
  state.counters["rss_ult_MB"] = rss.back();
  state.counters["linhas"] = medidas.back().linhasDesenhadas;
  std::printf("\nrecords screen, %s (%zu entries), %zu visits from the home screen\n", kMes,
              store::listarLancamentosDoMes(kMes).size(), n);
  for (std::size_t i = 0; i < n; ++i)
    std::printf(
        "  visit %2zu: %7.1f ms wall, %7.1f ms main-thread cpu, %4d rows built, RSS %6.1f MB\n",
        i + 1, medidas[i].ms, medidas[i].cpuMs, medidas[i].linhasDesenhadas, rss[i]);
  std::printf("  RSS after visit 1: %.1f MB, after visit %zu: %.1f MB (%+.1f MB)\n", rss.front(),
              n, rss.back(), rss.back() - rss.front());
  crescimentoRssMb() = rss.back() - rss.front();
  // A list view estimates its height from the rows it has built.
  std::printf("  scrolling content of the screen: %.0f px tall\n\n", alturaDaPagina());
}

// On the screen, "›" from the month before (560 entries) to the 600-entry month.
void BM_trocarParaOMesDe600(benchmark::State& state) {
  irPara("inicio");
  assentar();
  const Medida entrada = medir([] { irPara("registros"); });
  if (!entrada.ok) {
    state.SkipWithError("a tela de registros não abriu");
    return;
  }
  assentar();
  auto* vm = telaAtual(ctx().janela)->findChild<ui::RegistrosVM*>();
  std::vector<Medida> medidas;
  for (auto _ : state) {
    state.PauseTiming();
    const Medida antes = medir([vm] { vm->mesAnterior(); });
    assentar();
    state.ResumeTiming();
    const Medida m = medir([vm] { vm->proximoMes(); });
    if (!antes.ok || !m.ok || vm->mesAtual() != QLatin1String(kMes)) {
      state.SkipWithError("a troca de mês não chegou");
      break;
    }
    state.SetIterationTime(m.ms / 1000.0);
    state.PauseTiming();
    assentar();
    medidas.push_back(m);
    state.ResumeTiming();
  }
  if (medidas.empty()) return;
  double cpu = 0;
  for (const auto& m : medidas) cpu += m.cpuMs;
  state.counters["cpu_ms"] = cpu / static_cast<double>(medidas.size());
  state.counters["linhas"] = medidas.back().linhasDesenhadas;
}

BENCHMARK(BM_entrarNoMesDe600)
    ->Iterations(kVisitas)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_trocarParaOMesDe600)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A home of its own: nothing of the person's setup is read or written.
  const fs::path base = fs::temp_directory_path() /
                        ("lareo-bench-registros-" + std::to_string(std::random_device{}()));
  bancada::casaPropria(base);

  // --acessibilidade: as with a screen reader running, the accessibility tree
  // exists from the start (it holds a node for every item built).
  bool acessibilidade = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--acessibilidade") {
      acessibilidade = true;
      for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
      --argc;
      break;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // As the app starts: software scene graph, Basic style.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  if (acessibilidade) QAccessible::setActive(true);

  const auto t0 = std::chrono::steady_clock::now();
  amostra::OpcoesAmostra opcoes;
  opcoes.porDia = 20;
  opcoes.lancamentos = 20 * (28 + 31 + 30);
  opcoes.ultimoDia = "2026-04-30";
  const auto resumo = amostra::gerarAmostra((base / "dados").string(), opcoes);
  std::fprintf(stderr, "household: %lld entries + %lld payments in %.1f s\n",
               static_cast<long long>(resumo.lancamentos),
               static_cast<long long>(resumo.pagamentos),
               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  ui::definirRelogio([] { return std::string(kHoje); });

  int codigo = 0;
  {
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Lareo/casca/Main.qml")));
    auto* janela = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    auto* casca = engine.singletonInstance<ui::Casca*>(qmlTypeId("Lareo", 1, 0, "Casca"));
    if (!janela || !casca) {
      std::fprintf(stderr, "a janela não montou\n");
      codigo = 1;
    } else {
      janela->resize(800, 900);
      janela->show();
      ctx() = {&engine, janela, casca};
      if (!rodarAte([&] { return casca->carregado(); })) {
        std::fprintf(stderr, "o início não carregou\n");
        codigo = 1;
      } else {
        assentar();
        std::printf("RSS with the home screen shown: %.1f MB\n", rssMb());
        benchmark::RunSpecifiedBenchmarks();
        std::printf("\n");
        if (!amostra::julgar({"registros: memória residente da 1ª à 20ª visita", 5.0, " MB",
                              " a mais", 1},
                             crescimentoRssMb()))
          codigo = 1;
      }
    }
    ui::esperarTrabalhos();
  }
  benchmark::Shutdown();
  store::reiniciarEstadoDaConexao();
  host::instalarHost(nullptr);
  std::error_code ignorado;
  fs::remove_all(base, ignorado);
  return codigo;
}
