#pragma once
// The theme controller: the person's preference ("automatico", "claro",
// "escuro") and the effective theme ("claro" or "escuro") that the screens
// draw with (Tema reads it). While the preference is "automatico" it follows
// the computer's dark setting and its changes.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ligacoes.h"
#include "host/qt/modo_escuro.h"

namespace lareo::ui {

using hostqt::FonteModoEscuro;
using hostqt::ModoEscuroDoSistema;

class ControleTema : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString preferencia READ preferencia NOTIFY preferenciaMudou)
  Q_PROPERTY(QString temaEfetivo READ temaEfetivo NOTIFY temaEfetivoMudou)

 public:
  // With the computer's own dark setting and the real settings store.
  explicit ControleTema(QObject* pai = nullptr);
  // Takes `fonte` as a child.
  ControleTema(FonteModoEscuro* fonte, OperacoesTema operacoes, QObject* pai = nullptr);

  // Makes `valor` the preference, applies the theme and gives the effective theme.
  Q_INVOKABLE QString aplicarPreferencia(const QString& valor);
  QString preferencia() const { return preferencia_; }
  QString temaEfetivo() const { return temaEfetivo_; }
  // Applies the theme at once, then reads the stored preference on the
  // worker pool and applies it ("automatico" when the read fails); emits
  // iniciado with the effective theme when done.
  Q_INVOKABLE void iniciar();

 signals:
  void preferenciaMudou();
  void temaEfetivoMudou();
  void iniciado(const QString& temaEfetivo);

 private:
  void aplicar();

  FonteModoEscuro* fonte_;
  OperacoesTema operacoes_;
  QString preferencia_ = QStringLiteral("automatico");
  QString temaEfetivo_ = QStringLiteral("claro");
  bool aplicada_ = false;  // a preference chosen after iniciar wins over the stored one
};

}  // namespace lareo::ui
