/*
 * Turns the household's entries into semicolon-separated CSV text for a spreadsheet, one
 * CRLF-ended line per entry: date, direction, signed amount, category, note and account.
 * percorrerRegistros walks the database page by page in (date, id) order and hands each row to a
 * visitor. planilhaDosRegistros writes the UTF-8 mark and the header, then appends each visited
 * line. campoDePlanilha guards every free-text field.
 */
#include "troca/exportacao/planilha.h"

#include <algorithm>

#include "core/datas.h"
#include "store/conexao.h"

namespace lareo::exportacao {

using store::CondicaoBusca;
using store::condicaoDaBusca;
using store::obterBanco;
namespace {

// A page shorter than this ends the walk, so a total that is an exact multiple costs one extra,
// empty query.
constexpr std::int64_t kLinhasPorLeitura = 2000;

bool precisaDeAspas(std::string_view t) {
  // Quotes when the field holds the separator, a quote or a line break, or when it starts or ends
  // with a space or starts with a tab.
  if (t.find_first_of(";\"\r\n") != std::string_view::npos) return true;
  return !t.empty() && (t.front() == ' ' || t.back() == ' ' || t.front() == '\t');
}

bool pareceFormula(std::string_view t) {
  // Leading characters a spreadsheet may take as the start of a formula.
  return !t.empty() && std::string_view("=+-@\t\r").find(t.front()) != std::string_view::npos;
}

std::string dataDePlanilha(const std::string& data) {
  try {
    return dataCompleta(data);
  } catch (const std::exception&) {
    // A date not written "AAAA-MM-DD" (only a copy made elsewhere holds
    // one) goes out as the text it is, guarded like any other field.
    return campoDePlanilha(data);
  }
}

std::string texto(const host::Linha& l, std::string_view nome) {
  return host::comoTexto(host::campo(l, nome)).value_or("");
}

}  // namespace

std::string campoDePlanilha(std::string_view texto) {
  // An apostrophe goes before a formula-like text ("=1+1" becomes "'=1+1"), and the quoting that
  // follows doubles inner quotes (a"b becomes "a""b").
  std::string t = pareceFormula(texto) ? "'" + std::string(texto) : std::string(texto);
  if (!precisaDeAspas(t)) return t;
  std::string saida = "\"";
  for (char c : t) {
    if (c == '"') saida += '"';
    saida += c;
  }
  return saida + "\"";
}

std::string valorDePlanilha(Centavos valor) {
  const std::int64_t v = valor.valor();
  // Example: 12345 cents gives "45" and "123", so "123,45"; 5 cents pads "5" to "05", giving
  // "0,05".
  std::string centavos = std::to_string(v % 100);
  if (centavos.size() < 2) centavos.insert(0, "0");
  return std::to_string(v / 100) + "," + centavos;
}

std::int64_t centavosComSinal(const LinhaPlanilha& l) {
  // Any tipo other than "entrou" counts as money out, including an unexpected one.
  return l.tipo == "entrou" ? l.valor.valor() : -l.valor.valor();
}

std::string linhaDePlanilha(const LinhaPlanilha& l) {
  std::string s = dataDePlanilha(l.data);
  s += ';';
  s += l.tipo == "entrou" ? "Entrou" : "Saiu";
  s += ';';
  // The sign is written apart from the amount, which valorDePlanilha formats without it.
  if (l.tipo != "entrou") s += '-';
  s += valorDePlanilha(l.valor);
  s += ';';
  s += campoDePlanilha(l.categoria);
  s += ';';
  s += campoDePlanilha(l.nota);
  s += ';';
  s += campoDePlanilha(l.conta);
  s += "\r\n";
  return s;
}

std::string montarPlanilha(const std::vector<LinhaPlanilha>& linhas) {
  std::string s(kMarcaUtf8);
  s += kCabecalhoPlanilha;
  s += "\r\n";
  for (const auto& l : linhas) s += linhaDePlanilha(l);
  return s;
}

void percorrerRegistros(const std::optional<FiltroBusca>& filtro,
                        const std::function<void(const LinhaPlanilha&)>& visitar) {
  // With no filter, the SQL condition "1" holds for every row and binds no values.
  const CondicaoBusca cond = filtro ? condicaoDaBusca(*filtro) : CondicaoBusca{"1", {}};
  const auto banco = obterBanco();
  // Oldest first, a page at a time after the last row written, so a large
  // household never sits whole in memory as rows.
  std::string ultimaData;
  // With an empty date and id -1, the first page takes every row from the start.
  std::int64_t ultimoId = -1;
  for (;;) {
    const auto n = cond.valores.size();
    // The filter's values are bound first, then the cursor's date, the cursor's id and the limit.
    // With two filter values these are $3, $4 and $5.
    std::vector<host::Valor> valores(n + 3);
    std::copy(cond.valores.begin(), cond.valores.end(), valores.begin());
    valores[n] = ultimaData;
    valores[n + 1] = ultimoId;
    valores[n + 2] = kLinhasPorLeitura;
    const std::string d = "$" + std::to_string(n + 1), i = "$" + std::to_string(n + 2),
                      lim = "$" + std::to_string(n + 3);
    const auto linhas = banco->selecionar(
        "SELECT l.id AS id, l.tipo AS tipo, l.valor_centavos AS valor, l.data AS data, "
        "l.nota AS nota, COALESCE(c.nome, 'Sem tipo') AS categoria, "
        "COALESCE(r.nome, pc.descricao, d.nome, '') AS conta "
        "FROM lancamentos l LEFT JOIN categorias c ON c.id = l.categoria_id "
        "LEFT JOIN recorrentes r ON r.id = l.recorrente_id "
        "LEFT JOIN parcelas p ON p.id = l.parcela_id "
        "LEFT JOIN parcelamentos pc ON pc.id = p.parcelamento_id "
        "LEFT JOIN dividas d ON d.id = l.divida_id "
        "WHERE (" +
            cond.sql + ") AND (l.data > " + d + " OR (l.data = " + d + " AND l.id > " + i +
            ")) ORDER BY l.data ASC, l.id ASC LIMIT " + lim,
        valores);
    for (const auto& l : linhas) {
      LinhaPlanilha p;
      p.data = texto(l, "data");
      p.tipo = texto(l, "tipo");
      p.categoria = texto(l, "categoria");
      p.valor = validarCentavos(host::comoInteiro(host::campo(l, "valor")).value_or(0));
      p.nota = texto(l, "nota");
      p.conta = texto(l, "conta");
      visitar(p);
      // The cursor advances only after the visit. Because (data, id) is the sort key and id breaks
      // ties, no row repeats between pages and none is skipped.
      ultimaData = p.data;
      ultimoId = host::comoInteiro(host::campo(l, "id")).value_or(0);
    }
    if (static_cast<std::int64_t>(linhas.size()) < kLinhasPorLeitura) break;
  }
}

std::string planilhaDosRegistros(const std::optional<FiltroBusca>& filtro) {
  std::string saida(kMarcaUtf8);
  saida += kCabecalhoPlanilha;
  saida += "\r\n";
  percorrerRegistros(filtro, [&](const LinhaPlanilha& l) { saida += linhaDePlanilha(l); });
  return saida;
}

}  // namespace lareo::exportacao
