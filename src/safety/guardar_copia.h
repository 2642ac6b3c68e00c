#pragma once
// Saving a copy of the person's data to a place of their choice (a USB stick,
// Documents): a consistent copy through the open database, never a raw copy
// of app.db, and never into the data folder itself.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "safety/destino.h"
#include "safety/operacoes.h"

namespace lareo::safety {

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
  destino_nao_e_arquivo,    // a device, a folder, a pipe; no detail
  destino_somente_leitura,  // a file protected from writing; no detail
};
const char* codigo(MotivoGuardar m);

struct ResultadoGuardarCopia {
  enum class Tipo { ok, cancelado, erro };
  Tipo resultado = Tipo::erro;
  bool estadoGravado = false;           // ok only: ultimaCopiaISO was recorded
  std::optional<MotivoGuardar> motivo;  // erro only
  std::string detalhe;                  // erro only; empty for the destino_* refusals
};

// The file operations of the save, plus what only it needs.
struct OperacoesGuardarCopia : OperacoesArquivo {
  // Shows the save dialog with the suggested name; nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& nomePadrao)> escolherDestino;
  // "VACUUM INTO $1" on the shared connection.
  std::function<void(const std::string& arquivo)> criarCopiaConsistente;
  // Where the chosen destination really is and whether it may be replaced.
  OperacoesDestino destino;
};

// The procedure on given operations (agora is read once).
ResultadoGuardarCopia guardarCopiaCom(const OperacoesGuardarCopia& ops);

// Binds the host's services (data folder, shared connection, save dialog) and saves.
ResultadoGuardarCopia guardarCopia();

// ultimaCopiaISO of estado-app.json, or nothing.
std::optional<std::string> lerUltimaCopia();

}  // namespace lareo::safety
