// The desktop's own file chooser through its portal, against a small portal
// of the test's own on a private session bus: what the dialog is asked, the
// file chosen, the person cancelling, and no portal or a failing one (then
// Lareo's own dialog opens). A program of its own: the session bus is chosen
// once per process.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <chrono>
#include <future>
#include <optional>

#include "apoio_ui/janela_teste.h"
#include "host/qt/dialogos_qt.h"

namespace lareo::teste {
namespace {

// org.freedesktop.portal.FileChooser as the desktop offers it: OpenFile and
// SaveFile give a request handle; the answer comes later as that request's
// Response signal, when the test says what the person did.
class PortalFalso : public QDBusVirtualObject {
 public:
  // Answers D-Bus calls on the object it is registered at and stores the connection so that
  // responder() can send the Response signal later. It returns false for interfaces it does not
  // handle.
  bool handleMessage(const QDBusMessage& mensagem, const QDBusConnection& conexao) override {
    conexao_ = conexao;
    if (mensagem.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
        mensagem.member() == QLatin1String("Get")) {
      // A property read fails here, so the caller sees a portal that lacks FileChooser. That is
      // the "portal sem FileChooser" case.
      if (semEscolhaDeArquivos) {
        conexao.send(mensagem.createErrorReply(QDBusError::UnknownInterface, "sem FileChooser"));
      } else {
        // Otherwise any Properties.Get, whatever property it names, gets the uint 4 wrapped in a
        // variant.
        conexao.send(mensagem.createReply(QVariant::fromValue(QDBusVariant(uint(4)))));
      }
      return true;
    }
    if (mensagem.interface() != QLatin1String("org.freedesktop.portal.FileChooser")) return false;
    // The FileChooser call itself fails after the property read succeeded. That is the "portal que
    // falha" case.
    if (falhar) {
      conexao.send(mensagem.createErrorReply(QDBusError::Failed, "sem janela"));
      return true;
    }
    metodo = mensagem.member();
    const auto args = mensagem.arguments();
    // FileChooser methods take (parent_window, title, options), so argument 1 is the title and
    // argument 2 is the options map.
    titulo = args.value(1).toString();
    opcoes = qdbus_cast<QVariantMap>(args.value(2));
    // The request handle is built the way the portal convention does it: the caller's unique name
    // loses its leading ':' and has '.' turned into '_'. For example, sender ":1.42" with token
    // "t7" gives ".../request/1_42/t7". The Response signal must go out on that same path for the
    // caller to match it.
    const QString remetente = mensagem.service().mid(1).replace('.', '_');
    pedido = "/org/freedesktop/portal/desktop/request/" + remetente + "/" +
             opcoes.value("handle_token").toString();
    conexao.send(mensagem.createReply(QVariant::fromValue(QDBusObjectPath(pedido))));
    return true;
  }
  QString introspect(const QString&) const override { return {}; }

  // Can only run after a FileChooser request has reached handleMessage. Before that, conexao_ is
  // empty and pedido names no request. codigo follows the portal's Response codes: 0 is success
  // with "uris", 1 is cancelled.
  void responder(uint codigo, const QStringList& enderecos = {}) {
    QDBusMessage sinal =
        QDBusMessage::createSignal(pedido, "org.freedesktop.portal.Request", "Response");
    sinal << codigo << QVariantMap{{"uris", enderecos}};
    conexao_->send(sinal);
  }

  // Resets the failure switches and the recorded request between tests and loop iterations, so the
  // previous case never leaks into the next.
  void limpar() {
    semEscolhaDeArquivos = falhar = false;
    metodo.clear();
    titulo.clear();
    opcoes.clear();
    pedido.clear();
  }

  bool semEscolhaDeArquivos = false;
  bool falhar = false;
  QString metodo;
  QString titulo;
  QVariantMap opcoes;
  // Empty until a request arrives; pediram() waits for it to become non-empty.
  QString pedido;

