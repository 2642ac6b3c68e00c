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
  // Entry names; none when the folder does not exist. Any other failure
  // throws, and callers that would delete by the list skip instead.
  std::function<std::vector<std::string>(const std::string&)> listarNomes;
  // Whether the path is a symbolic link (not followed).
  std::function<bool(const std::string&)> ehLink;
  // Folds a database's write-ahead log into its main file and closes it, so
  // the main file alone holds every committed transaction before its side
  // files are moved.
  std::function<void(const std::string&)> consolidarBanco;
  // When the file was last written; nothing when it is missing.
  std::function<std::optional<Instante>(const std::string&)> modificadoEm;
};

enum class LeituraTexto {
  seExistir,  // null when missing; other failures propagate
  ouNulo,     // null on any failure
};

// Bindings never follow a symbolic link below the data folder: a path through
// one is refused, and removing a link removes only the link.
// The operations bound to the installed host: data folder, system clock, files.
// Throws when no host is installed (the data folder cannot be had).
OperacoesArquivo operacoesDoHost(LeituraTexto leitura = LeituraTexto::seExistir);
// The same bindings over a given data folder, without asking the host for it.
OperacoesArquivo operacoesNaPasta(std::string pastaDados,
                                  LeituraTexto leitura = LeituraTexto::seExistir);

// Local calendar date "AAAA-MM-DD" and hour-minute "HHMM" of an instant.
struct DataHora {
  std::string dataISO;
  std::string hhmm;
};
DataHora dataHoraLocal(Instante instante);
// Whole milliseconds since 1970-01-01 UTC, in decimal.
std::string milissegundos(Instante instante);

}  // namespace lareo::safety
