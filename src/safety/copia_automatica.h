#pragma once
// The automatic backup taken when a different version of the application
// opens an existing database for the first time, and its retention.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "safety/operacoes.h"

namespace lareo::safety {

// A foreseen failure of a procedure: a snake-case code and the failure's text.
struct ErroProcedimento {
  std::string motivo;
  std::string detalhe;
  friend bool operator==(const ErroProcedimento&, const ErroProcedimento&) = default;
};

struct ResultadoCopiaAutomatica {
  bool copiou = false;
  std::optional<std::string> pastaCopia;  // only when copiou
  std::vector<std::string> apagadas;
  std::optional<ErroProcedimento> erro;
};

struct EntradaPrecisaCopia {
  bool bancoExiste = false;
  std::string versaoAppAtual;
  std::optional<std::string> versaoUltimaExecucao;
};
bool precisaCopiaAutomatica(const EntradaPrecisaCopia& entrada);

// "{dataISO}_{hhmm}_v{versao}"; throws ErroRegra naming the first bad input.
std::string nomePastaCopiaAutomatica(const std::string& dataISO, const std::string& hhmm,
                                     const std::string& versao);

// "AAAA-MM-DD_HHMM_vX.Y.Z" by form only (no calendar or clock check).
bool ehNomeDeCopiaAutomatica(std::string_view nome);

// Names of recognised backup folders beyond the newest `manter`, newest first.
std::vector<std::string> pastasAutomaticasParaApagar(const std::vector<std::string>& nomes,
                                                     std::size_t manter = 5);

struct ParametrosCopiaAutomatica {
  // Uses existe, lerTexto (read or null), escreverTexto, criarPasta,
  // copiarArquivo, listarNomes, apagarPasta and modificadoEm.
  OperacoesArquivo arquivos;
  std::function<std::string(const std::vector<std::string>&)> juntar;
  std::string pastaDados;
  std::string versaoApp;
  std::function<DataHora()> agora;
};

// Never throws: every failure comes back in erro.
ResultadoCopiaAutomatica fazerCopiaAutomatica(const ParametrosCopiaAutomatica& p);

}  // namespace lareo::safety
