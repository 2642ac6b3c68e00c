/*
 * Validates, inserts, lists and totals money entries and lists the active accounts, each call
 * running one statement on the shared connection from obterBanco. Rows become structs through
 * small readers: inteiro and texto fall back to 0 and empty text, while centavos validates every
 * amount it reads. The month queries run only after validarMesDoFiltro accepts the month, and bind
 * the month as $1 and limiteSuperiorDoMes of it as $2. validarLancamento also guards edits made
 * through editarLancamento.
 */
#include "store/lancamentos.h"

#include "core/datas.h"
#include "core/erros.h"
#include "store/conexao.h"

namespace lareo::store {
namespace {

using host::Valor;

bool ehDigito(char c) {
  return c >= '0' && c <= '9';
}

// Ids run from 1 to kMaiorInteiroSeguro; zero and negatives are rejected.
bool idValido(std::int64_t id) {
  return id >= 1 && id <= kMaiorInteiroSeguro;
}

Valor opcional(const std::optional<std::int64_t>& v) {
  return v ? Valor(*v) : Valor();
}

// NULL or a value of another type reads as 0; texto does the same with empty text.
std::int64_t inteiro(const host::Linha& l, std::string_view nome) {
  return host::comoInteiro(host::campo(l, nome)).value_or(0);
}
std::string texto(const host::Linha& l, std::string_view nome) {
  return host::comoTexto(host::campo(l, nome)).value_or("");
}
// Amounts read back are checked like any other: a corrupt row fails loudly.
Centavos centavos(const host::Linha& l, std::string_view nome) {
  const Valor& v = host::campo(l, nome);
  // An integer is tried first; a real such as 1500.0 goes through validarCentavos's floating
  // overload, which decides whether it is whole.
  if (auto i = host::comoInteiro(v)) return validarCentavos(*i);
  if (auto d = host::comoNumero(v)) return validarCentavos(*d);
  // NULL reads as zero; any other type, such as text, throws with the stored text in the message.
  if (host::ehNulo(v)) return Centavos(0);
  throw ErroRegra("Centavos inválido: " + texto(l, nome) + " não é um inteiro seguro");
}

LancamentoListado paraListado(const host::Linha& l) {
  LancamentoListado r;
  r.id = inteiro(l, "id");
  r.tipo = texto(l, "tipo");
  r.valor_centavos = centavos(l, "valor_centavos");
  r.data = texto(l, "data");
  r.nota = texto(l, "nota");
  // The month list substitutes 'Sem tipo' in SQL, while listarUltimosLancamentos leaves NULL,
  // which reads here as empty text.
  r.categoria_nome = texto(l, "categoria_nome");
  return r;
}

}  // namespace

// The substr test says what the filter means; the range beside it is exactly
// equivalent (every text beginning with the month lies between the month and
// its successor) and lets the index on `data` serve the query.
const char* const kSqlTotaisDoMes =
    "SELECT tipo, SUM(valor_centavos) AS total FROM lancamentos "
    "WHERE substr(data, 1, 7) = $1 AND data >= $1 AND data < $2 GROUP BY tipo";

// Newest date first; within one date, the larger id comes first, so the order is the same on every
// call.
const char* const kSqlLancamentosDoMes =
    "SELECT l.id AS id, l.tipo AS tipo, l.valor_centavos AS valor_centavos, l.data AS data, l.nota "
    "AS nota, "
    "COALESCE(c.nome, 'Sem tipo') AS categoria_nome "
    "FROM lancamentos l LEFT JOIN categorias c ON c.id = l.categoria_id "
    "WHERE substr(l.data, 1, 7) = $1 AND l.data >= $1 AND l.data < $2 "
    "ORDER BY l.data DESC, l.id DESC";

// Callers validate the month first, so the text always has seven characters; "2026-12" gives
// "2026-13", above every "2026-12-DD".
std::string limiteSuperiorDoMes(std::string_view mes) {
  std::string fim(mes);
  ++fim.back();  // "2026-09" -> "2026-0:"
  return fim;
}

// The checks run in this order and the first failure is thrown; nota and codigo_pagamento are not
// checked.
void validarLancamento(const NovoLancamento& n) {
  if (n.tipo != "entrou" && n.tipo != "saiu") {
    throw ErroRegra("Tipo de lançamento inválido: " + n.tipo + ". Use 'entrou' ou 'saiu'.");
  }
  // Zero is rejected along with negatives: an entry moves at least one centavo.
  if (n.valor_centavos < 1 || n.valor_centavos > kMaiorInteiroSeguro) {
    throw ErroRegra("Valor inválido: " + std::to_string(n.valor_centavos) +
                    ". Deve ser inteiro seguro maior que zero.");
  }
  validarData(n.data);
  if (n.categoria_id && !idValido(*n.categoria_id)) {
    throw ErroRegra("categoria_id inválido: " + std::to_string(*n.categoria_id) +
                    ". Deve ser inteiro positivo.");
  }
  if (n.conta_id && !idValido(*n.conta_id)) {
    throw ErroRegra("conta_id inválido: " + std::to_string(*n.conta_id) +
                    ". Deve ser inteiro positivo.");
  }
}

void validarMesDoFiltro(std::string_view mes) {
  const bool forma = mes.size() == 7 && ehDigito(mes[0]) && ehDigito(mes[1]) && ehDigito(mes[2]) &&
                     ehDigito(mes[3]) && mes[4] == '-' && ehDigito(mes[5]) && ehDigito(mes[6]);
  // A malformed text gives m = 0, so the single range test rejects both a bad shape and a bad
  // month: "2026-13" gives 13, "2026-9" fails the length.
  const int m = forma ? (mes[5] - '0') * 10 + (mes[6] - '0') : 0;
  if (m < 1 || m > 12)
    throw ErroRegra("Mês inválido: " + std::string(mes) + ". Use formato AAAA-MM.");
}

// The id comes from the SQL function novo_id('lancamentos'), and the value returned is the
// statement's lastInsertId.
std::int64_t inserirLancamento(const NovoLancamento& n) {
  validarLancamento(n);
  const auto r = obterBanco()->executar(
      "INSERT INTO lancamentos (id, tipo, valor_centavos, data, nota, categoria_id, conta_id, "
      "codigo_pagamento) VALUES (novo_id('lancamentos'), $1, $2, $3, $4, $5, $6, $7)",
      {n.tipo, n.valor_centavos, n.data, n.nota ? Valor(*n.nota) : Valor(),
       opcional(n.categoria_id), opcional(n.conta_id),
       n.codigo_pagamento ? Valor(*n.codigo_pagamento) : Valor()});
  return r.lastInsertId;
}

std::vector<LancamentoListado> listarUltimosLancamentos(std::int64_t limite) {
  // Bounded before the query, so LIMIT always receives 1 to 100.
  if (limite < 1 || limite > 100) {
    throw ErroRegra("Limite inválido: " + std::to_string(limite) +
                    ". Deve ser inteiro entre 1 e 100.");
  }
  const auto linhas = obterBanco()->selecionar(
      "SELECT l.id AS id, l.tipo AS tipo, l.valor_centavos AS valor_centavos, l.data AS data, "
      "l.nota AS nota, "
      "c.nome AS categoria_nome "
      "FROM lancamentos l LEFT JOIN categorias c ON c.id = l.categoria_id "
      "ORDER BY l.data DESC, l.id DESC LIMIT $1",
      {limite});
  std::vector<LancamentoListado> saida;
  saida.reserve(linhas.size());
  for (const auto& l : linhas) saida.push_back(paraListado(l));
  return saida;
}

void apagarLancamento(std::int64_t id) {
  // The deleted count is not checked: an id with no row does nothing, silently.
  obterBanco()->executar("DELETE FROM lancamentos WHERE id = $1", {id});
}

TotaisDoMes totaisDoMes(std::string_view mes) {
  validarMesDoFiltro(mes);
  const auto linhas =
      obterBanco()->selecionar(kSqlTotaisDoMes, {std::string(mes), limiteSuperiorDoMes(mes)});
  TotaisDoMes t;
  for (const auto& l : linhas) {
    // One row per kind; any other kind is ignored, and a kind without entries in the month keeps
    // its default-constructed Centavos.
    const std::string tipo = texto(l, "tipo");
    if (tipo == "entrou") t.entradas = centavos(l, "total");
    if (tipo == "saiu") t.saidas = centavos(l, "total");
  }
  return t;
}

std::vector<LancamentoListado> listarLancamentosDoMes(std::string_view mes) {
  validarMesDoFiltro(mes);
  const auto linhas =
      obterBanco()->selecionar(kSqlLancamentosDoMes, {std::string(mes), limiteSuperiorDoMes(mes)});
  std::vector<LancamentoListado> saida;
  saida.reserve(linhas.size());
  for (const auto& l : linhas) saida.push_back(paraListado(l));
  return saida;
}

std::vector<Conta> listarContasAtivas() {
  // Only rows with ativa = 1, by ordem and then id so equal ordens keep a fixed order.
  const auto linhas = obterBanco()->selecionar(
      "SELECT id, nome, tipo, ordem, ativa, criado_em, atualizado_em FROM contas WHERE ativa = 1 "
      "ORDER BY ordem ASC, id ASC");
  std::vector<Conta> saida;
  for (const auto& l : linhas) {
    Conta c;
    c.id = inteiro(l, "id");
    c.nome = texto(l, "nome");
    c.tipo = texto(l, "tipo");
    c.ordem = inteiro(l, "ordem");
    c.ativa = inteiro(l, "ativa");
    c.criado_em = texto(l, "criado_em");
    c.atualizado_em = texto(l, "atualizado_em");
    saida.push_back(std::move(c));
  }
  return saida;
}

std::optional<std::string> dataDoCodigoRegistrado(std::string_view codigo) {
  // Exact text match on the code; the earliest date wins, and the smaller id breaks a tie on the
  // same date.
  const auto linhas = obterBanco()->selecionar(
      "SELECT data FROM lancamentos WHERE codigo_pagamento = $1 ORDER BY data, id LIMIT 1",
      {std::string(codigo)});
  if (linhas.empty()) return std::nullopt;
  // A NULL or non-text date gives nothing, the same as no entry.
  return host::comoTexto(host::campo(linhas.front(), "data"));
}

}  // namespace lareo::store
