#pragma once
// The file operations every data-safety procedure receives as named fields, so
// tests can swap any single one for a failing version. operacoesDoHost() binds
// them to the host services of this run.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lareo::safety {

using Instante = std::chrono::system_clock::time_point;

struct OperacoesArquivo {
  std::string pastaDados;
  std::function<std::string(const std::vector<std::string>& partes)> juntar;
  std::function<Instante()> agora;
  std::function<bool(const std::string&)> existe;
  std::function<std::optional<std::string>(const std::string&)> lerTexto;
  std::function<void(const std::string&, const std::string&)> escreverTexto;
  std::function<void(const std::string&)> criarPasta;
  std::function<void(const std::string&, const std::string&)> copiarArquivo;
  std::function<void(const std::string&, const std::string&)> renomear;
  std::function<void(const std::string&)> apagarArquivo;
  std::function<void(const std::string&)> apagarPasta;
  std::function<std::vector<std::string>(const std::string&)> listarNomes;
};

enum class LeituraTexto {
  seExistir,  // null when missing; other failures propagate
  ouNulo,     // null on any failure
};

// The operations bound to the installed host: data folder, system clock, files.
OperacoesArquivo operacoesDoHost(LeituraTexto leitura = LeituraTexto::seExistir);

}  // namespace lareo::safety
