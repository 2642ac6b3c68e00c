/*
 * Tells whether the desktop is dark, preferring the portal's color-scheme setting and falling back
 * to the application palette. pedirModoEscuroCedo may send a read early and park it in a static
 * slot. The first ModoEscuroDoSistema takes that read, or sends its own, and handles the reply
 * asynchronously in aoResponder. Later SettingChanged signals update esquemaDoPortal_ through
 * aoMudarConfiguracao. Palette change events count only while the portal has not answered. Every
 * path emits mudou only when escuro() flips.
 */
#include "host/qt/modo_escuro.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <optional>

namespace lareo::hostqt {

namespace {

const QString kServico = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kCaminho = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kEspaco = QStringLiteral("org.freedesktop.appearance");
const QString kChave = QStringLiteral("color-scheme");

// The read sent by pedirModoEscuroCedo, taken by the first source created.
std::optional<QDBusPendingCall>& pedidoCedo() {
  // Function-local static, so the pending read outlives pedirModoEscuroCedo; it stays empty when
  // there was no bus.
  static std::optional<QDBusPendingCall> pedido;
  return pedido;
}

QDBusPendingCall pedirLeitura(const QDBusConnection& barramento) {
  QDBusMessage pedido =
      QDBusMessage::createMethodCall(kServico, kCaminho, kInterface, QStringLiteral("Read"));
  pedido << kEspaco << kChave;
  return barramento.asyncCall(pedido);
}

// The portal wraps its value in one or two variants.
QVariant desembrulhar(QVariant v) {
  while (v.metaType() == QMetaType::fromType<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
  return v;
}

}  // namespace

bool esquemaEscuro(int esquema) {
  // Only 1 is dark; 0, 2 and any other value give false.
  return esquema == 1;
}

void pedirModoEscuroCedo() {
  const QDBusConnection barramento = QDBusConnection::sessionBus();
  if (barramento.isConnected()) pedidoCedo() = pedirLeitura(barramento);
}

ModoEscuroDoSistema::ModoEscuroDoSistema(QObject* pai) : FonteModoEscuro(pai) {
  // Watching the application's events lets eventFilter see palette changes.
  if (qApp) qApp->installEventFilter(this);
  QDBusConnection barramento = QDBusConnection::sessionBus();
  if (!barramento.isConnected()) return;
  barramento.connect(kServico, kCaminho, kInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(aoMudarConfiguracao(QString, QString, QDBusVariant)));
  // Never waited for on this thread: a slow portal must not hold the window.
  // Until the answer comes the palette decides.
  const QDBusPendingCall pedido = pedidoCedo() ? *pedidoCedo() : pedirLeitura(barramento);
  // Cleared even when the early read was used, so a later source sends a fresh read rather than
  // reusing one already taken.
  pedidoCedo().reset();
  // A reply already in is handled at once, so escuro() is right from the first call.
  if (pedido.isFinished()) {
    aoResponder(pedido.reply());
    return;
  }
  // The watcher is a child of this source, so it is destroyed with the source and its lambda
  // cannot run on a dead object.
  auto* espera = new QDBusPendingCallWatcher(pedido, this);
  connect(espera, &QDBusPendingCallWatcher::finished, this, [this, espera] {
    aoResponder(espera->reply());
    espera->deleteLater();
  });
}

void ModoEscuroDoSistema::aoResponder(const QDBusMessage& resposta) {
  // A change announced meanwhile is newer than this answer.
  if (esquemaDoPortal_ >= 0) return;
  if (resposta.type() != QDBusMessage::ReplyMessage || resposta.arguments().isEmpty()) return;
  bool ok = false;
  const uint esquema = desembrulhar(resposta.arguments().first()).toUInt(&ok);
  if (!ok) return;
  const bool antes = escuro();
  esquemaDoPortal_ = static_cast<int>(esquema);
  if (antes != escuro()) emit mudou();
}

bool ModoEscuroDoSistema::escuro() const {
  // Once any portal value is known, the palette is no longer consulted: a scheme of 0 reads as
  // light even on a dark palette.
  if (esquemaDoPortal_ >= 0) return esquemaEscuro(esquemaDoPortal_);
  return pelaPaleta();
}

bool ModoEscuroDoSistema::pelaPaleta() const {
  if (!qApp) return false;
  const QPalette paleta = QGuiApplication::palette();
  // A palette counts as dark when the window background is less light than its text, as with white
  // text on dark grey.
  return paleta.color(QPalette::Window).lightness() <
         paleta.color(QPalette::WindowText).lightness();
}

void ModoEscuroDoSistema::aoMudarConfiguracao(const QString& espaco, const QString& chave,
                                              const QDBusVariant& valor) {
  // The portal announces every setting on one signal; only color-scheme matters here.
  if (espaco != kEspaco || chave != kChave) return;
  bool ok = false;
  const uint esquema = desembrulhar(valor.variant()).toUInt(&ok);
  if (!ok) return;
  const bool antes = escuro();
  esquemaDoPortal_ = static_cast<int>(esquema);
  if (antes != escuro()) emit mudou();
}

bool ModoEscuroDoSistema::eventFilter(QObject* objeto, QEvent* evento) {
  // After the portal has answered, palette changes no longer alter escuro(), so they are not
  // announced.
  if (objeto == qApp && evento->type() == QEvent::ApplicationPaletteChange && esquemaDoPortal_ < 0)
    emit mudou();
  return FonteModoEscuro::eventFilter(objeto, evento);
}

}  // namespace lareo::hostqt
