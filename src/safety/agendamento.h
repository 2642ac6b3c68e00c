#pragma once
// restauracao-agendada.json: the restore that the next start applies. It
// names the working copy ("trabalho/recuperar-{ms}.db", relative to the data
// folder, always with "/") and the local date it was scheduled on.
#include <optional>
#include <string>
#include <string_view>

#include "safety/operacoes.h"

namespace lareo::safety {

inline constexpr const char* kArquivoAgendamento = "restauracao-agendada.json";

struct Agendamento {
  std::string arquivo;
  std::string agendadaEmISO;
  friend bool operator==(const Agendamento&, const Agendamento&) = default;
};

enum class TipoAgendamento { ausente, valido, invalido };

struct ClassificacaoAgendamento {
  TipoAgendamento tipo = TipoAgendamento::ausente;
  std::optional<Agendamento> agendamento;  // only when valido
};

// Exactly "trabalho/recuperar-" + one or more digits + ".db".
bool ehNomeCopiaDeTrabalho(std::string_view relativo);
// The record when the text is a valid schedule; other keys are ignored.
std::optional<Agendamento> interpretarAgendamento(const std::string& texto);
// Nothing (file missing) gives ausente; an empty or unreadable text, invalido.
ClassificacaoAgendamento classificarAgendamento(const std::optional<std::string>& texto);
// Two-space indented JSON: "arquivo" then "agendadaEmISO".
std::string serializarAgendamento(const Agendamento& agendamento);

// The schedule file of the data folder, read and classified with ops.lerTexto
// (its failure propagates).
ClassificacaoAgendamento lerAgendamento(const OperacoesArquivo& ops);
// Writes the schedule file with ops.escreverTexto; its failure propagates.
void gravarAgendamento(const OperacoesArquivo& ops, const Agendamento& agendamento);

}  // namespace lareo::safety
