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
#include "safety/operacoes.h"

namespace lareo::safety {

inline constexpr std::int64_t kVersaoEsquemaApp = 6;

// What the probe gathers from an open database.
struct Sondagem {
  bool ehBancoSqlite = false;
  bool arquivoIlegivel = false;
  bool temTabelasEsperadas = false;
  std::optional<std::int64_t> versaoEsquemaCopia;
  bool integridadeOk = false;
  bool chavesEstrangeirasOk = false;
  std::int64_t versaoEsquemaApp = kVersaoEsquemaApp;
};

enum class Veredito { ok, ok_precisa_atualizar, nao_e_copia, danificada, versao_mais_nova };
const char* codigo(Veredito v);

enum class ClasseErroBanco { nao_e_banco, arquivo_ilegivel, tabela_inexistente, outro };
const char* codigo(ClasseErroBanco c);

Veredito classificarCopia(const Sondagem& s);
// Decided on the lower-cased message text.
ClasseErroBanco classificarErroBanco(std::string_view mensagem);
// nao_e_copia for "not a database" errors, danificada for "malformed" ones.
std::optional<Veredito> recusaPorErro(std::string_view mensagem);

// Runs one select on an open database; fails with the database's error.
using ConsultaBanco = std::function<std::vector<host::Linha>(const std::string& sql)>;

// Fails (rethrows) with any database error that the probe does not place.
Sondagem inspecionarBanco(const ConsultaBanco& db);

// A working copy opened on its own connection, and the close for exactly it.
struct CopiaAberta {
  ConsultaBanco db;
  std::function<void()> fechar;
};

// Opens a working copy ("trabalho/recuperar-{digits}.db") through the host's
// database service: never created, never migrated, with SQLite's defences for
// untrusted files. Throws std::runtime_error("caminho_invalido") for any other
// path. somenteLeitura
// suits a lone .db file; a copy that arrived with its "-wal" must be opened
// writable so that closing it folds the log into the file.
CopiaAberta abrirCopiaParaInspecao(const std::string& relativo, bool somenteLeitura = false);

struct OperacoesInspecao {
  std::string pastaDados;
  std::function<std::string(const std::vector<std::string>&)> juntar;
  std::function<void(const std::string&)> apagarArquivo;
  std::function<CopiaAberta(const std::string& relativo)> abrirCopiaParaInspecao;
};

// Removes the working file and its "-wal" and "-shm"; logs failures, never
// throws. A path that is not "trabalho/recuperar-{digits}.db" removes nothing.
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
