#include "host/arquivos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace lareo::host::arquivos {
namespace {

namespace fs = std::filesystem;

std::atomic<void (*)()> observador{nullptr};
std::atomic<void (*)(const std::string&)> observadorDePastas{nullptr};

void passo() {
  if (auto f = observador.load(std::memory_order_relaxed)) f();
}

std::string normalizar(const std::string& caminho) {
  std::string p = caminho;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

[[noreturn]] void falhar(const std::string& acao, const std::string& caminho, int erro) {
  throw ErroArquivo(acao + " " + caminho + ": " + std::strerror(erro));
}

// Closes the descriptor when the scope ends.
struct Descritor {
  int fd = -1;
  ~Descritor() {
    if (fd >= 0) ::close(fd);
  }
  int liberar() {
    int f = fd;
    fd = -1;
    return f;
  }
};

void escreverTudo(int fd, const char* dados, std::size_t tamanho, const std::string& caminho) {
  while (tamanho > 0) {
    ssize_t n = ::write(fd, dados, tamanho);
    if (n < 0) {
      if (errno == EINTR) continue;
      falhar("não consegui escrever", caminho, errno);
    }
    dados += n;
    tamanho -= static_cast<std::size_t>(n);
  }
}

void sincronizarPasta(const fs::path& pasta) {
  const std::string alvo = pasta.empty() ? std::string(".") : pasta.string();
  Descritor d{::open(alvo.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd < 0) falhar("não consegui abrir a pasta", alvo, errno);
  if (::fsync(d.fd) != 0 && errno != EINVAL) falhar("não consegui gravar a pasta", alvo, errno);
  if (auto f = observadorDePastas.load(std::memory_order_relaxed)) f(alvo);
  passo();
}

// Owner-only permissions for a new file, and for a replaced one its old
// permissions without those of group and others.
mode_t permissoesPara(const std::string& destino) {
  struct stat antigo {};
  if (::stat(destino.c_str(), &antigo) == 0 && S_ISREG(antigo.st_mode))
    return antigo.st_mode & 0700;
  return 0600;
}

// At most `tamanho` bytes of a UTF-8 name, never cutting a character in two.
std::string inicioDoNome(std::string nome, std::size_t tamanho) {
  if (nome.size() <= tamanho) return nome;
  nome.resize(tamanho);
  std::size_t inicio = nome.size();
  while (inicio > 0 && (static_cast<unsigned char>(nome[inicio - 1]) & 0xC0) == 0x80) --inicio;
  if (inicio == 0) return nome;
  const auto primeiro = static_cast<unsigned char>(nome[inicio - 1]);
  const std::size_t bytes = primeiro >= 0xF0 ? 4 : primeiro >= 0xE0 ? 3 : primeiro >= 0xC0 ? 2 : 1;
  if (inicio - 1 + bytes > nome.size()) nome.resize(inicio - 1);
  return nome;
}

// ".{nome}.tmp-{pid}-{n}-{random}" beside the destination; a name too long to
// carry the suffix gives up its end, so any name the folder takes can be written.
std::string nomeTemporario(const fs::path& destino) {
  static std::atomic<unsigned> contador{0};
  thread_local std::mt19937_64 aleatorio{std::random_device{}()};
  const std::string sufixo = ".tmp-" + std::to_string(::getpid()) + "-" +
                             std::to_string(contador++) + "-" +
                             std::to_string(aleatorio() % 1000000);
  const std::string nome =
      inicioDoNome(destino.filename().string(),
                   maiorNomeDeArquivo(destino.parent_path().string()) - 1 - sufixo.size());
  return (destino.parent_path() / ("." + nome + sufixo)).string();
}

// Writes the content produced by `escrever` into a new file beside `destino`,
// pushes it to the device and renames it over `destino`: readers see the old
// file or the new one, never a half-written one.
template <typename Escrever>
void substituirAtomicamente(const std::string& destino, Escrever escrever) {
  const fs::path alvo(destino);
  const std::string temporario = nomeTemporario(alvo);
  const mode_t modo = permissoesPara(destino);
  Descritor d{::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
  if (d.fd < 0) falhar("não consegui criar", destino, errno);
  passo();
  try {
    // The umask may have taken more than group and others; a file system
    // without permissions (a FAT USB stick) refuses, which does no harm.
    ::fchmod(d.fd, modo);
    escrever(d.fd);
    passo();
    if (::fsync(d.fd) != 0) falhar("não consegui gravar", destino, errno);
    passo();
    if (::close(d.liberar()) != 0) falhar("não consegui gravar", destino, errno);
    if (::rename(temporario.c_str(), destino.c_str()) != 0) {
      falhar("não consegui substituir", destino, errno);
    }
    passo();
  } catch (...) {
    ::unlink(temporario.c_str());
    throw;
  }
  sincronizarPasta(alvo.parent_path());
}

}  // namespace

std::size_t maiorNomeDeArquivo(const std::string& pasta) {
  // Linux file systems take 255 bytes; FAT counts 255 characters, never fewer bytes.
  constexpr long kPadrao = 255;
  long limite = ::pathconf(normalizar(pasta).c_str(), _PC_NAME_MAX);
  if (limite <= 0 || limite > kPadrao) limite = kPadrao;
  // Temporary names give up the end of a long name, so the whole length is usable.
  return static_cast<std::size_t>(limite);
}

bool existe(const std::string& caminho) {
  std::error_code ec;
  return fs::exists(fs::path(normalizar(caminho)), ec);
}

std::string lerTexto(const std::string& caminho) {
  const std::string p = normalizar(caminho);
  Descritor d{::open(p.c_str(), O_RDONLY | O_CLOEXEC)};
  if (d.fd < 0) falhar("não consegui abrir", p, errno);
  std::string texto;
  char bloco[65536];
  for (;;) {
    ssize_t n = ::read(d.fd, bloco, sizeof bloco);
    if (n < 0) {
      if (errno == EINTR) continue;
      falhar("não consegui ler", p, errno);
    }
    if (n == 0) break;
    texto.append(bloco, static_cast<std::size_t>(n));
  }
  return texto;
}

void escreverTexto(const std::string& caminho, std::string_view texto) {
  const std::string p = normalizar(caminho);
  substituirAtomicamente(p, [&](int fd) { escreverTudo(fd, texto.data(), texto.size(), p); });
}

void copiar(const std::string& origem, const std::string& destino) {
  const std::string de = normalizar(origem);
  const std::string para = normalizar(destino);
  // Opened without waiting, so a named pipe cannot hold the copy up; only a
  // regular file is read.
  Descritor entrada{::open(de.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (entrada.fd < 0) falhar("não consegui abrir", de, errno);
  struct stat info {};
  if (::fstat(entrada.fd, &info) != 0) falhar("não consegui ler", de, errno);
  if (S_ISDIR(info.st_mode)) falhar("não consegui copiar", de, EISDIR);
  if (!S_ISREG(info.st_mode))
    throw ErroArquivo("não consegui copiar " + de + ": não é um arquivo comum");
  const int flags = ::fcntl(entrada.fd, F_GETFL);
  if (flags >= 0) ::fcntl(entrada.fd, F_SETFL, flags & ~O_NONBLOCK);
  substituirAtomicamente(para, [&](int fd) {
    char bloco[1 << 16];
    for (;;) {
      ssize_t n = ::read(entrada.fd, bloco, sizeof bloco);
      if (n < 0) {
        if (errno == EINTR) continue;
        falhar("não consegui ler", de, errno);
      }
      if (n == 0) break;
      escreverTudo(fd, bloco, static_cast<std::size_t>(n), para);
    }
  });
}

void renomear(const std::string& antigo, const std::string& novo) {
  const std::string de = normalizar(antigo);
  const std::string para = normalizar(novo);
  if (::rename(de.c_str(), para.c_str()) == 0) {
    passo();
    sincronizarPasta(fs::path(para).parent_path());
    return;
  }
  if (errno != EXDEV) falhar("não consegui mover " + de + " para", para, errno);
  // Another device (a USB stick): copy, then remove the original.
  copiar(de, para);
  if (::unlink(de.c_str()) != 0) falhar("não consegui remover", de, errno);
  passo();
}

void remover(const std::string& caminho, bool recursivo) {
  const fs::path p(normalizar(caminho));
  struct stat info {};
  if (::lstat(p.c_str(), &info) != 0) falhar("não consegui remover", p.string(), errno);
  if (recursivo && S_ISDIR(info.st_mode)) {
    // By hand rather than remove_all, one entry at a time: a link inside is
    // removed as a link, never followed.
    for (const auto& nome : listarPasta(p.string())) remover((p / nome).string(), true);
  }
  const int rc = S_ISDIR(info.st_mode) ? ::rmdir(p.c_str()) : ::unlink(p.c_str());
  if (rc != 0) falhar("não consegui remover", p.string(), errno);
  passo();
}

void criarPasta(const std::string& caminho, bool recursivo) {
  const fs::path p(normalizar(caminho));
  // Folders are made readable by the user only: they hold a family's finances.
  // mkdir's mode passes through the umask, so the mode is set again.
  auto fazer = [](const fs::path& pasta) {
    if (::mkdir(pasta.c_str(), 0700) != 0) return false;
    ::chmod(pasta.c_str(), 0700);
    passo();
    sincronizarPasta(pasta.parent_path());
    return true;
  };
  if (!recursivo) {
    if (!fazer(p)) falhar("não consegui criar a pasta", p.string(), errno);
    return;
  }
  fs::path atual;
  for (const auto& parte : p) {
    atual /= parte;
    if (atual.empty() || atual == atual.root_path()) continue;
    if (fazer(atual)) continue;
    const int erro = errno;
    struct stat info {};
    if (erro == EEXIST && ::stat(atual.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    falhar("não consegui criar a pasta", atual.string(), erro == EEXIST ? ENOTDIR : erro);
  }
}

std::vector<std::string> listarPasta(const std::string& caminho) {
  auto nomes = listarPastaSeExistir(caminho);
  if (!nomes) falhar("não consegui listar", normalizar(caminho), ENOENT);
  return std::move(*nomes);
}

std::optional<std::vector<std::string>> listarPastaSeExistir(const std::string& caminho) {
  const fs::path p(normalizar(caminho));
  std::error_code ec;
  fs::directory_iterator it(p, ec);
  if (ec == std::errc::no_such_file_or_directory) return std::nullopt;
  if (ec) throw ErroArquivo("não consegui listar " + p.string() + ": " + ec.message());
  std::vector<std::string> nomes;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    nomes.push_back(it->path().filename().string());
  }
  if (ec) throw ErroArquivo("não consegui listar " + p.string() + ": " + ec.message());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

void gravarNoDispositivo(const std::string& caminho) {
  const fs::path p(normalizar(caminho));
  {
    Descritor d{::open(p.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0) falhar("não consegui abrir", p.string(), errno);
    if (::fsync(d.fd) != 0) falhar("não consegui gravar", p.string(), errno);
  }
  sincronizarPasta(p.parent_path());
}

void conferirSemLinks(const std::string& base, const std::string& caminho, bool ultimoPodeSerLink) {
  const fs::path b = fs::path(normalizar(base)).lexically_normal();
  const fs::path c = fs::path(normalizar(caminho)).lexically_normal();
  const fs::path relativo = c.lexically_relative(b);
  if (relativo.empty() || *relativo.begin() == "..") return;  // not below base
  if (relativo == ".") return;
  std::vector<fs::path> partes(relativo.begin(), relativo.end());
  fs::path atual = b;
  for (std::size_t i = 0; i < partes.size(); ++i) {
    if (partes[i].empty() || partes[i] == ".") continue;
    atual /= partes[i];
    struct stat info {};
    if (::lstat(atual.c_str(), &info) != 0) return;  // what does not exist is no link
    if (S_ISLNK(info.st_mode) && !(ultimoPodeSerLink && i + 1 == partes.size()))
      throw ErroArquivo("recusei " + c.string() + ": " + atual.string() + " é um link simbólico");
  }
}

bool ehLink(const std::string& caminho) {
  struct stat info {};
  return ::lstat(normalizar(caminho).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string resolverLinks(const std::string& caminho) {
  fs::path p(normalizar(caminho));
  // A chain of links, each read once; a loop ends in an error.
  for (int i = 0; i < 40; ++i) {
    if (!ehLink(p.string())) {
      std::error_code ec;
      const auto pasta = fs::weakly_canonical(p.parent_path(), ec);
      return ec ? p.string() : (pasta / p.filename()).string();
    }
    std::error_code ec;
    const fs::path alvo = fs::read_symlink(p, ec);
    if (ec) throw ErroArquivo("não consegui ler o link " + p.string() + ": " + ec.message());
    p = alvo.is_absolute() ? alvo : p.parent_path() / alvo;
  }
  throw ErroArquivo("links demais em " + caminho);
}

TipoCaminho examinar(const std::string& caminho) {
  const std::string p = normalizar(caminho);
  struct stat info {};
  if (::stat(p.c_str(), &info) != 0) {
    if (errno == ENOENT) return TipoCaminho::ausente;
    falhar("não consegui examinar", p, errno);
  }
  if (!S_ISREG(info.st_mode)) return TipoCaminho::outro;
  // access() alone lets root through a file nobody may write.
  if ((info.st_mode & 0222) == 0 || ::access(p.c_str(), W_OK) != 0)
    return TipoCaminho::arquivoSomenteLeitura;
  return TipoCaminho::arquivo;
}

std::optional<std::chrono::system_clock::time_point> modificadoEm(const std::string& caminho) {
  const std::string p = normalizar(caminho);
  struct stat info {};
  if (::stat(p.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;
    falhar("não consegui examinar", p, errno);
  }
  return std::chrono::system_clock::time_point(std::chrono::duration_cast<
                                               std::chrono::system_clock::duration>(
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

void definirObservadorDePassos(void (*f)()) {
  observador.store(f);
}

void definirObservadorDePastasGravadas(void (*f)(const std::string&)) {
  observadorDePastas.store(f);
}

}  // namespace lareo::host::arquivos
