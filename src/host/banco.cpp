/*
 * Runs SQL against SQLite files under a data folder, each named by a "sqlite:" address. carregar
 * opens an address's first connection, creates a missing main file owner-only, sets
 * write-ahead-log mode where asked and applies the registered migrations once per run. After that,
 * executar, selecionar, aplicarAlteracoes and ensaiarMigracoes each borrow a connection from that
 * address's pool through Emprestimo, which allows at most four connections per address. A file
 * from outside gets a time budget per request, and a connection's capture session follows whatever
 * capture the address holds. fechar marks addresses closed, interrupts their running queries and
 * waits for requests in flight; failures surface as ErroBanco with SQLite's extended code.
 */
#include "host/banco.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "host/alteracoes_conexao.h"
#include "host/arquivos.h"
#include "host/migracoes.h"

namespace lareo::host {

// SQL NULL arrives as the empty alternative, which lerColuna returns for any NULL column.
bool ehNulo(const Valor& v) {
  return std::holds_alternative<std::monostate>(v);
}

// Only a stored integer counts: a double 2.0 or the text "2" gives nothing.
std::optional<std::int64_t> comoInteiro(const Valor& v) {
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
  return std::nullopt;
}

// An integer is widened to double, so a column read either way compares numerically; text is never
// parsed.
std::optional<double> comoNumero(const Valor& v) {
  if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v)) return *d;
  return std::nullopt;
}

std::optional<std::string> comoTexto(const Valor& v) {
  if (auto* t = std::get_if<std::string>(&v)) return *t;
  return std::nullopt;
}

// A missing column gives a shared static null rather than throwing, so callers can take a
// reference either way and test it with ehNulo.
const Valor& campo(const Linha& linha, std::string_view nome) {
  static const Valor nulo{};
  auto it = linha.find(nome);
  return it == linha.end() ? nulo : it->second;
}

namespace {

// carregar rejects any address without this prefix; what follows it is a path joined to the data
// folder.
constexpr std::string_view kPrefixo = "sqlite:";
// Enough for the handful of reads the screens issue together.
constexpr int kMaxConexoes = 4;
// Writers queue behind each other instead of failing with "database is locked".
constexpr int kEsperaMs = 5000;

// execution_time is written as -1 inside the migration's transaction and updated with the measured
// nanoseconds after it commits.
constexpr const char* kTabelaMigracoes =
    "CREATE TABLE IF NOT EXISTS _schema_migrations ("
    "version BIGINT PRIMARY KEY, "
    "description TEXT NOT NULL, "
    "installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, "
    "success BOOLEAN NOT NULL, "
    "checksum BLOB NOT NULL, "
    "execution_time BIGINT NOT NULL)";

std::string mensagem(sqlite3* db) {
  // sqlite3_open_v2 can leave the handle null when it cannot allocate one, so there is no
  // connection to ask.
  return db ? sqlite3_errmsg(db) : "out of memory";
}

// The connection's last failure, with its extended code.
ErroBanco erroDe(sqlite3* db, const std::string& sufixo = {}) {
  // Without a connection the code is SQLITE_NOMEM, matching the text mensagem gives in that case.
  return ErroBanco(mensagem(db) + sufixo, db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM);
}

void fecharConexao(sqlite3* db) {
  if (db) sqlite3_close_v2(db);
}

// Finalizes on every exit, throws included; finalizing a null statement does nothing, so a failed
// prepare needs no special case.
struct Comando {
  sqlite3_stmt* st = nullptr;
  ~Comando() { sqlite3_finalize(st); }
};

void executarTexto(sqlite3* db, const std::string& sql) {
  char* erro = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
    // sqlite3_exec's own message is preferred and must be released with sqlite3_free before
    // throwing.
    std::string texto = erro ? erro : mensagem(db);
    sqlite3_free(erro);
    throw ErroBanco(texto, sqlite3_extended_errcode(db));
  }
}

// "$n" (or "?n", ":n", "@n") takes value n; a bare "?" takes its position.
std::size_t numeroDoParametro(sqlite3_stmt* st, int posicao) {
  const char* nome = sqlite3_bind_parameter_name(st, posicao);
  // An anonymous "?" has no name, so its position is its value index.
  if (!nome) return static_cast<std::size_t>(posicao);
  // Skips the one prefix character: "$3" and "?3" both give 3, while ":x" or "$0" throw.
  std::string_view digitos(nome + 1);
  std::size_t numero = 0;
  auto [fim, erro] = std::from_chars(digitos.data(), digitos.data() + digitos.size(), numero);
  if (digitos.empty() || erro != std::errc{} || fim != digitos.data() + digitos.size() ||
      numero == 0) {
    throw ErroBanco(std::string("parâmetro sem número: ") + nome);
  }
  return numero;
}

