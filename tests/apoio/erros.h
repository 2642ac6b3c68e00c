#pragma once
// The message of the error an operation must raise, for tests that check the
// exact text people or logs get.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/erros.h"

namespace lareo::teste {

// The text of the `Erro` the operation raises. An operation that raises
// nothing fails the test, and its text then matches no expectation either.
template <typename Erro = ErroRegra, typename Operacao>
std::string mensagemDe(Operacao&& operacao) {
  try {
    std::forward<Operacao>(operacao)();
  } catch (const Erro& e) {
    return e.what();
  }
  ADD_FAILURE() << "a operação deveria ter falhado";
  return "(não falhou)";
}

}  // namespace lareo::teste
