// Hitches a person sees: the time between frames on the first entry to each
// screen, and while scrolling a month of 600 entries ("Registros") and a
// month of 140 bills ("Contas"). The real Main.qml, software renderer, Basic
// style, 800 × 600, over a heavy household in a temporary folder.
//
// While a measure runs, every swapped frame asks for the next one, so the
// window draws as fast as it can, as during a screen's transition or a
// scroll: the gap from the action to the first frame, then between frames,
// is what the person waits. A first entry happens once per process, so the
// benchmark runs itself three times and judges each measure's median over
// the runs: the worst gap (target ≤ 50 ms) and, printed beside it, the 95th
// percentile.
#include <QtQml/qqml.h>
#include <spawn.h>
#include <sys/wait.h>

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
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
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
#include "store/conexao.h"

extern char** environ;

Q_IMPORT_QML_PLUGIN(LareoPlugin)

namespace {

namespace fs = std::filesystem;
using namespace lareo;
using bancada::rodarAte;
using bancada::telaAtual;

constexpr const char* kHoje = "2026-04-20";
constexpr int kRodadas = 3;
constexpr double kMetaMs = 50.0;

QQuickWindow* janela = nullptr;
ui::Casca* casca = nullptr;

// Lets the pool's work end and the screen settle.
void assentar() {
  ui::esperarTrabalhos();
  int quadros = 0;
  auto c = QObject::connect(janela, &QQuickWindow::frameSwapped, [&] { ++quadros; });
  for (int alvo = 1; alvo <= 3; ++alvo) {
    janela->update();
    rodarAte([&] { return quadros >= alvo; });
  }
  QObject::disconnect(c);
  ui::esperarTrabalhos();
  QCoreApplication::processEvents();
}

// The gaps, in ms, from `comecar` to the first frame and between the frames
// after it, while `aCadaQuadro` (run after each frame) says to go on; every
// frame asks for the next.
std::vector<double> gravarQuadros(const std::function<void()>& comecar,
                                  const std::function<bool()>& aCadaQuadro) {
  std::vector<double> intervalos;
  QElapsedTimer relogio;
  double anterior = 0;
  bool seguir = true;
  auto c = QObject::connect(
      janela, &QQuickWindow::frameSwapped, janela,
      [&] {
        const double agora = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
        intervalos.push_back(agora - anterior);
        anterior = agora;
        if (seguir) seguir = aCadaQuadro();
        if (seguir) janela->update();
      },
      // Direct: a queued call could arrive after this function returned.
      Qt::DirectConnection);
  relogio.start();
  comecar();
  janela->update();
  rodarAte([&] { return !seguir; });
  QObject::disconnect(c);
  return intervalos;
}

double pior(const std::vector<double>& v) {
  return v.empty() ? NAN : *std::max_element(v.begin(), v.end());
}
double p95(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(v.size()))) - 1];
}

// First entry to a screen from the home: the frames until the screen's work
// is done and its transition has run (at least 40 frames and 600 ms).
std::vector<double> primeiraEntrada(const char* tela) {
  casca->irPara(QStringLiteral("inicio"));
  assentar();
  QElapsedTimer desde;
  int quadros = 0;
  return gravarQuadros(
      [&] {
        desde.start();
        casca->irPara(QString::fromLatin1(tela));
      },
      [&] { return ++quadros < 40 || desde.elapsed() < 600 ||
                    ui::poolDeTrabalho()->activeThreadCount() > 0;
      });
}

// The tallest visible scrolling area of the screen.
QQuickItem* areaDeRolagem() {
  QQuickItem* maior = nullptr;
  for (auto* f : telaAtual(janela)->findChildren<QQuickItem*>()) {
    if (!f->inherits("QQuickFlickable") || !f->isVisible()) continue;
    if (!maior || f->property("contentHeight").toDouble() >
                      maior->property("contentHeight").toDouble())
      maior = f;
  }
  return maior;
}

// Scrolls the screen from top to bottom 40 px a frame, as a wheel does.
std::vector<double> rolar(const char* tela, int* passos) {
  casca->irPara(QString::fromLatin1(tela));
  assentar();
  QQuickItem* area = areaDeRolagem();
  if (!area) return {};
  *passos = 0;
  return gravarQuadros([] {},
                       [&] {
                         ++*passos;
                         if (area->property("atYEnd").toBool() || *passos > 5000) return false;
                         area->setProperty("contentY", area->property("contentY").toDouble() + 40);
                         return true;
                       });
}

struct Linha {
  std::string medida;
  double piorMs = NAN;
  double p95Ms = NAN;
  std::size_t quadros = 0;
};