void vincular(sqlite3* db, sqlite3_stmt* st, const std::vector<Valor>& valores) {
  const int total = sqlite3_bind_parameter_count(st);
  // Every parameter is bound, by number rather than position, so "$2 ... $2" binds the same value
  // twice; extra values are ignored.
  for (int posicao = 1; posicao <= total; ++posicao) {
    const std::size_t numero = numeroDoParametro(st, posicao);
    if (numero > valores.size()) {
      throw ErroBanco("faltou o valor do parâmetro $" + std::to_string(numero));
    }
    const Valor& v = valores[numero - 1];
    int rc = SQLITE_OK;
    if (auto* i = std::get_if<std::int64_t>(&v)) {
      rc = sqlite3_bind_int64(st, posicao, *i);
    } else if (auto* d = std::get_if<double>(&v)) {
      rc = sqlite3_bind_double(st, posicao, *d);
    } else if (auto* t = std::get_if<std::string>(&v)) {
      // SQLITE_TRANSIENT makes SQLite copy the text, so the Valor need not outlive the statement.
      rc = sqlite3_bind_text64(st, posicao, t->data(), t->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
      rc = sqlite3_bind_null(st, posicao);
    }
    if (rc != SQLITE_OK) throw erroDe(db);
  }
}

Valor lerColuna(sqlite3_stmt* st, int coluna) {
  switch (sqlite3_column_type(st, coluna)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(st, coluna));
    case SQLITE_FLOAT:
      return sqlite3_column_double(st, coluna);
    case SQLITE_TEXT: {
      auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, coluna));
      return std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, coluna)));
    }
    case SQLITE_BLOB: {
      // Blobs come back as strings, which is how stored checksums can be compared with sha384's
      // text; an empty blob gives a null pointer and thus an empty string.
      auto* p = static_cast<const char*>(sqlite3_column_blob(st, coluna));
      const auto n = static_cast<std::size_t>(sqlite3_column_bytes(st, coluna));
      return p ? std::string(p, n) : std::string();
    }
    default:
      return std::monostate{};
  }
}

// Steps a bound statement to its end, keeping its rows when asked.
void passos(sqlite3* db, sqlite3_stmt* st, std::vector<Linha>* linhas) {
  const int colunas = sqlite3_column_count(st);
  int rc;
  // Rows are stepped through even when not kept, so the statement always runs to completion.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (!linhas) continue;
    Linha linha;
    for (int i = 0; i < colunas; ++i) linha.emplace(sqlite3_column_name(st, i), lerColuna(st, i));
    linhas->push_back(std::move(linha));
  }
  // Any end other than DONE (an error, or an interrupt from conferirPrazo) throws with the
  // connection's code.
  if (rc != SQLITE_DONE) throw erroDe(db);
}

// Runs every statement of the text in order; rows of all of them are kept.
// With a capture, its session sees each statement before and after it runs.
ResultadoExecucao rodar(sqlite3* db, const std::string& sql, const std::vector<Valor>& valores,
                        std::vector<Linha>* linhas, interno::SessaoCaptura* sessao = nullptr) {
  ResultadoExecucao resultado;
  const char* inicio = sql.c_str();
  const char* fim = inicio + sql.size();
  // Each prepare consumes one statement and points resto past it, so "INSERT ...; SELECT ..." runs
  // both in order with the same values.
  while (inicio < fim) {
    Comando c;
    const char* resto = nullptr;
    if (sqlite3_prepare_v2(db, inicio, static_cast<int>(fim - inicio), &c.st, &resto) !=
        SQLITE_OK) {
      throw erroDe(db);
    }
    inicio = resto;
    if (!c.st) continue;  // only blanks or comments left
    vincular(db, c.st, valores);
    if (sessao) sessao->antes(c.st);
    // The total change count before and after shows whether this statement changed anything at
    // all.
    const auto antes = sqlite3_total_changes64(db);
    passos(db, c.st, linhas);
    // sqlite3_changes keeps the count of an older statement when this one
    // changed nothing (a SELECT, a VACUUM INTO): report 0 then.
    resultado.rowsAffected = sqlite3_total_changes64(db) == antes ? 0 : sqlite3_changes64(db);
    // Only the last statement's counts survive the loop; the rowid is the connection's latest
    // insert, which may come from an earlier statement.
    resultado.lastInsertId = sqlite3_last_insert_rowid(db);
    if (sessao) sessao->depois();
  }
  return resultado;
}

// The capture's bookkeeping runs the same few statements inside every
// transaction it seals, and preparing them anew each time was a good part of
// what it adds to a save. Each connection keeps its own, prepared once.
class ComandosGuardados {
 public:
  explicit ComandosGuardados(sqlite3* db) : db_(db) {}
  ~ComandosGuardados() { esquecer(); }
  ComandosGuardados(const ComandosGuardados&) = delete;
  ComandosGuardados& operator=(const ComandosGuardados&) = delete;

