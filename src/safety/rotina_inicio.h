#pragma once
// The start-up routine, run once per application run before app.db is first
// loaded: a scheduled restore, the clean-up of leftover working files and the
// automatic backup. Also the restore's result file and the notice it gives.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "safety/copia_automatica.h"
#include "safety/operacoes.h"
#include "store/conexao.h"

namespace lareo::safety {

inline constexpr const char* kArquivoResultado = "restauracao-resultado.json";
inline constexpr const char* kArquivoResultadoVisto = "restauracao-resultado-visto.json";
// Written just before the swap and removed after its result: a start cut
// short in between leaves it for the next start to finish the record.
inline constexpr const char* kArquivoAndamento = "restauracao-em-andamento.json";

// The content of restauracao-resultado.json.
struct ResultadoRestauracao {
  std::string quandoISO;
  std::string resultado;                      // "ok" or "falhou"
  std::optional<std::string> codigo;          // null when the swap succeeded
  std::optional<std::string> copiaSeguranca;  // "{dataISO}_{hhmm}" when one was made
  friend bool operator==(const ResultadoRestauracao&, const ResultadoRestauracao&) = default;
};

// Two-space indented JSON in the key order above.
std::string serializarResultado(const ResultadoRestauracao& r);
// The record when the text is a valid result file, otherwise nothing.
std::optional<ResultadoRestauracao> interpretarResultado(const std::string& texto);

struct DesfechoRestauracao {
  std::string acao;  // "nada" or "executou"
  std::optional<ResultadoRestauracao> resultado;
};

// "{dataISO}_{hhmm}"; throws ErroRegra("dataISO inválida" / "hhmm inválido").
std::string nomePastaAntesDeRecuperar(const std::string& dataISO, const std::string& hhmm);
// "AAAA-MM-DD_HHMM" by form, optionally followed by "-2" to "-99" for later
// safety copies made in the same minute.
bool ehNomeAntesDeRecuperar(std::string_view nome);
// Newest first: by date and minute, then by the number after the minute.
bool maisNovaAntesDeRecuperar(std::string_view a, std::string_view b);
std::vector<std::string> pastasAntesDeRecuperarParaApagar(const std::vector<std::string>& nomes,
                                                          std::size_t manter = 5);

// Applies restauracao-agendada.json, if any. Uses pastaDados, agora, juntar,
// existe, lerTexto (read if present), escreverTexto, criarPasta, copiarArquivo,
// renomear, apagarArquivo (remove if present), apagarPasta, listarNomes and
// consolidarBanco.
DesfechoRestauracao aplicarRestauracaoAgendada(const OperacoesArquivo& ops);
// Ends an attempt as failed: removes the schedule and the named working copy
// (failures ignored), writes the result (failure ignored) and gives it.
DesfechoRestauracao falharRestauracao(const OperacoesArquivo& ops, const std::string& quandoISO,
                                      const std::string& codigo,
                                      const std::optional<std::string>& copiaDeTrabalho,
                                      const std::optional<std::string>& copiaSeguranca);

struct ResultadoLimpeza {
  std::vector<std::string> apagados;  // full paths
};
// Removes leftover working files of trabalho/ unless a schedule is in force.
ResultadoLimpeza limparOrfaos(const OperacoesArquivo& ops);

struct AvisoRestauracao {
  std::string tipo;  // "trocado" or "nao_trocou"
  bool comCopiaSeguranca = false;
  friend bool operator==(const AvisoRestauracao&, const AvisoRestauracao&) = default;
};
std::optional<AvisoRestauracao> lerAvisoRestauracao(const OperacoesArquivo& ops);
std::optional<AvisoRestauracao> lerAvisoRestauracao();  // over the host
bool marcarAvisoVisto(const OperacoesArquivo& ops);
bool marcarAvisoVisto();  // over the host

// Where the routine gets its operations and the version; each may throw.
struct FontesRotina {
  std::function<OperacoesArquivo(LeituraTexto)> operacoes;
  std::function<std::string()> versaoApp;
};
FontesRotina fontesDoHost();
// Never throws; gives the automatic backup's result.
ResultadoCopiaAutomatica rotinaInicio(const FontesRotina& fontes);
ResultadoCopiaAutomatica rotinaInicio();  // over the host

// The error record as one log line: {"motivo":"...","detalhe":"..."}.
std::string textoDoErro(const ErroProcedimento& erro);
// The routine as the connection getter runs it: the problem to log, if any.
store::RotinaInicio rotinaInicioDoHost();

}  // namespace lareo::safety
