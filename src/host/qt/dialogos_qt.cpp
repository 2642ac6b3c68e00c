/*
 * Shows a file or folder dialog for opening or saving and blocks the caller until a path or a
 * cancel comes back. mostrar wraps the request in a Pedido with a shared Promessa and runs
 * executar on the UI thread. It calls it directly while pumping events, or queues it from another
 * thread, and then waits on the future. atender settles on one way per run, kept in the shared
 * Estado: the desktop portal if it answers, else Qt's platform dialog, else Lareo's own QML
 * dialog. Requests queue while the portal is being asked. RespostaDialogo fulfils the promise from
 * the dialog's signals, or on its own destruction. mostrar finally adds the filter's extension to
 * a typed name when it should.
 */
#include "host/qt/dialogos_qt.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/aviso.h"
#include "host/qt/portal_arquivos.h"

namespace lareo::hostqt {
namespace {

// Tag under which registrarAviso records which dialog way this run took.
constexpr const char* kTag = "dialogos";

// FileDialog.fileMode values.
constexpr int kAbrirArquivo = 0;
constexpr int kSalvarArquivo = 2;

QString qtexto(const std::string& s) {
  return QString::fromStdString(s);
}

// A path from a dialog; Lareo's own dialog has already added the extension
// and asked before replacing a file.
struct Escolha {
  QString caminho;
  // True for Lareo's own dialog and for folder choices; mostrar then uses the path exactly as
  // given.
  bool conferido = false;
};
using Resposta = std::optional<Escolha>;

// Answered once, from whichever dialog ends first; later answers are dropped.
class Promessa {
 public:
  std::future<Resposta> futuro() { return promessa_.get_future(); }
  void responder(Resposta r) {
    // exchange returns the previous value, so only the first answer reaches the promise; a second
    // set_value would throw std::future_error.
    if (!feito_.exchange(true)) promessa_.set_value(std::move(r));
  }
  void falhar(std::exception_ptr erro) {
    if (!feito_.exchange(true)) promessa_.set_exception(std::move(erro));
  }

 private:
  std::promise<Resposta> promessa_;
  std::atomic<bool> feito_{false};
};

struct Pedido {
  host::OpcoesDialogo opcoes;
  bool salvar = false;
  // Shared by every copy of the Pedido, the queued lambdas and RespostaDialogo, so whichever of
  // them answers first fulfils the caller's future.
  std::shared_ptr<Promessa> promessa;
};

// {"Cópia do Lareo", {"db"}} -> "Cópia do Lareo (*.db)".
QStringList filtrosDoQt(const host::OpcoesDialogo& opcoes) {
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

QString pastaDeDocumentos() {
  const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Falls back to the home folder when no documents folder is known or it is not a directory.
  if (!documentos.isEmpty() && QFileInfo(documentos).isDir()) return documentos;
  return QDir::homePath();
}

// The suggested name and the folder to start in: a bare name starts in the
// person's documents folder.
struct Inicio {
  QString pasta;
  QString nome;
};
Inicio inicioDe(const host::OpcoesDialogo& opcoes, bool salvar) {
  const QString sugerido = qtexto(opcoes.caminhoPadrao);
  // Open dialogs ignore caminhoPadrao. A relative save name starts in documents, and an absolute
  // one is split, for example "/dados/copia.db" gives {"/dados", "copia.db"}.
  if (!salvar || sugerido.isEmpty()) return {pastaDeDocumentos(), {}};
  const QFileInfo info(sugerido);
  if (info.isRelative()) return {pastaDeDocumentos(), sugerido};
  return {info.absolutePath(), info.fileName()};
}

}  // namespace

// Answers its dialog's request once: the chosen file, or nothing when the
// person cancels or the dialog goes away unanswered (the app closing), so a
// waiting caller never waits for ever.
class RespostaDialogo : public QObject {
  Q_OBJECT
 public:
  RespostaDialogo(QObject* dialogo, std::shared_ptr<Promessa> promessa)
      : QObject(dialogo), dialogo_(dialogo), promessa_(std::move(promessa)) {}
  // Does nothing if a slot already answered, because Promessa keeps only the first answer.
  ~RespostaDialogo() override { promessa_->responder(std::nullopt); }

