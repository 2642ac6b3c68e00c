/*
 * Drives the portal's FileChooser over D-Bus without blocking. consultarPortal reads the
 * interface's version property to tell whether a chooser exists. perguntarAoPortal builds the
 * options: filters as portal structures, the start folder and the suggested name. It subscribes an
 * EsperaPortal to the request's predicted object path before calling OpenFile or SaveFile, then
 * moves the subscription if the reply names another path. EsperaPortal turns the Response signal
 * into one call of the responder: chosen path, cancellation or failure. If destroyed before
 * answering, it asks the desktop to close its dialog and answers cancelled.
 */
#include "host/qt/portal_arquivos.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QUrl>

#include "core/aviso.h"

namespace lareo::hostqt::portal {

// The portal's filter: a name and its patterns, each (0 = glob, pattern).
struct Padrao {
  // Always 0 here, since filtroDoPortal adds only glob patterns.
  uint tipo = 0;
  QString padrao;
};
struct Filtro {
  QString nome;
  QList<Padrao> padroes;
};

// Marshalled as the D-Bus structure (us); a Filtro becomes (sa(us)), so the list fits the portal's
// filters option.
QDBusArgument& operator<<(QDBusArgument& a, const Padrao& p) {
  a.beginStructure();
  a << p.tipo << p.padrao;
  a.endStructure();
  return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Padrao& p) {
  a.beginStructure();
  a >> p.tipo >> p.padrao;
  a.endStructure();
  return a;
}
QDBusArgument& operator<<(QDBusArgument& a, const Filtro& f) {
  a.beginStructure();
  a << f.nome << f.padroes;
  a.endStructure();
  return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Filtro& f) {
  a.beginStructure();
  a >> f.nome >> f.padroes;
  a.endStructure();
  return a;
}

}  // namespace lareo::hostqt::portal

// Declared so QVariant::fromValue can carry these types into the options map.
Q_DECLARE_METATYPE(lareo::hostqt::portal::Padrao)
Q_DECLARE_METATYPE(lareo::hostqt::portal::Filtro)

namespace lareo::hostqt {
namespace {

const QString kServico = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kCaminho = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString kPedido = QStringLiteral("org.freedesktop.portal.Request");
constexpr const char* kTag = "dialogos";

// The static's initializer runs once, even with concurrent callers, so the types are registered
// before the first marshalling and never twice.
void registrarTipos() {
  static const bool feito = [] {
    qDBusRegisterMetaType<portal::Padrao>();
    qDBusRegisterMetaType<QList<portal::Padrao>>();
    qDBusRegisterMetaType<portal::Filtro>();
    qDBusRegisterMetaType<QList<portal::Filtro>>();
    return true;
  }();
  (void)feito;
}

// Each extension becomes a glob. For {"csv","csv","CSV"} the result is *.csv and *.CSV, because
// duplicates are compared exactly. A filter without extensions gets * and matches everything.
portal::Filtro filtroDoPortal(const FiltroPortal& f) {
  portal::Filtro filtro{f.nome, {}};
  for (const QString& e : f.extensoes) {
    const QString padrao = QStringLiteral("*.") + e;
    bool repetido = false;
    for (const auto& p : filtro.padroes) repetido = repetido || p.padrao == padrao;
    if (!repetido) filtro.padroes.append({0, padrao});
  }
  if (filtro.padroes.isEmpty()) filtro.padroes.append({0, QStringLiteral("*")});
  return filtro;
}

// "x11:<id>" lets the desktop keep its dialog over our window; elsewhere the
// portal places it on its own.
QString identificadorDaJanela(QWindow* janela) {
  // winId is written in hex, so window 0x3a00007 gives x11:3a00007. On any platform but xcb the
  // empty string leaves placement to the portal.
  if (!janela || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  return QStringLiteral("x11:") + QString::number(janela->winId(), 16);
}

}  // namespace

// Waits for the Response signal of one request and answers once; answers
// "cancelado" when it goes away first (the window closing), so a waiting
// caller never waits for ever.
class EsperaPortal : public QObject {
  Q_OBJECT
 public:
  EsperaPortal(QObject* pai, std::function<void(RespostaPortal, QString)> responder)
      : QObject(pai), responder_(std::move(responder)) {}
  ~EsperaPortal() override {
    // An empty responder_ means an answer was already given.
    if (!responder_) return;
    // The desktop's dialog would stay open with nobody waiting: close it.
    if (!caminho_.isEmpty())
      QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
          kServico, caminho_, kPedido, QStringLiteral("Close")));
    // apagar is false because the object is already being destroyed.
    responder(RespostaPortal::cancelado, {}, false);
  }

