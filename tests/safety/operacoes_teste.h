#pragma once
// Helpers for the data-safety tests: real file operations over a temporary
// data folder, single operations made to fail, a scripted file dialog, and
// small file and database-file helpers.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apoio/avisos.h"
#include "host/arquivos.h"
#include "host/migracoes.h"
#include "host/servicos.h"
#include "safety/operacoes.h"

namespace lareo::teste {

// Makes an operation throw whenever one of its path arguments contains
// `trecho`; otherwise it runs as before.
template <typename R, typename... A>
void falharEm(std::function<R(A...)>& op, std::string trecho) {
  auto original = op;
  op = [original, trecho](A... args) -> R {
    if (((std::string(args).find(trecho) != std::string::npos) || ...))
      throw host::ErroArquivo("falha simulada em " + trecho);
    return original(args...);
  };
}

// Makes an operation throw on every call.
template <typename R, typename... A>
void falharSempre(std::function<R(A...)>& op) {
  op = [](A...) -> R { throw host::ErroArquivo("falha simulada"); };
}

inline void escrever(const std::filesystem::path& caminho, const std::string& texto) {
  std::filesystem::create_directories(caminho.parent_path());
  std::ofstream(caminho, std::ios::binary) << texto;
}

inline std::string ler(const std::filesystem::path& caminho) {
  std::ifstream entrada(caminho, std::ios::binary);
  std::stringstream s;
  s << entrada.rdbuf();
  return s.str();
}

inline bool existe(const std::filesystem::path& caminho) {
  return std::filesystem::exists(caminho);
}

// The local time zone of the test process, so folder names are predictable.
inline void fusoUtc() {
  setenv("TZ", "UTC0", 1);
  tzset();
}

// 2026-03-15 09:30:00 UTC.
inline safety::Instante instanteFixo(int minutosDepois = 0) {
  using namespace std::chrono;
  return sys_days{year{2026} / 3 / 15} + hours{9} + minutes{30 + minutosDepois};
}

// A save and open dialog that answers what the test says and remembers what
// it was asked.
class DialogoDeTeste : public host::Dialogos {
 public:
  std::optional<std::string> resposta;
  std::vector<host::OpcoesDialogo> pedidos;
  std::optional<std::string> abrir(const host::OpcoesDialogo& o) override {
    pedidos.push_back(o);
    return resposta;
  }
  std::optional<std::string> salvar(const host::OpcoesDialogo& o) override {
    pedidos.push_back(o);
    return resposta;
  }
};

// Runs SQL on a database file outside the application's services.
inline void executarSql(sqlite3* db, const std::string& sql) {
  char* erro = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erro);
  const std::string texto = erro ? erro : "";
  sqlite3_free(erro);
  ASSERT_EQ(rc, SQLITE_OK) << texto;
}

inline void executarSql(const std::string& arquivo, const std::string& sql) {
  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(arquivo.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) executarSql(db, sql);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << arquivo;
}

// The first column of the first row of a count on a database file; -1 when
// the file or the query cannot be read.
inline std::int64_t contarLinhas(const std::string& arquivo, const std::string& consulta) {
  sqlite3* db = nullptr;
  std::int64_t n = -1;
  if (sqlite3_open_v2(arquivo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, consulta.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return n;
}

// A database in WAL mode with `total` rows in `entradas`, every one of them
// committed only to its "-wal" file, as a run that was cut short leaves it.
inline void bancoComEntradasNoLog(const std::string& arquivo, int total,
                                  const std::string& origem = "velho") {
  std::filesystem::create_directories(std::filesystem::path(arquivo).parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(arquivo.c_str(), &db), SQLITE_OK);
  executarSql(db, "PRAGMA journal_mode=WAL");
  executarSql(db, "CREATE TABLE IF NOT EXISTS entradas (id INTEGER PRIMARY KEY, origem TEXT)");
  executarSql(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  executarSql(db, "PRAGMA wal_autocheckpoint=0");
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  executarSql(db, "BEGIN");
  for (int i = 0; i < total; ++i)
    executarSql(db, "INSERT INTO entradas (origem) VALUES ('" + origem + "')");
  executarSql(db, "COMMIT");
  sqlite3_close(db);
  ASSERT_TRUE(std::filesystem::exists(arquivo + "-wal")) << arquivo;
}

// A new database file of this application made by its first `versao`
// migrations, as an older version of the app left it.
inline std::string bancoNaVersao(const std::filesystem::path& pasta, const std::string& nome,
                                 std::int64_t versao) {
  std::filesystem::create_directories(pasta);
  host::ServicoBanco servico(pasta.string());
  std::vector<host::Migracao> ate;
  for (const auto& m : host::migracoesDoApp())
    if (m.versao <= versao) ate.push_back(m);
  servico.registrarMigracoes("sqlite:" + nome, ate);
  servico.carregar("sqlite:" + nome);
  servico.fechar();
  return (pasta / nome).string();
}

// The crash harness: runs `corpo` in a child process that ends abruptly
// right after its `limite`-th file step (a file or folder created, written,
// flushed, renamed or removed); gives kInterrompido when it was cut short, 0
// when it ran to its end, 1 when it failed.
inline constexpr int kInterrompido = 77;
inline int passosFeitos = 0;
inline int limiteDePassos = 0;
inline int interromperDepois(int limite, const std::function<void()>& corpo) {
  const pid_t pid = fork();
  if (pid == 0) {
    passosFeitos = 0;
    limiteDePassos = limite;
    host::arquivos::definirObservadorDePassos(
        [] {
          if (++passosFeitos == limiteDePassos) _exit(kInterrompido);
        });
    try {
      corpo();
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The entry names of a folder, sorted; none when it does not exist.
inline std::vector<std::string> nomesEm(const std::filesystem::path& pasta) {
  std::vector<std::string> nomes;
  if (!std::filesystem::exists(pasta)) return nomes;
  for (const auto& e : std::filesystem::directory_iterator(pasta))
    nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

}  // namespace lareo::teste
