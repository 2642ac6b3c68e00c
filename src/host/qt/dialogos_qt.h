#pragma once
// Open and save dialogs: the desktop's own through its portal when the
// session offers one; else Qt's platform dialog where a platform theme gives
// one; else Lareo's own pt-BR dialog (a QML component of the screens),
// drawn over the app's window. The way is chosen on the first dialog and
// logged once. Callable from any thread: the dialog runs on the UI thread
// and the caller waits for the answer.
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <memory>

#include "host/servicos.h"

namespace lareo::hostqt {

class QtDialogos : public host::Dialogos {
 public:
  // Dialogs are shown over the first window of `engine`; `dialogoProprio` is
  // the QML component of Lareo's own dialog.
  QtDialogos(QQmlApplicationEngine* engine, QUrl dialogoProprio);
  ~QtDialogos() override;
  std::optional<std::string> abrir(const host::OpcoesDialogo& opcoes) override;
  std::optional<std::string> salvar(const host::OpcoesDialogo& opcoes) override;

  struct Estado;

 private:
  std::optional<std::string> mostrar(const host::OpcoesDialogo& opcoes, bool paraSalvar);

  std::shared_ptr<Estado> estado_;
};

}  // namespace lareo::hostqt