  void escutar(const QString& caminho) {
    // Only one path is listened to at a time: the old subscription is dropped before the new one,
    // so one Response is not delivered twice.
    if (caminho == caminho_) return;
    QDBusConnection barramento = QDBusConnection::sessionBus();
    if (!caminho_.isEmpty())
      barramento.disconnect(kServico, caminho_, kPedido, QStringLiteral("Response"), this,
                            SLOT(aoResponder(uint, QVariantMap)));
    caminho_ = caminho;
    barramento.connect(kServico, caminho_, kPedido, QStringLiteral("Response"), this,
                       SLOT(aoResponder(uint, QVariantMap)));
  }

  void falhar(const QString& detalhe) {
    registrarAviso(kTag, ("o portal não abriu a janela de arquivos: " + detalhe).toStdString());
    responder(RespostaPortal::falhou, {});
  }

 public slots:
  // Code 0 is success and 1 is cancellation by the person; every other code is reported as a
  // failure.
  void aoResponder(uint codigo, const QVariantMap& resultados) {
    if (codigo == 1) {
      responder(RespostaPortal::cancelado, {});
      return;
    }
    if (codigo != 0) {
      falhar(QStringLiteral("resposta %1").arg(codigo));
      return;
    }
    // Only the first URI is used. A missing list gives an empty URL, which is not a local file, so
    // the request fails.
    const QStringList enderecos = resultados.value(QStringLiteral("uris")).toStringList();
    const QUrl url(enderecos.value(0));
    if (!url.isLocalFile()) {
      falhar(QStringLiteral("endereço não local: ") + enderecos.value(0));
      return;
    }
    responder(RespostaPortal::escolhido, url.toLocalFile());
  }

 private:
  void responder(RespostaPortal resposta, const QString& caminho, bool apagar = true) {
    if (!responder_) return;
    // The callback is moved out and cleared before it runs, so a later response, failure or
    // destructor finds nothing to call.
    auto r = std::move(responder_);
    responder_ = nullptr;
    QDBusConnection::sessionBus().disconnect(kServico, caminho_, kPedido,
                                             QStringLiteral("Response"), this,
                                             SLOT(aoResponder(uint, QVariantMap)));
    caminho_.clear();
    r(resposta, caminho);
    // deleteLater rather than delete, since this may be running inside one of this object's slots.
    if (apagar) deleteLater();
  }

  std::function<void(RespostaPortal, QString)> responder_;
  QString caminho_;
};

void consultarPortal(QObject* contexto, std::function<void(uint)> responder) {
  const QDBusConnection barramento = QDBusConnection::sessionBus();
  if (!barramento.isConnected()) {
    // Without a session bus the answer 0 comes before consultarPortal returns.
    responder(0);
    return;
  }
  QDBusMessage pedido = QDBusMessage::createMethodCall(
      kServico, kCaminho, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  pedido << kInterface << QStringLiteral("version");
  // A portal started on demand may take a moment; one that never answers is no portal.
  constexpr int kEsperaMs = 5000;
  // The watcher is a child of contexto; if contexto goes first, the watcher and responder go with
  // it and no answer is given.
  auto* espera = new QDBusPendingCallWatcher(barramento.asyncCall(pedido, kEsperaMs), contexto);
  QObject::connect(espera, &QDBusPendingCallWatcher::finished, contexto,
                   [espera, responder = std::move(responder)] {
                     espera->deleteLater();
                     const QDBusMessage r = espera->reply();
                     if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) {
                       responder(0);
                       return;
                     }
                     // Get returns the property inside a variant; a value that is not a number
                     // reads as 0, the same as no chooser.
                     const uint versao = r.arguments().first().value<QDBusVariant>().variant().toUInt();
                     responder(versao);
                   });
}

