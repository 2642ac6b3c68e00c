#include "host/qt/dialogos_qt.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>

namespace lareo::hostqt {
namespace {

using Escolha = std::optional<QString>;

// FileDialog.fileMode values.
constexpr int kAbrirArquivo = 0;
constexpr int kSalvarArquivo = 2;

QString qtexto(const std::string& s) {
  return QString::fromStdString(s);
}

// {"Cópia do Lareo", {"db"}} -> "Cópia do Lareo (*.db)".
QStringList filtros(const host::OpcoesDialogo& opcoes) {
  QStringList lista;
  for (const auto& f : opcoes.filtros) {
    QStringList padroes;
    for (const auto& e : f.extensoes) padroes << QStringLiteral("*.") + qtexto(e);
    if (padroes.isEmpty()) padroes << QStringLiteral("*");
    lista << qtexto(f.nome) + QStringLiteral(" (") + padroes.join(QLatin1Char(' ')) +
                 QLatin1Char(')');
  }
  return lista;
}

}  // namespace

// Answers once for its dialog: the chosen file, or nothing when the person
// cancels or the dialog goes away unanswered (the app closing), so a waiting
// caller never waits forever.
class RespostaDialogo : public QObject {
  Q_OBJECT
 public:
  RespostaDialogo(QObject* dialogo, std::function<void(Escolha)> responder)
      : QObject(dialogo), dialogo_(dialogo), responder_(std::move(responder)) {}
  ~RespostaDialogo() override { responder(std::nullopt); }

 public slots:
  void aceito() {
    const QUrl url = dialogo_->property("selectedFile").toUrl();
    responder(url.isLocalFile() ? Escolha(url.toLocalFile()) : std::nullopt);
    dialogo_->deleteLater();
  }
  void recusado() {
    responder(std::nullopt);
    dialogo_->deleteLater();
  }

 private:
  void responder(Escolha escolha) {
    if (!responder_) return;
    auto r = std::move(responder_);
    responder_ = nullptr;
    r(std::move(escolha));
  }

  QObject* dialogo_;
  std::function<void(Escolha)> responder_;
};

namespace {

// On the UI thread: makes the dialog, opens it, and later calls `responder` once.
void abrirDialogo(QQmlApplicationEngine* engine, const host::OpcoesDialogo& opcoes, bool paraSalvar,
                  std::function<void(Escolha)> responder) {
  if (!engine) throw std::runtime_error("a janela do aplicativo não está aberta");
  QQmlComponent componente(engine);
  componente.setData("import QtQuick.Dialogs\nFileDialog {}\n", QUrl());
  QObject* dialogo = componente.create();
  if (!dialogo) throw std::runtime_error(componente.errorString().trimmed().toStdString());
  auto* janela = qobject_cast<QQuickWindow*>(engine->rootObjects().value(0));
  dialogo->setParent(janela ? static_cast<QObject*>(janela) : engine);
  if (janela) dialogo->setProperty("parentWindow", QVariant::fromValue<QWindow*>(janela));
  dialogo->setProperty("title", qtexto(opcoes.titulo));
  dialogo->setProperty("nameFilters", filtros(opcoes));
  dialogo->setProperty("fileMode", paraSalvar ? kSalvarArquivo : kAbrirArquivo);
  if (paraSalvar && !opcoes.caminhoPadrao.empty()) {
    // A bare suggested name starts in the person's documents folder.
    QString sugerido = qtexto(opcoes.caminhoPadrao);
    if (QFileInfo(sugerido).isRelative()) {
      const QString documentos =
          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      if (!documentos.isEmpty()) sugerido = documentos + QLatin1Char('/') + sugerido;
    }
    dialogo->setProperty("currentFolder", QUrl::fromLocalFile(QFileInfo(sugerido).absolutePath()));
    dialogo->setProperty("selectedFile", QUrl::fromLocalFile(sugerido));
  } else if (!paraSalvar) {
    // Opening starts in the documents folder (home when there is none), not the working directory.
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) pasta = QDir::homePath();
    dialogo->setProperty("currentFolder", QUrl::fromLocalFile(pasta));
  }
  auto* resposta = new RespostaDialogo(dialogo, std::move(responder));
  QObject::connect(dialogo, SIGNAL(accepted()), resposta, SLOT(aceito()));
  QObject::connect(dialogo, SIGNAL(rejected()), resposta, SLOT(recusado()));
  QMetaObject::invokeMethod(dialogo, "open");
}

}  // namespace

QtDialogos::QtDialogos(QQmlApplicationEngine* engine) : engine_(engine) {}

std::optional<std::string> QtDialogos::mostrar(const host::OpcoesDialogo& opcoes, bool paraSalvar) {
  if (!qApp) throw std::runtime_error("a janela do aplicativo não está aberta");
  auto promessa = std::make_shared<std::promise<Escolha>>();
  std::future<Escolha> futuro = promessa->get_future();
  auto pedir = [engine = engine_, opcoes, paraSalvar, promessa] {
    try {
      abrirDialogo(engine, opcoes, paraSalvar,
                   [promessa](Escolha escolha) { promessa->set_value(std::move(escolha)); });
    } catch (...) {
      promessa->set_exception(std::current_exception());
    }
  };
  if (QThread::currentThread() == qApp->thread()) {
    // Asked on the UI thread itself: keep the window alive while waiting.
    pedir();
    while (futuro.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  } else if (!QMetaObject::invokeMethod(qApp, pedir, Qt::QueuedConnection)) {
    throw std::runtime_error("não consegui abrir a janela de arquivos");
  }
  Escolha escolhido = futuro.get();
  if (!escolhido || escolhido->isEmpty()) return std::nullopt;
  // A name typed without its extension gets the filter's one, so the copy
  // shows up later in the open dialog's "*.db" filter. An existing file of
  // that name was not confirmed by the person: then the name stays as typed.
  if (paraSalvar && QFileInfo(*escolhido).suffix().isEmpty() && !opcoes.filtros.empty() &&
      !opcoes.filtros.front().extensoes.empty()) {
    const QString comExtensao =
        *escolhido + QLatin1Char('.') + qtexto(opcoes.filtros.front().extensoes.front());
    if (!QFileInfo::exists(comExtensao)) escolhido = comExtensao;
  }
  return QDir::toNativeSeparators(*escolhido).toStdString();
}

std::optional<std::string> QtDialogos::abrir(const host::OpcoesDialogo& opcoes) {
  return mostrar(opcoes, false);
}

std::optional<std::string> QtDialogos::salvar(const host::OpcoesDialogo& opcoes) {
  return mostrar(opcoes, true);
}

}  // namespace lareo::hostqt

#include "dialogos_qt.moc"
