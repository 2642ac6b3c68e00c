#pragma once
// Changes of a database as SQLite's session extension records them: the
// changes each committed transaction made (a "changeset"), read back as rows,
// and applied to another copy of the same schema. The database service uses
// this to capture an address's writes; the rest of the program only sees the
// types below and never SQLite's own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/banco.h"

namespace lareo::host {

enum class Operacao { insercao, atualizacao, remocao };

// One row's change. A value left out (an update's unchanged column) is empty.
struct Alteracao {
  std::string tabela;
  Operacao operacao = Operacao::insercao;
  std::vector<bool> chave;  // which columns form the primary key
  std::vector<std::optional<Valor>> antes;
  std::vector<std::optional<Valor>> depois;
};

// Every change of a changeset, in its order. Throws ErroBanco when the bytes
// are not a well-formed changeset.
std::vector<Alteracao> lerAlteracoes(const std::string& changeset);

// What capturing an address's writes does with them. Installed on the
// database service; its calls run on the writing thread, one writer at a time.
class Captura {
 public:
  virtual ~Captura() = default;
  // Whether changes of this table are captured (bookkeeping tables are not).
  virtual bool capturaTabela(std::string_view tabela) const = 0;
  // Inside the transaction, just before its commit, with what it changed
  // (never empty). SQL run through `executar` commits with it; an exception
  // rolls the whole transaction back.
  virtual void selar(const std::string& changeset, const Executor& executar) = 0;
  // After the commit of a sealed transaction.
  virtual void confirmado() = 0;
  // The id of a new row of the table, or nothing to let SQLite choose.
  virtual std::optional<std::int64_t> novoId(std::string_view tabela) = 0;
};

enum class TipoConflito {
  dados,              // the row is there with other values than the change expected
  ausente,            // the row to update or delete is not there
  conflito,           // a row with the inserted key is already there
  restricao,          // the change breaks a constraint (a unique index, a check)
  chave_estrangeira,  // at the end: references left without their row
};
enum class DecisaoConflito { omitir, substituir, abortar };

struct Conflito {
  TipoConflito tipo = TipoConflito::dados;
  Alteracao alteracao;  // for chave_estrangeira: empty
  // The row as it is here (dados and conflito), column by column.
  std::vector<Valor> atual;
  std::int64_t violacoes = 0;  // chave_estrangeira: how many references are broken
};

using DecisorConflito = std::function<DecisaoConflito(const Conflito&)>;

}  // namespace lareo::host
