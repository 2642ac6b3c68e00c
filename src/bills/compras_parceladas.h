#pragma once
// Instalment purchases ("compras parceladas"): one row in `parcelamentos` and
// one row per instalment in `parcelas`, all written at registration.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dinheiro.h"
#include "host/banco.h"

namespace lareo::bills {

struct PedidoDeParcelas {
  std::string primeiroVencimento;  // "AAAA-MM-DD"
  int quantidade = 0;              // 1 to 120
  Centavos valorParcelaCentavos;
};

struct ParcelaGerada {
  int numero = 0;
  std::string vencimento;
  Centavos valorCentavos;
};

// The instalments in order of number, each day clamped from the first due
// date's day. Throws ErroRegra for a bad date, amount or count.
std::vector<ParcelaGerada> gerarParcelas(const PedidoDeParcelas& pedido);

struct InsercaoDeParcelas {
  std::string sql;  // empty when there is nothing to write
  std::vector<host::Valor> valores;
};

// One INSERT for every instalment; $1 (the purchase id) is shared by all rows,
// so 120 instalments take 361 parameters.
InsercaoDeParcelas montarInsercaoDeParcelas(std::int64_t parcelamentoId,
                                            const std::vector<ParcelaGerada>& parcelas);

struct NovaCompraParcelada {
  std::string descricao;  // already trimmed by the form
  Centavos valorParcelaCentavos;
  int quantidade = 0;
  std::string primeiroVencimento;
  std::optional<std::int64_t> categoriaId;
};

// Returns the new purchase's id. When the instalments cannot be written the
// purchase row is deleted again and the failure is rethrown.
std::int64_t criarCompraParcelada(const NovaCompraParcelada& compra);
// Switches the purchase off; its instalment rows stay as they are.
void desativarCompraParcelada(std::int64_t id);

struct Parcela {
  std::int64_t id = 0;
  std::int64_t parcelamentoId = 0;
  std::string descricao;  // the purchase's
  int numero = 0;
  int totalParcelas = 0;  // the purchase's quantidade
  std::string vencimento;
  Centavos valorCentavos;
  std::optional<std::int64_t> categoriaId;  // the purchase's
};

// Every instalment of every active purchase, by due date then number.
std::vector<Parcela> listarParcelasAtivas();
// The same, only those due from month `de` to month `ate` ("AAAA-MM", both
// included). Throws ErroRegra for a malformed month.
std::vector<Parcela> listarParcelasAtivasEntre(std::string_view de, std::string_view ate);

}  // namespace lareo::bills
