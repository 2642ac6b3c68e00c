#pragma once
// Correcting what was typed for fixed bills, instalment purchases and debts,
// and switching back on what was just deleted.
//
// Payments are entries with their own amount, date and note, so an edit never
// reaches them: a month already paid keeps showing and summing what was paid.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bills/contas_fixas.h"
#include "bills/dividas.h"
#include "core/dinheiro.h"

namespace lareo::bills {

// --- Fixed bills ---

// The bill with that id, active or not.
std::optional<ContaFixa> buscarContaFixa(std::int64_t id);

struct EdicaoContaFixa {
  std::string nome;  // already trimmed by the form
  Centavos valorCentavos;
  int diaVencimento = 1;
  std::optional<std::int64_t> categoriaId;
};

// The name and category change in every month. A new amount or due day
// counts from month `aPartirDe` ("AAAA-MM") until the next change already set
// (which stays); earlier months keep theirs, and an edit that leaves both as
// they are in that month leaves every month's as it was.
// Payments keep their own amount and date. Throws ErroRegra for an empty
// name, an amount of zero, a bad day or month (nothing written); Recusa when
// the bill is gone or stopped.
void editarContaFixa(std::int64_t id, const EdicaoContaFixa& edicao, std::string_view aPartirDe);

// Counts a stopped bill again. Recusa when it is not stopped (or unknown).
void desfazerPararDeContarContaFixa(std::int64_t id);

// --- Instalment purchases ---

struct CompraParcelada {
  std::int64_t id = 0;
  std::string descricao;
  Centavos valorParcelaCentavos;
  int quantidade = 0;
  std::optional<std::int64_t> categoriaId;
  bool ativo = true;
  // The highest instalment number already paid (0: none): the count of
  // instalments can go down to it, never below.
  int maiorParcelaPaga = 0;
};

std::optional<CompraParcelada> buscarCompraParcelada(std::int64_t id);

struct EdicaoCompraParcelada {
  std::string descricao;  // already trimmed by the form
  Centavos valorParcelaCentavos;
  int quantidade = 0;
  std::optional<std::int64_t> categoriaId;
};

// In one transaction: the purchase takes the new values; its unpaid
// instalments take the new amount (paid ones keep theirs); a larger count adds
// instalments in the following months on the same day, a smaller one removes
// the last unpaid ones. Throws ErroRegra for an empty description, an amount
// of zero or a count outside 1 to 120; Recusa for a count below an instalment
// already paid, or when the purchase is gone or deleted.
void editarCompraParcelada(std::int64_t id, const EdicaoCompraParcelada& edicao);

// Counts a deleted purchase again, with all its instalments. Recusa when it is
// not deleted (or unknown).
void desfazerDesativarCompraParcelada(std::int64_t id);

// --- Debts ---

// The debt with that id, active or not, without its balance.
std::optional<Divida> buscarDivida(std::int64_t id);

struct EdicaoDivida {
  std::string nome;
  // Given exactly when the debt has an instalment; its first month and the
  // amount left ("Quanto falta pagar agora?") never change here.
  std::optional<Centavos> parcelaCentavos;
  std::optional<int> diaVencimento;
};

// Never throws: `validacao` for a bad value or an instalment given to a debt
// without one (or missing from one with it), `naoEncontrado` for a debt gone
// or deleted, `erro` for a database failure.
ResultadoDivida editarDivida(std::int64_t id, const EdicaoDivida& edicao);

// Switches a deleted debt on again; its payments and balance are as before.
// `naoEncontrado` when it is not deleted (or unknown).
ResultadoDivida desfazerApagarDivida(std::int64_t id);

}  // namespace lareo::bills
