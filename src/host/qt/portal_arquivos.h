#pragma once
// The desktop's own file chooser through the XDG desktop portal
// (org.freedesktop.portal.FileChooser over the session bus): the person meets
// the dialog of their desktop, in its language. Everything here runs on the
// UI thread and never blocks it.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWindow>
#include <functional>
#include <vector>

namespace lareo::hostqt {

struct FiltroPortal {
  QString nome;
  QStringList extensoes;
};

struct PedidoPortal {
  bool salvar = false;
  QString titulo;
  std::vector<FiltroPortal> filtros;
  QString nomeSugerido;  // save only
  bool pasta_ = false;   // open only: a folder is chosen (FileChooser 3 and later)
  QString pasta;         // where the dialog starts; empty for the desktop's choice
};

enum class RespostaPortal { escolhido, cancelado, falhou };

// Asks whether the session's portal offers a file chooser; `responder` gets
// its version, or 0 when there is none (no bus, no portal, no backend for it).
void consultarPortal(QObject* contexto, std::function<void(uint versao)> responder);

// Opens the chooser over `janela` (may be null). `responder` is called once:
// the chosen local path; the person cancelling; or the portal failing (the
// caller then offers another dialog). Unanswered when `contexto` goes away.
void perguntarAoPortal(QObject* contexto, const PedidoPortal& pedido, QWindow* janela,
                       std::function<void(RespostaPortal, QString caminho)> responder);

}  // namespace lareo::hostqt
