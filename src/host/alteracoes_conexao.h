#pragma once
// The database service's side of capturing and applying changes: what one
// connection does around each statement. Only host/banco.cpp includes this.
#include <memory>
#include <mutex>
#include <string>

#include "host/alteracoes.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_session;

namespace lareo::host::interno {

// The capture installed on an address, read by each connection.
struct FonteCaptura {
  std::mutex m;
  std::shared_ptr<Captura> atual;
  std::mutex escrita;  // one writer at a time while capturing

  std::shared_ptr<Captura> obter() {
    std::lock_guard trava(m);
    return atual;
  }
};

// novo_id(tabela) in SQL on this connection: the capture's id for a new row of
// the table, or NULL (SQLite chooses) when nothing is captured.
void registrarNovoId(sqlite3* db, FonteCaptura* fonte);

// The session of one connection. Around each statement of a request it
// takes the address's writer lock before anything writes, wraps a lone write
// in its own transaction, and seals the transaction's changes before its
// commit; the request's end lets the lock go and reports the commit.
class SessaoCaptura {
 public:
  SessaoCaptura(sqlite3* db, std::shared_ptr<Captura> captura, FonteCaptura* fonte,
                Executor executar);
  ~SessaoCaptura();
  SessaoCaptura(const SessaoCaptura&) = delete;
  SessaoCaptura& operator=(const SessaoCaptura&) = delete;

  const Captura* captura() const { return captura_.get(); }
  void antes(sqlite3_stmt* st);
  void depois();
  // Called once the request is over and any transaction it left is rolled back.
  void fimDoPedido();
  // Changes made while paused are not recorded (applying another computer's).
  void pausar(bool pausa);

 private:
  void novaSessao();
  void selar();

  sqlite3* db_;
  std::shared_ptr<Captura> captura_;
  FonteCaptura* fonte_;
  Executor executar_;
  sqlite3_session* sessao_ = nullptr;
  std::unique_lock<std::mutex> trava_;
  bool implicita_ = false;
  bool selada_ = false;
  bool confirmar_ = false;
};

// Applies `changeset` on `db` in one transaction (see ServicoBanco::aplicarAlteracoes).
void aplicar(sqlite3* db, const std::string& changeset, const DecisorConflito& decidir,
             const std::function<void(const Executor&)>& antes,
             const std::function<void(const Executor&)>& depois, const Executor& executar);

}  // namespace lareo::host::interno
