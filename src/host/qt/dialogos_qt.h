#pragma once
// Open and save dialogs with QFileDialog (the platform's native ones where it
// has them). Callable from worker threads: the dialog always runs on the GUI
// thread and the caller waits for the answer.
#include "host/servicos.h"

namespace lareo::hostqt {

class QtDialogos : public host::Dialogos {
 public:
  std::optional<std::string> abrir(const host::OpcoesDialogo& opcoes) override;
  std::optional<std::string> salvar(const host::OpcoesDialogo& opcoes) override;
};

}  // namespace lareo::hostqt
