/*
 * Holds process-wide SQL functions that SQLite adds to each connection opened after the first
 * registration, through an auto-extension. Each entry is either a two-argument text predicate or a
 * three-argument aggregate that sums two integers per text key and returns JSON. registrar appends
 * entries under a mutex and installs the hook once; aoAbrir runs on each new connection and
 * creates every entry on it. The functions are deterministic and direct-only, so SQLite refuses
 * them in triggers, views and schema.
 */
#include "host/funcoes_sql.h"

#include <sqlite3.h>

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <new>
#include <string>

namespace lareo::host {
namespace {

struct Funcao {
  std::string nome;
  PredicadoTexto predicado;  // none: the sums-by-key aggregate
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

// Text is read before bytes so the length is that of the UTF-8 text just obtained; a NULL value
// gives an empty view.
std::string_view textoDe(sqlite3_value* v) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return {p, static_cast<std::size_t>(sqlite3_value_bytes(v))};
}

// A NULL in either argument yields 0, not NULL. Exceptions become SQL errors because they must not
// unwind through SQLite's C frames.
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

// Sums of the second and third arguments and the count of rows with a non-null key.
struct Somas {
  std::int64_t a = 0;
  std::int64_t b = 0;
  std::int64_t linhas = 0;
};

// Descending keys, the order the callers show.
using SomasPorChave = std::map<std::string, Somas, std::greater<>>;

struct EstadoSomas {
  SomasPorChave somas;
  // Last key touched; std::map iterators stay valid across inserts, so the cache survives new
  // keys.
  SomasPorChave::iterator ultima = somas.end();
};

// SQLite's per-group memory holds only a pointer, zeroed before the first
// row; nothing when SQLite had no memory for it.
EstadoSomas** estado(sqlite3_context* ctx, int bytes) {
  return static_cast<EstadoSomas**>(sqlite3_aggregate_context(ctx, bytes));
}

// NULL adds nothing; false on int64 overflow.
bool somar(std::int64_t& total, sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return true;
  return !__builtin_add_overflow(total, sqlite3_value_int64(v), &total);
}

void passoSomas(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // Rows with a NULL key are skipped and not counted.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  EstadoSomas** p = estado(ctx, static_cast<int>(sizeof(EstadoSomas*)));
  try {
    if (!p) throw std::bad_alloc();
    if (!*p) *p = new EstadoSomas;
    EstadoSomas& e = **p;
    // Rows of one key tend to come together: the map is searched only when
    // the key changes.
    const std::string_view chave = textoDe(argv[0]);
    // For keys b, b, a: the first b is looked up and inserted, the second hits the cache, and a is
    // looked up again.
    if (e.ultima == e.somas.end() || e.ultima->first != chave) {
      e.ultima = e.somas.lower_bound(chave);
      if (e.ultima == e.somas.end() || e.ultima->first != chave)
        e.ultima = e.somas.emplace_hint(e.ultima, chave, Somas{});
    }
    Somas& s = e.ultima->second;
    if (!somar(s.a, argv[1]) || !somar(s.b, argv[2])) {
      sqlite3_result_error(ctx, "integer overflow", -1);
      return;
    }
    ++s.linhas;
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  }
}

void textoJson(std::string& saida, std::string_view texto) {
  static constexpr char kHex[] = "0123456789abcdef";
  saida += '"';
  for (const char c : texto) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      saida += '\\';
      saida += c;
    } else if (u < 0x20) {
      saida += "\\u00";
      saida += kHex[u >> 4];
      saida += kHex[u & 0xF];
    } else {
      saida += c;
    }
  }
  saida += '"';
}

void fimSomas(sqlite3_context* ctx) {
  // Size 0 allocates nothing, so a group that never reached a step yields "[]". Otherwise e.g.
  // [["b",3,4,2],["a",1,0,1]], keys descending.
  EstadoSomas** p = estado(ctx, 0);
  EstadoSomas* e = p ? *p : nullptr;
  try {
    std::string json = "[";
    if (e) {
      for (const auto& [chave, s] : e->somas) {
        if (json.size() > 1) json += ',';
        json += '[';
        textoJson(json, chave);
        json += ',' + std::to_string(s.a) + ',' + std::to_string(s.b) + ',' +
                std::to_string(s.linhas) + ']';
      }
    }
    json += ']';
    // SQLITE_TRANSIENT makes SQLite copy the local string.
    sqlite3_result_text(ctx, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  }
  // The state is freed and the slot cleared even when building the result failed.
  delete e;
  if (p) *p = nullptr;
}

// Predicates get their Funcao as user data; the aggregate needs none. Any failure is reported with
// its code, which fails the connection's open.
int aoAbrir(sqlite3* db, const char** erro, const sqlite3_api_routines*) {
  std::lock_guard trava(registro().m);
  for (auto& f : registro().funcoes) {
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY;
    const int rc = f.predicado ? sqlite3_create_function_v2(db, f.nome.c_str(), 2, kFlags, &f,
                                                            chamar, nullptr, nullptr, nullptr)
                               : sqlite3_create_function_v2(db, f.nome.c_str(), 3, kFlags, nullptr,
                                                            nullptr, passoSomas, fimSomas, nullptr);
    if (rc != SQLITE_OK) {
      if (erro) *erro = sqlite3_mprintf("%s", sqlite3_errmsg(db));
      return rc;
    }
  }
  return SQLITE_OK;
}

void registrar(const std::string& nome, PredicadoTexto predicado) {
  auto& r = registro();
  std::lock_guard trava(r.m);
  // A repeated name is ignored: the first registration wins.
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

}  // namespace

void registrarPredicadoSql(const std::string& nome, PredicadoTexto predicado) {
  // An empty predicate would mark the aggregate, so it is not registered.
  if (predicado) registrar(nome, predicado);
}

void registrarSomasPorChaveSql(const std::string& nome) {
  registrar(nome, nullptr);
}

}  // namespace lareo::host
