#pragma once
// Each benchmark judges its own targets: one line per target, in the words a
// person reads ("meta ≤ 1,15× o piso: 1,22× — NÃO ATINGIDA"), and the same
// verdict appended to the summary file that bench/rodar.sh names in
// LAREO_BENCH_VEREDITOS, so the run ends with one table and a failing status
// when any target is missed. Run by hand, without that variable, only the
// line is printed.
#include <string>

namespace lareo::amostra {

struct Meta {
  std::string medida;      // what was measured: "início / piso Controls"
  double limite = 0;       // the value may be at most this
  std::string unidade;     // "×", " ms", " MB"
  std::string referencia;  // after the limit: " o piso", " acima do piso"; may be empty
  int casas = 2;           // decimals shown
};

// Prints the verdict and records it; returns whether the target was met.
// A missing measure (NaN, e.g. the run failed) is a missed target.
bool julgar(const Meta& meta, double valor);

// "1,22" with `casas` decimals and a decimal comma.
std::string numeroBr(double valor, int casas);

}  // namespace lareo::amostra
