#include "troca/importacao/isolamento.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "host/filho.h"
#include "troca/importacao/extrato.h"

namespace lareo::importacao {
namespace fs = std::filesystem;
namespace {

// The child's output is a statement's lines: more than this is no statement.
constexpr std::size_t kSaidaMaxima = 64u << 20;

void escreverTudo(int fd, std::string_view dados) {
  while (!dados.empty()) {
    const auto n = ::write(fd, dados.data(), dados.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(3);
    dados.remove_prefix(static_cast<std::size_t>(n));
  }
}

[[noreturn]] void rodarNoFilho(const std::function<void(int saida)>& trabalho,
                               const std::string& pastaTemporaria, const LimitesLeitura& limites,
                               int saida, pid_t pai) {
  // Killed with the app: the reading goes too.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != pai) _exit(4);
  host::limitarFilho(limites.memoria, limites.tempo);
  setenv("TMPDIR", pastaTemporaria.c_str(), 1);
  try {
    trabalho(saida);
  } catch (...) {
    _exit(2);
  }
  _exit(0);
}

// Forks the child that runs `trabalho` with the pipe's writing end; the
// parent keeps the reading end. Nothing when there is no pipe or no fork.
std::optional<std::pair<pid_t, int>> iniciarFilho(const std::function<void(int saida)>& trabalho,
                                                  const std::string& pastaTemporaria,
                                                  const LimitesLeitura& limites) {
  int canal[2];
  if (pipe2(canal, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t pai = ::getpid();
  const pid_t filho = fork();
  if (filho < 0) {
    ::close(canal[0]);
    ::close(canal[1]);
    return std::nullopt;
  }
  if (filho == 0) {
    ::close(canal[0]);
    rodarNoFilho(trabalho, pastaTemporaria, limites, canal[1], pai);
  }
  ::close(canal[1]);
  return std::pair{filho, canal[0]};
}

// How the child ended, from how its output was collected and its status.
FimIsolado fimDe(const host::ColetaFilho& c) {
  switch (c.interrupcao) {
    case host::ColetaFilho::cancelada:
      return FimIsolado::cancelado;
    case host::ColetaFilho::tempo:
      return FimIsolado::tempo;
    case host::ColetaFilho::nenhuma:
      break;
    default:
      return FimIsolado::falhou;
  }
  if (WIFEXITED(c.estado) && WEXITSTATUS(c.estado) == 0) return FimIsolado::ok;
  // Killed by its CPU limit, out of memory, or a fault in the parser.
  return WIFSIGNALED(c.estado) && WTERMSIG(c.estado) == SIGXCPU ? FimIsolado::tempo
                                                                 : FimIsolado::falhou;
}

// A part on the pipe: its size, then its bytes.
using TamanhoParte = std::uint32_t;

}  // namespace

ResultadoIsolado rodarIsolado(const std::function<std::string()>& trabalho,
                              const std::string& pastaTemporaria, const LimitesLeitura& limites,
                              const std::atomic<bool>* cancelar) {
  std::string saida;
  auto r = rodarIsoladoEmPartes([&](const EntregaParte& entregar) { entregar(trabalho()); },
                                [&](std::string parte) { saida = std::move(parte); },
                                pastaTemporaria, limites, cancelar);
  if (r.fim == FimIsolado::ok) r.saida = std::move(saida);
  return r;
}

ResultadoIsolado rodarIsoladoEmPartes(const std::function<void(const EntregaParte&)>& trabalho,
                                      const std::function<void(std::string parte)>& aoReceber,
                                      const std::string& pastaTemporaria,
                                      const LimitesLeitura& limites,
                                      const std::atomic<bool>* cancelar) {
  const auto iniciado = iniciarFilho(
      [&](int saida) {
        trabalho([saida](std::string_view parte) {
          const TamanhoParte tamanho = static_cast<TamanhoParte>(parte.size());
          escreverTudo(saida, std::string_view(reinterpret_cast<const char*>(&tamanho),
                                               sizeof tamanho));
          escreverTudo(saida, parte);
        });
      },
      pastaTemporaria, limites);
  if (!iniciado) return {FimIsolado::falhou, {}};
  // Each part handed over as soon as it is whole.
  const auto c = host::colherFilho(
      iniciado->first, iniciado->second, std::chrono::steady_clock::now() + limites.tempo,
      kSaidaMaxima, cancelar, [&](std::string& chegou) {
        std::size_t lido = 0;
        // Nothing more is handed over once the reading is cancelled.
        while (chegou.size() - lido >= sizeof(TamanhoParte) && !(cancelar && cancelar->load())) {
          TamanhoParte tamanho = 0;
          std::memcpy(&tamanho, chegou.data() + lido, sizeof tamanho);
          if (chegou.size() - lido - sizeof tamanho < tamanho) break;
          aoReceber(chegou.substr(lido + sizeof tamanho, tamanho));
          lido += sizeof tamanho + tamanho;
        }
        chegou.erase(0, lido);
      });
  ResultadoIsolado r;
  r.fim = fimDe(c);
  // A child that ended well in the middle of a part has not ended well.
  if (r.fim == FimIsolado::ok && !c.saida.empty()) r.fim = FimIsolado::falhou;
  return r;
}

std::string pastaDeExtratos() {
  std::error_code erro;
  const fs::path base = fs::temp_directory_path(erro);
  if (erro) throw ErroExtrato(MotivoExtrato::nao_abriu, 0, "temp");
  const fs::path pasta = base / ("lareo-" + std::to_string(::getuid()));
  if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST)
    throw ErroExtrato(MotivoExtrato::nao_abriu, 0, "mkdir");
  // In a folder every user can write to, the name may have been taken first.
  struct stat st{};
  if (::lstat(pasta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    throw ErroExtrato(MotivoExtrato::nao_abriu, 0, "pasta");
  if ((st.st_mode & 077) != 0 && ::chmod(pasta.c_str(), 0700) != 0)
    throw ErroExtrato(MotivoExtrato::nao_abriu, 0, "chmod");
  return pasta.string();
}

PastaDeLeitura::PastaDeLeitura() {
  caminho_ = pastaDeExtratos() + "/" + std::to_string(::getpid()) + "-XXXXXX";
  if (!::mkdtemp(caminho_.data())) throw ErroExtrato(MotivoExtrato::nao_abriu, 0, "mkdtemp");
}

PastaDeLeitura::~PastaDeLeitura() {
  std::error_code erro;
  fs::remove_all(caminho_, erro);
}

std::string PastaDeLeitura::gravar(const std::string& nome, std::string_view conteudo) const {
  const std::string caminho = caminho_ + "/" + nome;
  const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw ErroExtrato(MotivoExtrato::nao_abriu, 0, "open");
  while (!conteudo.empty()) {
    const auto n = ::write(fd, conteudo.data(), conteudo.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      throw ErroExtrato(MotivoExtrato::nao_abriu, 0, "write");
    }
    conteudo.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
  return caminho;
}

void limparTemporariosDeExtratos() {
  std::error_code erro;
  std::string pasta;
  try {
    pasta = pastaDeExtratos();
  } catch (const ErroExtrato&) {
    return;
  }
  for (const auto& entrada : fs::directory_iterator(pasta, erro)) {
    const std::string nome = entrada.path().filename().string();
    const auto traco = nome.find('-');
    const long pid = traco == std::string::npos ? 0 : std::atol(nome.substr(0, traco).c_str());
    // A read still running in another window of the app keeps its folder.
    if (pid > 0 && (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH))
      continue;
    std::error_code e;
    fs::remove_all(entrada.path(), e);
  }
  // Older versions wrote the statement itself to the shared folder.
  const fs::path base = fs::temp_directory_path(erro);
  if (erro) return;
  for (const auto& entrada : fs::directory_iterator(base, erro)) {
    const std::string nome = entrada.path().filename().string();
    if (nome.rfind("lareo-extrato-", 0) != 0) continue;
    struct stat st{};
    if (::lstat(entrada.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::getuid())
      continue;
    std::error_code e;
    fs::remove(entrada.path(), e);
  }
}

}  // namespace lareo::importacao
