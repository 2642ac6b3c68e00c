#pragma once
// Taking the entries to a spreadsheet: a workbook or a CSV file at a place the person
// chooses, written whole or not at all, pushed to the device before success
// is reported, and never inside the data folder (as for copies).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "safety/destino.h"
#include "safety/operacoes.h"
#include "store/busca.h"

namespace lareo::exportacao {

using safety::Instante;

// The workbook a spreadsheet opens with a double-click, or CSV for other programs.
enum class FormatoPlanilha { xlsx, csv };
// "xlsx" or "csv"
const char* extensao(FormatoPlanilha formato);

// "Lareo - {dataISO} {hh}h{mm}.xlsx" (or ".csv"): with the time, a second
// export never suggests the name of the first. `hhmm` is "HHMM".
std::string nomePadraoDaPlanilha(std::string_view dataISO, std::string_view hhmm,
                                 FormatoPlanilha formato = FormatoPlanilha::xlsx);

enum class MotivoExportar {
  falha_ao_preparar,               // data folder or save dialog
  destino_dentro_da_pasta_do_app,  // no detail
  falha_ao_ler_registros,
  falha_ao_gravar,
  destino_nao_e_arquivo,    // a device, a folder, a pipe; no detail
  destino_somente_leitura,  // a file protected from writing; no detail
};
const char* codigo(MotivoExportar m);

struct ResultadoExportar {
  enum class Tipo { ok, cancelado, erro };
  Tipo resultado = Tipo::erro;
  std::optional<MotivoExportar> motivo;  // erro only
  std::string detalhe;                   // erro only; empty for the destino_* refusals
};

// The save dialog's texts, from the screens' catalogue.
struct DialogoPlanilha {
  std::string titulo;
  std::string nomeDoFiltro;  // the one file type, of the format's extension
};

struct OperacoesExportar {
  // Where the chosen file really is and whether it may be replaced, as for
  // copies (the data folder included).
  safety::OperacoesDestino destino;
  FormatoPlanilha formato = FormatoPlanilha::xlsx;  // gives the suggested name's extension
  std::function<Instante()> agora;
  // Shows the save dialog with the suggested name; nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& nomePadrao)> escolherDestino;
  // The file's bytes (planilhaXlsxDosRegistros or planilhaDosRegistros).
  std::function<std::string()> gerarPlanilha;
  // Atomic and flushed: a temporary file beside the destination, pushed to
  // the device, renamed over it, and the folder entry pushed too.
  std::function<void(const std::string& arquivo, const std::string& conteudo)> escreverTexto;
};

// The procedure on given operations; foreseen failures come back as results.
ResultadoExportar exportarPlanilhaCom(const OperacoesExportar& ops);

// Binds the host (data folder, save dialog, files) and the shared connection,
// and exports every entry, or those the filter finds.
ResultadoExportar exportarPlanilha(const DialogoPlanilha& dialogo,
                                   const std::optional<store::FiltroBusca>& filtro,
                                   FormatoPlanilha formato = FormatoPlanilha::xlsx);

}  // namespace lareo::exportacao
