/*
 * Drives the application's QML screens in tests: it loads the main QML through an engine, shows
 * the window, and finds items by object name, visible text or accessible name. It also scrolls,
 * clicks, types and waits for layout, loading or a still picture. A collector installs a
 * process-wide message handler that gathers every Qt message above info level into one
 * mutex-guarded list, where the engine's QML warnings also land, so a test can require a run
 * without warnings. The fixtures drain the worker pool on teardown, and TelaUi checks each
 * window's warnings before discarding it.
 */
#include "janela_teste.h"

#include <QMutex>

#include <algorithm>
#include <QQmlExtensionPlugin>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <QtQml/qqml.h>

#include "casca/casca.h"
#include "comum/assincrono.h"
#include "comum/relogio.h"

Q_IMPORT_QML_PLUGIN(LareoPlugin)

namespace lareo::teste {

namespace {
// Guards the list, which the message handler and the engine's warnings slot may reach from
// different threads.
QMutex travaAvisos;
// Null while no collector exists; messages then only pass on to the previous handler.
QStringList* avisosColetados = nullptr;
// The handler that was active before, chained on every message and put back by the collector's
// destructor.
QtMessageHandler anterior = nullptr;

// Debug and info messages are not collected; all others are. Every message still reaches the
// previous handler.
void manipulador(QtMsgType tipo, const QMessageLogContext& ctx, const QString& msg) {
  if (tipo != QtDebugMsg && tipo != QtInfoMsg) {
    QMutexLocker g(&travaAvisos);
    if (avisosColetados) avisosColetados->push_back(msg);
  }
  if (anterior) anterior(tipo, ctx, msg);
}

// Depth-first, with a parent listed before its children.
void coletarItens(QQuickItem* item, QList<QQuickItem*>& saida) {
  if (!item) return;
  saida.push_back(item);
  for (QQuickItem* filho : item->childItems()) coletarItens(filho, saida);
}

// An item counts as visible only if it and every ancestor are visible with an opacity above zero,
// and it has a non-zero width and height.
bool realmenteVisivel(QQuickItem* item) {
  for (QQuickItem* i = item; i; i = i->parentItem())
    if (!i->isVisible() || i->opacity() <= 0.0) return false;
  return item->width() > 0 && item->height() > 0;
}

// Starts from the content item's parent when there is one, so items hung on the window's root, and
// not only on the content item, are found too.
QList<QQuickItem*> todosItens(QQuickWindow* janela) {
  QList<QQuickItem*> itens;
  if (janela) coletarItens(janela->contentItem()->parentItem() ? janela->contentItem()->parentItem()
                                                              : janela->contentItem(),
                           itens);
  return itens;
}

// Depth-first search by accessible name that skips invisible subtrees and stops 200 levels down.
// NoRole matches any role.
QAccessibleInterface* buscar(QAccessibleInterface* no, const QString& nome, QAccessible::Role papel, int prof) {
  if (!no || prof > 200 || no->state().invisible) return nullptr;
  if (no->text(QAccessible::Name) == nome && (papel == QAccessible::NoRole || no->role() == papel)) return no;
  for (int i = 0; i < no->childCount(); ++i)
    if (auto* achado = buscar(no->child(i), nome, papel, prof + 1)) return achado;
  return nullptr;
}

// Adds each visible name as "name[role]", with the role in hexadecimal, for failure messages.
void listar(QAccessibleInterface* no, QStringList& saida, int prof) {
  if (!no || prof > 200 || no->state().invisible) return;
  const QString nome = no->text(QAccessible::Name);
  if (!nome.isEmpty()) saida << QStringLiteral("%1[%2]").arg(nome).arg(int(no->role()), 0, 16);
  for (int i = 0; i < no->childCount(); ++i) listar(no->child(i), saida, prof + 1);
}
}  // namespace

ColetorAvisos::ColetorAvisos() {
  QMutexLocker g(&travaAvisos);
  avisosColetados = new QStringList();
  anterior = qInstallMessageHandler(manipulador);
}

// The handler is handed back first; the list is then freed under the lock, so a late message finds
// it null.
ColetorAvisos::~ColetorAvisos() {
  qInstallMessageHandler(anterior);
  QMutexLocker g(&travaAvisos);
  delete avisosColetados;
  avisosColetados = nullptr;
}

QStringList ColetorAvisos::avisos() const {
  QMutexLocker g(&travaAvisos);
  return avisosColetados ? *avisosColetados : QStringList();
}

void ColetorAvisos::limpar() {
  QMutexLocker g(&travaAvisos);
  if (avisosColetados) avisosColetados->clear();
}

// QML warnings from the engine go straight into the same collected list.
JanelaTeste::JanelaTeste() : engine_(std::make_unique<QQmlApplicationEngine>()) {
  engine_->addImportPath(QStringLiteral("qrc:/"));
  QObject::connect(engine_.get(), &QQmlEngine::warnings, [](const QList<QQmlError>& erros) {
    QMutexLocker g(&travaAvisos);
    for (const auto& e : erros)
      if (avisosColetados) avisosColetados->push_back(e.toString());
  });
}

// After the engine goes, the pool is drained and pending events are processed.
JanelaTeste::~JanelaTeste() {
  if (janela_) janela_->close();
  engine_.reset();
  // Screens hand work to the pool; let it end before the data folder goes.
  ui::esperarTrabalhos();
  QCoreApplication::processEvents();
}

// Fails when nothing loads or the root object is not a window; succeeds only once the window is
// exposed.
bool JanelaTeste::carregar(const QString& url) {
  engine_->load(QUrl(url));
  if (engine_->rootObjects().isEmpty()) return false;
  janela_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
  if (!janela_) return false;
  janela_->show();
  return QTest::qWaitForWindowExposed(janela_);
}

// Returns the first match in traversal order. With soVisivel false, hidden items are matched too.
QQuickItem* JanelaTeste::achar(const QString& nome, bool soVisivel) const {
  for (QQuickItem* item : todosItens(janela_))
    if (item->objectName() == nome && (!soVisivel || realmenteVisivel(item))) return item;
  return nullptr;
}

// tipo optionally filters the matches by class name through inherits.
QQuickItem* JanelaTeste::acharTexto(const QString& texto, const char* tipo) const {
  for (QQuickItem* item : todosComTexto(texto))
    if (!tipo || item->inherits(tipo)) return item;
  return nullptr;
}

QList<QQuickItem*> JanelaTeste::todosComTexto(const QString& texto) const {
  QList<QQuickItem*> achados;
  for (QQuickItem* item : todosItens(janela_)) {
    const QVariant t = item->property("text");
    if (t.isValid() && t.toString() == texto && realmenteVisivel(item)) achados.push_back(item);
  }
  return achados;
}

// Scrolls every page that holds the item until the item is in view, as a
// person would before clicking it.
void trazerParaAVista(QQuickItem* item) {
  for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
    if (!p->inherits("QQuickFlickable")) continue;
    auto* conteudo = p->property("contentItem").value<QQuickItem*>();
    if (!conteudo) continue;
    const QRectF r = item->mapRectToItem(conteudo, QRectF(0, 0, item->width(), item->height()));
    const qreal topo = p->property("contentY").toReal();
    // A list view's content may start above 0 (its header): its origin says where.
    const qreal origem = p->property("originY").toReal();
    // Worked example with originY 0, contentHeight 1000 and height 400, giving a maximum of 600.
    // An item spanning 700 to 740 with contentY 0 scrolls to 340; an item at 100 with contentY 340
    // scrolls back to 100.
    const qreal maximo = origem + std::max<qreal>(0, p->property("contentHeight").toReal() - p->height());
    qreal novo = topo;
    if (r.bottom() > topo + p->height()) novo = r.bottom() - p->height();
    if (r.top() < novo) novo = r.top();
    p->setProperty("contentY", std::clamp<qreal>(novo, origem, maximo));
  }
}

