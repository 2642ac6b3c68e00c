// Start of the real app against the floor. Builds a ten-year household in a
// temporary HOME, then starts `lareo` (until the home screen with its data is
// drawn), the Qt Quick Controls floor window and the bare Qt Quick window
// (until their first frame), interleaved, offscreen. All log their mark under
// the "lareo.inicio" logging category; the clock here runs from the spawn to
// the moment the line is read, so the loading of libraries counts. Prints the
// medians and the memory of each process right after its mark, and judges the
// app against the Controls floor: start at most 1.15× it, resident memory at
// most 10 MB above it.
//
// Options: --rodadas N (default 7), --lancamentos N (default 36500),
// --plataforma NAME (default offscreen; "xcb" with a DISPLAY, e.g. Xvfb, also
// exercises the OpenGL path that offscreen never takes), --pasta DIR (keep the
// temporary HOME there, and reuse a household already built in it).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "amostra/amostra.h"
#include "amostra/veredito.h"
#include "host/qt/pasta_dados.h"
#include "host/servicos.h"
#include "store/conexao.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

struct Medida {
  double ms = 0;
  double cpuMs = 0;  // user + system time of all its threads until the mark
  double rssMb = 0;
  double pssMb = 0;
};

// "VmRSS:     123456 kB" in /proc/<pid>/status, "Pss:  ... kB" in smaps_rollup.
double campoEmMb(const std::string& arquivo, const std::string& campo) {
  std::ifstream in(arquivo);
  std::string linha;
  while (std::getline(in, linha)) {
    if (linha.rfind(campo + ":", 0) == 0) {
      std::istringstream valores(linha.substr(campo.size() + 1));
      double kb = 0;
      valores >> kb;
      return kb / 1024.0;
    }
  }
  return -1;
}

// Fields 14 and 15 of /proc/<pid>/stat, after the parenthesised name.
double cpuEmMs(const std::string& arquivo) {
  std::ifstream in(arquivo);
  std::string tudo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto fim = tudo.rfind(')');
  if (fim == std::string::npos) return -1;
  std::istringstream campos(tudo.substr(fim + 2));
  std::string c;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && campos >> c; ++i) {
    if (i == 14) utime = std::stod(c);
    if (i == 15) stime = std::stod(c);
  }
  return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::vector<std::string> ambienteDoFilho(const fs::path& casa, const std::string& plataforma) {
  // Everything the child could read of a person's setup points into `casa`.
  const std::map<std::string, std::string> proprios = {
      {"HOME", casa.string()},
      {"XDG_CONFIG_HOME", (casa / ".config").string()},
      {"XDG_DATA_HOME", (casa / ".local/share").string()},
      {"XDG_CACHE_HOME", (casa / ".cache").string()},
      {"XDG_STATE_HOME", (casa / ".local/state").string()},
      {"XDG_RUNTIME_DIR", (casa / "run").string()},
      {"QT_QPA_PLATFORM", plataforma},
      {"QT_LOGGING_RULES", "lareo.inicio.info=true"},
      {"QT_MESSAGE_PATTERN", "%{category}: %{message}"},
  };
  // Settings that would choose the renderer or the style for the app.
  const std::vector<std::string> fora = {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND",
                                         "QT_QUICK_CONTROLS_STYLE", "QT_STYLE_OVERRIDE",
                                         "QML_DISABLE_DISK_CACHE"};
  std::vector<std::string> ambiente;
  for (char** e = environ; *e; ++e) {
    const std::string par(*e);
    const std::string nome = par.substr(0, par.find('='));
    if (proprios.count(nome) || std::find(fora.begin(), fora.end(), nome) != fora.end()) continue;
    ambiente.push_back(par);
  }
  for (const auto& [nome, valor] : proprios) ambiente.push_back(nome + "=" + valor);
  return ambiente;
}

