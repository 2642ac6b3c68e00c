#pragma once
// A refusal written for the person: screens show its message as it is, unlike
// other rule errors, whose texts they replace with their own.
#include "core/erros.h"

namespace lareo {

class Recusa : public ErroRegra {
 public:
  using ErroRegra::ErroRegra;
};

}  // namespace lareo
