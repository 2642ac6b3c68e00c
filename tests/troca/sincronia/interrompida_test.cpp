// A computer ended abruptly at each file operation (every write, flush,
// truncation or removal SQLite makes, and every step of writing a file to the
// shared folder) while it saves entries and sends them, or while it applies
// the other's files: the next start sends or applies what is missing, and
// nothing arrives twice or is lost.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "casa_teste.h"
#include "host/arquivos.h"

namespace lareo::sincronia::teste {
namespace {

constexpr int kInterrompido = 77;

// After the n-th file operation has finished, the process ends at once.
int gLimite = 0;
int gPassos = 0;
void passo() {
  if (++gPassos == gLimite) _exit(kInterrompido);
}

// SQLite's own file operations, counted through a VFS over the default one.
struct ArquivoContado {
  sqlite3_file base;
  sqlite3_file* real;
};
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gContado;
sqlite3_io_methods gMetodos;

sqlite3_file* real(sqlite3_file* f) {
  return reinterpret_cast<ArquivoContado*>(f)->real;
}
int fechar(sqlite3_file* f) {
  return real(f)->pMethods->xClose(real(f));
}
int ler(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
  return real(f)->pMethods->xRead(real(f), p, n, o);
}
int escrever(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
  const int rc = real(f)->pMethods->xWrite(real(f), p, n, o);
  passo();
  return rc;
}
int truncar(sqlite3_file* f, sqlite3_int64 n) {
  const int rc = real(f)->pMethods->xTruncate(real(f), n);
  passo();
  return rc;
}
int sincronizar(sqlite3_file* f, int flags) {
  const int rc = real(f)->pMethods->xSync(real(f), flags);
  passo();
  return rc;
}
int tamanho(sqlite3_file* f, sqlite3_int64* n) {
  return real(f)->pMethods->xFileSize(real(f), n);
}
int travar(sqlite3_file* f, int t) {
  return real(f)->pMethods->xLock(real(f), t);
}
int destravar(sqlite3_file* f, int t) {
  return real(f)->pMethods->xUnlock(real(f), t);
}
int reservada(sqlite3_file* f, int* r) {
  return real(f)->pMethods->xCheckReservedLock(real(f), r);
}
int controle(sqlite3_file* f, int op, void* a) {
  return real(f)->pMethods->xFileControl(real(f), op, a);
}
int setor(sqlite3_file* f) {
  return real(f)->pMethods->xSectorSize(real(f));
}
int caracteristicas(sqlite3_file* f) {
  return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int shmMapear(sqlite3_file* f, int r, int t, int e, void volatile** p) {
  return real(f)->pMethods->xShmMap(real(f), r, t, e, p);
}
int shmTravar(sqlite3_file* f, int o, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), o, n, flags);
}
void shmBarreira(sqlite3_file* f) {
  real(f)->pMethods->xShmBarrier(real(f));
}
int shmDesmapear(sqlite3_file* f, int apagar) {
  return real(f)->pMethods->xShmUnmap(real(f), apagar);
}
int buscar(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
  return real(f)->pMethods->xFetch(real(f), o, n, p);
}
int soltar(sqlite3_file* f, sqlite3_int64 o, void* p) {
  return real(f)->pMethods->xUnfetch(real(f), o, p);
}

int abrir(sqlite3_vfs*, const char* nome, sqlite3_file* f, int flags, int* saida) {
  auto* a = reinterpret_cast<ArquivoContado*>(f);
  a->real = reinterpret_cast<sqlite3_file*>(a + 1);
  const int rc = gReal->xOpen(gReal, nome, a->real, flags, saida);
  a->base.pMethods = a->real->pMethods ? &gMetodos : nullptr;
  return rc;
}
int apagar(sqlite3_vfs*, const char* nome, int sincronizarPasta) {
  const int rc = gReal->xDelete(gReal, nome, sincronizarPasta);
  passo();
  return rc;
}

// In the child only: every database it opens from now on is counted.
void contarOperacoesDoBanco() {
  gReal = sqlite3_vfs_find(nullptr);
  gContado = *gReal;
  gContado.zName = "contado";
  gContado.szOsFile = static_cast<int>(sizeof(ArquivoContado)) + gReal->szOsFile;
  gContado.xOpen = abrir;
  gContado.xDelete = apagar;
  gMetodos = {3,         fechar,      ler,          escrever, truncar, sincronizar,     tamanho,
              travar,    destravar,   reservada,    controle, setor,   caracteristicas, shmMapear,
              shmTravar, shmBarreira, shmDesmapear, buscar,   soltar};
  sqlite3_vfs_register(&gContado, 1);
  host::arquivos::definirObservadorDePassos(passo);
}

// Runs `corpo` in a child process; gives its exit code.
int emFilho(const std::function<void()>& corpo) {
  const pid_t pid = fork();
  if (pid == 0) {
    int codigo = 0;
    try {
      corpo();
    } catch (...) {
      codigo = 1;
    }
    _exit(codigo);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Interrompida : public CasaTeste {
 protected:
  // The household of two, both closed (their databases belong to no one).
  void SetUp() override {
    formarCasa(2);
    for (std::size_t i = 0; i < 2; ++i) computador(i).fechar();
  }
  std::vector<std::string> notas(Computador& c) {
    std::vector<std::string> saida;
    for (const auto& l : c.sel("SELECT nota FROM lancamentos ORDER BY id"))
      saida.push_back(*host::comoTexto(host::campo(l, "nota")));
    return saida;
  }
};

// Each cut: a fresh copy of the household, the child saves three entries and
// sends them, cut after the n-th operation; the next start of the same
// computer sends what is left; the other computer then gets each saved
// entry exactly once.
TEST_F(Interrompida, AoSalvarEEnviarONovoInicioEnviaOQueFaltaUmaVezSo) {
  const std::string modelo = temp_ / "modelo";
  fs::create_directories(modelo);
  for (const char* parte : {"dados0", "dados1", "nuvem"})
    fs::copy(temp_ / parte, fs::path(modelo) / parte, fs::copy_options::recursive);
  bool terminou = false;
  int limite = 1;
  for (; !terminou && limite < 400; ++limite) {
    SCOPED_TRACE("interrompido depois da operação " + std::to_string(limite));
    for (const char* parte : {"dados0", "dados1", "nuvem"}) {
      fs::remove_all(temp_ / parte);
      fs::copy(fs::path(modelo) / parte, temp_ / parte, fs::copy_options::recursive);
    }
    auto& a = computador(0);
    const int codigo = emFilho([&] {
      contarOperacoesDoBanco();
      a.abrir();
      gPassos = 0;
      gLimite = limite;
      for (const char* nota : {"um", "dois", "três"}) a.lancar(100, nota);
      a.sinc->publicar();
    });
    ASSERT_TRUE(codigo == 0 || codigo == kInterrompido) << codigo;
    terminou = codigo == 0;

    a.abrir();
    a.sinc->publicar();
    const auto salvas = notas(a);
    auto& b = computador(1);
    b.abrir();
    const auto r = b.sinc->receber();
    EXPECT_TRUE(r.recusas.empty()) << r.recusas.front();
    EXPECT_EQ(notas(b), salvas);
    EXPECT_EQ(b.despejo(), a.despejo());
    EXPECT_EQ(b.sinc->receber().aplicados, 0);
    if (terminou) {
      EXPECT_EQ(salvas, (std::vector<std::string>{"um", "dois", "três"}));
    }
    a.fechar();
    b.fechar();
  }
  EXPECT_TRUE(terminou);
  EXPECT_GT(limite, 20);  // it really was cut at many points
}

// The other computer applies three files, cut after the n-th operation; its
// next start applies what is left, each file once.
TEST_F(Interrompida, AoAplicarONovoInicioAplicaOQueFaltaUmaVezSo) {
  auto& a = computador(0);
  a.abrir();
  for (const char* nota : {"um", "dois", "três"}) a.lancar(100, nota);
  a.exe("UPDATE lancamentos SET valor_centavos = valor_centavos + 1");
  ASSERT_EQ(a.sinc->publicar(), 4);
  const auto esperado = a.despejo();
  a.fechar();
  const std::string modelo = temp_ / "modelo";
  fs::copy(temp_ / "dados1", modelo, fs::copy_options::recursive);

  auto& b = computador(1);
  bool terminou = false;
  int limite = 1;
  for (; !terminou && limite < 400; ++limite) {
    SCOPED_TRACE("interrompido depois da operação " + std::to_string(limite));
    fs::remove_all(b.dados);
    fs::copy(modelo, b.dados, fs::copy_options::recursive);
    const int codigo = emFilho([&] {
      contarOperacoesDoBanco();
      b.abrir();
      gPassos = 0;
      gLimite = limite;
      b.sinc->receber();
    });
    ASSERT_TRUE(codigo == 0 || codigo == kInterrompido) << codigo;
    terminou = codigo == 0;

    b.abrir();
    const auto r = b.sinc->receber();
    EXPECT_TRUE(r.recusas.empty()) << r.recusas.front();
    EXPECT_EQ(b.despejo(), esperado);
    EXPECT_EQ(b.contar("SELECT numero AS n FROM sincronia_aplicados"), 4);
    EXPECT_EQ(b.sinc->receber().aplicados, 0);
    b.fechar();
  }
  EXPECT_TRUE(terminou);
  EXPECT_GT(limite, 8);
}

// A restored computer sends its data as the household's, cut after the n-th
// operation. Its next start leaves the folder with the old generation whole
// (it is still paused, the other computer goes on as before, and sending
// again works) or the new one whole (it sends in it, and the other computer,
// taking it, ends with the same data).
TEST_F(Interrompida, AoEnviarOsDadosFicaAGeracaoAntigaOuANovaInteira) {
  auto& a = computador(0);
  auto& b = computador(1);
  a.abrir();
  const std::string copia = temp_ / "copia.db";
  a.exe("VACUUM INTO $1", {copia});
  a.lancar(100, "depois da copia");
  ASSERT_EQ(a.sinc->publicar(), 1);
  a.fechar();
  for (const char* s : {"", "-wal", "-shm"}) fs::remove(a.dados + "/app.db" + s);
  fs::copy_file(copia, a.dados + "/app.db");
  const std::string modelo = temp_ / "modelo";
  fs::create_directories(modelo);
  for (const char* parte : {"dados0", "dados1", "nuvem"})
    fs::copy(temp_ / parte, fs::path(modelo) / parte, fs::copy_options::recursive);
  const auto geracoes = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(fs::path(a.pasta) / "lareo"))
      if (e.path().filename().string().rfind("geracao-", 0) == 0) ++n;
    return n;
  };

  bool terminou = false;
  int limite = 1;
  int antigas = 0;
  for (; !terminou && limite < 400; ++limite) {
    SCOPED_TRACE("interrompido depois da operação " + std::to_string(limite));
    for (const char* parte : {"dados0", "dados1", "nuvem"}) {
      fs::remove_all(temp_ / parte);
      fs::copy(fs::path(modelo) / parte, temp_ / parte, fs::copy_options::recursive);
    }
    const int codigo = emFilho([&] {
      contarOperacoesDoBanco();
      a.abrir();
      gPassos = 0;
      gLimite = limite;
      a.sinc->enviarEstesDados();
    });
    ASSERT_TRUE(codigo == 0 || codigo == kInterrompido) << codigo;
    terminou = codigo == 0;

    a.abrir();
    b.abrir();
    if (a.sinc->situacao() == Situacao::pausada_restauracao) {
      // The old generation, whole: nothing of the attempt is left to be read.
      ++antigas;
      EXPECT_FALSE(terminou);
      EXPECT_EQ(geracoes(), 0);
      b.sinc->sincronizar();
      EXPECT_EQ(b.sinc->situacao(), Situacao::ativa);
      EXPECT_EQ(notas(b), (std::vector<std::string>{"depois da copia"}));
      a.sinc->enviarEstesDados();
    }
    ASSERT_EQ(a.sinc->situacao(), Situacao::ativa);
    EXPECT_EQ(a.sinc->panorama().geracao, 2);
    EXPECT_EQ(geracoes(), 1);
    a.lancar(200, "na nova");
    b.sinc->sincronizar();
    ASSERT_EQ(b.sinc->situacao(), Situacao::pausada_nova_geracao);
    b.sinc->pedirDadosDosOutros();
    b.fechar();
    ASSERT_EQ(Sincronia::entrarSePedido(b.dados, b.semente), std::nullopt);
    b.abrir();
    ASSERT_EQ(b.sinc->situacao(), Situacao::ativa);
    a.sinc->publicar();
    const auto r = b.sinc->receber();
    EXPECT_TRUE(r.recusas.empty()) << r.recusas.front();
    EXPECT_EQ(notas(b), (std::vector<std::string>{"na nova"}));
    EXPECT_EQ(b.despejo(), a.despejo());
    a.fechar();
    b.fechar();
  }
  EXPECT_TRUE(terminou);
  EXPECT_GT(antigas, 5);
  EXPECT_GT(limite, 20);
}

}  // namespace
}  // namespace lareo::sincronia::teste
