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

}  // namespace lareo
