#include "host/funcoes_sql.h"

#include <sqlite3.h>

#include <list>
#include <mutex>

namespace lareo::host {
namespace {

struct Funcao {
  std::string nome;
  PredicadoTexto predicado;
};

struct Registro {
  std::mutex m;
  std::list<Funcao> funcoes;  // stable addresses: each is a function's user data
  bool instalado = false;
};

Registro& registro() {
  static Registro r;
  return r;
}

std::string_view textoDe(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return {p, static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

void chamar(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_int(ctx, 0);
    return;
  }
  const auto* f = static_cast<const Funcao*>(sqlite3_user_data(ctx));
  try {
    sqlite3_result_int(ctx, f->predicado(textoDe(argv[0]), textoDe(argv[1])) ? 1 : 0);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(ctx, "falha na função", -1);
  }
}

int aoAbrir(sqlite3* db, const char** erro, const sqlite3_api_routines*) {
  std::lock_guard trava(registro().m);
  for (auto& f : registro().funcoes) {
    const int rc = sqlite3_create_function_v2(
        db, f.nome.c_str(), 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, &f, chamar,
        nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      if (erro) *erro = sqlite3_mprintf("%s", sqlite3_errmsg(db));
      return rc;
    }
  }
  return SQLITE_OK;
}

}  // namespace

void registrarPredicadoSql(const std::string& nome, PredicadoTexto predicado) {
  auto& r = registro();
  std::lock_guard trava(r.m);
  for (const auto& f : r.funcoes)
    if (f.nome == nome) return;
  r.funcoes.push_back({nome, predicado});
  if (!r.instalado) {
    // SQLite takes the entry point as void(*)(void) and calls it with the
    // extension signature.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(aoAbrir));
    r.instalado = true;
  }
}

}  // namespace lareo::host
