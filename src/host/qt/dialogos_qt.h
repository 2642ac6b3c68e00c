#pragma once
// Open and save dialogs with Qt Quick Dialogs' FileDialog: the desktop's own
// dialog where the platform offers one (its portal or platform theme), else
// Qt Quick's, drawn over the app's window, where Ctrl+L opens a field for a
// whole path typed or pasted. Callable from any thread: the dialog runs on
// the UI thread and the caller waits for the answer.
#include <QPointer>
#include <QQmlApplicationEngine>

#include "host/servicos.h"

namespace lareo::hostqt {

class QtDialogos : public host::Dialogos {
 public:
  // Dialogs are made in `engine` and shown over its first window.
  explicit QtDialogos(QQmlApplicationEngine* engine);
  std::optional<std::string> abrir(const host::OpcoesDialogo& opcoes) override;
  std::optional<std::string> salvar(const host::OpcoesDialogo& opcoes) override;

 private:
  std::optional<std::string> mostrar(const host::OpcoesDialogo& opcoes, bool paraSalvar);

  QPointer<QQmlApplicationEngine> engine_;
};

}  // namespace lareo::hostqt
