#pragma once
// The one message that offers "Desfazer" for 8 seconds after something was
// deleted or saved, for the whole window: the screen that made the change may
// already have been left when the person takes it back (Ctrl+Z does the same
// while the message shows). Screens reload on `desfeito`.
#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "bills/desfazer.h"

class QQmlEngine;
class QJSEngine;

namespace lareo::ui {

inline constexpr int kOfertaDesfazerMs = 8000;
inline constexpr int kAvisoDesfazerMs = 3000;

class ControleDesfazer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString mensagem READ mensagem NOTIFY mudou)
  Q_PROPERTY(bool podeDesfazer READ podeDesfazer NOTIFY mudou)
  Q_PROPERTY(bool desfazendo READ desfazendo NOTIFY mudou)
  // While the person is at the message (its button focused or under the
  // pointer), its time stands still; released, the rest of it runs.
  Q_PROPERTY(bool segurando READ segurando WRITE segurar NOTIFY seguradoMudou)

 public:
  using Operacao = std::function<void(const bills::Desfazer&)>;

  // The window's one controller (C++ ownership); a new QML engine starts it
  // afresh, so a message never outlives its window.
  static ControleDesfazer* instancia();
  static ControleDesfazer* create(QQmlEngine*, QJSEngine*);

  // Shows `mensagem` with "Desfazer" for 8 s; a newer offer replaces it.
  void oferecer(const QString& mensagem, bills::Desfazer acao);
  // Takes the offered action back on the pool; ignored without one or while running.
  Q_INVOKABLE void desfazer();
  // Forgets the offer and the message.
  Q_INVOKABLE void fechar();

  QString mensagem() const { return mensagem_; }
  bool podeDesfazer() const { return acao_.has_value() && !desfazendo_; }
  bool desfazendo() const { return desfazendo_; }
  bool segurando() const { return segurando_; }
  void segurar(bool sim);

  // Tests: the call that takes an action back (empty: the real one), and a
  // fresh state.
  void definirOperacao(Operacao operacao);
  void reiniciar();

 signals:
  void mudou();
  // Something was taken back: what is on screen must be read again.
  void desfeito();
  void seguradoMudou();

 private:
  explicit ControleDesfazer(QObject* pai = nullptr);
  void mostrar(const QString& mensagem, int ms);

  Operacao operacao_;
  std::optional<bills::Desfazer> acao_;
  QString mensagem_;
  bool desfazendo_ = false;
  bool segurando_ = false;
  int restanteMs_ = 0;  // the message's time left while held; 0 when none runs
  int geracao_ = 0;     // an undo that ends after a newer offer leaves that offer alone
  QTimer prazo_;
};

}  // namespace lareo::ui
