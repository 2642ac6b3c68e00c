#pragma once
// The file service. Paths are absolute; both "/" and "\\" separate parts.
// Failures throw ErroArquivo with the system's error text.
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
void escreverTexto(const std::string& caminho, std::string_view texto);
void copiar(const std::string& origem, const std::string& destino);  // replaces destination
void renomear(const std::string& antigo, const std::string& novo);   // replaces destination
void remover(const std::string& caminho, bool recursivo = false);
void criarPasta(const std::string& caminho, bool recursivo = true);
std::vector<std::string> listarPasta(const std::string& caminho);  // entry names
// Pushes a file's content (and its folder entry) to the device: a copy on a
// USB stick is complete before the person is told it was saved.
void gravarNoDispositivo(const std::string& caminho);

}  // namespace arquivos
}  // namespace lareo::host
