#pragma once
// Judging a file before it may replace the person's data: is it a copy made by
// this application, is it intact, and can this version read its schema.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/banco.h"
#include "host/migracoes.h"
#include "safety/operacoes.h"

namespace lareo::safety {

// The application's schema version: that of the last migration it carries.
std::int64_t versaoEsquemaDoApp();

// What the probe gathers from an open database. It stops at the first check
// that fails; the checks not reached stay false.
struct Sondagem {
  bool ehBancoSqlite = false;
  bool arquivoIlegivel = false;
  // Every table that a new database at the copy's version has exists.
  bool temTabelasEsperadas = false;
  std::optional<std::int64_t> versaoEsquemaCopia;
  bool integridadeOk = false;
  bool chavesEstrangeirasOk = false;
  std::int64_t versaoEsquemaApp = versaoEsquemaDoApp();
  // The loader's rules on _schema_migrations: only known versions, from 1
  // without gaps, each with its checksum, no failed row.
  bool migracoesConferem = false;
  // Tables, indexes, triggers and views exactly those (name and SQL) of a new
  // database built by the app's migrations up to the copy's version.
  bool esquemaConfere = false;
  // Every value has the type its column declares (no text as an amount).
  bool dadosConferem = false;
  // The pending migrations ran on a scratch copy (inspecionarArquivoDeTrabalho).
  bool ensaioOk = false;
  std::string problema;  // the check that failed, for the log
};

enum class Veredito { ok, ok_precisa_atualizar, nao_e_copia, danificada, versao_mais_nova };
const char* codigo(Veredito v);

enum class ClasseErroBanco { nao_e_banco, arquivo_ilegivel, outro };
const char* codigo(ClasseErroBanco c);

Veredito classificarCopia(const Sondagem& s);
// Decided on the database error's extended code; any other failure is "outro".
ClasseErroBanco classificarErroBanco(const std::exception& e);
// nao_e_copia for a file that is not a database, danificada for a damaged one.
std::optional<Veredito> recusaPorErro(ClasseErroBanco classe);

// Runs one select on an open database; fails with the database's error.
using ConsultaBanco = std::function<std::vector<host::Linha>(const std::string& sql)>;

// Fails (rethrows) with any database error that the probe does not place.
// The reference is the given migration list (the app's own by default).
Sondagem inspecionarBanco(const ConsultaBanco& db);
Sondagem inspecionarBanco(const ConsultaBanco& db, const std::vector<host::Migracao>& migracoes);

// A working copy opened on its own connection, and the close for exactly it.
struct CopiaAberta {
  ConsultaBanco db;
  std::function<void()> fechar;
  // Runs the pending migrations on a scratch copy; fails as the loader would.
  std::function<void()> ensaiarMigracoes;
};

// Each query on a copy from outside stops after this long.
inline constexpr std::int64_t kLimiteConsultaMs = 60000;

// Opens a working copy ("trabalho/recuperar-{digits}.db") through the host's
// database service: never created, never migrated, with SQLite's defences for
// untrusted files, a time budget per query, and no link followed. Throws
// std::runtime_error("caminho_invalido") for any other path. It is opened
// writable unless somenteLeitura: SQLite checks CHECK constraints only on a
// writable connection, and closing folds a copied "-wal" into the file.
CopiaAberta abrirCopiaParaInspecao(const std::string& relativo, bool somenteLeitura = false);

struct OperacoesInspecao {
  std::string pastaDados;
  std::function<std::string(const std::vector<std::string>&)> juntar;
  std::function<void(const std::string&)> apagarArquivo;
  std::function<CopiaAberta(const std::string& relativo)> abrirCopiaParaInspecao;
};

// Removes the working file and its "-wal", "-shm" and "-journal"; logs
// failures, never throws. A path that is not "trabalho/recuperar-{digits}.db"
// removes nothing.
void apagarArquivosDeTrabalho(const OperacoesInspecao& ops, const std::string& relativo);

struct ResultadoInspecao {
  enum class Tipo { pronta, recusada, erro };
  Tipo resultado = Tipo::erro;
  // pronta: ok or ok_precisa_atualizar; recusada: the reason for refusing.
  Veredito veredito = Veredito::nao_e_copia;
  std::string arquivoRelativo;  // pronta only
  std::string detalhe;          // erro only; the motivo is always falha_ao_inspecionar
};

// Never throws; a copy that is not ready leaves nothing behind in trabalho.
ResultadoInspecao inspecionarArquivoDeTrabalho(const OperacoesInspecao& ops,
                                               const std::string& relativo);

}  // namespace lareo::safety
