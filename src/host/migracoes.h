#pragma once
// The schema of app.db: forward migrations whose SQL texts never change
// once released (their SHA-384 is recorded in every database they touched).
#include <string>
#include <vector>

#include "host/banco.h"

namespace lareo::host {

inline constexpr const char* kEnderecoApp = "sqlite:app.db";

const std::vector<Migracao>& migracoesDoApp();
// SHA-384 of a text, 48 raw bytes.
std::string sha384(const std::string& texto);
// The same, as 96 lower-case hex digits (what files in the household's folder carry).
std::string sha384Hex(const std::string& texto);

}  // namespace lareo::host