 private:
  std::optional<QDBusConnection> conexao_;
};

// The portal's filters, a(sa(us)), read back as plain values.
QList<QPair<QString, QStringList>> filtrosPedidos(const QVariant& valor) {
  // Walks the D-Bus argument in the same nesting as its signature. Each inner (us) becomes
  // "type:pattern", so type 0 with "*.csv" reads "0:*.csv". Every begin call must be matched by
  // its end call, or the reads that follow go out of step.
  QList<QPair<QString, QStringList>> filtros;
  const QDBusArgument arg = valor.value<QDBusArgument>();
  arg.beginArray();
  while (!arg.atEnd()) {
    QString nome;
    QStringList padroes;
    arg.beginStructure();
    arg >> nome;
    arg.beginArray();
    while (!arg.atEnd()) {
      uint tipo = 0;
      QString padrao;
      arg.beginStructure();
      arg >> tipo >> padrao;
      arg.endStructure();
      padroes << QString::number(tipo) + ":" + padrao;
    }
    arg.endArray();
    arg.endStructure();
    filtros.append({nome, padroes});
  }
  arg.endArray();
  return filtros;
}

// Every test in this suite shares the static daemon, connection and portal object. Only the
// window, HOME and the dialogs are per test.
class Portal : public TelaUi {
 protected:
  // One private bus for the whole program: the session bus is chosen once per process.
  static void SetUpTestSuite() {
    daemon_ = new QProcess;
    daemon_->start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    // If the daemon does not start or print its address, endereco_ stays empty and every test
    // skips in SetUp.
    if (!daemon_->waitForStarted(5000) || !daemon_->waitForReadyRead(5000)) return;
    endereco_ = QString::fromUtf8(daemon_->readLine()).trimmed();
    // Points the session bus at the private daemon before any dialog code connects to it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", endereco_.toUtf8());
    portal_ = new PortalFalso;
    // This connection is separate from the session bus the dialogs use, so the portal's name and
    // the caller show up as two different clients on the bus.
    QDBusConnection conexao = QDBusConnection::connectToBus(endereco_, "portal");
    if (conexao.isConnected())
      conexao.registerVirtualObject("/org/freedesktop/portal/desktop", portal_);
  }
  static void TearDownTestSuite() {
    // Drops the named connection before killing the daemon it is attached to.
    QDBusConnection::disconnectFromBus("portal");
    daemon_->kill();
    daemon_->waitForFinished(5000);
    delete daemon_;
    delete portal_;
  }

  void SetUp() override {
    TelaUi::SetUp();
    if (endereco_.isEmpty()) GTEST_SKIP() << "dbus-daemon indisponível";
    ASSERT_TRUE(QDBusConnection(QStringLiteral("portal")).isConnected());
    // Each test starts with the portal's switches off and no owner of its name. Tests that want
    // the portal call oferecerPortal().
    portal_->limpar();
    retirarPortal();
    casa_ = QString::fromStdString(temp_ / "casa");
    homeAntes_ = qgetenv("HOME");
    // HOME moves into the temporary folder, which is why the expected current_folder is
    // casa_/Documents.
    qputenv("HOME", QFile::encodeName(casa_));
    ASSERT_TRUE(QDir().mkpath(casa_ + "/Documents"));
    const QString qml = QString::fromStdString(temp_ / "Janela.qml");
    QFile arquivo(qml);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // A minimal visible window gives the engine a place where Lareo's own file dialog can appear.
    arquivo.write("import QtQuick\nWindow { width: 800; height: 600; visible: true }\n");
    arquivo.close();
    auto& j = novaJanela();
    ASSERT_TRUE(j.carregar(QUrl::fromLocalFile(qml).toString()));
    novosDialogos();
  }
  void TearDown() override {
    // Released before the base teardown, because it was built on janela_'s engine.
    dialogos_.reset();
    TelaUi::TearDown();
    if (!homeAntes_.isNull()) qputenv("HOME", homeAntes_);
  }

  // The way to the dialogs is chosen once per run: a new run each time.
  void novosDialogos() {
    // Built on the test window's engine, so Lareo's own dialog, when used, shows up where
    // janela_->achar("campoNome") can find it.
    dialogos_ = std::make_unique<hostqt::QtDialogos>(
        &janela_->engine(), QUrl(QStringLiteral("qrc:/Lareo/comum/DialogoArquivo.qml")));
  }
  // The test's portal owning the portal's name on the private bus, or not.
  static void oferecerPortal() {
    ASSERT_TRUE(QDBusConnection(QStringLiteral("portal")).registerService("org.freedesktop.portal.Desktop"));
  }
  static void retirarPortal() {
    QDBusConnection(QStringLiteral("portal")).unregisterService("org.freedesktop.portal.Desktop");
  }

