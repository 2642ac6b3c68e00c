#pragma once
// Playing one history on the oracle and on the application, and shrinking a
// history that differs to the smallest one that still does.
#include <optional>
#include <string>

#include "aplicacao.h"
#include "historia.h"

namespace lareo::oraculo {

// The first difference, written for a person, or nothing when every outcome
// and every figure agree.
std::optional<std::string> diferenca(const Historia& historia, Aplicacao& aplicacao);

// Drops actions and views while the history still differs.
Historia encolher(Historia historia, Aplicacao& aplicacao);

}  // namespace lareo::oraculo
