#pragma once
// Random households and their histories, the same for the same seed. Dates
// lean to the ends of months, to February and to leap and century years;
// amounts lean to round figures, so that exact ties and zero balances happen.
#include <cstdint>

#include "historia.h"

namespace lareo::oraculo {

Historia gerarHistoria(std::uint64_t semente);

}  // namespace lareo::oraculo