// Starts `programa`, waits for its "lareo.inicio: " line, measures and ends it.
std::optional<Medida> medir(const std::string& programa, const std::vector<std::string>& ambiente) {
  int tubo[2];
  if (pipe2(tubo, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDOUT_FILENO);
  std::vector<char*> argv = {const_cast<char*>(programa.c_str()), nullptr};
  std::vector<char*> envp;
  for (const auto& e : ambiente) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  const auto t0 = Relogio::now();
  pid_t pid = 0;
  const int erro = posix_spawn(&pid, programa.c_str(), &acoes, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&acoes);
  close(tubo[1]);
  if (erro != 0) {
    close(tubo[0]);
    std::fprintf(stderr, "não consegui iniciar %s: %s\n", programa.c_str(), std::strerror(erro));
    return std::nullopt;
  }

  std::optional<Medida> medida;
  std::string lido;
  const auto limite = t0 + std::chrono::seconds(60);
  while (!medida && Relogio::now() < limite) {
    pollfd p{tubo[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(tubo[0], buf, sizeof buf);
    if (n <= 0) break;  // the child ended without its mark
    lido.append(buf, static_cast<std::size_t>(n));
    if (lido.find("lareo.inicio: ") != std::string::npos) {
      Medida m;
      m.ms = std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
      const std::string proc = "/proc/" + std::to_string(pid);
      m.cpuMs = cpuEmMs(proc + "/stat");
      m.rssMb = campoEmMb(proc + "/status", "VmRSS");
      m.pssMb = campoEmMb(proc + "/smaps_rollup", "Pss");
      medida = m;
    }
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(tubo[0]);
  if (!medida)
    std::fprintf(stderr, "%s não marcou o início; saída:\n%s\n", programa.c_str(), lido.c_str());
  return medida;
}

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Serie {
  std::vector<double> ms, cpu, rss, pss;
  void somar(const Medida& m) {
    ms.push_back(m.ms);
    cpu.push_back(m.cpuMs);
    rss.push_back(m.rssMb);
    pss.push_back(m.pssMb);
  }
};

std::string hojeLocal() {
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  int rodadas = 7;
  std::int64_t lancamentos = 36500;
  std::string plataforma = "offscreen";
  std::string pastaFixa;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opcao = argv[i];
    if (opcao == "--rodadas")
      rodadas = std::max(1, std::atoi(argv[i + 1]));
    else if (opcao == "--lancamentos")
      lancamentos = std::atoll(argv[i + 1]);
    else if (opcao == "--plataforma")
      plataforma = argv[i + 1];
    else if (opcao == "--pasta")
      pastaFixa = argv[i + 1];
  }

  const fs::path base = !pastaFixa.empty()
                            ? fs::path(pastaFixa)
                            : fs::temp_directory_path() /
                                  ("lareo-bench-inicio-" + std::to_string(std::random_device{}()));
  const fs::path casa = base / "casa";
  fs::create_directories(casa / "run");
  fs::permissions(casa / "run", fs::perms::owner_all, fs::perm_options::replace);
  const fs::path pasta = casa / ".config" / lareo::hostqt::kIdentificadorApp;

  // Ten years at about ten entries a day, ending today, so the home and the
  // records screen show a full current month.
  const auto t0 = Relogio::now();
  const bool reusar = !pastaFixa.empty() && fs::exists(pasta / "app.db");
  lareo::amostra::OpcoesAmostra opcoes;
  opcoes.lancamentos = lancamentos;
  opcoes.ultimoDia = hojeLocal();
  lareo::amostra::ResumoAmostra resumo;
  if (!reusar) {
    resumo = lareo::amostra::gerarAmostra(pasta.string(), opcoes);
    lareo::store::reiniciarEstadoDaConexao();
    lareo::host::instalarHost(nullptr);
    fs::permissions(pasta, fs::perms::owner_all, fs::perm_options::replace);
  }
  if (!reusar)
    std::printf(
        "household: %lld entries + %lld payments, %lld fixed bills, %lld purchases, "
        "%lld debts (%s to %s), built in %.1f s\n",
        static_cast<long long>(resumo.lancamentos), static_cast<long long>(resumo.pagamentos),
        static_cast<long long>(resumo.contasFixas), static_cast<long long>(resumo.compras),
        static_cast<long long>(resumo.dividas), resumo.primeiroDia.c_str(),
        resumo.ultimoDia.c_str(), std::chrono::duration<double>(Relogio::now() - t0).count());

  const auto ambiente = ambienteDoFilho(casa, plataforma);
  const std::string app = LAREO_BINARIO;
  const std::string piso = LAREO_JANELA_PISO;
  const std::string nua = LAREO_JANELA_NUA;
  int codigo = 0;
  // One start of each first: the app's first run makes its automatic backup
  // and all fill the file cache; none is counted.
  if (!medir(app, ambiente) || !medir(piso, ambiente) || !medir(nua, ambiente)) codigo = 1;

  Serie sApp, sPiso, sNua;
  for (int i = 0; codigo == 0 && i < rodadas; ++i) {
    // Alternating which goes first keeps a drift in the machine's load out of the ratio.
    const bool appPrimeiro = i % 2 == 0;
    const auto a = appPrimeiro ? medir(app, ambiente) : std::optional<Medida>{};
    const auto p = medir(piso, ambiente);
    const auto n = medir(nua, ambiente);
    const auto a2 = appPrimeiro ? a : medir(app, ambiente);
    if (!a2 || !p || !n) {
      codigo = 1;
      break;
    }
    sApp.somar(*a2);
    sPiso.somar(*p);
    sNua.somar(*n);
    std::printf(
        "  run %d: lareo %.0f ms (cpu %.0f), Controls floor %.0f ms (cpu %.0f), bare window %.0f "
        "ms (cpu %.0f)\n",
        i + 1, a2->ms, a2->cpuMs, p->ms, p->cpuMs, n->ms, n->cpuMs);
  }

  const double nan = std::numeric_limits<double>::quiet_NaN();
  double razaoInicio = nan, acimaDoPiso = nan;
  if (codigo == 0) {
    const double tApp = mediana(sApp.ms), tPiso = mediana(sPiso.ms), tNua = mediana(sNua.ms);
    const double cApp = mediana(sApp.cpu), cPiso = mediana(sPiso.cpu);
    const double rApp = mediana(sApp.rss), rPiso = mediana(sPiso.rss);
    const double pApp = mediana(sApp.pss), pPiso = mediana(sPiso.pss);
    std::printf("\nstart, %s, %d interleaved runs (medians)\n", plataforma.c_str(), rodadas);
    std::printf("  %-36s %8s %8s %10s %10s\n", "", "ms", "cpu ms", "VmRSS MB", "Pss MB");
    std::printf("  %-36s %8.0f %8.0f %10.1f %10.1f\n", "lareo: home drawn with its data", tApp,
                cApp, rApp, pApp);
    std::printf("  %-36s %8.0f %8.0f %10.1f %10.1f\n", "Controls floor window: 1st frame", tPiso,
                cPiso, rPiso, pPiso);
    std::printf("  %-36s %8.0f %8.0f %10.1f %10.1f\n", "bare Qt Quick window: 1st frame", tNua,
                mediana(sNua.cpu), mediana(sNua.rss), mediana(sNua.pss));
    std::printf("  cpu time ratio to the floor %.2fx; Pss above the floor %+.1f MB\n\n",
                cApp / cPiso, pApp - pPiso);
    razaoInicio = tApp / tPiso;
    acimaDoPiso = rApp - rPiso;
  }
  // A run that did not finish judges both targets missed.
  if (!lareo::amostra::julgar({"início / piso Controls", 1.15, "×", " o piso"}, razaoInicio))
    codigo = 1;
  if (!lareo::amostra::julgar({"memória residente acima do piso Controls", 10.0, " MB", "", 1},
                              acimaDoPiso))
    codigo = 1;

  std::error_code ignorado;
  if (pastaFixa.empty()) fs::remove_all(base, ignorado);
  return codigo;
}
