#pragma once
// Finding entries across every month: words of a note or of a category name,
// free of accents and letter case as category names are compared, with a
// category and a kind filter. The database does the matching; the screen
// reads one page of rows at a time and the month subtotals of every match.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dinheiro.h"
#include "host/banco.h"
#include "store/lancamentos.h"

namespace lareo::store {

// The category name shown for entries without one.
inline constexpr const char* kSemTipo = "Sem tipo";
// Words beyond this many are not looked for (each one costs a pass per row).
inline constexpr std::size_t kMaxPalavrasBusca = 10;
inline constexpr std::int64_t kMaxLinhasPorPagina = 500;

struct FiltroBusca {
  std::string texto;                     // as typed; every word must be found
  std::optional<std::string> categoria;  // a category name as listed; kSemTipo: none
  std::optional<std::string> tipo;       // "entrou" or "saiu"
};

// True when the filter asks for nothing (blank text, no category, no kind).
bool filtroVazio(const FiltroBusca& filtro);

// The typed text's words in the form they are compared in (accents and
// letter case removed), at most kMaxPalavrasBusca.
std::vector<std::string> palavrasDaBusca(std::string_view texto);

// True when the compared form of `texto` contains `palavra`, a word already
// in that form. The SQL function lareo_contem runs it on every connection.
bool contemPalavra(std::string_view texto, std::string_view palavra);

struct SubtotalDoMes {
  std::string mes;  // "AAAA-MM"
  Centavos entradas;
  Centavos saidas;
  std::int64_t quantidade = 0;
};

// The last row shown, from which the next page continues.
struct PosicaoBusca {
  std::string data;
  std::int64_t id = 0;
};

struct PaginaBusca {
  std::vector<LancamentoListado> itens;  // newest first; categoria_nome "Sem tipo" when none
  bool haMais = false;
};

// Throws ErroRegra for a kind other than "entrou" or "saiu".
void validarFiltroBusca(const FiltroBusca& filtro);

// The months that hold matches, newest first, with their totals.
std::vector<SubtotalDoMes> subtotaisDaBusca(const FiltroBusca& filtro);

struct ResultadoBusca {
  std::vector<SubtotalDoMes> meses;
  PaginaBusca pagina;
};

// The month subtotals and the first `limite` matches (1 to
// kMaxLinhasPorPagina), newest first (date, then id).
ResultadoBusca buscarLancamentos(const FiltroBusca& filtro, std::int64_t limite);

// The next `limite` matches after `depoisDe`; `meses` are the subtotals the
// search gave, which bound the rows the database has to read.
PaginaBusca continuarBusca(const FiltroBusca& filtro, const std::vector<SubtotalDoMes>& meses,
                           const PosicaoBusca& depoisDe, std::int64_t limite);

// The WHERE clause of a filter over `lancamentos l`, with its values from $1
// on (shared with the spreadsheet export). "1" when the filter is empty.
struct CondicaoBusca {
  std::string sql;
  std::vector<host::Valor> valores;
};
CondicaoBusca condicaoDaBusca(const FiltroBusca& filtro);

}  // namespace lareo::store