  // A single-statement text runs from the cache; anything else falls back to rodar and is prepared
  // each time.
  std::vector<Linha> executar(const std::string& sql, const std::vector<Valor>& valores) {
    std::vector<Linha> linhas;
    sqlite3_stmt* st = preparado(sql);
    if (!st) {
      rodar(db_, sql, valores, &linhas);
      return linhas;
    }
    // Reset even when a step fails: a statement left running holds its read.
    struct Reiniciar {
      sqlite3_stmt* st;
      ~Reiniciar() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
      }
    } reiniciar{st};
    vincular(db_, st, valores);
    passos(db_, st, &linhas);
    return linhas;
  }

 private:
  // Nothing for a text of several statements: it runs through rodar.
  sqlite3_stmt* preparado(const std::string& sql) {
    // Keyed by the exact text: the same SQL with different spacing becomes a second entry.
    if (const auto it = guardados_.find(sql); it != guardados_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    const char* resto = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &st, &resto) != SQLITE_OK)
      throw erroDe(db_);
    while (resto && *resto && std::isspace(static_cast<unsigned char>(*resto))) ++resto;
    if (!st || (resto && *resto)) {
      sqlite3_finalize(st);
      return nullptr;
    }
    // Texts built per transaction (a number of rows) would pile up.
    if (guardados_.size() >= kMaisGuardados) esquecer();
    guardados_.emplace(sql, st);
    return st;
  }
  void esquecer() {
    for (auto& [sql, st] : guardados_) sqlite3_finalize(st);
    guardados_.clear();
  }

  static constexpr std::size_t kMaisGuardados = 64;
  sqlite3* db_;
  std::map<std::string, sqlite3_stmt*> guardados_;
};

sqlite3* abrirConexao(const std::string& caminho, const OpcoesCarga& opcoes, bool criar,
                      interno::FonteCaptura* fonte) {
  // Read-only wins over creation; criar is false for every connection but the first an address
  // opens.
  int flags = opcoes.somenteLeitura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (criar) flags |= SQLITE_OPEN_CREATE;
  // A file from outside is never reached through a link.
  if (opcoes.arquivoExterno) flags |= SQLITE_OPEN_NOFOLLOW;
  flags |= SQLITE_OPEN_NOMUTEX;  // the pool hands a connection to one thread at a time
  sqlite3* db = nullptr;
  // On failure SQLite may still hand back a handle holding the message, which must be closed after
  // the error is built.
  if (sqlite3_open_v2(caminho.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    ErroBanco erro = erroDe(db, ": " + caminho);
    fecharConexao(db);
    throw erro;
  }
  try {
    // Extended codes let tipoDaFalha tell a unique clash from a foreign-key failure.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kEsperaMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (opcoes.arquivoExterno) {
      // A file from outside may carry crafted schema: no direct writes to the
      // schema or the file's internals, no functions with side effects in
      // views or triggers.
      sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
      sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
      executarTexto(db, "PRAGMA trusted_schema = OFF");
    }
    executarTexto(db, "PRAGMA foreign_keys = ON");
    // The file's own connections get registrarNovoId; a file from outside never does.
    if (!opcoes.arquivoExterno) interno::registrarNovoId(db, fonte);
    // A search reads every entry: SQLite's default 2 MB of cache would have
    // it read a large household's file from the system again each time.
    // Pages are held only once read.
    executarTexto(db, "PRAGMA cache_size = -" + std::to_string(kCacheConexaoKb));
    // Opening is lazy; reading the schema now reports "file is not a
    // database" at load rather than at the first statement.
    executarTexto(db, "SELECT count(*) FROM sqlite_schema");
  } catch (...) {
    fecharConexao(db);
    throw;
  }
  return db;
}

// Runs inside the migration's transaction, so a migration that fails leaves no row behind.
void gravarMigracao(sqlite3* db, const Migracao& m, const std::string& soma) {
  Comando c;
  const char* sql =
      "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
      "VALUES (?1, ?2, 1, ?3, -1)";
  if (sqlite3_prepare_v2(db, sql, -1, &c.st, nullptr) != SQLITE_OK) throw erroDe(db);
  sqlite3_bind_int64(c.st, 1, m.versao);
  sqlite3_bind_text64(c.st, 2, m.descricao.data(), m.descricao.size(), SQLITE_TRANSIENT,
                      SQLITE_UTF8);
  sqlite3_bind_blob64(c.st, 3, soma.data(), soma.size(), SQLITE_TRANSIENT);
  if (sqlite3_step(c.st) != SQLITE_DONE) throw erroDe(db);
}

