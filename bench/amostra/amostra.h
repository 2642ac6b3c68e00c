#pragma once
// A realistic household, built through the application's own stores into a
// data folder: years of entries at about ten a day, a dozen categories, fixed
// bills, instalment purchases and debts with payments. The same seed and
// options always give the same rows.
#include <cstdint>
#include <memory>
#include <string>

#include "host/servicos.h"

namespace lareo::amostra {

enum class Casa {
  leve,    // 10 fixed bills, 5 purchases, 2 debts
  pesada,  // 60 fixed bills, 60 purchases of 120 instalments, 20 debts
};

struct OpcoesAmostra {
  std::int64_t lancamentos = 10000;  // plain entries, payments not counted
  int porDia = 10;                   // plain entries on each day
  Casa casa = Casa::leve;
  std::uint64_t semente = 20260301;
  // Last day with entries; a fixed date so the data never depends on the clock.
  std::string ultimoDia = "2026-03-31";
};

struct ResumoAmostra {
  std::int64_t lancamentos = 0;  // plain entries inserted
  std::int64_t pagamentos = 0;   // payment entries of bills, instalments and debts
  std::int64_t categoriasCriadas = 0;
  std::int64_t contasFixas = 0;
  std::int64_t compras = 0;
  std::int64_t dividas = 0;
  std::string primeiroDia;
  std::string ultimoDia;
};

// Installs host services over `pastaDados` (created when missing), with the
// app's migrations, and empties the connection slots. Stays installed until
// another host is installed.
std::shared_ptr<host::Host> instalarHostEm(const std::string& pastaDados);

// Installs a host over `pastaDados` and fills its app.db. The folder should
// hold no database yet. The host stays installed so the caller can query.
ResumoAmostra gerarAmostra(const std::string& pastaDados, const OpcoesAmostra& opcoes = {});

}  // namespace lareo::amostra
