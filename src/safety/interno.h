#pragma once
// Small helpers shared by the data-safety sources. Not part of the public interface.
#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

namespace lareo::safety::interno {

// The text of the exception being handled, for logs and result records. Only
// meaningful inside a catch block.
inline std::string textoDaFalhaAtual() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "falha desconhecida";
  }
}

// One or more ASCII digits and nothing else.
inline bool soDigitos(std::string_view texto) {
  return !texto.empty() &&
         std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace lareo::safety::interno