void aplicarMigracoes(sqlite3* db, std::vector<Migracao> lista) {
  executarTexto(db, kTabelaMigracoes);
  std::vector<Linha> gravadas;
  rodar(db, "SELECT version, success, checksum FROM _schema_migrations ORDER BY version", {},
        &gravadas);
  // All recorded rows are checked before anything runs, so a known problem changes nothing in the
  // file.
  if (auto problema = problemaNasMigracoesGravadas(gravadas, lista)) throw ErroBanco(*problema);
  std::set<std::int64_t> somas;
  // Holds the versions already recorded; a row without a version counts as 0.
  for (const auto& linha : gravadas) somas.insert(comoInteiro(campo(linha, "version")).value_or(0));
  // Sorted by version, so 3 runs before 5 whatever order the list was registered in.
  std::sort(lista.begin(), lista.end(),
            [](const Migracao& a, const Migracao& b) { return a.versao < b.versao; });
  for (const auto& m : lista) {
    const std::string soma = sha384(m.sql);
    if (somas.count(m.versao)) continue;
    const auto inicio = std::chrono::steady_clock::now();
    try {
      // IMMEDIATE takes the write lock at once, so a concurrent writer waits under the busy
      // timeout instead of failing mid-migration.
      executarTexto(db, "BEGIN IMMEDIATE");
      executarTexto(db, m.sql);
      gravarMigracao(db, m, soma);
      executarTexto(db, "COMMIT");
    } catch (const std::exception& e) {
      // Rolls back only if a transaction is still open, since a failed COMMIT or SQL ending its
      // own transaction may leave none.
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw ErroBanco("a migração " + std::to_string(m.versao) + " (" + m.descricao +
                      ") falhou: " + e.what());
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now() - inicio)
                        .count();
    // Outside the transaction: if this update fails the migration stays recorded with -1.
    rodar(db, "UPDATE _schema_migrations SET execution_time = $1 WHERE version = $2",
          {static_cast<std::int64_t>(ns), m.versao}, nullptr);
  }
}

std::vector<Linha> selecionarEm(sqlite3* db, const std::string& sql) {
  std::vector<Linha> linhas;
  rodar(db, sql, {}, &linhas);
  return linhas;
}

// A connection's time budget for one request: a crafted file may make a
// query run for ever.
struct Prazo {
  // Points at the address's flag, so closing the address stops a query already running.
  const std::atomic<bool>* interromper = nullptr;
  std::chrono::steady_clock::time_point fim{};
  bool comFim = false;
};

// Called by SQLite every 1000 VM steps; returning 1 interrupts the statement, which then fails
// with SQLITE_INTERRUPT.
int conferirPrazo(void* contexto) {
  const auto* prazo = static_cast<const Prazo*>(contexto);
  if (prazo->interromper && prazo->interromper->load(std::memory_order_relaxed)) return 1;
  return prazo->comFim && std::chrono::steady_clock::now() >= prazo->fim ? 1 : 0;
}

// One loaded address and its pool of connections.
struct Aberto {
  std::string caminho;
  OpcoesCarga opcoes;
  std::mutex m;
  std::condition_variable cv;
  // Idle connections; total counts these plus lent ones, emUso only the lent.
  std::vector<sqlite3*> livres;
  int total = 0;
  int emUso = 0;
  bool pronto = false;   // the first load finished (or failed)
  bool fechado = false;  // closed or failed: no more connections
  // Non-empty once a load failed; waiters rethrow it with codigoErroCarga.
  std::string erroCarga;
  int codigoErroCarga = 0;
  std::atomic<bool> interromper{false};  // set by close: requests in flight stop
  interno::FonteCaptura fonte;
  // Each connection's session while its writes are captured (under m).
  std::map<sqlite3*, std::unique_ptr<interno::SessaoCaptura>> sessoes;
};

// Closes a connection of the pool (a.m held) and drops its session first.
void fecharDoPool(Aberto& a, sqlite3* db) {
  // The session goes before the connection it was made for.
  a.sessoes.erase(db);
  fecharConexao(db);
}

}  // namespace

struct ServicoBanco::Estado {
  std::string pasta;
  std::mutex m;
  std::map<std::string, std::shared_ptr<Aberto>> abertos;
  std::string enderecoMigracoes;
  std::vector<Migracao> migracoes;
  // A reload after fechar in the same run does not migrate again.
  std::set<std::string> migradas;  // addresses brought up to date in this run

  // Returns a shared pointer, so a request keeps its Aberto alive even after fechar removes it
  // from the map.
  std::shared_ptr<Aberto> carregado(const std::string& endereco) {
    std::lock_guard trava(m);
    auto it = abertos.find(endereco);
    if (it == abertos.end()) throw ErroBanco("o banco " + endereco + " não está carregado");
    return it->second;
  }
};

