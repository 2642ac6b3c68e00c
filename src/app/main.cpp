// The program: the window system, the data folder, the host services made
// once and handed to the screens, and an orderly end.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThreadPool>
#include <QTranslator>
#include <QUrl>
#include <atomic>
#include <cstdio>
#include <memory>

#include "host/migracoes.h"
#include "host/qt/dialogos_qt.h"
#include "host/qt/icone.h"
#include "host/qt/modo_escuro.h"
#include "host/qt/pasta_dados.h"
#include "host/qt/reinicio.h"
#include "host/qt/sem_rede.h"
#include "host/servicos.h"
#include "comum/assincrono.h"
#include "comum/controle_sincronia.h"
#include "safety/rotina_inicio.h"
#include "store/conexao.h"
#include "troca/importacao/isolamento.h"

Q_IMPORT_QML_PLUGIN(LareoPlugin)

// Off unless enabled (QT_LOGGING_RULES="lareo.inicio.info=true"): the start benchmark reads it.
Q_LOGGING_CATEGORY(lcInicio, "lareo.inicio", QtWarningMsg)

namespace {

// Logs once the time from main() to the first frame drawn after the home
// screen's first load arrived. The frame is marked on the UI thread before
// the scene is synchronised, so the frame swapped next holds the data.
void medirInicio(const QQmlApplicationEngine& engine, const QElapsedTimer& relogio) {
  if (!lcInicio().isInfoEnabled()) return;
  auto* janela = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
  if (!janela) return;
  auto comDados = std::make_shared<std::atomic<bool>>(false);
  auto feito = std::make_shared<std::atomic<bool>>(false);
  QObject::connect(janela, &QQuickWindow::afterAnimating, janela, [janela, comDados] {
    if (comDados->load()) return;
    for (QObject* o : janela->findChildren<QObject*>()) {
      if (o->inherits("lareo::ui::InicioVM") && !o->property("carregando").toBool()) {
        comDados->store(true);
        janela->update();
        return;
      }
    }
  });
  QObject::connect(
      janela, &QQuickWindow::frameSwapped, janela,
      [relogio, comDados, feito] {
        if (!comDados->load() || feito->exchange(true)) return;
        qCInfo(lcInicio, "inicio com dados desenhado: %lld ms",
               static_cast<long long>(relogio.elapsed()));
      },
      Qt::DirectConnection);
}

int falhaFatal(const QString& texto) {
  std::fprintf(stderr, "Lareo: %s\n", qPrintable(texto));
  // The person sees it too: a small window with the text, closed by its button.
  QQmlApplicationEngine engine;
  lareo::hostqt::fecharRede(engine);
  engine.setInitialProperties({{QStringLiteral("texto"), texto}});
  engine.loadData(R"(import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
ApplicationWindow {
    required property string texto
    title: "Lareo"
    visible: true
    width: 480
    height: 200
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        Label {
            text: texto
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        Button {
            text: "OK"
            focus: true
            Layout.alignment: Qt.AlignRight
            onClicked: Qt.quit()
        }
    }
})");
  if (!engine.rootObjects().isEmpty()) QGuiApplication::exec();
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QElapsedTimer relogio;
  relogio.start();
  // Qt Quick's own software renderer: without a capable GPU the default path
  // emulates OpenGL on the CPU, starting far slower and with far more memory.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication::setApplicationName(QStringLiteral("Lareo"));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(lareo::hostqt::kIdentificadorApp));
  // Without a window system Qt stops here itself, naming the platform plugin it could not start.
  QGuiApplication app(argc, argv);
  // The portal's answer usually arrives while the screens load.
  lareo::hostqt::pedirModoEscuroCedo();
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  // Qt's own texts (the file dialogs) in pt-BR: "qt_pt_BR" brings qtbase's and
  // qtdeclarative's catalogues; English stays when they are not installed.
  QTranslator traducaoQt;
  if (traducaoQt.load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&traducaoQt);
  QGuiApplication::setWindowIcon(lareo::hostqt::iconeDoLareo());
  // The screens draw their own look over the Basic controls; naming it spares
  // loading the platform's default style (Fusion) as well.
  QQuickStyle::setStyle(QStringLiteral("Basic"));

  auto pasta = lareo::hostqt::prepararPastaDados();
  if (!pasta.erro.isEmpty())
    return falhaFatal(QStringLiteral("Não consegui preparar a pasta de dados: %1").arg(pasta.erro));

  QQmlApplicationEngine engine;
  lareo::hostqt::fecharRede(engine);
  // The database is only registered here; the screens' first request opens it.
  auto servicos = std::make_shared<lareo::host::Host>();
  servicos->pastaDados = pasta.caminho.toStdString();
  servicos->banco = std::make_shared<lareo::host::ServicoBanco>(servicos->pastaDados);
  servicos->banco->registrarMigracoes(lareo::host::kEnderecoApp, lareo::host::migracoesDoApp());
  // Files are served by host/arquivos.h directly; then dialogs, then the process.
  servicos->dialogos = std::make_shared<lareo::hostqt::QtDialogos>(
      &engine, QUrl(QStringLiteral("qrc:/Lareo/comum/DialogoArquivo.qml")));
  servicos->reiniciar = [] { lareo::hostqt::reiniciarAplicacao(); };
  lareo::host::instalarHost(servicos);
  // Restore, clean-up and automatic backup run once, before the first load of app.db.
  lareo::store::definirRotinaInicio(lareo::safety::rotinaInicioDoHost());
  // Each load of app.db carries out a join asked for and starts the household's sync.
  lareo::ui::ControleSincronia::instalarNaCarga(servicos);
  // The screens' first requests wait for that routine and that load: start
  // them now, so they overlap the loading of the screens. A failure here is
  // left to those requests, which try again and report it.
  QThreadPool::globalInstance()->start([] {
    try {
      lareo::store::obterBanco();
    } catch (const std::exception&) {
    }
  });
  // A statement being read when the app was last killed stays no longer.
  QThreadPool::globalInstance()->start([] { lareo::importacao::limparTemporariosDeExtratos(); });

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
  medirInicio(engine, relogio);
  int codigo = app.exec();
  // A search, export or import may still be running on the database: take no
  // new work, let the running work end, and only then close.
  // No new round of the household's sync starts while the pool winds down.
  lareo::ui::ControleSincronia::instancia()->parar();
  lareo::ui::encerrarTrabalhos();
  QThreadPool::globalInstance()->waitForDone();
  servicos->banco->fechar();
  return codigo;
}
