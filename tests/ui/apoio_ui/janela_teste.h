#pragma once
// Screen-test helpers: a QML engine over the app's module that records every
// warning (any warning fails the test), lookups by objectName, text, type or
// accessible name, and clicks and typing as a person would.
#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "apoio/ambiente.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& texto, std::ostream* saida) { *saida << '"' << texto.toStdString() << '"'; }

namespace lareo::ui {
class Casca;
}

namespace lareo::teste {

// Collects Qt warnings (QML or C++) while alive.
class ColetorAvisos {
 public:
  ColetorAvisos();
  ~ColetorAvisos();
  QStringList avisos() const;
  void limpar();
};

class JanelaTeste {
 public:
  JanelaTeste();
  ~JanelaTeste();

  // Loads "qrc:/Lareo/casca/Main.qml" (or another file of the module).
  bool carregar(const QString& url = QStringLiteral("qrc:/Lareo/casca/Main.qml"));
  QQuickWindow* janela() const { return janela_; }
  QQmlApplicationEngine& engine() { return *engine_; }
  QStringList avisos() const { return coletor_.avisos(); }
  // The shell that moves between the screens of this window.
  ui::Casca* casca();

  // The first visible item with this objectName (any when `soVisivel` is false).
  QQuickItem* achar(const QString& nome, bool soVisivel = true) const;
  // The first visible item whose "text" property equals `texto`, optionally of a QML type.
  QQuickItem* acharTexto(const QString& texto, const char* tipo = nullptr) const;
  // Every visible item whose "text" property equals `texto`.
  QList<QQuickItem*> todosComTexto(const QString& texto) const;
  bool visivel(const QString& nome) const { return achar(nome) != nullptr; }

  // A left click at the item's centre; fails the test when it is not visible.
  void clicar(QQuickItem* item);
  void clicar(const QString& nome);
  void digitar(QQuickItem* campo, const QString& texto);
  // Scrolls the pages holding the item until it is in view.
  void rolarAte(QQuickItem* item);
  void tecla(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier);

  // Processes events until `condicao` holds or a few seconds passed.
  static bool esperar(const std::function<bool()>& condicao, int ms = 10000);
  // Until the layouts polished what changed (after a resize, a new list, a
  // screen that just arrived), so positions and the accessibility tree are final.
  bool assentar(int ms = 10000);
  // Until the screen shows no "carregando…" text: its first load has landed.
  bool esperarCarregar(int ms = 10000);
  // Until two frames in a row draw the same picture: layouts settled and
  // colour and size transitions ended (for pictures of the window).
  bool esperarQuieto(int ms = 10000);

  // The accessibility tree: the first node with this name (and role, if given).
  QAccessibleInterface* acharAcessivel(const QString& nome, QAccessible::Role papel = QAccessible::NoRole) const;
  // Every name in the tree, for messages.
  QStringList nomesAcessiveis() const;
  // A PNG of the window as drawn now.
  bool fotografar(const QString& caminho);

 private:
  ColetorAvisos coletor_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  QPointer<QQuickWindow> janela_;
};

// A temporary data folder, the app's host services and, at the end, every
// piece of screen work finished before the folder goes away.
class AmbienteUi : public AmbienteTeste {
 protected:
  void TearDown() override;
};

// A screen test whose window lives in janela_: at its end, any warning the
// window collected fails the test.
class TelaUi : public AmbienteUi {
 protected:
  void TearDown() override;
  // A new window, not loaded yet, replacing any earlier one.
  JanelaTeste& novaJanela();
  // Checks the window's warnings and closes it (TearDown does it first).
  void fecharJanela();
  ui::Casca* casca() { return janela_->casca(); }

  std::unique_ptr<JanelaTeste> janela_;
};

}  // namespace lareo::teste