namespace {

void esperarCarga(Aberto& a) {
  std::unique_lock trava(a.m);
  // Returns only once the loading caller set pronto, then reports that load's failure if any.
  a.cv.wait(trava, [&] { return a.pronto; });
  if (!a.erroCarga.empty()) throw ErroBanco(a.erroCarga, a.codigoErroCarga);
}

// A connection of the pool, handed back when the request ends.
class Emprestimo {
 public:
  explicit Emprestimo(std::shared_ptr<Aberto> a, const std::string& endereco) : a_(std::move(a)) {
    std::unique_lock trava(a_->m);
    // Waits until the address is closed, or is loaded and has an idle connection or room below
    // four connections.
    a_->cv.wait(trava, [&] {
      return a_->fechado || (a_->pronto && (!a_->livres.empty() || a_->total < kMaxConexoes));
    });
    // Checked before fechado, since a failed load sets both and the load's own error is more
    // useful.
    if (!a_->erroCarga.empty()) throw ErroBanco(a_->erroCarga, a_->codigoErroCarga);
    if (a_->fechado) throw ErroBanco("o banco " + endereco + " foi fechado");
    ++a_->emUso;
    // Reuses the most recently returned connection.
    if (!a_->livres.empty()) {
      db_ = a_->livres.back();
      a_->livres.pop_back();
      trava.unlock();
      limitar();
      acompanhar();
      return;
    }
    // The slot is reserved before unlocking, so other threads see it taken while this one opens
    // outside the lock.
    ++a_->total;
    trava.unlock();
    try {
      db_ = abrirConexao(a_->caminho, a_->opcoes, false, &a_->fonte);
    } catch (...) {
      trava.lock();
      --a_->total;
      --a_->emUso;
      a_->cv.notify_all();
      throw;
    }
    limitar();
    acompanhar();
  }
  ~Emprestimo() {
    // The handler points at prazo_, which dies with this loan, so it is removed before the
    // connection is handed back.
    if (prazo_) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    // No transaction outlives its request: the next user of this connection
    // must not inherit one left open.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // Reached after the rollback, so the session ends the request with no transaction open.
    if (sessao_) sessao_->fimDoPedido();
    std::lock_guard trava(a_->m);
    --a_->emUso;
    // A connection returned to a closed address is closed here; encerrar only closes idle ones.
    if (a_->fechado) {
      fecharDoPool(*a_, db_);
      --a_->total;
    } else {
      a_->livres.push_back(db_);
    }
    // Wakes both requests waiting for a connection and encerrar waiting for emUso to reach zero.
    a_->cv.notify_all();
  }
  Emprestimo(const Emprestimo&) = delete;
  Emprestimo& operator=(const Emprestimo&) = delete;
  sqlite3* db() const { return db_; }
  // A file from outside gets a time budget for this request, and stops when
  // its address is closed.
  void limitar() {
    // The file's own connections run without a budget or interruption.
    if (!a_->opcoes.arquivoExterno) return;
    prazo_ = std::make_unique<Prazo>();
    prazo_->interromper = &a_->interromper;
    // A limit of zero or less keeps only the interrupt, with no deadline; with 2000 the request
    // may run about two seconds.
    if (a_->opcoes.limiteMs > 0) {
      prazo_->comFim = true;
      prazo_->fim =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(a_->opcoes.limiteMs);
    }
    sqlite3_progress_handler(db_, 1000, conferirPrazo, prazo_.get());
  }
  Prazo* prazo() const { return prazo_.get(); }
  interno::SessaoCaptura* sessao() const { return sessao_; }
  interno::FonteCaptura& fonte() const { return a_->fonte; }

 private:
  // The connection's session follows the address's capture: made when one
  // is installed, dropped when it is removed.
  void acompanhar() {
    // Read before taking a.m, so the capture's lock is never taken inside the pool's.
    auto captura = a_->fonte.obter();
    // Declared before the lock guard, so a dropped session is destroyed after a.m is released.
    std::unique_ptr<interno::SessaoCaptura> velha;
    std::lock_guard trava(a_->m);
    auto it = a_->sessoes.find(db_);
    // A session for a capture no longer installed is dropped; with none installed the loan has no
    // session.
    if (it != a_->sessoes.end() && it->second->captura() != captura.get()) {
      velha = std::move(it->second);
      a_->sessoes.erase(it);
      it = a_->sessoes.end();
    }
    if (!captura) return;
    if (it == a_->sessoes.end()) {
      // The statement cache is owned by the executor's closure and so lives as long as the session
      // holding it.
      auto comandos = std::make_shared<ComandosGuardados>(db_);
      Executor executar = [comandos](const std::string& sql, const std::vector<Valor>& valores) {
        return comandos->executar(sql, valores);
      };
      it = a_->sessoes
               .emplace(db_, std::make_unique<interno::SessaoCaptura>(db_, std::move(captura),
                                                                      &a_->fonte,
                                                                      std::move(executar)))
               .first;
    }
    sessao_ = it->second.get();
  }

