// The host's open and save dialogs as the application layer uses them: asked
// from a worker thread, answered on the UI thread. Offscreen the session has
// no portal and Qt has no platform dialog, so Lareo's own dialog opens over
// the window, and a person types, pastes, clicks and presses keys in it.
#include "host/qt/dialogos_qt.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <chrono>
#include <future>
#include <mutex>

#include "apoio_ui/janela_teste.h"
#include "core/aviso.h"

namespace lareo::teste {
namespace {

// No desktop portal may answer these tests, whatever session runs them.
const bool semPortal = [] {
  // The value points D-Bus at a socket path that is not expected to exist, so session bus
  // connections fail. It is set during static initialisation, before any fixture or dialog runs.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lareo-sem-portal");
  return true;
}();

// Each test gets HOME redirected to a temporary "casa" with Documents and pendrive folders, a
// capture of all warnings, a small window holding one button, and a QtDialogos bound to that
// window's engine.
class Dialogos : public TelaUi {
 protected:
  void SetUp() override {
    TelaUi::SetUp();
    // Reading semPortal here makes the static initialiser's environment change a precondition of
    // every test.
    ASSERT_TRUE(semPortal);
    casa_ = QString::fromStdString(temp_ / "casa");
    // The previous HOME is kept so that TearDown can restore it.
    homeAntes_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(casa_));
    documentos_ = casa_ + "/Documents";
    ASSERT_TRUE(QDir().mkpath(documentos_));
    ASSERT_TRUE(QDir().mkpath(casa_ + "/pendrive"));
    // definirSaidaAvisos returns the previous sink, which is saved in antes_. The mutex guards
    // avisos_, because the dialog is asked from another thread and the test reads the list on the
    // UI thread.
    antes_ = definirSaidaAvisos([this](std::string_view tag, std::string_view detalhe) {
      std::lock_guard g(trava_);
      avisos_.push_back(std::string(tag) + ": " + std::string(detalhe));
    });
    const QString qml = QString::fromStdString(temp_ / "Janela.qml");
    QFile arquivo(qml);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // The window needs nothing but a focused button, so the tests can see the focus return to it
    // after a dialog closes.
    arquivo.write(R"(import QtQuick
import QtQuick.Controls
import Lareo
ApplicationWindow {
    width: 800; height: 600; visible: true
    color: Tema.fundoPagina
    BotaoPrincipal { objectName: "abridor"; text: "Guardar"; focus: true }
}
)");
    arquivo.close();
    auto& j = novaJanela();
    ASSERT_TRUE(j.carregar(QUrl::fromLocalFile(qml).toString()));
    // The dialog helper is given the window's engine and the dialog's QML resource URL.
    dialogos_ = std::make_unique<hostqt::QtDialogos>(
        &j.engine(), QUrl(QStringLiteral("qrc:/Lareo/comum/DialogoArquivo.qml")));
    j.achar("abridor")->forceActiveFocus();
  }
  void TearDown() override {
    // The dialogs are released before TelaUi::TearDown, because they were built with a pointer to
    // the window's engine.
    dialogos_.reset();
    TelaUi::TearDown();
    definirSaidaAvisos(antes_);
    qputenv("HOME", homeAntes_);
  }

  // One byte is enough for a file to exist, show in the list and trigger the replace question.
  static void criar(const QString& caminho) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }

  // std::async runs the blocking dialog call on its own thread, so the test thread stays free to
  // run the event loop inside esperar while the dialog is open. The options are copied into the
  // lambda.
  std::future<std::optional<std::string>> salvar(const std::string& sugerido = "Lareo - 2026-12-13 14h05.db") {
    host::OpcoesDialogo o{"Guardar uma cópia dos meus dados", {{"Cópia do Lareo", {"db"}}}, sugerido};
    return std::async(std::launch::async, [this, o] { return dialogos_->salvar(o); });
  }
  // An open dialog has no suggested name.
  std::future<std::optional<std::string>> abrir() {
    host::OpcoesDialogo o{"Escolher uma cópia", {{"Cópia do Lareo", {"db"}}}, ""};
    return std::async(std::launch::async, [this, o] { return dialogos_->abrir(o); });
  }

