#pragma once
// Saving a copy of the person's data to a place of their choice (a USB stick,
// Documents): a consistent copy through the open database, never a raw copy
// of app.db, and never into the data folder itself.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "safety/operacoes.h"

namespace lareo::safety {

// True when the candidate is the folder or lies below it, comparing texts only:
// backslashes read as "/", letter case ignored, nothing else normalised.
bool estaDentroDaPasta(std::string_view pasta, std::string_view candidato);

// The same question on the paths as the file system resolves them (symbolic
// links and ".." followed for the part of the path that exists), so a link
// into the data folder cannot pass for an outside place.
bool estaDentroDaPastaReal(std::string_view pasta, std::string_view candidato);

// "Lareo - {dataISO} {hh}h{mm}.db": with the time, two copies of one day
// never suggest the same name. `hhmm` is "HHMM".
std::string nomePadraoDaCopia(std::string_view dataISO, std::string_view hhmm);
// "Lareo - {dataISO} {hh}h{mm}{extensao}": the shape of every suggested name.
std::string nomeSugerido(std::string_view dataISO, std::string_view hhmm, std::string_view extensao);

enum class MotivoGuardar {
  falha_ao_preparar,
  destino_dentro_da_pasta_do_app,
  falha_ao_criar_copia,
  falha_ao_copiar_destino,
};
const char* codigo(MotivoGuardar m);

struct ResultadoGuardarCopia {
  enum class Tipo { ok, cancelado, erro };
  Tipo resultado = Tipo::erro;
  bool estadoGravado = false;           // ok only: ultimaCopiaISO was recorded
  std::optional<MotivoGuardar> motivo;  // erro only
  std::string detalhe;                  // erro only; empty for destino_dentro_da_pasta_do_app
};

// The file operations of the save, plus what only it needs.
struct OperacoesGuardarCopia : OperacoesArquivo {
  // Shows the save dialog with the suggested name; nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& nomePadrao)> escolherDestino;
  // "VACUUM INTO $1" on the shared connection.
  std::function<void(const std::string& arquivo)> criarCopiaConsistente;
  // The path a chosen destination finally names once its links are
  // followed: a link on the desktop to a file on a USB stick names that file.
  std::function<std::string(const std::string& caminho)> resolverDestino;
  // The path as the file system resolves it; see estaDentroDaPastaReal.
  std::function<bool(const std::string& pasta, const std::string& candidato)> dentroDaPastaReal;
};

// The procedure on given operations (agora is read once).
ResultadoGuardarCopia guardarCopiaCom(const OperacoesGuardarCopia& ops);

// Binds the host's services (data folder, shared connection, save dialog) and saves.
ResultadoGuardarCopia guardarCopia();

// ultimaCopiaISO of estado-app.json, or nothing.
std::optional<std::string> lerUltimaCopia();

}  // namespace lareo::safety