void perguntarAoPortal(QObject* contexto, const PedidoPortal& pedido, QWindow* janela,
                       std::function<void(RespostaPortal, QString)> responder) {
  registrarTipos();
  QDBusConnection barramento = QDBusConnection::sessionBus();
  // The waiter is a child of contexto, and contexto's destruction makes it answer cancelled.
  auto* espera = new EsperaPortal(contexto, std::move(responder));
  if (!barramento.isConnected()) {
    // falhar logs and answers at once, so the responder runs before this call returns.
    espera->falhar(QStringLiteral("sem barramento de sessão"));
    return;
  }
  // The request's object path is known before the call, so the answer cannot
  // arrive before we listen for it.
  static uint contador = 0;
  // For example, pid 4242 on its third request gives lareo4242_3; the counter keeps the tokens of
  // one run distinct.
  const QString token =
      QStringLiteral("lareo%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
  // A unique bus name such as :1.42 becomes 1_42, giving the path …/request/1_42/lareo4242_3.
  const QString remetente = barramento.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
  espera->escutar(kCaminho + QStringLiteral("/request/") + remetente + QLatin1Char('/') + token);

  QVariantMap opcoes{{QStringLiteral("handle_token"), token}, {QStringLiteral("modal"), true}};
  QList<portal::Filtro> filtros;
  for (const auto& f : pedido.filtros) filtros.append(filtroDoPortal(f));
  if (!filtros.isEmpty()) {
    opcoes.insert(QStringLiteral("filters"), QVariant::fromValue(filtros));
    // The first filter is preselected.
    opcoes.insert(QStringLiteral("current_filter"), QVariant::fromValue(filtros.first()));
  }
  if (pedido.salvar && !pedido.nomeSugerido.isEmpty())
    opcoes.insert(QStringLiteral("current_name"), pedido.nomeSugerido);
  // directory is sent only when opening; pasta_ is ignored when saving.
  if (!pedido.salvar && pedido.pasta_) opcoes.insert(QStringLiteral("directory"), true);
  if (!pedido.pasta.isEmpty()) {
    // A file-system path travels as bytes ending in a zero.
    QByteArray pasta = QFile::encodeName(pedido.pasta);
    pasta.append('\0');
    opcoes.insert(QStringLiteral("current_folder"), pasta);
  }
  QDBusMessage chamada = QDBusMessage::createMethodCall(
      kServico, kCaminho, kInterface,
      pedido.salvar ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
  chamada << identificadorDaJanela(janela) << pedido.titulo << opcoes;
  // The watcher is a child of espera, so it is dropped with espera and its lambda never reaches a
  // deleted waiter.
  auto* vigia = new QDBusPendingCallWatcher(barramento.asyncCall(chamada), espera);
  QObject::connect(vigia, &QDBusPendingCallWatcher::finished, espera, [vigia, espera] {
    vigia->deleteLater();
    const QDBusMessage r = vigia->reply();
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) {
      // A rejected call, such as one with no FileChooser backend, answers falhou with the bus
      // error text.
      espera->falhar(r.errorMessage());
      return;
    }
    // Older portals name the request otherwise.
    const QString caminho = r.arguments().first().value<QDBusObjectPath>().path();
    // escutar ignores an unchanged path, so a reply naming the predicted path changes nothing.
    if (!caminho.isEmpty()) espera->escutar(caminho);
  });
}

}  // namespace lareo::hostqt

#include "portal_arquivos.moc"
