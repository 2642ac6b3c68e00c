// The floor of the start benchmark for any screen built with Qt Quick
// Controls: the same Qt, renderer and style as the app (software scene graph,
// Basic), and the least such a screen holds: a layout, a label, a button and
// a card drawn like the home's day card. Logs the time of its first frame
// under "lareo.inicio" like the app.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "../primeiro_quadro.h"

int main(int argc, char* argv[]) {
  QElapsedTimer relogio;
  relogio.start();
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  QQmlApplicationEngine engine;
  engine.loadData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
ApplicationWindow {
  width: 800; height: 600; visible: true; title: "Lareo"
  color: "#faf7f2"
  ColumnLayout {
    anchors.fill: parent
    anchors.margins: 24
    spacing: 16
    Label { text: "Início"; font.pixelSize: 22; font.weight: Font.DemiBold }
    Rectangle {
      Layout.fillWidth: true
      implicitHeight: cartao.implicitHeight + 48
      radius: 16
      color: "#2f6f5e"
      ColumnLayout {
        id: cartao
        anchors.fill: parent
        anchors.margins: 24
        spacing: 8
        Label { text: "Dá para gastar hoje"; color: "white"; font.pixelSize: 20; font.weight: Font.DemiBold
                wrapMode: Text.Wrap; Layout.fillWidth: true }
        Label { text: "R$ 123,45"; color: "white"; font.pixelSize: 40; font.weight: Font.Bold
                elide: Text.ElideRight; Layout.fillWidth: true }
        Rectangle {
          Layout.fillWidth: true; implicitHeight: 8; radius: height / 2; color: "#5f9a8a"
          Rectangle { width: parent.width * 0.4; height: parent.height; radius: height / 2; color: "white" }
        }
        Label { text: "Até o fim do mês, depois das contas que faltam pagar"; color: "white"
                wrapMode: Text.Wrap; Layout.fillWidth: true }
      }
    }
    Button { text: "Novo lançamento" }
    Item { Layout.fillHeight: true }
  }
}
)");
  if (!marcarPrimeiroQuadro(engine, relogio)) return 1;
  return app.exec();
}
