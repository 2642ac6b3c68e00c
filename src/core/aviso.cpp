/*
 * Sends warnings to a replaceable output function or, when none is set, to standard error as
 * "[aviso] tag: detail". One mutex guards both logging and replacement, so an output is never
 * swapped while it runs.
 */
#include "core/aviso.h"

#include <iostream>
#include <mutex>
#include <string>

namespace lareo {
namespace {
std::mutex mutexAvisos;
SaidaAvisos& saidaAtual() {
  static SaidaAvisos saida;
  return saida;
}
}  // namespace

void registrarAviso(std::string_view tag, std::string_view detalhe) {
  std::lock_guard trava(mutexAvisos);
  if (auto& saida = saidaAtual()) {
    // The output is called with the lock held, so it must not call registrarAviso or
    // definirSaidaAvisos itself.
    saida(tag, detalhe);
    return;
  }
  std::cerr << "[aviso] " << tag << ": " << detalhe << '\n';
}

SaidaAvisos definirSaidaAvisos(SaidaAvisos saida) {
  std::lock_guard trava(mutexAvisos);
  SaidaAvisos anterior = std::move(saidaAtual());
  saidaAtual() = std::move(saida);
  return anterior;
}

}  // namespace lareo
