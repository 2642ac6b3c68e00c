#pragma once
// The year at a glance: money in and money out of each of the twelve months
// that end at a given month.
#include <string>
#include <string_view>
#include <vector>

#include "core/dinheiro.h"

namespace lareo::store {

inline constexpr int kMesesDoResumo = 12;

struct ResumoDoMes {
  std::string mes;  // "AAAA-MM"
  Centavos entradas;
  Centavos saidas;
};

// Twelve months, oldest first, the last being `mesFinal`; a month without
// entries gives 0 and 0. Throws ErroRegra for a month text that is not
// "AAAA-MM" with a month 01 to 12.
std::vector<ResumoDoMes> resumoDoAno(std::string_view mesFinal);

}  // namespace lareo::store
