#pragma once
// The host services of one run, reachable by the application layer. main()
// installs the real ones; tests install their own with a temporary data folder.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/banco.h"

namespace lareo::host {

inline constexpr const char* kVersaoApp = "0.4.0";

struct FiltroDialogo {
  std::string nome;
  std::vector<std::string> extensoes;
};

struct OpcoesDialogo {
  std::string titulo;
  std::vector<FiltroDialogo> filtros;
  std::string caminhoPadrao;  // save dialog: the suggested file name
  bool pasta = false;         // open dialog: a folder is chosen, not a file
};

// Open and save dialogs; nothing when the person cancels. Callable from any thread.
class Dialogos {
 public:
  virtual ~Dialogos() = default;
  virtual std::optional<std::string> abrir(const OpcoesDialogo& opcoes) = 0;
  virtual std::optional<std::string> salvar(const OpcoesDialogo& opcoes) = 0;
};

struct Host {
  std::string pastaDados;  // absolute, no trailing separator
  std::string versaoApp = kVersaoApp;
  std::shared_ptr<ServicoBanco> banco;
  std::shared_ptr<Dialogos> dialogos;
  // Starts a new run and ends this one; throws std::runtime_error when it cannot.
  std::function<void()> reiniciar;
};

// The services of this run. Throws std::logic_error when none were installed.
Host& host();
void instalarHost(std::shared_ptr<Host> novo);

}  // namespace lareo::host
