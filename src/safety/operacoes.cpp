/*
 * Builds the table of file operations that the data-safety procedures call, binding each field to
 * the host file service behind a symbolic-link check rooted at the data folder. operacoesNaPasta
 * captures the folder once, and every path-taking lambda runs conferirSemLinks before it acts. The
 * flag is true where the last part may itself be the link to act on (write target, copy target,
 * rename target, deletion, link test) and false elsewhere. The chosen LeituraTexto decides whether
 * lerTexto lets failures other than absence propagate. dataHoraLocal and milissegundos turn
 * instants into the date, hour-minute and millisecond texts used in names.
 */
#include "safety/operacoes.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "host/arquivos.h"
#include "host/servicos.h"

namespace lareo::safety {
namespace arq = host::arquivos;

namespace {

// Joins parts with '/' and nothing else, with no trimming or checks: {"a","b","app.db"} gives
// "a/b/app.db", an empty list gives "", and a part already ending in '/' yields a doubled slash.
std::string juntarPartes(const std::vector<std::string>& partes) {
  std::string caminho;
  for (std::size_t i = 0; i < partes.size(); ++i) {
    if (i > 0) caminho += '/';
    caminho += partes[i];
  }
  return caminho;
}

// Opens the existing file only (never creates one), checkpoints with TRUNCATE
// and closes; closing the last connection also removes an emptied log.
void consolidar(const std::string& caminho) {
  sqlite3* db = nullptr;
  // READWRITE without CREATE makes a missing path fail here instead of leaving a new empty
  // database; NOFOLLOW makes SQLite refuse a path that is a symbolic link.
  int rc =
      sqlite3_open_v2(caminho.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  std::string erro;
  if (rc == SQLITE_OK) {
    // Waits up to two seconds for another connection's lock before the checkpoint gives up as
    // busy.
    sqlite3_busy_timeout(db, 2000);
    char* msg = nullptr;
    rc = sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, &msg);
    // SQLite's own message is preferred; the generic text for the result code is the fallback when
    // none was given.
    if (rc != SQLITE_OK) erro = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
  } else {
    // A failed open may still hand back a handle that carries the message; it is closed below like
    // a successful one.
    erro = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  }
  // Closed even after a failure and before any throw, so the handle never outlives the call; an
  // open or checkpoint error is reported in preference to a close error.
  const int rcFechar = sqlite3_close(db);
  if (!erro.empty()) throw host::ErroArquivo(erro);
  if (rcFechar != SQLITE_OK) throw host::ErroArquivo(sqlite3_errstr(rcFechar));
}

}  // namespace

OperacoesArquivo operacoesNaPasta(std::string pastaDados, LeituraTexto leitura) {
  OperacoesArquivo ops;
  ops.pastaDados = std::move(pastaDados);
  // A copy the lambdas capture by value, so each keeps its base even after ops is moved out.
  const std::string base = ops.pastaDados;
  // Below the data folder nothing is followed: a path through a link is
  // refused; where the last part may be one, only the link itself is touched.
  const auto semLink = [base](const std::string& c) { arq::conferirSemLinks(base, c, false); };
  const auto linkNoFim = [base](const std::string& c) { arq::conferirSemLinks(base, c, true); };
  ops.juntar = juntarPartes;
  ops.agora = [] { return std::chrono::system_clock::now(); };
  ops.existe = [semLink](const std::string& c) {
    semLink(c);
    return arq::existe(c);
  };
  // seExistir: absence gives nothing, but a refused link or a read error throws. The ouNulo branch
  // below turns every failure, the link check included, into nothing.
  if (leitura == LeituraTexto::seExistir) {
    ops.lerTexto = [semLink](const std::string& c) -> std::optional<std::string> {
      semLink(c);
      if (!arq::existe(c)) return std::nullopt;
      return arq::lerTexto(c);
    };
  } else {
    ops.lerTexto = [semLink](const std::string& c) -> std::optional<std::string> {
      try {
        semLink(c);
        return arq::lerTexto(c);
      } catch (...) {
        return std::nullopt;
      }
    };
  }
  ops.escreverTexto = [linkNoFim](const std::string& c, const std::string& t) {
    linkNoFim(c);
    arq::escreverTexto(c, t);
  };
  ops.criarPasta = [semLink](const std::string& c) {
    semLink(c);
    arq::criarPasta(c, true);
  };
  ops.copiarArquivo = [semLink, linkNoFim](const std::string& o, const std::string& d) {
    semLink(o);
    linkNoFim(d);
    arq::copiar(o, d);
  };
  ops.renomear = [semLink, linkNoFim](const std::string& a, const std::string& n) {
    semLink(a);
    linkNoFim(n);
    arq::renomear(a, n);
  };
  ops.apagarArquivo = [linkNoFim](const std::string& c) {
    linkNoFim(c);
    // A dangling link reads as absent to existe, so ehLink is asked too; a path that is neither is
    // left alone, and deleting nothing is no error.
    if (arq::ehLink(c) || arq::existe(c)) arq::remover(c, false);
  };
  ops.apagarPasta = [linkNoFim](const std::string& c) {
    linkNoFim(c);
    arq::remover(c, true);
  };
  // A folder that does not exist holds nothing; one that cannot be read is
  // an error, never an empty list that would pass for "no backups".
  ops.listarNomes = [semLink](const std::string& c) -> std::vector<std::string> {
    semLink(c);
    // Only absence becomes the empty list; any listing error propagates to the caller.
    return arq::listarPastaSeExistir(c).value_or(std::vector<std::string>{});
  };
  ops.ehLink = [linkNoFim](const std::string& c) {
    linkNoFim(c);
    return arq::ehLink(c);
  };
  ops.consolidarBanco = [semLink](const std::string& c) {
    semLink(c);
    consolidar(c);
  };
  ops.modificadoEm = [semLink](const std::string& c) {
    semLink(c);
    return arq::modificadoEm(c);
  };
  return ops;
}

// The same bindings, over the data folder of the installed host.
OperacoesArquivo operacoesDoHost(LeituraTexto leitura) {
  return operacoesNaPasta(host::host().pastaDados, leitura);
}

DataHora dataHoraLocal(Instante instante) {
  const std::time_t t = std::chrono::system_clock::to_time_t(instante);
  std::tm local{};
  // localtime_r fills a caller-owned tm, so concurrent calls do not share the static buffer of
  // localtime.
  if (!localtime_r(&t, &local)) throw std::runtime_error("horário local indisponível");
  char data[48];
  char hora[24];
  // tm_year counts from 1900 and tm_mon from 0: 14 March 2025 at 09:05 gives "2025-03-14" and
  // "0905".
  std::snprintf(data, sizeof data, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  std::snprintf(hora, sizeof hora, "%02d%02d", local.tm_hour, local.tm_min);
  return {data, hora};
}

std::string milissegundos(Instante instante) {
  // duration_cast truncates toward zero: an instant 1999.9 ms after the epoch gives "1999".
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(instante.time_since_epoch()).count();
  return std::to_string(ms);
}

}  // namespace lareo::safety
