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
}

std::string nomeTemporario(const fs::path& destino) {
  static std::atomic<unsigned> contador{0};
  thread_local std::mt19937_64 aleatorio{std::random_device{}()};
  return (destino.parent_path() /
          ("." + destino.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(contador++) + "-" + std::to_string(aleatorio() % 1000000)))
      .string();
}

// Writes the content produced by `escrever` into a new file beside `destino`,
// pushes it to the device and renames it over `destino`: readers see the old
// file or the new one, never a half-written one.
template <typename Escrever>
void substituirAtomicamente(const std::string& destino, Escrever escrever) {
  const fs::path alvo(destino);
  const std::string temporario = nomeTemporario(alvo);
  Descritor d{::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
  if (d.fd < 0) falhar("não consegui criar", destino, errno);
  try {
    // An existing file keeps its permissions.
    struct stat antigo {};
    if (::stat(destino.c_str(), &antigo) == 0) ::fchmod(d.fd, antigo.st_mode & 07777);
    escrever(d.fd);
    if (::fsync(d.fd) != 0) falhar("não consegui gravar", destino, errno);
    if (::close(d.liberar()) != 0) falhar("não consegui gravar", destino, errno);
    if (::rename(temporario.c_str(), destino.c_str()) != 0) {
      falhar("não consegui substituir", destino, errno);
    }
  } catch (...) {
    ::unlink(temporario.c_str());
    throw;
  }
  sincronizarPasta(alvo.parent_path());
}

}  // namespace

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
  Descritor entrada{::open(de.c_str(), O_RDONLY | O_CLOEXEC)};
  if (entrada.fd < 0) falhar("não consegui abrir", de, errno);
  struct stat info {};
  if (::fstat(entrada.fd, &info) != 0) falhar("não consegui ler", de, errno);
  if (S_ISDIR(info.st_mode)) falhar("não consegui copiar", de, EISDIR);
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
    sincronizarPasta(fs::path(para).parent_path());
    return;
  }
  if (errno != EXDEV) falhar("não consegui mover " + de + " para", para, errno);
  // Another device (a USB stick): copy, then remove the original.
  copiar(de, para);
  if (::unlink(de.c_str()) != 0) falhar("não consegui remover", de, errno);
}

void remover(const std::string& caminho, bool recursivo) {
  const fs::path p(normalizar(caminho));
  struct stat info {};
  if (::lstat(p.c_str(), &info) != 0) falhar("não consegui remover", p.string(), errno);
  if (recursivo && S_ISDIR(info.st_mode)) {
    std::error_code ec;
    fs::remove_all(p, ec);
    if (ec) throw ErroArquivo("não consegui remover " + p.string() + ": " + ec.message());
    return;
  }
  const int rc = S_ISDIR(info.st_mode) ? ::rmdir(p.c_str()) : ::unlink(p.c_str());
  if (rc != 0) falhar("não consegui remover", p.string(), errno);
}

void criarPasta(const std::string& caminho, bool recursivo) {
  const fs::path p(normalizar(caminho));
  // Folders are made readable by the user only: they hold a family's finances.
  if (!recursivo) {
    if (::mkdir(p.c_str(), 0700) != 0) falhar("não consegui criar a pasta", p.string(), errno);
    return;
  }
  fs::path atual;
  for (const auto& parte : p) {
    atual /= parte;
    if (atual.empty() || atual == atual.root_path()) continue;
    if (::mkdir(atual.c_str(), 0700) == 0) continue;
    const int erro = errno;
    struct stat info {};
    if (erro == EEXIST && ::stat(atual.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    falhar("não consegui criar a pasta", atual.string(), erro == EEXIST ? ENOTDIR : erro);
  }
}

std::vector<std::string> listarPasta(const std::string& caminho) {
  const fs::path p(normalizar(caminho));
  std::error_code ec;
  fs::directory_iterator it(p, ec);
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

}  // namespace lareo::host::arquivos
