// Debian's SQLite is built with the session extension; its header declares
// that part only when asked to.
#define SQLITE_ENABLE_SESSION 1
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include "host/alteracoes.h"

#include <sqlite3.h>

#include <cctype>
#include <utility>
#include <string_view>

#include "host/alteracoes_conexao.h"

namespace lareo::host {
namespace {

// Text and blob both become std::string built from the raw bytes and their byte count, so embedded
// zero bytes survive. A null pointer becomes an empty string. NULL and any other type become
// monostate.
Valor valorDe(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return sqlite3_value_double(v);
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
      const auto n = static_cast<std::size_t>(sqlite3_value_bytes(v));
      return p ? std::string(p, n) : std::string();
    }
    default:
      return std::monostate{};
  }
}

using LerValor = int (*)(sqlite3_changeset_iter*, int, sqlite3_value**);

// Reads each column through the given accessor (old, new or conflict values). A column the
// accessor cannot supply stays an empty optional, so the vector always has `colunas` entries.
std::vector<std::optional<Valor>> valores(sqlite3_changeset_iter* it, int colunas, LerValor ler) {
  std::vector<std::optional<Valor>> saida(static_cast<std::size_t>(colunas));
  for (int i = 0; i < colunas; ++i) {
    sqlite3_value* v = nullptr;
    if (ler(it, i, &v) == SQLITE_OK && v) saida[static_cast<std::size_t>(i)] = valorDe(v);
  }
  return saida;
}

// Any op other than insert or delete is treated as an update. Deletes get only old values, inserts
// only new ones, and updates get both.
Alteracao alteracaoDe(sqlite3_changeset_iter* it) {
  const char* tabela = nullptr;
  int colunas = 0;
  int op = 0;
  int indireta = 0;
  if (sqlite3changeset_op(it, &tabela, &colunas, &op, &indireta) != SQLITE_OK) {
    throw ErroBanco("alteração ilegível");
  }
  Alteracao a;
  a.tabela = tabela ? tabela : "";
  a.operacao = op == SQLITE_INSERT   ? Operacao::insercao
               : op == SQLITE_DELETE ? Operacao::remocao
                                     : Operacao::atualizacao;
  unsigned char* pk = nullptr;
  int n = 0;
  if (sqlite3changeset_pk(it, &pk, &n) == SQLITE_OK && pk) {
    // One flag per column, true where that column belongs to the primary key.
    for (int i = 0; i < n; ++i) a.chave.push_back(pk[i] != 0);
  }
  if (a.operacao != Operacao::insercao) a.antes = valores(it, colunas, sqlite3changeset_old);
  if (a.operacao != Operacao::remocao) a.depois = valores(it, colunas, sqlite3changeset_new);
  return a;
}

// The statement's first word, upper case, past blanks and comments.
std::string primeiraPalavra(const char* sql) {
  // A null statement text is read as empty and gives an empty word.
  std::string_view s(sql ? sql : "");
  std::size_t i = 0;
  while (i < s.size()) {
    if (std::isspace(static_cast<unsigned char>(s[i]))) {
      ++i;
    } else if (s.substr(i, 2) == "--") {
      const auto fim = s.find('\n', i);
      i = fim == std::string_view::npos ? s.size() : fim + 1;
    } else if (s.substr(i, 2) == "/*") {
      // An unterminated block comment consumes the rest of the text, leaving no word.
      const auto fim = s.find("*/", i + 2);
      i = fim == std::string_view::npos ? s.size() : fim + 2;
    } else {
      break;
    }
  }
  // Only letters are taken, so "BEGIN;" yields BEGIN, and a statement starting with a parenthesis
  // yields an empty word.
  std::string palavra;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
    palavra += static_cast<char>(std::toupper(static_cast<unsigned char>(s[i++])));
  return palavra;
}