  std::shared_ptr<Aberto> a_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Prazo> prazo_;
  interno::SessaoCaptura* sessao_ = nullptr;
};

// Waits for any load to finish first, so a loading caller never hands a connection to a closed
// pool.
void encerrar(Aberto& a) {
  std::unique_lock trava(a.m);
  a.cv.wait(trava, [&] { return a.pronto; });
  a.fechado = true;
  a.interromper = true;
  for (auto* db : a.livres) fecharDoPool(a, db);
  a.total -= static_cast<int>(a.livres.size());
  a.livres.clear();
  a.cv.notify_all();
  // Requests in flight finish first, so the files are free when close answers.
  a.cv.wait(trava, [&] { return a.emUso == 0; });
}

}  // namespace

ServicoBanco::ServicoBanco(std::string pastaDados) : estado_(std::make_unique<Estado>()) {
  estado_->pasta = std::move(pastaDados);
}

ServicoBanco::~ServicoBanco() {
  fechar();
}

const std::string& ServicoBanco::pastaDados() const {
  return estado_->pasta;
}

// Only one address is migrated: the one registered here, and only when it is loaded as the file's
// own.
void ServicoBanco::registrarMigracoes(std::string endereco, std::vector<Migracao> migracoes) {
  std::lock_guard trava(estado_->m);
  estado_->enderecoMigracoes = std::move(endereco);
  estado_->migracoes = std::move(migracoes);
}

std::string ServicoBanco::carregar(const std::string& endereco, const OpcoesCarga& opcoes) {
  // rfind from position 0 is a prefix test.
  if (endereco.rfind(kPrefixo, 0) != 0) {
    throw ErroBanco("endereço de banco inválido (deve começar com \"sqlite:\"): " + endereco);
  }
  const std::string relativo = endereco.substr(kPrefixo.size());
  if (relativo.empty()) throw ErroBanco("endereço de banco sem arquivo: " + endereco);

  std::shared_ptr<Aberto> aberto;
  bool migrar = false;
  bool carregaAqui = false;
  std::vector<Migracao> lista;
  {
    std::lock_guard trava(estado_->m);
    // A second caller for the same address finds its entry and waits for the first caller's load.
    if (auto it = estado_->abertos.find(endereco); it != estado_->abertos.end()) {
      aberto = it->second;
    } else {
      aberto = std::make_shared<Aberto>();
      aberto->caminho = (std::filesystem::path(estado_->pasta) / relativo).string();
      aberto->opcoes = opcoes;
      estado_->abertos.emplace(endereco, aberto);
      // Migrations run only on the registered address, never on a file from outside, and once per
      // run.
      migrar = !opcoes.arquivoExterno && endereco == estado_->enderecoMigracoes &&
               !estado_->migradas.count(endereco);
      if (migrar) lista = estado_->migracoes;
      carregaAqui = true;
    }
  }
  if (!carregaAqui) {
    // Loaded, or being loaded by another caller: wait for that same load.
    esperarCarga(*aberto);
    return endereco;
  }

  sqlite3* db = nullptr;
  try {
    const bool criar = opcoes.autoCreate && !opcoes.arquivoExterno && !opcoes.somenteLeitura;
    const std::filesystem::path caminho(aberto->caminho);
    bool criado = false;
    if (criar) {
      arquivos::criarPasta(caminho.parent_path().string());
      std::error_code ec;
      criado = !std::filesystem::exists(caminho, ec);
      if (criado) {
        // Made here, owner-only, before SQLite opens it: its log and index
        // files take the permissions of the database file.
        const int fd =
            ::open(aberto->caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
          ::fchmod(fd, 0600);
          ::close(fd);
        }
      }
    }
    db = abrirConexao(aberto->caminho, opcoes, criar, &aberto->fonte);
    // A copy restored from "VACUUM INTO" comes in rollback mode: the main
    // database is put back in write-ahead-log mode at every load.
    if (!opcoes.somenteLeitura && (criado || endereco == kEnderecoApp)) {
      executarTexto(db, "PRAGMA journal_mode = WAL");
    }
    if (migrar) aplicarMigracoes(db, std::move(lista));
  } catch (const std::exception& e) {
    fecharConexao(db);
    {
      std::lock_guard trava(estado_->m);
      auto it = estado_->abertos.find(endereco);
      if (it != estado_->abertos.end() && it->second == aberto) estado_->abertos.erase(it);
    }
    std::lock_guard trava(aberto->m);
    aberto->erroCarga = e.what();
    if (const auto* b = dynamic_cast<const ErroBanco*>(&e)) aberto->codigoErroCarga = b->codigo();
    aberto->pronto = true;
    aberto->fechado = true;
    aberto->cv.notify_all();
    if (dynamic_cast<const ErroBanco*>(&e)) throw;
    throw ErroBanco(e.what());
  }
  // Recorded only after success, so a failed load migrates again on the next attempt.
  if (migrar) {
    std::lock_guard trava(estado_->m);
    estado_->migradas.insert(endereco);
  }
  // The load's connection becomes the pool's first idle one.
  std::lock_guard trava(aberto->m);
  aberto->livres.push_back(db);
  aberto->total = 1;
  aberto->pronto = true;
  aberto->cv.notify_all();
  return endereco;
}

