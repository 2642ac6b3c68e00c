#include "troca/arquivo_conta/arquivo_conta.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <tuple>

#include "host/filho.h"

namespace lareo::arquivo_conta {
namespace {

// The helper's answer is a handful of short codes.
constexpr std::size_t kSaidaMaxima = 1u << 20;
// More candidates than this on one file are not a bill's.
constexpr std::size_t kCandidatosMaximos = 64;
constexpr int kSemPrograma = 127;

struct Execucao {
  enum Fim { ok, falhou, tempo, cancelado, sem_programa } fim = falhou;
  std::string saida;
};

// Only async-signal-safe calls between fork and exec: the window's process
// has other threads, whose locks the child must never wait on.
[[noreturn]] void executarNoFilho(const char* programa, char* const argumentos[], int saida,
                                  pid_t pai, const LimitesArquivo& limites) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // the reading ends with the window
  if (::getppid() != pai) _exit(kSemPrograma);
  if (::dup2(saida, STDOUT_FILENO) < 0) _exit(kSemPrograma);
  const int nulo = ::open("/dev/null", O_RDWR);
  if (nulo >= 0) {
    ::dup2(nulo, STDIN_FILENO);
    // The PDF library's complaints about a damaged file are no one's business.
    ::dup2(nulo, STDERR_FILENO);
  }
  // Nothing of the window (its database, its sockets) stays open in the helper.
  ::close_range(3, ~0U, 0);
  host::limitarFilho(limites.memoria, limites.tempo);
  ::execv(programa, argumentos);
  _exit(kSemPrograma);
}

Execucao executar(const std::string& programa, const std::string& caminho,
                  const LimitesArquivo& limites, const std::atomic<bool>* cancelar) {
  std::string arg0 = programa, arg1 = caminho;
  char* argumentos[] = {arg0.data(), arg1.data(), nullptr};
  int canal[2];
  if (pipe2(canal, O_CLOEXEC) != 0) return {};
  const pid_t pai = ::getpid();
  const pid_t filho = fork();
  if (filho < 0) {
    ::close(canal[0]);
    ::close(canal[1]);
    return {};
  }
  if (filho == 0) executarNoFilho(arg0.c_str(), argumentos, canal[1], pai, limites);
  ::close(canal[1]);

  auto c = host::colherFilho(filho, canal[0], std::chrono::steady_clock::now() + limites.tempo,
                             kSaidaMaxima, cancelar);
  Execucao e;
  e.saida = std::move(c.saida);
  const int estado = c.estado;
  if (c.interrupcao == host::ColetaFilho::cancelada) {
    e.fim = Execucao::cancelado;
  } else if (c.interrupcao == host::ColetaFilho::tempo) {
    e.fim = Execucao::tempo;
  } else if (c.interrupcao != host::ColetaFilho::nenhuma) {
    e.fim = Execucao::falhou;
  } else if (WIFEXITED(estado) && WEXITSTATUS(estado) == 0) {
    e.fim = Execucao::ok;
  } else if (WIFEXITED(estado) && WEXITSTATUS(estado) == kSemPrograma) {
    e.fim = Execucao::sem_programa;
  } else {
    // Out of memory, a fault in a library, or its CPU limit.
    e.fim = WIFSIGNALED(estado) && WTERMSIG(estado) == SIGXCPU ? Execucao::tempo
                                                                : Execucao::falhou;
  }
  if (e.fim != Execucao::ok) e.saida.clear();
  return e;
}

Origem origemDe(const std::string& nome) {
  if (nome == "qr") return Origem::qr;
  if (nome == "barras") return Origem::codigo_barras;
  return Origem::texto;
}

Falha falhaDe(const std::string& nome) {
  if (nome == "protegido") return Falha::protegido;
  if (nome == "formato") return Falha::formato;
  return Falha::danificado;
}

// One code however it was found: a boleto's line and its barcode are the
// same bill.
std::string chaveDe(const codigo::Leitura& l) {
  if (const auto* b = std::get_if<codigo::Boleto>(&l)) return b->codigoBarras;
  if (const auto* a = std::get_if<codigo::Arrecadacao>(&l)) return a->codigoBarras;
  return std::get<codigo::Pix>(l).payload;
}

}  // namespace

