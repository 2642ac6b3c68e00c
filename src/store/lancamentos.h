#pragma once
// Money entries (`lancamentos`) and the active accounts: each operation is one
// statement on the shared connection, no cache.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dinheiro.h"

namespace lareo::store {

struct NovoLancamento {
  std::string tipo;  // "entrou" or "saiu"
  std::int64_t valor_centavos = 0;
  std::string data;  // "AAAA-MM-DD"
  std::optional<std::string> nota;
  std::optional<std::int64_t> categoria_id;
  std::optional<std::int64_t> conta_id;
  // The bill's code it paid (a boleto's 44 digits, a Pix payload), kept so
  // the same bill registered again is noticed.
  std::optional<std::string> codigo_pagamento = std::nullopt;
};

struct LancamentoListado {
  std::int64_t id = 0;
  std::string tipo;
  Centavos valor_centavos;
  std::string data;
  std::string nota;            // empty when there is none
  std::string categoria_nome;  // see each list for entries without a category
};

struct TotaisDoMes {
  Centavos entradas;
  Centavos saidas;
};

struct Conta {
  std::int64_t id = 0;
  std::string nome;
  std::string tipo;
  std::int64_t ordem = 0;
  std::int64_t ativa = 1;
  std::string criado_em;
  std::string atualizado_em;
};

// Throws ErroRegra with the message of the first failed check.
void validarLancamento(const NovoLancamento& novo);
// Throws ErroRegra "Mês inválido: {mes}. Use formato AAAA-MM." for anything but "AAAA-MM" with
// month 01-12.
void validarMesDoFiltro(std::string_view mes);

std::int64_t inserirLancamento(const NovoLancamento& novo);
std::vector<LancamentoListado> listarUltimosLancamentos(std::int64_t limite);
void apagarLancamento(std::int64_t id);
TotaisDoMes totaisDoMes(std::string_view mes);
std::vector<LancamentoListado> listarLancamentosDoMes(std::string_view mes);
std::vector<Conta> listarContasAtivas();

// The date of the earliest entry that kept `codigo`, or none.
std::optional<std::string> dataDoCodigoRegistrado(std::string_view codigo);

// The month statements, exposed so tests can read their query plans. $1 is the
// month, $2 its lexicographic successor (see limiteSuperiorDoMes).
extern const char* const kSqlTotaisDoMes;
extern const char* const kSqlLancamentosDoMes;
std::string limiteSuperiorDoMes(std::string_view mes);

}  // namespace lareo::store
