// The computer's dark setting read from a desktop portal on a private session
// bus: the read never holds the UI thread, and its late answer still applies.
// A program of its own, because the session bus is chosen once per process.
#include "host/qt/modo_escuro.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <optional>

namespace lareo::teste {
namespace {

// org.freedesktop.portal.Settings.Read, answered only when the test says so.
class PortalLento : public QDBusVirtualObject {
 public:
  bool handleMessage(const QDBusMessage& mensagem, const QDBusConnection& conexao) override {
    if (mensagem.member() != QLatin1String("Read")) return false;
    mensagem.setDelayedReply(true);
    pedido_ = mensagem;
    conexao_ = conexao;
    return true;
  }
  QString introspect(const QString&) const override { return {}; }

  bool pediram() const { return pedido_.has_value(); }
  void responder(uint esquema) {
    // The portal wraps the value twice.
    const QVariant dentro = QVariant::fromValue(QDBusVariant(esquema));
    conexao_->send(pedido_->createReply(QVariant::fromValue(QDBusVariant(dentro))));
  }

 private:
  std::optional<QDBusMessage> pedido_;
  std::optional<QDBusConnection> conexao_;
};

class BarramentoProprio : public ::testing::Test {
 protected:
  void SetUp() override {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000))
      GTEST_SKIP() << "dbus-daemon indisponível";
    endereco_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", endereco_.toUtf8());
  }
  void TearDown() override {
    daemon_.kill();
    daemon_.waitForFinished(5000);
  }

  QProcess daemon_;
  QString endereco_;
};

TEST_F(BarramentoProprio, PortalLentoNaoSeguraAJanelaESuaRespostaAindaVale) {
  QDBusConnection portal = QDBusConnection::connectToBus(endereco_, QStringLiteral("portal"));
  ASSERT_TRUE(portal.isConnected());
  PortalLento objeto;
  ASSERT_TRUE(
      portal.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &objeto));
  ASSERT_TRUE(portal.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

  // Asked early, as main() does; the source made later picks that read up.
  hostqt::pedirModoEscuroCedo();
  QElapsedTimer relogio;
  relogio.start();
  hostqt::ModoEscuroDoSistema sistema;
  // The portal runs on this very thread: a blocking read could only end by its time-out.
  EXPECT_LT(relogio.elapsed(), 200);
  EXPECT_FALSE(sistema.escuro());  // the light palette decides meanwhile

  QSignalSpy mudou(&sistema, &hostqt::FonteModoEscuro::mudou);
  QElapsedTimer espera;
  espera.start();
  while (!objeto.pediram() && espera.elapsed() < 5000) QCoreApplication::processEvents();
  ASSERT_TRUE(objeto.pediram());
  objeto.responder(1);
  ASSERT_TRUE(mudou.wait(5000));
  EXPECT_TRUE(sistema.escuro());
  EXPECT_EQ(mudou.count(), 1);
  QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
}

}  // namespace
}  // namespace lareo::teste
