#pragma once
// The database service: load (with migrations for "sqlite:app.db"), execute,
// select and close, over SQLite. Thread-safe; each address keeps a small pool
// of connections so requests from several worker threads overlap.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lareo::host {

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
};

struct Migracao {
  std::int64_t versao;
  std::string descricao;
  std::string sql;
};

// Every failure of the service; the text contains SQLite's own message.
class ErroBanco : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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

  const std::string& pastaDados() const;

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

}  // namespace lareo::host
