#pragma once
// Errors raised by rules: they carry the exact Portuguese message that stores
// let through and screens replace with their own short texts.
#include <stdexcept>
#include <string>

namespace lareo {

class ErroRegra : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lareo