  // The dialog open, its folder listed and its name field focused.
  QQuickItem* campoAberto() {
    QQuickItem* campo = nullptr;
    // The dialog counts as ready only when the name field exists and has the focus, and the
    // "Abrindo…" placeholder is not shown, meaning the folder listing has finished.
    const bool aberto = JanelaTeste::esperar([&] {
      campo = janela_->achar("campoNome");
      QQuickItem* vazia = janela_->achar("pastaVazia", false);
      return campo && campo->hasActiveFocus() &&
             !(vazia && vazia->isVisible() && vazia->property("text").toString().startsWith("Abrindo"));
    });
    return aberto ? campo : nullptr;
  }

  template <class T>
  T resposta(std::future<T>& futuro) {
    // A zero-length wait only polls the future, while esperar keeps events flowing, so the dialog
    // can answer; get() then takes the result.
    EXPECT_TRUE(JanelaTeste::esperar(
        [&] { return futuro.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return futuro.get();
  }

  bool fechado() {
    // The dialog counts as closed once its name field can no longer be found.
    return JanelaTeste::esperar([&] { return janela_->achar("campoNome") == nullptr; });
  }

  QString ativo() {
    QQuickItem* item = janela_->janela()->activeFocusItem();
    return item ? item->objectName() : QString();
  }

  QString casa_;
  QString documentos_;
  QByteArray homeAntes_;
  std::unique_ptr<hostqt::QtDialogos> dialogos_;
  // trava_ guards avisos_, which can be written from any thread.
  std::mutex trava_;
  std::vector<std::string> avisos_;
  SaidaAvisos antes_;
};

TEST_F(Dialogos, NomeDigitadoComEnterGravaNaPastaMostradaEOCaminhoDeOutraPastaTambem) {
  auto futuro = salvar();
  QQuickItem* campo = campoAberto();
  ASSERT_NE(campo, nullptr);
  // The suggested name is in the field with its name part selected: typing replaces it.
  EXPECT_EQ(campo->property("text").toString(), "Lareo - 2026-12-13 14h05.db");
  EXPECT_EQ(campo->property("selectedText").toString(), "Lareo - 2026-12-13 14h05");
  EXPECT_EQ(janela_->achar("pastaAtual")->property("text").toString(), "Pasta: " + documentos_);
  EXPECT_EQ(janela_->achar("confirmarArquivo")->property("text").toString(), "Salvar");
  EXPECT_EQ(janela_->achar("filtroUnico")->property("text").toString(), "Tipo: Cópia do Lareo (.db)");
  janela_->digitar(campo, "minha copia");
  // A name typed without an extension gets the single filter's ".db" added.
  EXPECT_EQ(campo->property("text").toString(), "minha copia.db");
  janela_->tecla(Qt::Key_Return);
  // Enter in the field confirms. The answer joins the shown folder and the typed name.
  EXPECT_EQ(resposta(futuro), (documentos_ + "/minha copia.db").toStdString());
  ASSERT_TRUE(fechado());
  EXPECT_EQ(ativo(), "abridor");  // the focus goes back where it was

  // A whole path typed with "~/", through the button this time.
  futuro = salvar();
  campo = campoAberto();
  ASSERT_NE(campo, nullptr);
  janela_->tecla(Qt::Key_A, Qt::ControlModifier);
  // "~/" expands to HOME, which is casa_ for this test.
  janela_->digitar(campo, "~/pendrive/do teclado");
  janela_->clicar("confirmarArquivo");
  EXPECT_EQ(resposta(futuro), (casa_ + "/pendrive/do teclado.db").toStdString());

  // One choice of the way, logged once.
  std::lock_guard g(trava_);
  // Warnings are stored as "tag: detail". Two dialogs gave exactly one "dialogos" warning, and
  // front() is that warning.
  EXPECT_EQ(std::count_if(avisos_.begin(), avisos_.end(),
                          [](const std::string& a) { return a.starts_with("dialogos: "); }),
            1);
  EXPECT_NE(avisos_.front().find("próprio Lareo"), std::string::npos) << avisos_.front();
}

TEST_F(Dialogos, CaminhoColadoEUmaPastaDigitadaLevamParaLa) {
  auto futuro = salvar();
  QQuickItem* campo = campoAberto();
  ASSERT_NE(campo, nullptr);
  // A folder typed: the list goes there and the name comes back to the field.
  janela_->tecla(Qt::Key_A, Qt::ControlModifier);
  janela_->digitar(campo, casa_ + "/pendrive");
  // Enter on a folder path opens that folder instead of answering.
  janela_->tecla(Qt::Key_Return);
  ASSERT_TRUE(JanelaTeste::esperar(
      [&] { return janela_->achar("pastaAtual")->property("text").toString() == "Pasta: " + casa_ + "/pendrive"; }));
  EXPECT_EQ(campo->property("text").toString(), "Lareo - 2026-12-13 14h05.db");
  EXPECT_TRUE(campo->hasActiveFocus());
  // A path pasted from elsewhere replaces everything.
  QGuiApplication::clipboard()->setText(documentos_ + "/colada.db\n");
  janela_->tecla(Qt::Key_A, Qt::ControlModifier);
  janela_->tecla(Qt::Key_V, Qt::ControlModifier);
  janela_->tecla(Qt::Key_Return);
  EXPECT_EQ(resposta(futuro), (documentos_ + "/colada.db").toStdString());
}

TEST_F(Dialogos, ArquivoQueExisteSoESubstituidoDepoisDoSim) {
  criar(documentos_ + "/Lareo - 2026-12-13 14h05.db");
  auto futuro = salvar();
  ASSERT_NE(campoAberto(), nullptr);
  // Enter keeps the suggested name, which names an existing file, so the replace question appears.
  janela_->tecla(Qt::Key_Return);
  ASSERT_TRUE(JanelaTeste::esperar(
      [&] { return janela_->acharTexto("Substituir o arquivo “Lareo - 2026-12-13 14h05.db”?") != nullptr; }));
  // The safe answer has the focus: Enter keeps the file and returns to the name.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ativo() == "dialogoCancelar"; }));
  EXPECT_EQ(janela_->achar("dialogoCancelar")->property("text").toString(), "Escolher outro nome");
  janela_->tecla(Qt::Key_Return);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ativo() == "campoNome"; }));
  // Choosing another name leaves the future pending: the dialog is still open.
  EXPECT_EQ(futuro.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  janela_->clicar("confirmarArquivo");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return janela_->achar("dialogoConfirmar") != nullptr; }));
  EXPECT_EQ(janela_->achar("dialogoConfirmar")->property("text").toString(), "Substituir");
  janela_->clicar("dialogoConfirmar");
  EXPECT_EQ(resposta(futuro), (documentos_ + "/Lareo - 2026-12-13 14h05.db").toStdString());
}

