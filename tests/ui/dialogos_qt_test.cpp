// The open and save dialogs as the data-safety procedures use them: asked
// from a worker thread, answered on the UI thread. Offscreen there is no
// desktop dialog, so Qt Quick's own is shown, and a whole path is typed into
// it after Ctrl+L, as a person would.
#include "host/qt/dialogos_qt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>

namespace lareo::teste {
namespace {

class Dialogos : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.loadData("import QtQuick\nWindow { width: 800; height: 600; visible: true }\n");
    janela_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().value(0));
    ASSERT_NE(janela_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela_));
    ASSERT_TRUE(pasta_.isValid());
  }

  // The dialog open over the window, once it is.
  QObject* dialogoAberto() {
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 10000) {
      for (QObject* o : janela_->findChildren<QObject*>()) {
        if (o->inherits("QQuickFileDialogImpl") && o->property("opened").toBool()) return o;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return nullptr;
  }

  template <class T>
  T esperar(std::future<T>& futuro) {
    QElapsedTimer relogio;
    relogio.start();
    while (futuro.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
           relogio.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return futuro.get();
  }

  void digitarCaminho(const QString& caminho) {
    QTest::keyClick(janela_, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(janela_, Qt::Key_A, Qt::ControlModifier);
    // Temporary folders are plain ASCII; QTest types Latin-1 characters into a window.
    for (const QChar c : caminho) QTest::keyClick(janela_, c.toLatin1());
    QTest::keyClick(janela_, Qt::Key_Return);
  }

  QQmlApplicationEngine engine_;
  QQuickWindow* janela_ = nullptr;
  QTemporaryDir pasta_;
  hostqt::QtDialogos dialogos_{&engine_};
  const host::OpcoesDialogo opcoes_{"Guardar cópia", {{"Cópia do Lareo", {"db"}}}, "Lareo.db"};
};

TEST_F(Dialogos, CaminhoDigitadoInteiroVoltaComAExtensaoDoFiltro) {
  auto futuro = std::async(std::launch::async, [&] { return dialogos_.salvar(opcoes_); });
  QObject* dialogo = dialogoAberto();
  ASSERT_NE(dialogo, nullptr);
  EXPECT_EQ(dialogo->property("title").toString(), "Guardar cópia");
  EXPECT_EQ(dialogo->property("nameFilters").toStringList(), QStringList{"Cópia do Lareo (*.db)"});
  digitarCaminho(pasta_.filePath("pendrive/minha-copia"));
  const auto escolhido = esperar(futuro);
  ASSERT_TRUE(escolhido);
  EXPECT_EQ(*escolhido,
            QDir::toNativeSeparators(pasta_.filePath("pendrive/minha-copia.db")).toStdString());
}

TEST_F(Dialogos, AbrirUmArquivoQueExisteOuCancelar) {
  const QString copia = pasta_.filePath("copia.db");
  QFile arquivo(copia);
  ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
  arquivo.close();
  host::OpcoesDialogo abrir = opcoes_;
  abrir.caminhoPadrao.clear();

  auto futuro = std::async(std::launch::async, [&] { return dialogos_.abrir(abrir); });
  ASSERT_NE(dialogoAberto(), nullptr);
  digitarCaminho(copia);
  EXPECT_EQ(esperar(futuro), QDir::toNativeSeparators(copia).toStdString());

  auto cancelado = std::async(std::launch::async, [&] { return dialogos_.abrir(abrir); });
  ASSERT_NE(dialogoAberto(), nullptr);
  QTest::keyClick(janela_, Qt::Key_Escape);
  EXPECT_FALSE(esperar(cancelado));
}

}  // namespace
}  // namespace lareo::teste