void JanelaTeste::clicar(QQuickItem* item) {
  ASSERT_NE(item, nullptr) << "nada para clicar";
  // Layouts settle on the next frames (a list that just arrived moves what
  // is below it): click only once the item stays where it is.
  QPointF antes(-1, -1);
  // At most 100 passes of 10 ms each, stopping as soon as the item's scene position repeats.
  for (int i = 0; i < 100; ++i) {
    trazerParaAVista(item);
    QTest::qWait(10);
    const QPointF agora = item->mapToScene(QPointF(0, 0));
    if (agora == antes) break;
    antes = agora;
  }
  ASSERT_TRUE(realmenteVisivel(item)) << "item invisível: " << item->objectName().toStdString();
  ASSERT_TRUE(item->isEnabled()) << "item desativado: " << item->objectName().toStdString();
  const QPointF centro = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(janela_, Qt::LeftButton, Qt::NoModifier, centro.toPoint());
}

void JanelaTeste::clicar(const QString& nome) {
  QQuickItem* item = achar(nome);
  ASSERT_NE(item, nullptr) << "não achei " << nome.toStdString();
  clicar(item);
}

void JanelaTeste::rolarAte(QQuickItem* item) {
  if (item) trazerParaAVista(item);
  QCoreApplication::processEvents();
}

