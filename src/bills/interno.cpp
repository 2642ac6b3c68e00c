/*
 * Converts database values into the bills types and back, and reads fixed bills together with
 * their dated changes. The readers accept a value stored as an integer, a floating number or text,
 * trying those shapes in a fixed order, so a loosely typed column still reads. Amounts always pass
 * through validarCentavos. lerContasFixas groups joined rows into one ContaFixa per bill and
 * depends on its query's ORDER BY to do so.
 */
#include "bills/interno.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "bills/contas_fixas.h"
#include "bills/dividas.h"
#include "core/erros.h"
#include "store/conexao.h"

namespace lareo::bills::interno {

// Tries an integer first, then a floating number. Text and null are refused, and the message shows
// the value, or "null" for null.
Centavos centavosDe(const host::Valor& valor) {
  if (auto i = host::comoInteiro(valor)) return validarCentavos(*i);
  if (auto d = host::comoNumero(valor)) return validarCentavos(*d);
  const std::string escrito = host::ehNulo(valor) ? "null" : host::comoTexto(valor).value_or("");
  throw ErroRegra("Centavos inválido: " + escrito + " não é um inteiro seguro");
}

// Tries an integer, then a floating number (truncated toward zero), then text parsed by
// std::stoll, which throws on non-numeric text. Any other value gives 0.
std::int64_t inteiroDe(const host::Valor& valor) {
  if (auto i = host::comoInteiro(valor)) return *i;
  if (auto d = host::comoNumero(valor)) return static_cast<std::int64_t>(*d);
  if (auto t = host::comoTexto(valor)) return std::stoll(*t);
  return 0;
}

// Null becomes an empty optional here instead of going through inteiroDe.
std::optional<std::int64_t> inteiroOpcional(const host::Valor& valor) {
  if (host::ehNulo(valor)) return std::nullopt;
  return inteiroDe(valor);
}

// Text is returned as is and an integer in decimal. Any other value, a floating number included,
// gives empty text.
std::string textoDe(const host::Valor& valor) {
  if (auto t = host::comoTexto(valor)) return *t;
  if (auto i = host::comoInteiro(valor)) return std::to_string(*i);
  return {};
}

std::optional<std::string> textoOpcional(const host::Valor& valor) {
  if (host::ehNulo(valor)) return std::nullopt;
  return textoDe(valor);
}

// An empty optional becomes std::monostate, the same empty host::Valor that editarDivida builds
// with host::Valor{} for an absent instalment.
host::Valor valorDe(const std::optional<std::int64_t>& v) {
  if (v) return *v;
  return std::monostate{};
}

host::Valor valorDe(const std::optional<std::string>& v) {
  if (v) return *v;
  return std::monostate{};
}

// Symmetric range with both bounds inclusive.
bool ehInteiroSeguro(std::int64_t v) {
  return v >= -kMaiorInteiroSeguro && v <= kMaiorInteiroSeguro;
}

// Writes only rowsAffected and lastInsertId, as JSON numbers.
std::string execucaoEmJson(const host::ResultadoExecucao& r) {
  return "{\"rowsAffected\":" + std::to_string(r.rowsAffected) +
         ",\"lastInsertId\":" + std::to_string(r.lastInsertId) + "}";
}

// ASCII white space, or the no-break space (C2 A0) that pasted names carry.
std::string aparado(std::string_view texto) {
  // The two-byte UTF-8 no-break space, which is removed only as a whole pair.
  constexpr std::string_view kEspacoInseparavel = "\xC2\xA0";
  // Space plus the range from tab to carriage return: tab, line feed, vertical tab, form feed and
  // carriage return.
  const auto ascii = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  // Both kinds of blank can alternate, so a run of space, no-break space, tab is removed entirely.
  // An all-blank input ends as empty text.
  for (;;) {
    if (!texto.empty() && ascii(texto.front())) {
      texto.remove_prefix(1);
    } else if (texto.starts_with(kEspacoInseparavel)) {
      texto.remove_prefix(kEspacoInseparavel.size());
    } else {
      break;
    }
  }
  for (;;) {
    if (!texto.empty() && ascii(texto.back())) {
      texto.remove_suffix(1);
    } else if (texto.ends_with(kEspacoInseparavel)) {
      texto.remove_suffix(kEspacoInseparavel.size());
    } else {
      break;
    }
  }
  return std::string(texto);
}

Divida lerDivida(const host::Linha& l) {
  Divida d;
  d.id = inteiroDe(host::campo(l, "id"));
  d.nome = textoDe(host::campo(l, "nome"));
  d.quantoFaltaCentavos = centavosDe(host::campo(l, "quanto_falta_centavos"));
  d.dataBase = textoDe(host::campo(l, "data_base"));
  // Read only when not null, because centavosDe refuses null. dia_vencimento and mes_inicio
  // likewise stay empty when null.
  if (!host::ehNulo(host::campo(l, "parcela_centavos"))) {
    d.parcelaCentavos = centavosDe(host::campo(l, "parcela_centavos"));
  }
  if (auto dia = inteiroOpcional(host::campo(l, "dia_vencimento")))
    d.diaVencimento = static_cast<int>(*dia);
  d.mesInicio = textoOpcional(host::campo(l, "mes_inicio"));
  d.categoriaId = inteiroOpcional(host::campo(l, "categoria_id"));
  d.ativo = inteiroDe(host::campo(l, "ativo")) == 1;
  d.lancamentoBaseId = inteiroDe(host::campo(l, "lancamento_base_id"));
  d.criadoEm = textoDe(host::campo(l, "criado_em"));
  d.atualizadoEm = textoDe(host::campo(l, "atualizado_em"));
  return d;
}

// Reads only the bill's own columns. Its dated changes are added by lerContasFixas.
ContaFixa lerContaFixa(const host::Linha& l) {
  ContaFixa c;
  c.id = inteiroDe(host::campo(l, "id"));
  c.nome = textoDe(host::campo(l, "nome"));
  c.valorCentavos = centavosDe(host::campo(l, "valor_centavos"));
  c.diaVencimento = static_cast<int>(inteiroDe(host::campo(l, "dia_vencimento")));
  c.categoriaId = inteiroOpcional(host::campo(l, "categoria_id"));
  c.mesInicio = textoDe(host::campo(l, "mes_inicio"));
  c.ativo = inteiroDe(host::campo(l, "ativo")) == 1;
  return c;
}

std::vector<ContaFixa> lerContasFixas(std::string_view condicao,
                                      const std::vector<host::Valor>& valores) {
  // One statement, so the bills and their changes come from the same moment.
  const auto linhas = store::obterBanco()->selecionar(
      "SELECT r.id AS id, r.nome AS nome, r.valor_centavos AS valor_centavos, "
      "r.dia_vencimento AS dia_vencimento, r.categoria_id AS categoria_id, "
      "r.mes_inicio AS mes_inicio, r.ativo AS ativo, v.desde_mes AS desde_mes, "
      "v.valor_centavos AS valor_desde, v.dia_vencimento AS dia_desde "
      "FROM recorrentes r LEFT JOIN recorrentes_valores v ON v.recorrente_id = r.id WHERE " +
          std::string(condicao) + " ORDER BY r.nome ASC, r.id, v.desde_mes",
      valores);
  std::vector<ContaFixa> contas;
  for (const auto& l : linhas) {
    const auto id = inteiroDe(host::campo(l, "id"));
    // Rows of one bill are adjacent because the ORDER BY puts r.id right after the name, so two
    // bills with the same name still stay apart. Each new id starts a new ContaFixa.
    if (contas.empty() || contas.back().id != id) contas.push_back(lerContaFixa(l));
    // A bill without changes comes once from the LEFT JOIN, with null change columns, and keeps an
    // empty list.
    if (host::ehNulo(host::campo(l, "desde_mes"))) continue;
    // Changes are appended in ascending desde_mes order, following the query's ordering.
    contas.back().mudancas.push_back({textoDe(host::campo(l, "desde_mes")),
                                      centavosDe(host::campo(l, "valor_desde")),
                                      static_cast<int>(inteiroDe(host::campo(l, "dia_desde")))});
  }
  return contas;
}

}  // namespace lareo::bills::interno
