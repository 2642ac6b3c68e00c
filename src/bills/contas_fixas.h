#pragma once
// Fixed monthly bills ("contas fixas"), kept in `recorrentes`, and the rule that
// places a monthly due day inside a month.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dinheiro.h"

namespace lareo::bills {

// The due date "AAAA-MM-DD" of day `dia` inside month `mes` ("AAAA-MM"), the day
// clamped to the month's last day. Throws ErroRegra for a bad month or day.
std::string vencimentoNoMes(std::string_view mes, int dia);

struct NovaContaFixa {
  std::string nome;  // already trimmed by the form
  Centavos valorCentavos;
  int diaVencimento = 1;
  std::optional<std::int64_t> categoriaId;
  std::string mesInicio;  // the current month at creation
};

// An amount and due day that count from `desdeMes` on, until the next change.
struct MudancaContaFixa {
  std::string desdeMes;
  Centavos valorCentavos;
  int diaVencimento = 1;
  bool operator==(const MudancaContaFixa&) const = default;
};

struct ContaFixa {
  std::int64_t id = 0;
  std::string nome;
  // What counts from `mesInicio` until the first change.
  Centavos valorCentavos;
  int diaVencimento = 1;
  std::optional<std::int64_t> categoriaId;
  std::string mesInicio;
  bool ativo = true;
  // Later amounts and days, by month ascending.
  std::vector<MudancaContaFixa> mudancas;
};

struct ValorNoMes {
  Centavos valorCentavos;
  int diaVencimento = 1;
};
// The amount and due day in force in month `mes`: the latest change from that
// month or before, else the bill's own.
ValorNoMes valorNoMes(const ContaFixa& conta, std::string_view mes);

// Returns the new row's id. Throws ErroRegra for a bad start month or day
// (nothing written) and lets database errors through.
std::int64_t criarContaFixa(const NovaContaFixa& conta);
// Active fixed bills by name (the database's byte order), with their changes.
std::vector<ContaFixa> listarContasFixasAtivas();
// Switches the bill off; an unknown or already stopped id is no error.
void pararDeContarContaFixa(std::int64_t id);

}  // namespace lareo::bills
