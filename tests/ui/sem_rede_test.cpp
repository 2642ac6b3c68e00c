// The screens' engine has no network: markup in a note or a statement's
// description (<img src="http://…">) must not make the app fetch anything.
#include "host/qt/sem_rede.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTest>
#include <memory>

namespace lareo::hostqt {
namespace {

class SemRede : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(servidor_.listen(QHostAddress::LocalHost)); }
  QUrl endereco() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/vazou.png").arg(servidor_.serverPort()));
  }
  QTcpServer servidor_;
};

// Without it, the engine's own network reaches a local server: the check
// below would see a connection if the network were open.
TEST_F(SemRede, SemFecharOMotorConectaSim) {
  QQmlEngine aberto;
  std::unique_ptr<QNetworkReply> r(aberto.networkAccessManager()->get(QNetworkRequest(endereco())));
  EXPECT_TRUE(QTest::qWaitFor([&] { return servidor_.hasPendingConnections(); }, 10000));
}

TEST_F(SemRede, PedidoDoMotorFechadoFalhaSemConectar) {
  QQmlEngine engine;
  fecharRede(engine);
  std::unique_ptr<QNetworkReply> r(engine.networkAccessManager()->get(QNetworkRequest(endereco())));
  ASSERT_TRUE(QTest::qWaitFor([&] { return r->isFinished(); }, 10000));
  // Refused by scheme on this side: no connection was ever attempted.
  EXPECT_EQ(r->error(), QNetworkReply::ProtocolUnknownError);
  EXPECT_FALSE(servidor_.hasPendingConnections());
}

}  // namespace
}  // namespace lareo::hostqt
