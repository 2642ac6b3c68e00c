/*
 * Reads, edits, deletes and restores single rows of lancamentos, always naming the full column
 * list kColunas so paraCompleto can turn any returned row into a LancamentoCompleto. An edit
 * rereads the row, validates it with validarLancamento using the row's own kind, account and
 * payment code, then updates under a guard on the kind and links. apagarLancamentoGuardando and
 * restaurarLancamento form the undo pair for a delete: the deleted row comes back whole and is
 * inserted again with the same id and timestamps. Constraint failures on restore and rows that
 * vanished become Recusa messages meant for the user.
 */
#include "store/correcoes.h"

#include <algorithm>
#include <cctype>

#include "core/datas.h"
#include "core/erros.h"
#include "core/erros_recusa.h"
#include "store/conexao.h"
#include "store/lancamentos.h"

namespace lareo::store {
namespace {

using host::Valor;

constexpr const char* kColunas =
    "id, tipo, valor_centavos, data, nota, criado_em, atualizado_em, categoria_id, conta_id, "
    "recorrente_id, mes_referencia, parcela_id, divida_id, importacao_id, codigo_pagamento";

std::optional<std::int64_t> inteiroOpcional(const host::Linha& l, std::string_view nome) {
  return host::comoInteiro(host::campo(l, nome));
}
std::optional<std::string> textoOpcional(const host::Linha& l, std::string_view nome) {
  return host::comoTexto(host::campo(l, nome));
}

// A missing id reads as 0 and missing required text as empty text, while NULL optional columns
// stay empty; only the amount is strict.
LancamentoCompleto paraCompleto(const host::Linha& l) {
  LancamentoCompleto r;
  r.id = inteiroOpcional(l, "id").value_or(0);
  r.tipo = textoOpcional(l, "tipo").value_or("");
  const auto valor = inteiroOpcional(l, "valor_centavos");
  // A NULL or non-integer amount throws here instead of reading as zero, so a restore can never
  // put back a changed amount.
  if (!valor) throw ErroRegra("Centavos inválido: valor do registro não é um inteiro seguro");
  r.valor_centavos = validarCentavos(*valor);
  r.data = textoOpcional(l, "data").value_or("");
  r.nota = textoOpcional(l, "nota");
  r.criado_em = textoOpcional(l, "criado_em").value_or("");
  r.atualizado_em = textoOpcional(l, "atualizado_em").value_or("");
  r.categoria_id = inteiroOpcional(l, "categoria_id");
  r.conta_id = inteiroOpcional(l, "conta_id");
  r.recorrente_id = inteiroOpcional(l, "recorrente_id");
  r.mes_referencia = textoOpcional(l, "mes_referencia");
  r.parcela_id = inteiroOpcional(l, "parcela_id");
  r.divida_id = inteiroOpcional(l, "divida_id");
  r.importacao_id = inteiroOpcional(l, "importacao_id");
  r.codigo_pagamento = textoOpcional(l, "codigo_pagamento");
  return r;
}

// An empty optional becomes the default Valor(), which these statements bind for NULL columns.
Valor opcional(const std::optional<std::int64_t>& v) {
  return v ? Valor(*v) : Valor();
}
Valor opcional(const std::optional<std::string>& v) {
  return v ? Valor(*v) : Valor();
}

constexpr const char* kSumiu = "Não encontrei esse registro. Ele pode já ter sido apagado.";

}  // namespace

// The id is the table's key (restore reports chave_primaria when it is taken), so at most one row
// returns.
std::optional<LancamentoCompleto> buscarLancamento(std::int64_t id) {
  const auto linhas = obterBanco()->selecionar(
      std::string("SELECT ") + kColunas + " FROM lancamentos WHERE id = $1", {id});
  if (linhas.empty()) return std::nullopt;
  return paraCompleto(linhas.front());
}

LancamentoCompleto editarLancamento(std::int64_t id, const EdicaoLancamento& edicao,
                                    std::string_view hoje) {
  const auto atual = buscarLancamento(id);
  // Checked before validation, so an entry deleted meanwhile reports kSumiu rather than a rule
  // error.
  if (!atual) throw Recusa(kSumiu);
  // The same checks as a new entry, with what the edit cannot change taken from the row.
  validarLancamento({atual->tipo, edicao.valor_centavos.valor(), edicao.data, edicao.nota,
                     edicao.categoria_id, atual->conta_id, atual->codigo_pagamento});
  // For a payment, hoje is validated first so a bad hoje throws before the comparison; the
  // "AAAA-MM-DD" texts then compare lexicographically in date order, e.g. "2025-03-10" >
  // "2025-03-09".
  if (atual->ehPagamento()) {
    validarData(hoje);
    if (edicao.data > hoje) throw Recusa("Um pagamento não pode ter data depois de hoje.");
  }
  // The kind and the links are part of the guard: the row edited is the row read.
  const auto r = obterBanco()->executar(
      "UPDATE lancamentos SET valor_centavos = $1, data = $2, nota = $3, categoria_id = $4 "
      "WHERE id = $5 AND tipo = $6 AND recorrente_id IS $7 AND mes_referencia IS $8 "
      "AND parcela_id IS $9 AND divida_id IS $10",
      {edicao.valor_centavos.valor(), edicao.data, opcional(edicao.nota),
       opcional(edicao.categoria_id), id, atual->tipo, opcional(atual->recorrente_id),
       opcional(atual->mes_referencia), opcional(atual->parcela_id), opcional(atual->divida_id)});
  // The guard uses IS so an absent link matches only a NULL one; a count other than 1, or the row
  // disappearing before this reread, is reported as kSumiu.
  auto salvo = r.rowsAffected == 1 ? buscarLancamento(id) : std::nullopt;
  if (!salvo) throw Recusa(kSumiu);
  return *salvo;
}

std::optional<LancamentoCompleto> apagarLancamentoGuardando(std::int64_t id) {
  // One statement: what is returned is exactly what was deleted.
  const auto linhas = obterBanco()->selecionar(
      std::string("DELETE FROM lancamentos WHERE id = $1 RETURNING ") + kColunas, {id});
  // No row means nothing was deleted, so there is nothing to restore.
  if (linhas.empty()) return std::nullopt;
  return paraCompleto(linhas.front());
}

// Every column, id included, is written from the saved entry, so the row returns with its old id
// and timestamps instead of new ones.
void restaurarLancamento(const LancamentoCompleto& l) {
  try {
    obterBanco()->executar(
        std::string("INSERT INTO lancamentos (") + kColunas +
            ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)",
        {l.id, l.tipo, l.valor_centavos.valor(), l.data, opcional(l.nota), l.criado_em,
         l.atualizado_em, opcional(l.categoria_id), opcional(l.conta_id), opcional(l.recorrente_id),
         opcional(l.mes_referencia), opcional(l.parcela_id), opcional(l.divida_id),
         opcional(l.importacao_id), opcional(l.codigo_pagamento)});
  } catch (const host::ErroBanco& e) {
    switch (e.tipo()) {
      // The payment indexes: the bill was paid again in the meantime.
      case host::TipoFalhaBanco::repetido:
        throw Recusa("Essa conta já recebeu outro pagamento. Não deu para desfazer.");
      // The entry's own id was taken, or what it pointed at is gone.
      case host::TipoFalhaBanco::chave_primaria:
      case host::TipoFalhaBanco::chave_estrangeira:
        throw Recusa("Esse registro não pode voltar como era. Não deu para desfazer.");
      // Any other database failure is rethrown unchanged as the original ErroBanco.
      default:
        throw;
    }
  }
}

void desfazerNovoLancamento(std::int64_t id) {
  const auto r = obterBanco()->executar("DELETE FROM lancamentos WHERE id = $1", {id});
  // Unlike apagarLancamento, the deleted count is checked, so an undo of an entry already gone is
  // reported to the user.
  if (r.rowsAffected == 0) throw Recusa("Esse registro já foi apagado. Não há o que desfazer.");
}

}  // namespace lareo::store