// One run: one line per measure on stdout, "medida\tpior\tp95\tquadros".
int umaRodada(int argc, char** argv) {
  const fs::path base =
      fs::temp_directory_path() / ("lareo-bench-quadros-" + std::to_string(std::random_device{}()));
  bancada::casaPropria(base);

  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));

  // A heavy household: 140 bills a month, 20 entries a day, so April has 600
  // plain entries and the month's payments.
  amostra::OpcoesAmostra opcoes;
  opcoes.casa = amostra::Casa::pesada;
  opcoes.porDia = 20;
  opcoes.lancamentos = 20 * (28 + 31 + 30);
  opcoes.ultimoDia = "2026-04-30";
  amostra::gerarAmostra((base / "dados").string(), opcoes);
  ui::definirRelogio([] { return std::string(kHoje); });

  std::vector<Linha> linhas;
  int codigo = 0;
  {
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Lareo/casca/Main.qml")));
    janela = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    casca = engine.singletonInstance<ui::Casca*>(qmlTypeId("Lareo", 1, 0, "Casca"));
    if (!janela || !casca) {
      std::fprintf(stderr, "a janela não montou\n");
      codigo = 1;
    } else {
      janela->resize(800, 600);
      janela->show();
      if (!rodarAte([] { return casca->carregado(); })) {
        std::fprintf(stderr, "o início não carregou\n");
        codigo = 1;
      } else {
        assentar();
        for (const char* tela : {"registros", "contas", "dividas", "ajustes", "registrar",
                                 "importar", "novaContaFixa"}) {
          const auto q = primeiraEntrada(tela);
          linhas.push_back({std::string("1ª entrada em ") + tela, pior(q), p95(q), q.size()});
        }
        for (const char* tela : {"registros", "contas"}) {
          int passos = 0;
          const auto q = rolar(tela, &passos);
          if (passos < 10) {
            std::fprintf(stderr, "%s: nada para rolar\n", tela);
            codigo = 1;
          }
          linhas.push_back({std::string("rolar ") + tela, pior(q), p95(q), q.size()});
        }
      }
    }
    ui::esperarTrabalhos();
  }
  for (const auto& l : linhas)
    std::printf("%s\t%.3f\t%.3f\t%zu\n", l.medida.c_str(), l.piorMs, l.p95Ms, l.quadros);
  std::fflush(stdout);
  store::reiniciarEstadoDaConexao();
  host::instalarHost(nullptr);
  std::error_code ignorado;
  fs::remove_all(base, ignorado);
  return codigo;
}

// Runs this program with --uma-rodada and reads its lines.
bool rodarFilho(const char* programa, std::vector<Linha>& saida) {
  int canal[2];
  if (pipe(canal) != 0) return false;
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, canal[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&acoes, canal[0]);
  char arg1[] = "--uma-rodada";
  char* args[] = {const_cast<char*>(programa), arg1, nullptr};
  pid_t pid = 0;
  const int erro = posix_spawn(&pid, programa, &acoes, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&acoes);
  close(canal[1]);
  if (erro != 0) {
    close(canal[0]);
    return false;
  }
  std::string texto;
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(canal[0], buf, sizeof buf)) > 0) texto.append(buf, static_cast<std::size_t>(n));
  close(canal[0]);
  int estado = 0;
  waitpid(pid, &estado, 0);
  std::istringstream in(texto);
  std::string linha;
  while (std::getline(in, linha)) {
    Linha l;
    std::istringstream campos(linha);
    std::string pior, p95, quadros;
    if (std::getline(campos, l.medida, '\t') && std::getline(campos, pior, '\t') &&
        std::getline(campos, p95, '\t') && std::getline(campos, quadros)) {
      l.piorMs = std::strtod(pior.c_str(), nullptr);
      l.p95Ms = std::strtod(p95.c_str(), nullptr);
      l.quadros = std::strtoul(quadros.c_str(), nullptr, 10);
      saida.push_back(l);
    }
  }
  return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

double mediana(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--uma-rodada") return umaRodada(argc, argv);

  std::map<std::string, std::vector<Linha>> porMedida;
  std::vector<std::string> ordem;
  bool falhou = false;
  for (int r = 0; r < kRodadas; ++r) {
    std::vector<Linha> linhas;
    if (!rodarFilho("/proc/self/exe", linhas)) falhou = true;
    for (const auto& l : linhas) {
      if (!porMedida.count(l.medida)) ordem.push_back(l.medida);
      porMedida[l.medida].push_back(l);
    }
  }
  std::printf("gaps between frames, ms, median of %d runs (each run: worst · p95 · frames)\n",
              kRodadas);
  bool todas = !falhou && !ordem.empty();
  for (const auto& medida : ordem) {
    std::vector<double> piores, p95s;
    std::printf("  %-32s", medida.c_str());
    for (const auto& l : porMedida[medida]) {
      piores.push_back(l.piorMs);
      p95s.push_back(l.p95Ms);
      std::printf("  %6.1f · %5.1f · %4zu", l.piorMs, l.p95Ms, l.quadros);
    }
    std::printf("   → p95 %.1f\n", mediana(p95s));
    if (!amostra::julgar({"quadros: " + medida + ", pior intervalo", kMetaMs, " ms", "", 0},
                         mediana(piores)))
      todas = false;
  }
  if (falhou) std::fprintf(stderr, "uma rodada falhou\n");
  return todas ? 0 : 1;
}
