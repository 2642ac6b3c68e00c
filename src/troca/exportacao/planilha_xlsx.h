#pragma once
// The entries as a workbook (.xlsx) that a spreadsheet opens right with a
// double-click: no import questions, each cell already typed. Sheet
// "Registros": dates as date cells (DD/MM/AAAA), "Valor" as a currency cell
// in R$, signed (money out negative, so a plain sum gives the balance),
// categories, notes and bills as text cells (a note "000123456", "3,50" or
// "=1+1" stays exactly that text, never a number, date or formula). Sheet
// "Totais por mês": each month's sum by kind and category. Both with the
// header row fixed while scrolling and the columns sized.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "troca/exportacao/planilha.h"

namespace lareo::exportacao {

inline constexpr const char* kAbaRegistros = "Registros";
inline constexpr const char* kAbaTotais = "Totais por mês";

// Builds a workbook row by row in a private temporary file (removed when the
// builder goes), a row at a time in memory, so a large household never sits
// whole in memory.
class PlanilhaXlsx {
 public:
  PlanilhaXlsx();
  ~PlanilhaXlsx();
  PlanilhaXlsx(const PlanilhaXlsx&) = delete;
  PlanilhaXlsx& operator=(const PlanilhaXlsx&) = delete;

  // One entry, in the order given (oldest first).
  void adicionar(const LinhaPlanilha& linha);
  // Writes the totals sheet, closes the workbook and gives the file's bytes.
  std::string concluir();

 private:
  struct Estado;
  std::unique_ptr<Estado> e_;
};

// The workbook of the given rows.
std::string montarPlanilhaXlsx(const std::vector<LinhaPlanilha>& linhas);
// Every entry, or those the filter finds, as the workbook's bytes.
std::string planilhaXlsxDosRegistros(const std::optional<FiltroBusca>& filtro = std::nullopt);

}  // namespace lareo::exportacao