// Turns a failure into ErroBanco carrying SQLite's message and extended code.
void executarOuFalhar(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    throw ErroBanco(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

// Session table filter: 1 records the table's changes and 0 skips them. The context is the Captura
// that novaSessao registers.
int filtroTabela(void* contexto, const char* tabela) {
  return static_cast<Captura*>(contexto)->capturaTabela(tabela ? tabela : "") ? 1 : 0;
}

// Backs novo_id(tabela). It returns NULL when no capture is installed or the argument is NULL, and
// otherwise the capture's id or NULL. An exception from the capture is reported as an SQL error
// instead of crossing into SQLite.
void novoId(sqlite3_context* contexto, int, sqlite3_value** argumentos) {
  auto* fonte = static_cast<interno::FonteCaptura*>(sqlite3_user_data(contexto));
  const auto captura = fonte->obter();
  const auto* tabela = reinterpret_cast<const char*>(sqlite3_value_text(argumentos[0]));
  if (!captura || !tabela) {
    sqlite3_result_null(contexto);
    return;
  }
  try {
    if (const auto id = captura->novoId(tabela)) {
      sqlite3_result_int64(contexto, *id);
    } else {
      sqlite3_result_null(contexto);
    }
  } catch (const std::exception& e) {
    sqlite3_result_error(contexto, e.what(), -1);
  }
}

// State shared with the conflict handler during one apply: the caller's decider, and an error
// message that aplicar prefers over SQLite's own.
struct ContextoAplicacao {
  const DecisorConflito* decidir;
  std::string erro;
};

// Maps SQLite's conflict kind to TipoConflito, asks the decider, and maps its answer back. Any
// kind not listed is treated as a foreign-key conflict.
int aoConflito(void* contexto, int tipo, sqlite3_changeset_iter* it) {
  auto* c = static_cast<ContextoAplicacao*>(contexto);
  try {
    Conflito conflito;
    switch (tipo) {
      case SQLITE_CHANGESET_DATA:
        conflito.tipo = TipoConflito::dados;
        break;
      case SQLITE_CHANGESET_NOTFOUND:
        conflito.tipo = TipoConflito::ausente;
        break;
      case SQLITE_CHANGESET_CONFLICT:
        conflito.tipo = TipoConflito::conflito;
        break;
      case SQLITE_CHANGESET_CONSTRAINT:
        conflito.tipo = TipoConflito::restricao;
        break;
      default:
        conflito.tipo = TipoConflito::chave_estrangeira;
        break;
    }
    if (conflito.tipo == TipoConflito::chave_estrangeira) {
      int n = 0;
      // A foreign-key conflict reports only a count, so alteracao stays empty.
      sqlite3changeset_fk_conflicts(it, &n);
      conflito.violacoes = n;
    } else {
      conflito.alteracao = alteracaoDe(it);
    }
    if (conflito.tipo == TipoConflito::dados || conflito.tipo == TipoConflito::conflito) {
      // The key flags have one entry per table column, so their size serves as the column count. A
      // value SQLite cannot give becomes an empty Valor.
      for (const auto& v : valores(it, static_cast<int>(conflito.alteracao.chave.size()),
                                   sqlite3changeset_conflict))
        conflito.atual.push_back(v.value_or(Valor{}));
    }
    const auto decisao = (*c->decidir)(conflito);
    if (decisao == DecisaoConflito::abortar) {
      // An earlier message is kept rather than overwritten.
      if (c->erro.empty()) c->erro = "alteração recusada num conflito";
      return SQLITE_CHANGESET_ABORT;
    }
    // SQLite replaces only a row that is there with other values or another key.
    const bool podeSubstituir =
        conflito.tipo == TipoConflito::dados || conflito.tipo == TipoConflito::conflito;
    // A replace requested for any other conflict kind falls back to omitting the change.
    return decisao == DecisaoConflito::substituir && podeSubstituir ? SQLITE_CHANGESET_REPLACE
                                                                    : SQLITE_CHANGESET_OMIT;
  } catch (const std::exception& e) {
    // The message is saved and the apply aborted, so the exception never crosses into SQLite.
    c->erro = e.what();
    return SQLITE_CHANGESET_ABORT;
  }
}

// SQLite's variable-length integer: up to 9 bytes, big-endian groups of 7 bits.
bool lerVarint(std::string_view s, std::size_t& i, std::uint64_t& valor) {
  // Each of the first 8 bytes adds 7 bits and ends the number when its high bit is clear. A ninth
  // byte adds all 8 bits, giving 8*7+8 = 64 bits. Returns false when the input ends first.
  valor = 0;
  for (int n = 0; n < 9; ++n) {
    if (i >= s.size()) return false;
    const auto byte = static_cast<unsigned char>(s[i++]);
    if (n == 8) {
      valor = (valor << 8) | byte;
      return true;
    }
    valor = (valor << 7) | (byte & 0x7f);
    if (!(byte & 0x80)) return true;
  }
  return false;
}

// Skips one record of `colunas` values, checking bounds only. Each value is a type byte followed
// by 8 bytes for an integer or float, or by a varint length and that many bytes for text or blob.
bool lerRegistro(std::string_view s, std::size_t& i, std::uint64_t colunas) {
  for (std::uint64_t c = 0; c < colunas; ++c) {
    if (i >= s.size()) return false;
    const auto tipo = static_cast<unsigned char>(s[i++]);
    // Type 0 and NULL carry no bytes after the type byte.
    if (tipo == 0 || tipo == SQLITE_NULL) continue;
    if (tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT) {
      if (s.size() - i < 8) return false;
      i += 8;
    } else if (tipo == SQLITE_TEXT || tipo == SQLITE_BLOB) {
      std::uint64_t n = 0;
      // The length is compared with the bytes left rather than added to i, so a huge length cannot
      // overflow.
      if (!lerVarint(s, i, n) || n > s.size() - i) return false;
      i += static_cast<std::size_t>(n);
    } else {
      return false;
    }
  }
  return true;
}

// The changeset's framing checked in full before SQLite's reader sees it:
// that reader trusts a table header's name to end and has been seen to spin
// on a few crafted bytes.
bool bemFormado(std::string_view s) {
  // Walks the whole buffer. A 'T' header sets the column count used by every later change until
  // the next header, and a change is accepted only after some header.
  std::size_t i = 0;
  std::uint64_t colunas = 0;
  bool temTabela = false;
  while (i < s.size()) {
    const auto op = static_cast<unsigned char>(s[i++]);
    if (op == 'T') {
      // The count must be 1 through 2000, and that many primary-key flag bytes, each 0 or 1, must
      // follow.
      if (!lerVarint(s, i, colunas) || colunas == 0 || colunas > 2000) return false;
      if (s.size() - i < colunas) return false;
      for (std::uint64_t c = 0; c < colunas; ++c)
        if (static_cast<unsigned char>(s[i++]) > 1) return false;
      const auto fim = s.find('\0', i);
      // The table name must be non-empty and end with a zero byte inside the buffer.
      if (fim == std::string_view::npos || fim == i) return false;
      i = fim + 1;
      temTabela = true;
    } else if (op == SQLITE_INSERT || op == SQLITE_DELETE || op == SQLITE_UPDATE) {
      // The op byte is followed by one indirect flag byte, which must be 0 or 1.
      if (!temTabela || i >= s.size() || static_cast<unsigned char>(s[i]) > 1) return false;
      ++i;
      // An update carries an old and a new record, while inserts and deletes carry one.
      const int registros = op == SQLITE_UPDATE ? 2 : 1;
      for (int r = 0; r < registros; ++r)
        if (!lerRegistro(s, i, colunas)) return false;
    } else {
      // Any other op byte rejects the whole buffer.
      return false;
    }
  }
  return true;
}

}  // namespace

// Checks the framing, then iterates with SQLite's reader. The iterator is finalized on every path.
// An error from next or from finalize becomes ErroBanco with SQLite's text.
std::vector<Alteracao> lerAlteracoes(const std::string& changeset) {
  if (!bemFormado(changeset)) throw ErroBanco("changeset ilegível");
  sqlite3_changeset_iter* it = nullptr;
  if (sqlite3changeset_start(&it, static_cast<int>(changeset.size()),
                             const_cast<char*>(changeset.data())) != SQLITE_OK) {
    throw ErroBanco("changeset ilegível");
  }
  std::vector<Alteracao> lista;
  int rc;
  // alteracaoDe can throw on an unreadable change, so the iterator is finalized before rethrowing.
  try {
    while ((rc = sqlite3changeset_next(it)) == SQLITE_ROW) lista.push_back(alteracaoDe(it));
  } catch (...) {
    sqlite3changeset_finalize(it);
    throw;
  }
  const int fim = sqlite3changeset_finalize(it);
  if (rc != SQLITE_DONE || fim != SQLITE_OK) {
    // A next result other than DONE names the iteration's error; otherwise the finalize code is
    // reported.
    throw ErroBanco(std::string("changeset ilegível: ") + sqlite3_errstr(rc != SQLITE_DONE ? rc : fim));
  }
  return lista;
}

namespace interno {

// Registers a one-argument novo_id on this connection. SQLITE_DIRECTONLY lets it run only from
// top-level SQL, not from triggers or views. The FonteCaptura pointer is the function's user data.
void registrarNovoId(sqlite3* db, FonteCaptura* fonte) {
  if (sqlite3_create_function_v2(db, "novo_id", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, fonte, novoId,
                                 nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw ErroBanco(sqlite3_errmsg(db));
  }
}

SessaoCaptura::SessaoCaptura(sqlite3* db, std::shared_ptr<Captura> captura, FonteCaptura* fonte,
                             Executor executar)
    : db_(db), captura_(std::move(captura)), fonte_(fonte), executar_(std::move(executar)) {
  // Created at once, so a failure to create or attach the session throws from the constructor.
  novaSessao();
}

SessaoCaptura::~SessaoCaptura() {
  if (sessao_) sqlite3session_delete(sessao_);
}

// Drops any previous session and its recorded changes, then creates a fresh one on main. It is
// filtered by the capture and attached to every table through the null name.
void SessaoCaptura::novaSessao() {
  if (sessao_) sqlite3session_delete(sessao_);
  sessao_ = nullptr;
  if (sqlite3session_create(db_, "main", &sessao_) != SQLITE_OK) {
    throw ErroBanco("não deu para acompanhar as alterações: " + std::string(sqlite3_errmsg(db_)));
  }
  sqlite3session_table_filter(sessao_, filtroTabela, captura_.get());
  if (sqlite3session_attach(sessao_, nullptr) != SQLITE_OK) {
    throw ErroBanco("não deu para acompanhar as alterações: " + std::string(sqlite3_errmsg(db_)));
  }
}

// A disabled session records nothing. selar pauses it around the capture's own bookkeeping writes.
void SessaoCaptura::pausar(bool pausa) {
  sqlite3session_enable(sessao_, pausa ? 0 : 1);
}

// Runs before each statement. It takes the writer lock once per request, before the first write or
// BEGIN/SAVEPOINT. It opens a transaction for a lone row change in autocommit mode. It seals the
// open transaction before a COMMIT, END or RELEASE runs.
void SessaoCaptura::antes(sqlite3_stmt* st) {
  const std::string palavra = primeiraPalavra(sqlite3_sql(st));
  const bool inicio = palavra == "BEGIN" || palavra == "SAVEPOINT";
  const bool fim = palavra == "COMMIT" || palavra == "END" || palavra == "RELEASE";
  // Only row changes are wrapped: VACUUM and schema statements cannot run
  // inside a transaction, and the session does not record them anyway.
  const bool escrita = !sqlite3_stmt_readonly(st) &&
                       (palavra == "INSERT" || palavra == "UPDATE" || palavra == "DELETE" ||
                        palavra == "REPLACE" || palavra == "WITH");
  // The lock comes before SQLite's own write lock, always in that order.
  if (!trava_ && (inicio || !sqlite3_stmt_readonly(st)))
    trava_ = std::unique_lock(fonte_->escrita);
  // BEGIN IMMEDIATE takes SQLite's write lock at once. implicita_ tells depois to seal and commit
  // after this statement.
  if (escrita && sqlite3_get_autocommit(db_)) {
    executarOuFalhar(db_, "BEGIN IMMEDIATE");
    implicita_ = true;
  } else if (fim && !sqlite3_get_autocommit(db_)) {
    // Sealing before the commit statement runs puts the capture's writes in the same transaction.
    selar();
  }
}

// A wrapped lone write is sealed and committed here. Once a sealed transaction has ended and
// autocommit is back on, confirmar_ tells fimDoPedido to report the commit.
void SessaoCaptura::depois() {
  if (implicita_) {
    implicita_ = false;
    selar();
    executarOuFalhar(db_, "COMMIT");
  }
  if (selada_ && sqlite3_get_autocommit(db_)) {
    selada_ = false;
    confirmar_ = true;
  }
}

// Takes the session's changes, restarts the session so later statements are recorded afresh, and
// hands non-empty changes to the capture with recording paused. An empty changeset leaves selada_
// unset, so no confirmation follows.
void SessaoCaptura::selar() {
  int n = 0;
  void* dados = nullptr;
  if (sqlite3session_changeset(sessao_, &n, &dados) != SQLITE_OK) {
    sqlite3_free(dados);
    throw ErroBanco("não deu para ler as alterações: " + std::string(sqlite3_errmsg(db_)));
  }
  std::string changeset(static_cast<const char*>(dados), static_cast<std::size_t>(n));
  sqlite3_free(dados);
  novaSessao();
  if (changeset.empty()) return;
  // The bookkeeping rows are not the request's own: its last id stays.
  const auto ultimoId = sqlite3_last_insert_rowid(db_);
  pausar(true);
  try {
    captura_->selar(changeset, executar_);
  } catch (...) {
    pausar(false);
    throw;
  }
  pausar(false);
  // Restores the rowid seen before the capture's writes, so last_insert_rowid still answers for
  // the request's statement.
  sqlite3_set_last_insert_rowid(db_, ultimoId);
  selada_ = true;
}

// Resets the per-request flags. A failure to recreate the session is swallowed because the request
// is already over. The lock is released before confirmado runs, so that callback runs without the
// writer lock.
void SessaoCaptura::fimDoPedido() {
  implicita_ = false;
  selada_ = false;
  // A rolled-back transaction leaves its rows in the session; start clean.
  if (sessao_ && !sqlite3session_isempty(sessao_)) {
    try {
      novaSessao();
    } catch (...) {
    }
  }
  const bool confirmar = std::exchange(confirmar_, false);
  if (trava_) trava_.unlock();
  if (confirmar) captura_->confirmado();
}

// Runs `antes`, the apply and `depois` inside one BEGIN IMMEDIATE transaction, with SQLite's own
// savepoint turned off. Any exception, or a failed apply, rolls back whatever is still open and
// rethrows. The conflict handler's message is preferred over SQLite's.
void aplicar(sqlite3* db, const std::string& changeset, const DecisorConflito& decidir,
             const std::function<void(const Executor&)>& antes,
             const std::function<void(const Executor&)>& depois, const Executor& executar) {
  if (!bemFormado(changeset)) throw ErroBanco("changeset ilegível");
  ContextoAplicacao contexto{&decidir, {}};
  executarOuFalhar(db, "BEGIN IMMEDIATE");
  try {
    if (antes) antes(executar);
    const int rc = sqlite3changeset_apply_v2(
        db, static_cast<int>(changeset.size()), const_cast<char*>(changeset.data()), nullptr,
        aoConflito, &contexto, nullptr, nullptr, SQLITE_CHANGESETAPPLY_NOSAVEPOINT);
    if (rc != SQLITE_OK) {
      throw ErroBanco(contexto.erro.empty() ? std::string(sqlite3_errmsg(db)) : contexto.erro, rc);
    }
    if (depois) depois(executar);
    executarOuFalhar(db, "COMMIT");
  } catch (...) {
    // ROLLBACK runs only while a transaction is open, and its result is ignored so the original
    // error is the one that propagates.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace interno
}  // namespace lareo::host
