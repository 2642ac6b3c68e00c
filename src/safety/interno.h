#pragma once
// Small helpers shared by the data-safety sources. Not part of the public interface.
#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

#include "core/erros.h"

namespace lareo::safety::interno {

using lareo::textoDaFalhaAtual;

// One or more ASCII digits and nothing else.
inline bool soDigitos(std::string_view texto) {
  return !texto.empty() &&
         std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace lareo::safety::interno
