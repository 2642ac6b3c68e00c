// Start-up: the window system, the data folder, the host services, the screens.
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QUrl>
#include <cstdio>
#include <memory>

#include "host/migracoes.h"
#include "host/qt/dialogos_qt.h"
#include "host/qt/icone.h"
#include "host/qt/pasta_dados.h"
#include "host/qt/reinicio.h"
#include "host/servicos.h"
#include "safety/rotina_inicio.h"
#include "store/conexao.h"

Q_IMPORT_QML_PLUGIN(LareoPlugin)

namespace {

int falhaFatal(const QString& texto) {
  std::fprintf(stderr, "Lareo: %s\n", qPrintable(texto));
  QMessageBox::critical(nullptr, QStringLiteral("Lareo"), texto);
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication::setApplicationName(QStringLiteral("Lareo"));
  QApplication::setDesktopFileName(QString::fromLatin1(lareo::hostqt::kIdentificadorApp));
  // Without a window system Qt stops here itself, naming the platform plugin it could not start.
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  QGuiApplication::setWindowIcon(lareo::hostqt::iconeDoLareo());

  auto pasta = lareo::hostqt::prepararPastaDados();
  if (!pasta.erro.isEmpty())
    return falhaFatal(QStringLiteral("Não consegui preparar a pasta de dados: %1").arg(pasta.erro));

  // The database is only registered here; the screens' first request opens it.
  auto servicos = std::make_shared<lareo::host::Host>();
  servicos->pastaDados = pasta.caminho.toStdString();
  servicos->banco = std::make_shared<lareo::host::ServicoBanco>(servicos->pastaDados);
  servicos->banco->registrarMigracoes(lareo::host::kEnderecoApp, lareo::host::migracoesDoApp());
  // Files are served by host/arquivos.h directly; then dialogs, then the process.
  servicos->dialogos = std::make_shared<lareo::hostqt::QtDialogos>();
  servicos->reiniciar = [] { lareo::hostqt::reiniciarAplicacao(); };
  lareo::host::instalarHost(servicos);
  // Restore, clean-up and automatic backup run once, before the first load of app.db.
  lareo::store::definirRotinaInicio(lareo::safety::rotinaInicioDoHost());

  QQmlApplicationEngine engine;
  engine.setUiLanguage(QStringLiteral("pt-BR"));
  engine.addImportPath(QStringLiteral("qrc:/"));
  QObject::connect(
      &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
      [] {
        std::fprintf(stderr, "Lareo: não consegui montar a janela\n");
        QCoreApplication::exit(1);
      },
      Qt::QueuedConnection);
  engine.load(QUrl(QStringLiteral("qrc:/Lareo/casca/Main.qml")));
  int codigo = app.exec();
  // Open databases close with the run.
  servicos->banco->fechar();
  return codigo;
}