TEST_F(Dialogos, AbrirComDuploCliqueOuEnterNaListaECancelarComEscape) {
  criar(documentos_ + "/copia.db");
  criar(documentos_ + "/outra.db");
  auto futuro = abrir();
  ASSERT_NE(campoAberto(), nullptr);
  EXPECT_EQ(janela_->achar("confirmarArquivo")->property("text").toString(), "Abrir");
  // Each row is named "arquivo_" plus the file name. The wait lets the folder listing finish.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return janela_->achar("arquivo_outra.db") != nullptr; }));
  QQuickItem* linha = janela_->achar("arquivo_outra.db");
  // The double click lands at the row's centre in window coordinates.
  const QPointF centro = linha->mapToScene(QPointF(linha->width() / 2, linha->height() / 2));
  QTest::mouseDClick(janela_->janela(), Qt::LeftButton, Qt::NoModifier, centro.toPoint());
  EXPECT_EQ(resposta(futuro), (documentos_ + "/outra.db").toStdString());

  // From the field, Shift+Tab reaches the list; arrows pick, Enter opens.
  futuro = abrir();
  ASSERT_NE(campoAberto(), nullptr);
  janela_->tecla(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ativo() == "listaArquivos"; }));
  // Down picks "copia.db", the first entry, and copies its name into the field.
  janela_->tecla(Qt::Key_Down);
  EXPECT_EQ(janela_->achar("campoNome")->property("text").toString(), "copia.db");
  janela_->tecla(Qt::Key_Return);
  EXPECT_EQ(resposta(futuro), (documentos_ + "/copia.db").toStdString());

  futuro = abrir();
  ASSERT_NE(campoAberto(), nullptr);
  // Escape cancels: the answer is nullopt, and the focus goes back to "abridor".
  janela_->tecla(Qt::Key_Escape);
  EXPECT_EQ(resposta(futuro), std::nullopt);
  ASSERT_TRUE(fechado());
  EXPECT_EQ(ativo(), "abridor");
}