ResultadoExecucao ServicoBanco::executar(const std::string& endereco, const std::string& sql,
                                         const std::vector<Valor>& valores) {
  Emprestimo conexao(estado_->carregado(endereco), endereco);
  // Rows are stepped and discarded; the loan's session, if any, sees each statement.
  return rodar(conexao.db(), sql, valores, nullptr, conexao.sessao());
}

std::vector<Linha> ServicoBanco::selecionar(const std::string& endereco, const std::string& sql,
                                            const std::vector<Valor>& valores) {
  Emprestimo conexao(estado_->carregado(endereco), endereco);
  std::vector<Linha> linhas;
  rodar(conexao.db(), sql, valores, &linhas, conexao.sessao());
  return linhas;
}

void ServicoBanco::capturar(const std::string& endereco, std::shared_ptr<Captura> captura) {
  auto aberto = estado_->carregado(endereco);
  // Sessions follow the change at their next loan through acompanhar; a null capture removes it.
  std::lock_guard trava(aberto->fonte.m);
  aberto->fonte.atual = std::move(captura);
}

void ServicoBanco::aplicarAlteracoes(const std::string& endereco, const std::string& changeset,
                                     const DecisorConflito& decidir,
                                     const std::function<void(const Executor&)>& antes,
                                     const std::function<void(const Executor&)>& depois) {
  Emprestimo conexao(estado_->carregado(endereco), endereco);
  sqlite3* db = conexao.db();
  // Another computer's changes are not this one's to send again.
  std::unique_lock escrita(conexao.fonte().escrita);
  if (conexao.sessao()) conexao.sessao()->pausar(true);
  // Runs without the session, so statements from the before and after callbacks are not captured
  // either.
  Executor executar = [db](const std::string& sql, const std::vector<Valor>& valores) {
    std::vector<Linha> linhas;
    rodar(db, sql, valores, &linhas);
    return linhas;
  };
  try {
    interno::aplicar(db, changeset, decidir, antes, depois, executar);
  } catch (...) {
    // Resumed on both paths, so a failed apply leaves the session capturing again.
    if (conexao.sessao()) conexao.sessao()->pausar(false);
    throw;
  }
  if (conexao.sessao()) conexao.sessao()->pausar(false);
}

bool ServicoBanco::fechar(const std::optional<std::string>& endereco) {
  std::vector<std::shared_ptr<Aberto>> alvos;
  {
    // Entries leave the map under the lock, so a later carregar starts a fresh load while the old
    // pool closes.
    std::lock_guard trava(estado_->m);
    if (endereco) {
      if (auto it = estado_->abertos.find(*endereco); it != estado_->abertos.end()) {
        alvos.push_back(it->second);
        estado_->abertos.erase(it);
      }
    } else {
      for (auto& [_, a] : estado_->abertos) alvos.push_back(a);
      estado_->abertos.clear();
    }
  }
  // Closed outside the service's lock, which encerrar may hold a long time while requests finish;
  // an unknown address closes nothing and still returns true.
  for (auto& a : alvos) encerrar(*a);
  return true;
}

