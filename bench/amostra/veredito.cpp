/*
 * Prints one verdict line per target and, when LAREO_BENCH_VEREDITOS names a file, appends the
 * same verdict there as a tab-separated row; numeroBr formats every number shown.
 */
#include "amostra/veredito.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace lareo::amostra {

// Rounds to casas decimals, then swaps each '.' for ',': numeroBr(1.2249, 2) gives "1,22".
std::string numeroBr(double valor, int casas) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", casas, valor);
  std::string s = buf;
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

// NaN or infinite counts as unmeasured and missed; a finite value meets the target when at most
// meta.limite.
bool julgar(const Meta& meta, double valor) {
  const bool medido = std::isfinite(valor);
  const bool atingida = medido && valor <= meta.limite;
  const std::string alvo = "≤ " + numeroBr(meta.limite, meta.casas) + meta.unidade + meta.referencia;
  const std::string obtido = medido ? numeroBr(valor, meta.casas) + meta.unidade : "sem medida";
  const char* veredito = atingida ? "ATINGIDA" : "NÃO ATINGIDA";
  std::printf("%s: meta %s: %s — %s\n", meta.medida.c_str(), alvo.c_str(), obtido.c_str(),
              veredito);
  std::fflush(stdout);

  // Only the runner sets it; one tab-separated line per verdict.
  if (const char* arquivo = std::getenv("LAREO_BENCH_VEREDITOS"); arquivo && *arquivo) {
    std::ofstream out(arquivo, std::ios::app);
    out << meta.medida << '\t' << obtido << '\t' << alvo << '\t' << veredito << '\n';
  }
  return atingida;
}

}  // namespace lareo::amostra