TEST_F(Dialogos, TabPercorreODialogoEOLeitorDeTelaOuveCadaControle) {
  criar(documentos_ + "/copia.db");
  auto futuro = salvar();
  ASSERT_NE(campoAberto(), nullptr);
  // The start plus seven Tabs gives eight entries, and the last wraps back to the name field.
  QStringList ordem{ativo()};
  for (int i = 0; i < 7; ++i) {
    janela_->tecla(Qt::Key_Tab);
    ordem << ativo();
  }
  EXPECT_EQ(ordem, (QStringList{"campoNome", "cancelarArquivo", "confirmarArquivo", "subir",
                                "lugar_Pasta pessoal", "lugar_Documentos", "listaArquivos",
                                "campoNome"}));
  // Each accessible name is paired with its role. The list's name uses the folder's own name
  // "Documents". A failure prints every accessible name found.
  for (const auto& [nome, papel] :
       {std::pair{QString("Guardar uma cópia dos meus dados"), QAccessible::Heading},
        {"Nome do arquivo", QAccessible::EditableText},
        {"Pasta de cima", QAccessible::Button},
        {"Pasta pessoal", QAccessible::Button},
        {"Documentos", QAccessible::Button},
        {"Arquivos em Documents", QAccessible::List},
        {"copia.db", QAccessible::ListItem},
        {"Cancelar", QAccessible::Button},
        {"Salvar", QAccessible::Button}})
    EXPECT_NE(janela_->acharAcessivel(nome, papel), nullptr)
        << nome.toStdString() << " em " << janela_->nomesAcessiveis().join(", ").toStdString();
  janela_->clicar("cancelarArquivo");
  EXPECT_EQ(resposta(futuro), std::nullopt);
}

TEST_F(Dialogos, Em480PixelsTudoCabeSemSobrepor) {
  criar(documentos_ + "/uma copia com um nome bem comprido para a linha estreita.db");
  // The window is narrowed before the dialog opens, so the dialog lays out at 480 px from the
  // start.
  janela_->janela()->resize(480, 600);
  auto futuro = salvar();
  ASSERT_NE(campoAberto(), nullptr);
  // The "Documentos" place label shows that the side places have been laid out.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return janela_->acharTexto("Documentos") != nullptr; }));
  QQuickItem* campo = janela_->achar("campoNome");
  QQuickItem* cancelar = janela_->achar("cancelarArquivo");
  QQuickItem* confirmar = janela_->achar("confirmarArquivo");
  // The rectangles are in window coordinates, so they can be checked against the 480 × 600 window.
  const QRectF rCampo = campo->mapRectToScene(campo->boundingRect());
  const QRectF rCancelar = cancelar->mapRectToScene(cancelar->boundingRect());
  const QRectF rConfirmar = confirmar->mapRectToScene(confirmar->boundingRect());
  for (const QRectF& r : {rCampo, rCancelar, rConfirmar}) {
    EXPECT_GE(r.left(), 0);
    EXPECT_LE(r.right(), 480);
    EXPECT_LE(r.bottom(), 600);
  }
  EXPECT_FALSE(rCancelar.intersects(rConfirmar));
  // Size and date stand under the name, never over it.
  QQuickItem* linha = janela_->achar("arquivo_uma copia com um nome bem comprido para a linha estreita.db");
  ASSERT_NE(linha, nullptr);
  QList<QQuickItem*> rotulos;
  // The row's labels are collected; there must be exactly two, taken as the name and then the size
  // and date.
  for (QQuickItem* i : linha->findChildren<QQuickItem*>())
    if (i->inherits("QQuickLabel")) rotulos << i;
  ASSERT_EQ(rotulos.size(), 2);
  const QRectF nome = rotulos[0]->mapRectToScene(rotulos[0]->boundingRect());
  const QRectF detalhe = rotulos[1]->mapRectToScene(rotulos[1]->boundingRect());
  EXPECT_LE(nome.bottom(), detalhe.top());
  EXPECT_LE(nome.right(), linha->mapRectToScene(linha->boundingRect()).right());
  // A photo is taken only when LAREO_FOTOS is set.
  if (!qEnvironmentVariableIsEmpty("LAREO_FOTOS"))
    janela_->fotografar(qEnvironmentVariable("LAREO_FOTOS") + "/dialogo-480.png");
  janela_->tecla(Qt::Key_Escape);
  EXPECT_EQ(resposta(futuro), std::nullopt);
}

}  // namespace
}  // namespace lareo::teste
