#pragma once
// The restore actions of the settings screen: prepare a chosen copy (or the
// newest safety copy, to undo the last swap), discard it, schedule it for the
// next start, read or cancel the schedule, and restart now. None of them
// touches app.db: the swap happens at the next start, before it is opened.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "safety/inspecao.h"
#include "safety/operacoes.h"

namespace lareo::safety {

enum class SituacaoRecuperacao { ok, cancelado, pronta, recusada, erro };
const char* codigo(SituacaoRecuperacao s);

enum class MotivoRecuperacao {
  falha_ao_preparar,
  escolha_dentro_da_pasta_do_app,
  falha_ao_copiar_arquivo,
  falha_ao_inspecionar,
  caminho_invalido,
  arquivo_de_trabalho_ausente,
  falha_ao_agendar,
  falha_ao_cancelar,
  falha_ao_reiniciar,
  // refusals ("recusada")
  nao_e_copia,
  danificada,
  versao_mais_nova,
};
const char* codigo(MotivoRecuperacao m);

// One record for every action; fields outside an action's results stay empty.
struct ResultadoRecuperacao {
  SituacaoRecuperacao resultado = SituacaoRecuperacao::erro;
  std::optional<MotivoRecuperacao> motivo;  // erro and recusada
  std::string detalhe;                      // erro: the failure's text, when there is one
  std::optional<Veredito> classificacao;    // pronta: ok or ok_precisa_atualizar
  std::string arquivoRelativo;              // pronta: "trabalho/recuperar-{ms}.db"
  std::string nomeEscolhido;                // pronta: file name, or the safety copy's label
};

struct LeituraAgendamento {
  enum class Tipo { agendada, nenhuma };
  Tipo tipo = Tipo::nenhuma;
  std::string arquivoRelativo;  // agendada only
};

struct PastaAntesDeRecuperar {
  std::string dataISO;
  std::string hhmm;
};

struct CopiaDeSeguranca {
  std::string nomePasta;
  std::string dataISO;
  std::string hhmm;
};

// The newest safety copy, if any, and whether its folder could be looked at:
// a folder that cannot be listed may hold the way back without offering it.
struct UltimaCopiaDeSeguranca {
  std::optional<CopiaDeSeguranca> copia;
  bool pastaIlegivel = false;
  std::string detalhe;  // pastaIlegivel: the failure's text, also logged
};

// "{AAAA-MM-DD}_{HHMM}" naming a real date and time, or nothing.
std::optional<PastaAntesDeRecuperar> interpretarNomePastaAntesDeRecuperar(std::string_view nome);
// "16/03/2026 às 08:00"
std::string rotulo(std::string_view dataISO, std::string_view hhmm);
// The text after the last "/" or "\\"; empty when the path ends with one.
std::string nomeDoArquivo(std::string_view caminho);

// The file operations of the restore actions, plus what only they need.
struct OperacoesRecuperacao : OperacoesArquivo {
  // Shows the open dialog; nothing when cancelled.
  std::function<std::optional<std::string>()> escolherArquivo;
  std::function<CopiaAberta(const std::string& relativo, bool somenteLeitura)>
      abrirCopiaParaInspecao;
  // Whether a chosen path reaches the data folder once links are resolved.
  std::function<bool(const std::string& pasta, const std::string& candidato)> dentroDaPastaReal;
};

// Binds the host's services; throws when the data folder cannot be obtained.
OperacoesRecuperacao operacoesRecuperacaoDoHost();

// The actions on given operations.
ResultadoRecuperacao prepararRecuperacaoCom(const OperacoesRecuperacao& ops);
ResultadoRecuperacao prepararDesfazerTrocaCom(const OperacoesRecuperacao& ops,
                                              const std::string& nomePasta);
ResultadoRecuperacao descartarPreparoCom(const OperacoesRecuperacao& ops,
                                         const std::string& relativo);
ResultadoRecuperacao agendarRecuperacaoCom(const OperacoesRecuperacao& ops,
                                           const std::string& relativo);
LeituraAgendamento lerAgendamentoCom(const OperacoesRecuperacao& ops);
ResultadoRecuperacao cancelarAgendamentoCom(const OperacoesRecuperacao& ops);
UltimaCopiaDeSeguranca buscarUltimaCopiaDeSegurancaCom(const OperacoesRecuperacao& ops);

// The actions the settings screen calls, bound to the host. None throws.
ResultadoRecuperacao prepararRecuperacao();
ResultadoRecuperacao prepararDesfazerTroca(const std::string& nomePasta);
ResultadoRecuperacao descartarPreparo(const std::string& relativo);
ResultadoRecuperacao agendarRecuperacao(const std::string& relativo);
LeituraAgendamento lerAgendamento();
ResultadoRecuperacao cancelarAgendamento();
// Closes the shared connection and asks the host to restart; gives "ok" only
// when the restart request returned (in the real application it never does).
ResultadoRecuperacao reiniciarAgora();
UltimaCopiaDeSeguranca buscarUltimaCopiaDeSeguranca();

}  // namespace lareo::safety
