#pragma once
// The file each computer writes for each committed transaction: a short text
// header (household, computer, number, clock, what it depends on, size and
// digest of the changes) and then the changes themselves, as SQLite's
// session extension writes them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace lareo::sincronia {

struct CabecalhoAlteracoes {
  std::string casa;
  std::int64_t computador = 0;
  std::int64_t numero = 0;
  std::int64_t relogio = 0;
  // For each other computer, the last of its files applied here when this
  // one was written: this file may only be applied after those.
  std::map<std::int64_t, std::int64_t> depende;
};

struct ArquivoAlteracoes {
  CabecalhoAlteracoes cabecalho;
  std::string changeset;
};

std::string montarArquivo(const CabecalhoAlteracoes& cabecalho, const std::string& changeset);

// A file that stops before its declared end may still be on its way: it is
// waited for. Anything else that does not add up is refused with a reason.
struct Incompleto {};
struct Recusado {
  std::string motivo;
};
using LeituraArquivo = std::variant<ArquivoAlteracoes, Incompleto, Recusado>;
LeituraArquivo lerArquivo(std::string_view conteudo);

// "<computador>/<número>.changeset" inside the household's "lareo" folder.
std::string nomeDoArquivo(std::int64_t numero);

}  // namespace lareo::sincronia
