#pragma once
// Where a file the person chose is written (a copy of the data, a
// spreadsheet). A link is resolved once and written through: the link stays
// as the person made it and its target gets the new content, with the
// writer's temporary beside that target. Only a regular file is replaced, and
// not one protected from writing; nothing goes inside the data folder. What an
// earlier write there left when cut short is removed before the next one.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/arquivos.h"

namespace lareo::safety {

// True when the candidate is the folder or lies below it, comparing texts only:
// backslashes read as "/", letter case ignored, nothing else normalised.
bool estaDentroDaPasta(std::string_view pasta, std::string_view candidato);

// The same question on the paths as the file system resolves them (symbolic
// links and ".." followed for the part of the path that exists), so a link
// into the data folder cannot pass for an outside place.
bool estaDentroDaPastaReal(std::string_view pasta, std::string_view candidato);

struct OperacoesDestino {
  std::string pastaDados;
  // The path a chosen destination finally names once its links are
  // followed: a link on the desktop to a file on a USB stick names that file.
  std::function<std::string(const std::string& caminho)> resolverLinks;
  // See estaDentroDaPastaReal.
  std::function<bool(const std::string& pasta, const std::string& candidato)> dentroDaPastaReal;
  // What the path names now (links followed).
  std::function<host::arquivos::TipoCaminho(const std::string& caminho)> examinar;
  // Entry names of a folder; a failure gives an empty list.
  std::function<std::vector<std::string>(const std::string& pasta)> listarNomes;
  std::function<void(const std::string& arquivo)> apagarArquivo;
};

// Binds the host's files.
OperacoesDestino operacoesDeDestino(std::string pastaDados);

enum class RecusaDestino {
  dentro_da_pasta_do_app,
  nao_e_arquivo,    // a device, a folder, a pipe: never replaced by a file
  somente_leitura,  // a file protected from writing, or on a read-only disk
};

struct DestinoConferido {
  std::string caminho;  // the real target: where to write
  std::optional<RecusaDestino> recusa;
};

// Resolves the chosen path once and judges it. A failed operation throws.
DestinoConferido conferirDestino(const OperacoesDestino& ops, const std::string& escolhido);

// Beside `destino`, removes the temporaries our atomic writes leave when cut
// short (".{nome}.tmp-{n}-{n}-{n}") that belong to that name (or to the
// shortened form of it a long name's temporary takes), or to any name ending
// with one of `extensoes`. Failures are logged under `tag`; never throws.
void limparTemporariosNoDestino(const OperacoesDestino& ops, const std::string& destino,
                                const std::vector<std::string_view>& extensoes, const char* tag);

}  // namespace lareo::safety
