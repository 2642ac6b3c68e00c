// A Qt generic plugin that the install test loads into the installed program
// (QT_QPA_GENERIC_PLUGINS), so the program itself runs unchanged: it waits
// for the welcome screen's start button, prints what it saw on one line of
// standard output and ends the run. Any warning on the way is a failure, as
// in the smoke test.
#include <QElapsedTimer>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>
#include <cstdio>

namespace {

QStringList* avisos = nullptr;
QtMessageHandler anterior = nullptr;

void coletar(QtMsgType tipo, const QMessageLogContext& ctx, const QString& msg) {
  if (avisos && tipo != QtDebugMsg && tipo != QtInfoMsg) avisos->push_back(msg);
  if (anterior) anterior(tipo, ctx, msg);
}

bool realmenteVisivel(const QQuickItem* item) {
  for (const QQuickItem* i = item; i; i = i->parentItem())
    if (!i->isVisible() || i->opacity() <= 0.0) return false;
  return item->width() > 0 && item->height() > 0;
}

const QQuickItem* achar(const QQuickItem* item, const QString& nome) {
  if (!item) return nullptr;
  if (item->objectName() == nome && realmenteVisivel(item)) return item;
  for (const QQuickItem* filho : item->childItems())
    if (const QQuickItem* achado = achar(filho, nome)) return achado;
  return nullptr;
}

class Sonda : public QObject {
 public:
  Sonda() {
    avisos = new QStringList();
    anterior = qInstallMessageHandler(coletar);
    relogio_.start();
    QObject::connect(&vez_, &QTimer::timeout, this, [this] { olhar(); });
    vez_.start(100);
  }

 private:
  void olhar() {
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
      auto* janela = qobject_cast<QQuickWindow*>(w);
      if (!janela || !janela->isVisible()) continue;
      // From the root item, so popups and overlays are searched too.
      const QQuickItem* raiz = janela->contentItem();
      if (raiz && raiz->parentItem()) raiz = raiz->parentItem();
      if (!achar(raiz, QStringLiteral("comecar"))) continue;
      if (!avisos->isEmpty()) return terminar(3, QStringLiteral("avisos: ") + avisos->join(" | "));
      // The X11 window class is the application name (what StartupWMClass names).
      return terminar(
          0, QStringLiteral("boas-vindas janela=%1 titulo=%2 tamanho=%3x%4 desktop=%5 classe=%6")
                 .arg(janela->objectName(), janela->title())
                 .arg(janela->width())
                 .arg(janela->height())
                 .arg(QGuiApplication::desktopFileName(), QCoreApplication::applicationName()));
    }
    if (relogio_.elapsed() > 60000)
      terminar(
          2, QStringLiteral("a tela de boas-vindas não apareceu; avisos: ") + avisos->join(" | "));
  }

  void terminar(int codigo, const QString& linha) {
    vez_.stop();
    std::printf("sonda: %s\n", qPrintable(linha));
    std::fflush(stdout);
    QCoreApplication::exit(codigo);
  }

  QTimer vez_;
  QElapsedTimer relogio_;
};

}  // namespace

class SondaPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "sonda.json")

 public:
  QObject* create(const QString& chave, const QString&) override {
    return chave.compare(QLatin1String("lareosonda"), Qt::CaseInsensitive) == 0 ? new Sonda
                                                                                : nullptr;
  }
};

#include "sonda.moc"
