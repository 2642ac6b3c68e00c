#pragma once
// Whether the computer is set to dark, with notice of changes. On Linux the
// answer is the desktop portal's "color-scheme" (org.freedesktop.appearance);
// without a portal (or without a session bus, as in tests) the application
// palette decides.
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>

namespace lareo::hostqt {

class FonteModoEscuro : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual bool escuro() const = 0;

 signals:
  void mudou();
};

// Sends the portal's read without waiting for it. main() calls it first
// thing, so the answer is normally in before the first frame; the source
// below takes it from there (and sends its own read when none was sent).
void pedirModoEscuroCedo();

class ModoEscuroDoSistema : public FonteModoEscuro {
  Q_OBJECT
 public:
  explicit ModoEscuroDoSistema(QObject* pai = nullptr);
  bool escuro() const override;

 private slots:
  void aoMudarConfiguracao(const QString& espaco, const QString& chave, const QDBusVariant& valor);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  bool pelaPaleta() const;
  void aoResponder(const QDBusMessage& resposta);
  // -1 while the portal gave no answer; else its color-scheme (1 = dark).
  int esquemaDoPortal_ = -1;
};

// color-scheme value: 0 no preference, 1 prefer dark, 2 prefer light.
bool esquemaEscuro(int esquema);

}  // namespace lareo::hostqt
