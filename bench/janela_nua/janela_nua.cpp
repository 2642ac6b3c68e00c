// The floor of the start benchmark: the least a Qt Quick window costs with the
// same Qt and the same renderer as the app. One rectangle, software scene
// graph; logs the time of its first frame under "lareo.inicio" like the app.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

Q_LOGGING_CATEGORY(lcInicio, "lareo.inicio", QtWarningMsg)

int main(int argc, char* argv[]) {
  QElapsedTimer relogio;
  relogio.start();
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  engine.loadData(
      "import QtQuick\n"
      "Window { width: 800; height: 600; visible: true; title: \"Lareo\"\n"
      "  Rectangle { anchors.fill: parent; color: \"#faf7f2\" } }\n");
  auto* janela = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
  if (!janela) return 1;
  QObject::connect(
      janela, &QQuickWindow::frameSwapped, janela,
      [relogio] {
        static bool feito = false;
        if (feito) return;
        feito = true;
        qCInfo(lcInicio, "primeiro quadro: %lld ms", static_cast<long long>(relogio.elapsed()));
      },
      Qt::DirectConnection);
  return app.exec();
}