  std::future<std::optional<std::string>> salvar() {
    host::OpcoesDialogo o{"Exportar para planilha", {{"Planilha", {"csv", "CSV"}}}, "Lareo - 2026-12-13 14h05.csv"};
    // The dialog call waits until it gets an answer, so it runs on another thread while the test
    // thread goes on to inspect the portal and reply. The options are copied into the lambda.
    return std::async(std::launch::async, [this, o] { return dialogos_->salvar(o); });
  }
  std::future<std::optional<std::string>> abrir() {
    host::OpcoesDialogo o{"Escolher uma cópia", {{"Cópia do Lareo", {"db"}}}, ""};
    return std::async(std::launch::async, [this, o] { return dialogos_->abrir(o); });
  }
  bool pediram() {
    // Only a new request counts, so a test must clear pedido before asking a second time.
    return JanelaTeste::esperar([&] { return !portal_->pedido.isEmpty(); });
  }
  template <class T>
  T resposta(std::future<T>& futuro) {
    // Polls with a zero timeout instead of blocking, letting esperar retry. If it gives up, the
    // failure is recorded and get() still waits for the result.
    EXPECT_TRUE(JanelaTeste::esperar(
        [&] { return futuro.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return futuro.get();
  }

  static inline QProcess* daemon_ = nullptr;
  static inline QString endereco_;
  static inline PortalFalso* portal_ = nullptr;
  QString casa_;
  QByteArray homeAntes_;
  std::unique_ptr<hostqt::QtDialogos> dialogos_;
};

TEST_F(Portal, SalvarPedeAoDesktopComNomeSugeridoPastaEFiltros) {
  oferecerPortal();
  auto futuro = salvar();
  ASSERT_TRUE(pediram());
  EXPECT_EQ(portal_->metodo, "SaveFile");
  EXPECT_EQ(portal_->titulo, "Exportar para planilha");
  EXPECT_EQ(portal_->opcoes.value("current_name").toString(), "Lareo - 2026-12-13 14h05.csv");
  EXPECT_EQ(portal_->opcoes.value("current_folder").toByteArray(),
            QFile::encodeName(casa_ + "/Documents") + QByteArray(1, '\0'));
  EXPECT_TRUE(portal_->opcoes.value("modal").toBool());
  const auto filtros = filtrosPedidos(portal_->opcoes.value("filters"));
  ASSERT_EQ(filtros.size(), 1);
  EXPECT_EQ(filtros[0].first, "Planilha");
  EXPECT_EQ(filtros[0].second, (QStringList{"0:*.csv", "0:*.CSV"}));
  // The person typed a name without the extension: it gets the filter's.
  portal_->responder(0, {QUrl::fromLocalFile(casa_ + "/Documents/dezembro").toString()});
  EXPECT_EQ(resposta(futuro), (casa_ + "/Documents/dezembro.csv").toStdString());
  EXPECT_EQ(janela_->achar("campoNome"), nullptr);  // no second dialog
}

TEST_F(Portal, AbrirDevolveOArquivoEscolhidoOuNadaQuandoAPessoaCancela) {
  oferecerPortal();
  auto futuro = abrir();
  ASSERT_TRUE(pediram());
  EXPECT_EQ(portal_->metodo, "OpenFile");
  EXPECT_FALSE(portal_->opcoes.contains("current_name"));
  portal_->responder(0, {QUrl::fromLocalFile(casa_ + "/copia de hoje.db").toString()});
  EXPECT_EQ(resposta(futuro), (casa_ + "/copia de hoje.db").toStdString());

  // Clears the first request's path so that pediram() waits for the second request instead of
  // returning at once.
  portal_->pedido.clear();
  futuro = abrir();
  ASSERT_TRUE(pediram());
  // Code 1 with no uris stands for the person cancelling, so the result must be empty.
  portal_->responder(1);
  EXPECT_EQ(resposta(futuro), std::nullopt);
  EXPECT_EQ(janela_->achar("campoNome"), nullptr);
}

TEST_F(Portal, SemPortalOuSemJanelaDeArquivosAbreODialogoDoLareo) {
  struct Caso {
    const char* nome;
    bool oferecer;
    bool semEscolha;
    bool falhar;
  };
  // Three ways for the portal to be unusable: no owner of its name, a failing property read, and a
  // failing FileChooser call.
  for (const Caso& c : {Caso{"sem portal", false, false, false},
                        Caso{"portal sem FileChooser", true, true, false},
                        Caso{"portal que falha", true, false, true}}) {
    SCOPED_TRACE(c.nome);
    portal_->semEscolhaDeArquivos = c.semEscolha;
    portal_->falhar = c.falhar;
    if (c.oferecer) oferecerPortal();
    // Built anew in each case so the portal state of that case is probed again.
    novosDialogos();
    auto futuro = abrir();
    ASSERT_TRUE(JanelaTeste::esperar([&] { return janela_->achar("campoNome") != nullptr; }));
    // Escape closes Lareo's own dialog without a choice, which makes the result empty.
    janela_->tecla(Qt::Key_Escape);
    EXPECT_EQ(resposta(futuro), std::nullopt);
    // Waits for the dialog to close so the next case's check for campoNome does not see this one.
    ASSERT_TRUE(JanelaTeste::esperar([&] { return janela_->achar("campoNome") == nullptr; }));
  }
}

}  // namespace
}  // namespace lareo::teste
