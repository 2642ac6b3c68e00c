#pragma once
// Correcting what was typed: one entry read whole, edited, deleted in a way
// that can be taken back, and put back exactly as it was.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dinheiro.h"

namespace lareo::store {

// Every column of a row of `lancamentos`.
struct LancamentoCompleto {
  std::int64_t id = 0;
  std::string tipo;
  Centavos valor_centavos;
  std::string data;
  std::optional<std::string> nota;
  std::string criado_em;
  std::string atualizado_em;
  std::optional<std::int64_t> categoria_id;
  std::optional<std::int64_t> conta_id;
  std::optional<std::int64_t> recorrente_id;
  std::optional<std::string> mes_referencia;
  std::optional<std::int64_t> parcela_id;
  std::optional<std::int64_t> divida_id;
  std::optional<std::int64_t> importacao_id;  // the statement import it came from
  std::optional<std::string> codigo_pagamento = std::nullopt;  // the bill's code it paid

  // Whether it pays a fixed bill, an instalment or a debt.
  bool ehPagamento() const { return recorrente_id || parcela_id || divida_id; }
  friend bool operator==(const LancamentoCompleto&, const LancamentoCompleto&) = default;
};

// What an edit may change; the kind, the account and the links stay.
struct EdicaoLancamento {
  Centavos valor_centavos;
  std::string data;                 // "AAAA-MM-DD"
  std::optional<std::string> nota;  // stored unchanged, absent as NULL
  std::optional<std::int64_t> categoria_id;
};

std::optional<LancamentoCompleto> buscarLancamento(std::int64_t id);

// Throws ErroRegra for a bad amount, date or category id; Recusa when the entry
// is gone or when a payment would be dated after `hoje` (a payment records a
// day it was paid, so never one still to come). Returns the row as saved.
LancamentoCompleto editarLancamento(std::int64_t id, const EdicaoLancamento& edicao,
                                    std::string_view hoje);

// Deletes the entry and returns it whole, so the delete can be taken back;
// nothing when there was no such entry.
std::optional<LancamentoCompleto> apagarLancamentoGuardando(std::int64_t id);

// Puts a deleted entry back with its id, links and timestamps. Throws Recusa
// when it cannot go back as it was: its bill was paid again meanwhile, what it
// pointed to is gone, or its id is taken.
void restaurarLancamento(const LancamentoCompleto& lancamento);

// Takes back a new entry: deletes it. Recusa when it is already gone.
void desfazerNovoLancamento(std::int64_t id);

}  // namespace lareo::store
