#pragma once
// The file service. Paths are absolute; both "/" and "\\" separate parts.
// Failures throw ErroArquivo with the system's error text.
#include <chrono>
#include <optional>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lareo::host {

class ErroArquivo : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace arquivos {

bool existe(const std::string& caminho);
std::string lerTexto(const std::string& caminho);
// Atomic: a temporary file in the same folder, flushed to the device, then
// renamed over the old one, so a crash never leaves a torn file.
// New files are readable by their owner only (0600), whatever the umask; a
// replaced file keeps its permissions without those for group and others.
void escreverTexto(const std::string& caminho, std::string_view texto);
// Replaces the destination the same atomic way. Only a regular file is a
// source: a pipe would block for ever and a device would never end.
void copiar(const std::string& origem, const std::string& destino);
void renomear(const std::string& antigo, const std::string& novo);  // replaces destination
void remover(const std::string& caminho, bool recursivo = false);
// Folders it makes are the owner's only (0700), whatever the umask, and each
// new one's entry is pushed to the device with the folder holding it, so a
// power cut cannot lose a folder whose files were already flushed.
void criarPasta(const std::string& caminho, bool recursivo = true);
std::vector<std::string> listarPasta(const std::string& caminho);  // entry names
// The entry names, or nothing when the folder does not exist. Anything else
// (no permission, a file in its place, an I/O error midway) throws: a folder
// that cannot be read is not an empty one.
std::optional<std::vector<std::string>> listarPastaSeExistir(const std::string& caminho);
// The longest file name, in bytes, that `pasta`'s file system takes.
std::size_t maiorNomeDeArquivo(const std::string& pasta);
// Pushes a file's content (and its folder entry) to the device: a copy on a
// USB stick is complete before the person is told it was saved.
void gravarNoDispositivo(const std::string& caminho);

// Refuses (ErroArquivo) a path below `base` that passes through a symbolic
// link: nothing inside the data folder is followed. The last part may be a
// link when `ultimoPodeSerLink` is set (removing a link removes only the
// link). `base` itself and the folders above it are not checked.
void conferirSemLinks(const std::string& base, const std::string& caminho,
                      bool ultimoPodeSerLink = false);
// True when the path exists and is a symbolic link (not followed).
bool ehLink(const std::string& caminho);
// The path a link finally points to (the path itself when it is no link);
// a dangling link gives its target, so a new file is written there.
std::string resolverLinks(const std::string& caminho);

// What a path names, links followed: nothing, a regular file (one that may be
// written, or one protected from writing: no write permission for anyone, or
// on a read-only disk), or something else (a folder, a device, a pipe).
enum class TipoCaminho { ausente, arquivo, arquivoSomenteLeitura, outro };
TipoCaminho examinar(const std::string& caminho);
// When the file was last written (links followed); nothing when it is missing.
std::optional<std::chrono::system_clock::time_point> modificadoEm(const std::string& caminho);

// Test hook: called after each step that changes a file or folder (a file
// created, written, flushed, renamed or removed), so a crash harness can end
// the process between any two of them. Null by default.
void definirObservadorDePassos(void (*observador)());
// Test hook: told the path of each folder pushed to the device. Null by default.
void definirObservadorDePastasGravadas(void (*observador)(const std::string& pasta));
}  // namespace arquivos
}  // namespace lareo::host