// A dry run: the migrations are applied to a copy of the address's data, which is then thrown
// away.
void ServicoBanco::ensaiarMigracoes(const std::string& endereco) {
  std::vector<Migracao> lista;
  {
    std::lock_guard trava(estado_->m);
    lista = estado_->migracoes;
  }
  Emprestimo conexao(estado_->carregado(endereco), endereco);
  // A private scratch database on disk (SQLite's temporary file, deleted on
  // close) rather than one in memory: a copy of hundreds of megabytes then
  // costs its small page cache, not its size in memory, twice over while a
  // migration rewrites a table.
  sqlite3* rascunho = nullptr;
  // An empty file name asks SQLite for a private temporary database on disk.
  if (sqlite3_open_v2("", &rascunho, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    ErroBanco erro = erroDe(rascunho);
    fecharConexao(rascunho);
    throw erro;
  }
  try {
    sqlite3_db_config(rascunho, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(rascunho, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(rascunho, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
    executarTexto(rascunho, "PRAGMA cache_size = -" + std::to_string(kCacheEnsaioKb));
    // The scratch copy shares the loan's budget, which stays alive until after rascunho is closed.
    if (conexao.prazo()) sqlite3_progress_handler(rascunho, 1000, conferirPrazo, conexao.prazo());
    sqlite3_backup* copia = sqlite3_backup_init(rascunho, "main", conexao.db(), "main");
    if (!copia) throw erroDe(rascunho);
    // -1 copies every page in one step.
    const int rc = sqlite3_backup_step(copia, -1);
    sqlite3_backup_finish(copia);
    // The backup's code comes from the step itself, not from either connection.
    if (rc != SQLITE_DONE) throw ErroBanco(sqlite3_errstr(rc), rc);
    aplicarMigracoes(rascunho, std::move(lista));
  } catch (...) {
    fecharConexao(rascunho);
    throw;
  }
  fecharConexao(rascunho);
}

namespace {

// Four kinds of failure get a text for the person; any other keeps the engine's text.
std::string textoParaAPessoa(const std::string& texto, int codigo) {
  switch (tipoDaFalha(codigo)) {
    case TipoFalhaBanco::ocupado:
      return "Outro programa está usando os dados agora. Tente de novo em instantes.";
    case TipoFalhaBanco::disco_cheio:
      return "O disco está cheio. Libere espaço e tente de novo.";
    case TipoFalhaBanco::somente_leitura:
      return "Os dados estão protegidos contra gravação: não tenho permissão para mudar o arquivo.";
    case TipoFalhaBanco::entrada_saida:
      return "O computador não conseguiu ler ou gravar o disco. Confira o disco e tente de novo.";
    default:
      return texto;
  }
}

}  // namespace

// what() gives the person's text, while the engine's own text and code are kept apart.
ErroBanco::ErroBanco(const std::string& texto, int codigo)
    : std::runtime_error(textoParaAPessoa(texto, codigo)), codigo_(codigo), mensagemDoMotor_(texto) {}

TipoFalhaBanco tipoDaFalha(int codigoEstendido) {
  // The specific constraint codes are tested first, before the primary code would fold them into
  // restricao.
  switch (codigoEstendido) {
    case SQLITE_CONSTRAINT_UNIQUE:
      return TipoFalhaBanco::repetido;
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
      return TipoFalhaBanco::chave_primaria;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return TipoFalhaBanco::chave_estrangeira;
    default:
      break;
  }
  // The low byte is the primary code: SQLITE_IOERR_READ is 266, and 266 & 0xff is 10,
  // SQLITE_IOERR.
  switch (codigoEstendido & 0xff) {
    case SQLITE_CONSTRAINT:
      return TipoFalhaBanco::restricao;
    case SQLITE_NOTADB:
      return TipoFalhaBanco::nao_e_banco;
    case SQLITE_CANTOPEN:
      return TipoFalhaBanco::nao_abre;
    case SQLITE_CORRUPT:
      return TipoFalhaBanco::danificado;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return TipoFalhaBanco::ocupado;
    case SQLITE_FULL:
      return TipoFalhaBanco::disco_cheio;
    case SQLITE_READONLY:
      return TipoFalhaBanco::somente_leitura;
    case SQLITE_IOERR:
      return TipoFalhaBanco::entrada_saida;
    default:
      return TipoFalhaBanco::outra;
  }
}

// Builds the schema that migrations up to versao produce, in a database in memory, and reads back
// its objects and their columns.
EsquemaReferencia esquemaDeReferencia(const std::vector<Migracao>& migracoes, std::int64_t versao) {
  std::vector<Migracao> ate;
  for (const auto& m : migracoes)
    if (m.versao <= versao) ate.push_back(m);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    ErroBanco erro = erroDe(db);
    fecharConexao(db);
    throw erro;
  }
  EsquemaReferencia r;
  try {
    aplicarMigracoes(db, std::move(ate));
    r.objetos = selecionarEm(
        db, "SELECT type, name, tbl_name, sql FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'");
    r.colunas = selecionarEm(
        db,
        "SELECT m.name AS tabela, p.name AS coluna, p.type AS tipo FROM sqlite_schema AS m, "
        "pragma_table_info(m.name) AS p WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'");
  } catch (...) {
    fecharConexao(db);
    throw;
  }
  fecharConexao(db);
  return r;
}

// Returns the first problem in row order; known migrations not yet recorded are no problem, since
// aplicarMigracoes will run them.
std::optional<std::string> problemaNasMigracoesGravadas(const std::vector<Linha>& gravadas,
                                                        const std::vector<Migracao>& migracoes) {
  std::map<std::int64_t, const Migracao*> conhecidas;
  for (const auto& m : migracoes) conhecidas[m.versao] = &m;
  for (const auto& linha : gravadas) {
    const auto versao = comoInteiro(campo(linha, "version")).value_or(0);
    const auto sucesso = comoNumero(campo(linha, "success"));
    // A missing or zero success value is read as a failed migration.
    if (!sucesso || *sucesso == 0)
      return "a migração " + std::to_string(versao) + " consta como falha neste banco";
    auto it = conhecidas.find(versao);
    if (it == conhecidas.end()) {
      return "o banco tem a migração " + std::to_string(versao) +
             ", que esta versão do aplicativo não conhece";
    }
    // A missing checksum compares as an empty text and so never matches.
    if (comoTexto(campo(linha, "checksum")).value_or("") != sha384(it->second->sql)) {
      return "o checksum da migração " + std::to_string(versao) +
             " gravado no banco não confere com o texto da migração";
    }
  }
  return std::nullopt;
}

}  // namespace lareo::host
