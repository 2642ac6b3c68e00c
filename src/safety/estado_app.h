#pragma once
// estado-app.json: the version of the last start, the date of the last saved
// copy and the date of the last answer to the backup reminder. Read
// tolerantly (a damaged file reads as all-null); written compact in a fixed
// key order, whole, by each writer that changes its own field.
#include <optional>
#include <string>
#include <string_view>

#include "core/datas.h"
#include "safety/operacoes.h"

namespace lareo::safety {

inline constexpr const char* kArquivoEstadoApp = "estado-app.json";

struct EstadoApp {
  std::optional<std::string> versaoUltimaExecucao;
  std::optional<std::string> ultimaCopiaISO;
  std::optional<std::string> ultimoLembreteISO;
  friend bool operator==(const EstadoApp&, const EstadoApp&) = default;
};

// Never fails: a missing, blank, invalid or non-object text gives all-null;
// each field that is not of its form (or not a real date) is null alone.
EstadoApp interpretarEstadoApp(const std::optional<std::string>& texto);
// {"versaoUltimaExecucao":...,"ultimaCopiaISO":...,"ultimoLembreteISO":...}
std::string serializarEstadoApp(const EstadoApp& estado);

// Reads the data folder's state file with ops.lerTexto; a failed read counts
// as a missing file.
EstadoApp lerEstadoApp(const OperacoesArquivo& ops);
// Writes all three fields with ops.escreverTexto; its failure propagates.
void gravarEstadoApp(const OperacoesArquivo& ops, const EstadoApp& estado);

// Three dot-separated runs of ASCII digits, nothing before or after.
bool ehVersaoApp(std::string_view texto);
// Date shapes and checks: core/datas.h.
using lareo::temFormaDeData;
inline bool ehDataValida(std::string_view texto) { return ehDataReal(texto); }

}  // namespace lareo::safety