 public slots:
  // Qt's platform dialog.
  void aceito() {
    const QUrl url = dialogo_->property("selectedFile").toUrl();
    // A non-local URL cannot become a file path, so it counts as a cancel.
    promessa_->responder(url.isLocalFile() ? Resposta(Escolha{url.toLocalFile(), false})
                                           : std::nullopt);
    // deleteLater rather than delete, since this runs inside the dialog's own signal emission.
    dialogo_->deleteLater();
  }
  void aceitoPasta() {
    const QUrl url = dialogo_->property("selectedFolder").toUrl();
    promessa_->responder(url.isLocalFile() ? Resposta(Escolha{url.toLocalFile(), true})
                                           : std::nullopt);
    dialogo_->deleteLater();
  }
  // Lareo's own dialog.
  void escolhido(const QString& caminho) {
    promessa_->responder(Escolha{caminho, true});
    dialogo_->deleteLater();
  }
  void recusado() {
    promessa_->responder(std::nullopt);
    dialogo_->deleteLater();
  }

 private:
  QObject* dialogo_;
  std::shared_ptr<Promessa> promessa_;
};

struct QtDialogos::Estado {
  // Only moves forward: desconhecida to consultando on the first request, then portal or
  // plataforma; portal drops to plataforma on a failure; plataforma drops to propria when it
  // cannot show a dialog.
  enum class Via { desconhecida, consultando, portal, plataforma, propria };
  // QPointer turns null if the engine is destroyed, and janelaDe then throws instead of using a
  // dangling pointer.
  QPointer<QQmlApplicationEngine> engine;
  QUrl dialogoProprio;
  Via via = Via::desconhecida;
  // Makes the platform-theme notice appear once per run, not once per dialog.
  bool plataformaConfirmada = false;
  // Requests that came while the portal was being asked about.
  std::vector<Pedido> aguardando;
};

namespace {

using Estado = QtDialogos::Estado;
using Via = Estado::Via;

QQuickWindow* janelaDe(QQmlApplicationEngine* engine) {
  if (!engine) throw std::runtime_error("a janela do aplicativo não está aberta");
  // value(0) gives null when there is no root object, and the cast gives null when the first root
  // is not a window; both throw.
  auto* janela = qobject_cast<QQuickWindow*>(engine->rootObjects().value(0));
  if (!janela) throw std::runtime_error("a janela do aplicativo não está aberta");
  return janela;
}

// Qt Quick's own dialog opened instead of a platform one (no platform theme
// gives one here): ours replaces it.
bool abriuODoQtQuick(QObject* dialogo) {
  for (QObject* o : dialogo->findChildren<QObject*>())
    if (o->inherits("QQuickPlatformFileDialog") || o->inherits("QQuickPlatformFolderDialog"))
      return true;
  return false;
}

// Qt's platform folder dialog, when a platform theme provides one.
bool abrirPastaDaPlataforma(QQmlApplicationEngine* engine, QQuickWindow* janela, const Pedido& p) {
  QQmlComponent componente(engine);
  componente.setData("import QtQuick.Dialogs\nFolderDialog {}\n", QUrl());
  QObject* dialogo = componente.create();
  if (!dialogo) throw std::runtime_error(componente.errorString().trimmed().toStdString());
  dialogo->setParent(janela);
  dialogo->setProperty("parentWindow", QVariant::fromValue<QWindow*>(janela));
  dialogo->setProperty("title", qtexto(p.opcoes.titulo));
  dialogo->setProperty("currentFolder", QUrl::fromLocalFile(inicioDe(p.opcoes, false).pasta));
  QMetaObject::invokeMethod(dialogo, "open");
  // When the dialog is not shown, or Qt Quick's own dialog stands in for the platform one, it is
  // closed and deleted. Its RespostaDialogo is not attached yet, so this discard does not answer
  // the promise.
  if (!dialogo->property("visible").toBool() || abriuODoQtQuick(dialogo)) {
    QMetaObject::invokeMethod(dialogo, "close");
    delete dialogo;
    return false;
  }
  auto* resposta = new RespostaDialogo(dialogo, p.promessa);
  QObject::connect(dialogo, SIGNAL(accepted()), resposta, SLOT(aceitoPasta()));
  QObject::connect(dialogo, SIGNAL(rejected()), resposta, SLOT(recusado()));
  return true;
}

// Qt's platform dialog, when a platform theme provides one; false when there is none.
bool abrirDaPlataforma(QQmlApplicationEngine* engine, QQuickWindow* janela, const Pedido& p) {
  // Folder requests take the FolderDialog path; everything else uses FileDialog.
  if (p.opcoes.pasta) return abrirPastaDaPlataforma(engine, janela, p);
  QQmlComponent componente(engine);
  componente.setData("import QtQuick.Dialogs\nFileDialog {}\n", QUrl());
  QObject* dialogo = componente.create();
  if (!dialogo) throw std::runtime_error(componente.errorString().trimmed().toStdString());
  dialogo->setParent(janela);
  dialogo->setProperty("parentWindow", QVariant::fromValue<QWindow*>(janela));
  dialogo->setProperty("title", qtexto(p.opcoes.titulo));
  dialogo->setProperty("nameFilters", filtrosDoQt(p.opcoes));
  dialogo->setProperty("fileMode", p.salvar ? kSalvarArquivo : kAbrirArquivo);
  const Inicio inicio = inicioDe(p.opcoes, p.salvar);
  dialogo->setProperty("currentFolder", QUrl::fromLocalFile(inicio.pasta));
  // Only save requests can carry a suggested name, so only they preselect a file.
  if (!inicio.nome.isEmpty())
    dialogo->setProperty("selectedFile", QUrl::fromLocalFile(inicio.pasta + QLatin1Char('/') + inicio.nome));
  QMetaObject::invokeMethod(dialogo, "open");
  if (!dialogo->property("visible").toBool() || abriuODoQtQuick(dialogo)) {
    QMetaObject::invokeMethod(dialogo, "close");
    delete dialogo;
    return false;
  }
  auto* resposta = new RespostaDialogo(dialogo, p.promessa);
  QObject::connect(dialogo, SIGNAL(accepted()), resposta, SLOT(aceito()));
  QObject::connect(dialogo, SIGNAL(rejected()), resposta, SLOT(recusado()));
  return true;
}

void abrirProprio(QQmlApplicationEngine* engine, const QUrl& url, QQuickWindow* janela,
                  const Pedido& p) {
  QQmlComponent componente(engine, url);
  if (componente.isError())
    throw std::runtime_error(componente.errorString().trimmed().toStdString());
  QVariantList filtros;
  for (const auto& f : p.opcoes.filtros) {
    QStringList extensoes;
    for (const auto& e : f.extensoes) extensoes << qtexto(e);
    filtros << QVariantMap{{QStringLiteral("nome"), qtexto(f.nome)},
                           {QStringLiteral("extensoes"), extensoes}};
  }
  const Inicio inicio = inicioDe(p.opcoes, p.salvar);
  // The properties are given at creation, so the QML sees them before it completes; the visual
  // parent is the window's content item.
  QObject* dialogo = componente.createWithInitialProperties(
      {{QStringLiteral("parent"), QVariant::fromValue(janela->contentItem())},
       {QStringLiteral("titulo"), qtexto(p.opcoes.titulo)},
       {QStringLiteral("salvar"), p.salvar},
       {QStringLiteral("paraPasta"), p.opcoes.pasta},
       {QStringLiteral("filtros"), filtros},
       {QStringLiteral("nomeSugerido"), inicio.nome},
       {QStringLiteral("pastaInicial"), inicio.pasta}});
  if (!dialogo) throw std::runtime_error(componente.errorString().trimmed().toStdString());
  // Also parented to the window as a QObject, so it is destroyed with the window, which makes
  // RespostaDialogo answer a cancel.
  dialogo->setParent(janela);
  auto* resposta = new RespostaDialogo(dialogo, p.promessa);
  QObject::connect(dialogo, SIGNAL(escolhido(QString)), resposta, SLOT(escolhido(QString)));
  QObject::connect(dialogo, SIGNAL(cancelado()), resposta, SLOT(recusado()));
  // Both connections are made before "abrir", so an answer given at once is not lost.
  QMetaObject::invokeMethod(dialogo, "abrir");
}

PedidoPortal pedidoDoPortal(const Pedido& p) {
  PedidoPortal pedido;
  pedido.salvar = p.salvar;
  pedido.titulo = qtexto(p.opcoes.titulo);
  for (const auto& f : p.opcoes.filtros) {
    FiltroPortal filtro{qtexto(f.nome), {}};
    for (const auto& e : f.extensoes) filtro.extensoes << qtexto(e);
    pedido.filtros.push_back(filtro);
  }
  const Inicio inicio = inicioDe(p.opcoes, p.salvar);
  pedido.nomeSugerido = inicio.nome;
  // pasta_ carries whether a folder is wanted; pasta carries the folder to start in.
  pedido.pasta_ = p.opcoes.pasta;
  pedido.pasta = inicio.pasta;
  return pedido;
}

// Declared ahead because executar calls atender, and atender's callbacks call executar again.
void atender(const std::shared_ptr<Estado>& e, const Pedido& p);

// On the UI thread: shows the request's dialog by the way chosen for this run;
// a failure reaches the waiting caller.
void executar(const std::shared_ptr<Estado>& e, const Pedido& p) {
  // Any exception, thrown either now or from a callback's retry, goes into the caller's future,
  // and futuro.get in mostrar rethrows it.
  try {
    atender(e, p);
  } catch (...) {
    p.promessa->falhar(std::current_exception());
  }
}

void atender(const std::shared_ptr<Estado>& e, const Pedido& p) {
  QQmlApplicationEngine* engine = e->engine;
  QQuickWindow* janela = janelaDe(engine);
  switch (e->via) {
    case Via::desconhecida:
      e->via = Via::consultando;
      e->aguardando.push_back(p);
      consultarPortal(engine, [e](uint versao) {
        e->via = versao > 0 ? Via::portal : Via::plataforma;
        if (versao > 0)
          registrarAviso(kTag, "janelas de arquivos do desktop, pelo portal (FileChooser " +
                                   std::to_string(versao) + ")");
        // After a move the vector's state is unspecified, so clear makes it surely empty before
        // the queued requests run with the way now settled.
        auto fila = std::move(e->aguardando);
        e->aguardando.clear();
        for (const auto& pedido : fila) executar(e, pedido);
      });
      return;
    case Via::consultando:
      e->aguardando.push_back(p);
      return;
    case Via::portal:
      perguntarAoPortal(engine, pedidoDoPortal(p), janela,
                        [e, p](RespostaPortal resposta, const QString& caminho) {
                          // A failed portal sets plataforma only if the way is still portal, since
                          // an earlier retry may already have moved it to propria; this same
                          // request is then retried by that way.
                          if (resposta == RespostaPortal::falhou) {
                            // This request and the next ones take the next way.
                            if (e->via == Via::portal) e->via = Via::plataforma;
                            executar(e, p);
                            return;
                          }
                          // Portal paths are not conferido, so mostrar may still add the
                          // extension.
                          p.promessa->responder(resposta == RespostaPortal::escolhido
                                                    ? Resposta(Escolha{caminho, false})
                                                    : std::nullopt);
                        });
      return;
    case Via::plataforma:
      if (abrirDaPlataforma(engine, janela, p)) {
        if (!e->plataformaConfirmada) {
          e->plataformaConfirmada = true;
          registrarAviso(kTag, "janelas de arquivos da plataforma (tema " +
                                   QGuiApplication::platformName().toStdString() + ")");
        }
        return;
      }
      // From here on every request goes straight to Lareo's own dialog, without trying the
      // platform again.
      e->via = Via::propria;
      registrarAviso(kTag, "janelas de arquivos do próprio Lareo: o desktop não oferece as suas");
      [[fallthrough]];
    case Via::propria:
      abrirProprio(engine, e->dialogoProprio, janela, p);
      return;
  }
}

}  // namespace

QtDialogos::QtDialogos(QQmlApplicationEngine* engine, QUrl dialogoProprio)
    : estado_(std::make_shared<Estado>()) {
  estado_->engine = engine;
  estado_->dialogoProprio = std::move(dialogoProprio);
}

QtDialogos::~QtDialogos() = default;

std::optional<std::string> QtDialogos::mostrar(const host::OpcoesDialogo& opcoes, bool paraSalvar) {
  // qApp is null when no application object exists, and then there is no event loop to show a
  // dialog.
  if (!qApp) throw std::runtime_error("a janela do aplicativo não está aberta");
  auto promessa = std::make_shared<Promessa>();
  std::future<Resposta> futuro = promessa->futuro();
  // Captures a copy of the Estado pointer and of the Pedido, so a queued call stays valid after
  // this frame has returned.
  auto pedir = [estado = estado_, p = Pedido{opcoes, paraSalvar, promessa}] { executar(estado, p); };
  if (QThread::currentThread() == qApp->thread()) {
    // Asked on the UI thread itself: keep the window alive while waiting.
    pedir();
    // The answer comes from slots run by events, so the UI thread must keep handling events;
    // WaitForMoreEvents sleeps until one arrives instead of spinning.
    while (futuro.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  } else if (!QMetaObject::invokeMethod(qApp, pedir, Qt::QueuedConnection)) {
    throw std::runtime_error("não consegui abrir a janela de arquivos");
  }
  const Resposta escolha = futuro.get();
  // An empty path counts as a cancel.
  if (!escolha || escolha->caminho.isEmpty()) return std::nullopt;
  QString escolhido = escolha->caminho;
  // The desktop's dialogs may give a name typed without its extension: it
  // gets the filter's one, so the copy shows up later in the open dialog's
  // "*.db" filter. An existing file of that name was not confirmed by the
  // person: then the name stays as typed (and as the desktop confirmed it).
  if (!escolha->conferido && paraSalvar && QFileInfo(escolhido).suffix().isEmpty() &&
      !opcoes.filtros.empty() && !opcoes.filtros.front().extensoes.empty()) {
    const QString comExtensao =
        escolhido + QLatin1Char('.') + qtexto(opcoes.filtros.front().extensoes.front());
    // For example, "copia" with a first filter of {"db"} becomes "copia.db", unless copia.db
    // already exists.
    if (!QFileInfo::exists(comExtensao)) escolhido = comExtensao;
  }
  // toNativeSeparators gives backslashes on Windows and leaves other platforms' paths as they are.
  return QDir::toNativeSeparators(escolhido).toStdString();
}

std::optional<std::string> QtDialogos::abrir(const host::OpcoesDialogo& opcoes) {
  return mostrar(opcoes, false);
}

std::optional<std::string> QtDialogos::salvar(const host::OpcoesDialogo& opcoes) {
  return mostrar(opcoes, true);
}

}  // namespace lareo::hostqt

#include "dialogos_qt.moc"
