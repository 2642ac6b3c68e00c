#include "host/qt/sem_rede.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlNetworkAccessManagerFactory>

namespace lareo::hostqt {
namespace {

// Every request becomes one for a scheme no handler knows: Qt answers it
// with an error reply at once, and no connection is ever attempted.
class RedeFechada : public QNetworkAccessManager {
 public:
  using QNetworkAccessManager::QNetworkAccessManager;

 protected:
  QNetworkReply* createRequest(Operation, const QNetworkRequest&, QIODevice*) override {
    return QNetworkAccessManager::createRequest(
        GetOperation, QNetworkRequest(QUrl(QStringLiteral("lareo-sem-rede:"))), nullptr);
  }
};

class FabricaSemRede : public QQmlNetworkAccessManagerFactory {
 public:
  QNetworkAccessManager* create(QObject* pai) override { return new RedeFechada(pai); }
};

}  // namespace

void fecharRede(QQmlEngine& engine) {
  static FabricaSemRede fabrica;
  engine.setNetworkAccessManagerFactory(&fabrica);
}

}  // namespace lareo::hostqt