// Each character is sent as its own key event with an unknown key code, so only the text it
// carries matters.
void JanelaTeste::digitar(QQuickItem* campo, const QString& texto) {
  ASSERT_NE(campo, nullptr);
  campo->forceActiveFocus();
  for (const QChar c : texto)
    QTest::sendKeyEvent(QTest::Click, janela_.data(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void JanelaTeste::tecla(int t, Qt::KeyboardModifiers mod) {
  QTest::keyClick(janela_, static_cast<Qt::Key>(t), mod);
}

bool JanelaTeste::esperar(const std::function<bool()>& condicao, int ms) {
  return QTest::qWaitFor(condicao, ms);
}

// Waits for pending polish and processes events. If that scheduled another polish, it waits once
// more.
bool JanelaTeste::assentar(int ms) {
  if (!QQuickTest::qWaitForPolish(janela_, ms)) return false;
  QCoreApplication::processEvents();
  return !QQuickTest::qIsPolishScheduled(janela_) || QQuickTest::qWaitForPolish(janela_, ms);
}

// Visible items whose object name starts with "carregando" mark loading; it waits for none to
// remain, then for layout to settle.
bool JanelaTeste::esperarCarregar(int ms) {
  const auto carregando = [this] {
    for (auto* item : janela_->contentItem()->findChildren<QQuickItem*>())
      if (item->objectName().startsWith(QLatin1String("carregando")) && realmenteVisivel(item))
        return true;
    return false;
  };
  return esperar([&] { return !carregando(); }, ms) && assentar(ms);
}

bool JanelaTeste::esperarQuieto(int ms) {
  // A transition advances with the clock, not with frames: the picture must
  // stay the same for as long as the theme's longest transition lasts.
  int transicao = 0;
  // Transition lengths come from the Tema singleton; without it, the picture only needs to repeat
  // once.
  if (auto* tema = engine_->singletonInstance<QObject*>(qmlTypeId("Lareo", 1, 0, "Tema")))
    for (const char* nome : {"transicaoRapida", "transicaoBarra"})
      transicao = std::max(transicao, tema->property(nome).toInt());
  QElapsedTimer relogio, parado;
  relogio.start();
  QImage anterior;
  // Each pass forces a frame and grabs it, restarting the still timer whenever the picture
  // changes. It fails on a missed frame or once the total time runs out.
  while (relogio.elapsed() < ms) {
    if (!assentar(ms)) return false;
    QSignalSpy quadro(janela_.data(), &QQuickWindow::frameSwapped);
    janela_->update();
    if (!quadro.wait(ms)) return false;
    QImage agora = janela_->grabWindow();
    if (anterior.isNull() || agora != anterior) {
      parado.start();
      anterior = std::move(agora);
    } else if (parado.elapsed() > transicao) {
      return true;
    }
  }
  return false;
}

QAccessibleInterface* JanelaTeste::acharAcessivel(const QString& nome, QAccessible::Role papel) const {
  return buscar(QAccessible::queryAccessibleInterface(janela_.data()), nome, papel, 0);
}

QStringList JanelaTeste::nomesAcessiveis() const {
  QStringList nomes;
  listar(QAccessible::queryAccessibleInterface(janela_.data()), nomes, 0);
  return nomes;
}

bool JanelaTeste::fotografar(const QString& caminho) {
  if (!janela_) return false;
  return janela_->grabWindow().save(caminho);
}

ui::Casca* JanelaTeste::casca() {
  return engine_->singletonInstance<ui::Casca*>(qmlTypeId("Lareo", 1, 0, "Casca"));
}

// The pool is drained and the clock reset before the base teardown runs.
void AmbienteUi::TearDown() {
  ui::esperarTrabalhos();
  ui::definirRelogio({});
  AmbienteTeste::TearDown();
}

JanelaTeste& TelaUi::novaJanela() {
  // The earlier window goes first: its warnings are checked, and its
  // collector hands the message handler back before the new one takes it.
  fecharJanela();
  janela_ = std::make_unique<JanelaTeste>();
  return *janela_;
}

void TelaUi::fecharJanela() {
  if (janela_) {
    // A window's warnings fail the test before the window is destroyed.
    EXPECT_TRUE(janela_->avisos().isEmpty()) << janela_->avisos().join('\n').toStdString();
  }
  janela_.reset();
}

void TelaUi::TearDown() {
  fecharJanela();
  AmbienteUi::TearDown();
}

}  // namespace lareo::teste
