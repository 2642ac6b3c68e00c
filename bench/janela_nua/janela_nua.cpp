// The floor of the start benchmark: the least a Qt Quick window costs with the
// same Qt and the same renderer as the app. One rectangle, software scene
// graph; logs the time of its first frame under "lareo.inicio" like the app.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "../primeiro_quadro.h"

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
  if (!marcarPrimeiroQuadro(engine, relogio)) return 1;
  return app.exec();
}