std::string_view nomeDaFalha(Falha falha) {
  switch (falha) {
    case Falha::nenhuma: return "nenhuma";
    case Falha::nao_abriu: return "nao_abriu";
    case Falha::grande_demais: return "grande_demais";
    case Falha::formato: return "formato";
    case Falha::danificado: return "danificado";
    case Falha::protegido: return "protegido";
    case Falha::tempo: return "tempo";
    case Falha::sem_codigo: return "sem_codigo";
    case Falha::leitor_ausente: return "leitor_ausente";
  }
  return "nenhuma";
}

ResultadoArquivo abrirArquivoDeConta(const std::string& caminho, const std::string& programa,
                                     std::string_view hoje, const LimitesArquivo& limites,
                                     const std::atomic<bool>* cancelar) {
  ResultadoArquivo r;
  struct stat st{};
  if (::stat(caminho.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(caminho.c_str(), R_OK) != 0) {
    r.falha = Falha::nao_abriu;
    return r;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > limites.tamanhoMaximo) {
    r.falha = Falha::grande_demais;
    return r;
  }
  if (::access(programa.c_str(), X_OK) != 0) {
    r.falha = Falha::leitor_ausente;
    return r;
  }
  const Execucao e = executar(programa, caminho, limites, cancelar);
  switch (e.fim) {
    case Execucao::ok: break;
    case Execucao::tempo:
    case Execucao::cancelado: r.falha = Falha::tempo; return r;
    case Execucao::sem_programa: r.falha = Falha::leitor_ausente; return r;
    case Execucao::falhou: r.falha = Falha::danificado; return r;
  }

  nlohmann::json j;
  try {
    j = nlohmann::json::parse(e.saida);
    r.paginas = j.at("paginas").get<int>();
    r.paginasLidas = j.at("lidas").get<int>();
    const std::string falha = j.at("falha").get<std::string>();
    if (!falha.empty()) {
      r.falha = falhaDe(falha);
      return r;
    }
    std::set<std::string> vistos;
    std::size_t n = 0;
    for (const auto& c : j.at("codigos")) {
      if (++n > kCandidatosMaximos) break;
      const std::string texto = c.at("texto").get<std::string>();
      auto leitura = codigo::lerCodigo(texto, hoje);
      if (std::holds_alternative<codigo::Recusa>(leitura)) continue;
      if (!vistos.insert(chaveDe(leitura)).second) continue;
      CodigoAchado achado;
      // A boleto goes to the field as its printed line, the form a person
      // compares with the paper.
      if (const auto* b = std::get_if<codigo::Boleto>(&leitura))
        achado.texto = codigo::linhaDigitavel(b->codigoBarras);
      else
        achado.texto = texto;
      achado.leitura = std::move(leitura);
      achado.origem = origemDe(c.at("origem").get<std::string>());
      achado.pagina = c.at("pagina").get<int>();
      r.codigos.push_back(std::move(achado));
    }
  } catch (const nlohmann::json::exception&) {
    r = {};
    r.falha = Falha::danificado;
    return r;
  }
  // Page by page, a bill's boleto before the Pix printed beside it, however
  // the reader came upon them.
  std::stable_sort(r.codigos.begin(), r.codigos.end(), [](const CodigoAchado& a, const CodigoAchado& b) {
    const bool pixA = std::holds_alternative<codigo::Pix>(a.leitura);
    const bool pixB = std::holds_alternative<codigo::Pix>(b.leitura);
    return std::tie(a.pagina, pixA) < std::tie(b.pagina, pixB);
  });
  if (r.codigos.empty()) r.falha = Falha::sem_codigo;
  return r;
}

}  // namespace lareo::arquivo_conta
