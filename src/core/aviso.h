#pragma once
// Diagnostic warnings for the developer log: a tag plus a detail. No screen
// shows them. Tests swap the output to read what was logged.
#include <functional>
#include <string_view>

namespace lareo {

void registrarAviso(std::string_view tag, std::string_view detalhe);

using SaidaAvisos = std::function<void(std::string_view tag, std::string_view detalhe)>;
// Replaces where warnings go (standard error by default); an empty function
// restores the default. Returns the previous output.
SaidaAvisos definirSaidaAvisos(SaidaAvisos saida);

}  // namespace lareo
