#pragma once
// The entries as a CSV file for other programs, in the form a Brazilian
// spreadsheet's import reads: UTF-8 with a byte-order mark, ";" between
// fields, dates DD/MM/AAAA, amounts with a decimal comma and no thousands
// separator, signed (money out negative, so a plain sum is the balance), one
// line per entry (CRLF), oldest first. The workbook (planilha_xlsx.h) is the
// form that opens right with a double-click.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dinheiro.h"
#include "store/busca.h"

namespace lareo::exportacao {

using store::FiltroBusca;

inline constexpr std::string_view kMarcaUtf8 = "\xEF\xBB\xBF";
inline constexpr std::string_view kCabecalhoPlanilha = "Data;Tipo;Valor;Categoria;Anotação;Conta";

struct LinhaPlanilha {
  std::string data;  // "AAAA-MM-DD"
  std::string tipo;  // "entrou" or "saiu"
  std::string categoria;
  Centavos valor;
  std::string nota;
  std::string conta;  // the bill, purchase or debt a payment paid; empty otherwise
};

// One field: quoted (inner quotes doubled) when it holds ";", a quote or a
// line break, or has blanks at either end. A text a spreadsheet would run as a
// formula (beginning with =, +, -, @, tab or carriage return) gets a leading
// apostrophe first, so a note cannot run commands on the person's computer.
std::string campoDePlanilha(std::string_view texto);
// 123456 -> "1234,56"
std::string valorDePlanilha(Centavos valor);
// The amount with its sign: money out is negative.
std::int64_t centavosComSinal(const LinhaPlanilha& linha);
// One line with its CRLF.
std::string linhaDePlanilha(const LinhaPlanilha& linha);
// The mark, the header and the lines.
std::string montarPlanilha(const std::vector<LinhaPlanilha>& linhas);

// Every entry, or those the filter finds, oldest first, handed over one at a
// time: the database is read a page at a time, so a large household never
// sits whole in memory.
void percorrerRegistros(const std::optional<FiltroBusca>& filtro,
                        const std::function<void(const LinhaPlanilha&)>& visitar);
// Every entry, or those the filter finds, as the file's bytes.
std::string planilhaDosRegistros(const std::optional<FiltroBusca>& filtro = std::nullopt);

}  // namespace lareo::exportacao
