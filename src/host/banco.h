#pragma once
// The database service: load (with migrations for "sqlite:app.db"), execute,
// select and close, over SQLite. Thread-safe; each address keeps a small pool
// of connections so requests from several worker threads overlap.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lareo::host {

// The page cache of every connection, and that of the scratch database of a
// migration trial, in KiB: what SQLite may hold in memory of a file of any size.
inline constexpr int kCacheConexaoKb = 32 * 1024;
inline constexpr int kCacheEnsaioKb = 2 * 1024;

class Captura;
struct Conflito;
enum class DecisaoConflito;

// A bound or read value: null, integer, real, or text (blobs read as bytes in a text).
using Valor = std::variant<std::monostate, std::int64_t, double, std::string>;
// One row keyed by column name (or alias).
using Linha = std::map<std::string, Valor, std::less<>>;

bool ehNulo(const Valor& v);
std::optional<std::int64_t> comoInteiro(const Valor& v);  // integers only
std::optional<double> comoNumero(const Valor& v);         // integers or reals
std::optional<std::string> comoTexto(const Valor& v);     // texts only
// The column's value, or null when the row has no such column.
const Valor& campo(const Linha& linha, std::string_view nome);

// Runs SQL inside a transaction already open; rows of every statement are kept.
using Executor =
    std::function<std::vector<Linha>(const std::string& sql, const std::vector<Valor>& valores)>;

struct ResultadoExecucao {
  std::int64_t rowsAffected = 0;
  std::int64_t lastInsertId = 0;
};

struct OpcoesCarga {
  bool autoCreate = true;
  // A file from outside (a copy chosen for restoring): opened with SQLite's
  // defences for untrusted databases (defensive mode, trusted_schema off, no
  // extensions), never created, never migrated.
  bool arquivoExterno = false;
  bool somenteLeitura = false;
  // For a file from outside: each request is interrupted after this many
  // milliseconds (0: no limit). Closing it interrupts a request in flight
  // at once, so a crafted file can neither spin for ever nor hold up the
  // end of the application.
  std::int64_t limiteMs = 0;
};

struct Migracao {
  std::int64_t versao;
  std::string descricao;
  std::string sql;
};

// What a failure was, decided by SQLite's extended result code (its message
// text is for logs only: it may be reworded by any later SQLite).
enum class TipoFalhaBanco {
  outra,
  repetido,           // a UNIQUE index refused the row
  chave_primaria,     // the row's own id is taken
  chave_estrangeira,  // a FOREIGN KEY refused the change
  restricao,          // CHECK, NOT NULL or a trigger's refusal
  nao_e_banco,        // the file is not an SQLite database
  nao_abre,           // the file could not be opened at all
  danificado,         // the file is damaged
  ocupado,            // another connection holds the lock
  disco_cheio,
  somente_leitura,
  entrada_saida,      // the system failed to read or write
};
TipoFalhaBanco tipoDaFalha(int codigoEstendido);

// Every failure of the service, with SQLite's extended result code (0 for
// the service's own failures). The text is SQLite's own message, except for
// the failures a person can act on (busy, disk full, read-only, I/O), which
// read as a Portuguese sentence wherever they reach the screen; SQLite's
// message stays in mensagemDoMotor() for the log.
class ErroBanco : public std::runtime_error {
 public:
  explicit ErroBanco(const std::string& texto, int codigo = 0);
  int codigo() const { return codigo_; }
  TipoFalhaBanco tipo() const { return tipoDaFalha(codigo_); }
  const std::string& mensagemDoMotor() const { return mensagemDoMotor_; }

 private:
  int codigo_;
  std::string mensagemDoMotor_;
};

// The schema of a new database brought to a version by a list of migrations,
// as the loader itself builds it: every table, index, trigger and view (type,
// name, tbl_name, sql) and every column of every table (tabela, coluna, tipo).
struct EsquemaReferencia {
  std::vector<Linha> objetos;
  std::vector<Linha> colunas;
};
EsquemaReferencia esquemaDeReferencia(const std::vector<Migracao>& migracoes, std::int64_t versao);
// The loader's rules on the rows of a database's _schema_migrations (version,
// success, checksum): the first one broken, or nothing when it would load.
std::optional<std::string> problemaNasMigracoesGravadas(const std::vector<Linha>& gravadas,
                                                        const std::vector<Migracao>& migracoes);

class ServicoBanco {
 public:
  // pastaDados: the folder that addresses "sqlite:{relative path}" live in.
  explicit ServicoBanco(std::string pastaDados);
  ~ServicoBanco();
  ServicoBanco(const ServicoBanco&) = delete;
  ServicoBanco& operator=(const ServicoBanco&) = delete;

  // The one migration list of the run, for exactly one address.
  void registrarMigracoes(std::string endereco, std::vector<Migracao> migracoes);

  std::string carregar(const std::string& endereco, const OpcoesCarga& opcoes = {});
  ResultadoExecucao executar(const std::string& endereco, const std::string& sql,
                             const std::vector<Valor>& valores = {});
  std::vector<Linha> selecionar(const std::string& endereco, const std::string& sql,
                                const std::vector<Valor>& valores = {});
  // With an address closes that database; without one closes every open database.
  bool fechar(const std::optional<std::string>& endereco = std::nullopt);
  // Captures the address's writes: each request that commits changes hands
  // them to `captura` just before its commit, and new rows may take ids it
  // gives. Writers of the address then run one at a time, so changes are
  // sealed in commit order. An empty pointer stops capturing.
  void capturar(const std::string& endereco, std::shared_ptr<Captura> captura);
  // Applies a changeset (SQLite's session format) in one transaction, asking
  // `decidir` about each conflict; `antes` and `depois` run in the same
  // transaction, before the changes and before the commit. What is applied here is not captured. Throws ErroBanco,
  // with nothing changed, when the decider aborts or the apply fails.
  void aplicarAlteracoes(const std::string& endereco, const std::string& changeset,
                         const std::function<DecisaoConflito(const Conflito&)>& decidir,
                         const std::function<void(const Executor&)>& antes,
                         const std::function<void(const Executor&)>& depois);

  // Applies the registered migrations to a scratch copy of a loaded
  // database, as the loader would when opening it as app.db; the file is not
  // changed, and memory stays within the two page caches whatever its size.
  // Fails with the loader's own error.
  void ensaiarMigracoes(const std::string& endereco);

  const std::string& pastaDados() const;

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

}  // namespace lareo::host
