// The records screen's list as a person meets it: Main.qml offscreen over a
// temporary data folder; any QML warning fails the test.
#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest/QTest>
#include <algorithm>

#include "apoio_ui/janela_teste.h"
#include "comum/relogio.h"
#include "store/configuracoes.h"
#include "store/correcoes.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

constexpr int kDias = 10;
constexpr int kPorDia = 4;

class TelaRegistros : public TelaUi {
 protected:
  void SetUp() override {
    TelaUi::SetUp();
    ui::definirRelogio([] { return std::string("2026-03-20"); });
    store::gravarRendaEsperada(Centavos(220000));
    // Ten days of four entries: more than a screen holds. Ids grow with the
    // date, so the newest (first) row is the last one inserted.
    for (int dia = 1; dia <= kDias; ++dia)
      for (int i = 0; i < kPorDia; ++i)
        ids_.push_back(store::inserirLancamento(
            {"saiu", 1000 + dia * 10 + i,
             QStringLiteral("2026-03-%1").arg(dia, 2, 10, QChar('0')).toStdString(), std::nullopt,
             1, std::nullopt}));
    std::reverse(ids_.begin(), ids_.end());  // the list's order
    // The charts open, as for a person who opened them once.
    store::gravarConfiguracao("registros.graficos_abertos", "1");
  }
  JanelaTeste& abrir() {
    EXPECT_TRUE(novaJanela().carregar());
    EXPECT_TRUE(janela_->esperar([&] { return janela_->visivel("aba_registros"); }));
    janela_->clicar("aba_registros");
    EXPECT_TRUE(
        janela_->esperar([&] { return lista() && lista()->property("count").toInt() > 0; }));
    return *janela_;
  }
  QQuickItem* lista() const { return janela_->achar("paginaRegistros"); }
  QQuickItem* foco() const { return janela_->janela()->activeFocusItem(); }
  QString nomeDoFoco() const { return foco() ? foco()->objectName() : QString(); }
  static QString cartao(std::int64_t id) { return QStringLiteral("registro_%1").arg(id); }
  // The focused item lies wholly inside the list's viewport.
  bool focoEmVista() const {
    auto* l = lista();
    if (!foco() || !l) return false;
    const QRectF r = foco()->mapRectToItem(l, QRectF(0, 0, foco()->width(), foco()->height()));
    return r.top() >= -0.5 && r.bottom() <= l->height() + 0.5;
  }
  bool focarPorTab(const QString& nome) {
    for (int i = 0; i < 80; ++i) {
      if (nomeDoFoco() == nome) return true;
      janela_->tecla(Qt::Key_Tab);
    }
    return false;
  }
  int cartoesConstruidos() const {
    int n = 0;
    for (int i = 0; i < static_cast<int>(ids_.size()); ++i)
      if (janela_->achar(cartao(ids_[static_cast<std::size_t>(i)]), false)) ++n;
    return n;
  }

  std::vector<std::int64_t> ids_;
};

// At 800 × 600 with the charts closed, the header leaves the month's first
// entry on the first screen; opened, the charts are there and it scrolls.
TEST_F(TelaRegistros, GraficosFechadosDeixamOsRegistrosNaPrimeiraTela) {
  store::gravarConfiguracao("registros.graficos_abertos", "0");
  auto& j = abrir();
  j.janela()->resize(800, 600);
  ASSERT_TRUE(j.assentar());
  auto comecaEmVista = [&](const QString& nome) {
    QQuickItem* item = j.achar(nome, false);
    if (!item || !lista()) return false;
    const QRectF r = item->mapRectToItem(lista(), QRectF(0, 0, item->width(), item->height()));
    return r.top() >= -0.5 && r.top() + r.height() / 2 <= lista()->height();
  };
  ASSERT_TRUE(j.esperar([&] { return comecaEmVista(cartao(ids_[0])); }));
  EXPECT_FALSE(j.visivel("grafico"));
  EXPECT_FALSE(j.visivel("graficoAno"));
  j.clicar("abrirGraficos");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("grafico") && j.visivel("graficoAno"); }));
  EXPECT_EQ(j.achar("abrirGraficos")->property("text").toString(), QString::fromUtf8("Esconder os gráficos"));
}

TEST_F(TelaRegistros, UmaLinhaPorRegistroSoAsVisiveisConstruidas) {
  auto& j = abrir();
  EXPECT_EQ(lista()->property("count").toInt(), kDias * kPorDia);
  // Only what is in view and a screen around it exists.
  const int construidos = cartoesConstruidos();
  EXPECT_GT(construidos, 0);
  EXPECT_LT(construidos, kDias * kPorDia);
  // Day headings and the named delete buttons reach assistive technology.
  EXPECT_NE(j.acharAcessivel(QString::fromUtf8("10 de março"), QAccessible::Heading), nullptr)
      << j.nomesAcessiveis().join('|').toStdString();
  // Each day's heading comes before its first card, as a screen reader reads.
  const QStringList nomes = j.nomesAcessiveis();
  const auto dia =
      nomes.indexOf(QString::fromUtf8("10 de março[%1]").arg(int(QAccessible::Heading), 0, 16));
  // The amount has a no-break space after "R$"; the list matches whole names.
  const auto primeiro =
      nomes.indexOf(QRegularExpression(QStringLiteral("Mercado, Saiu R\\$.11,03\\[22\\]")));
  ASSERT_GE(dia, 0) << nomes.join('|').toStdString();
  ASSERT_GE(primeiro, 0) << nomes.join('|').toStdString();
  EXPECT_LT(dia, primeiro);
  auto* apagar = j.acharAcessivel("Apagar Mercado", QAccessible::Button);
  ASSERT_NE(apagar, nullptr);
  EXPECT_TRUE(apagar->text(QAccessible::Description).contains("/03/2026"));

  // The end of the month is reached by scrolling, its cards built then.
  j.rolarAte(lista());
  QMetaObject::invokeMethod(lista(), "positionViewAtEnd");
  ASSERT_TRUE(j.esperar([&] { return j.visivel(cartao(ids_.back())); }));
  EXPECT_NE(j.acharAcessivel(QString::fromUtf8("1 de março"), QAccessible::Heading), nullptr);
}

// Moving between months from the header's arrows by the keyboard: the arrow
// keeps the focus (ListView hands it to the new month's first card) and the
// view stays at its top while the header grows with the month's "where the
// money went" (ListView keeps the old offset: the view would open on the
// middle of the header).
TEST_F(TelaRegistros, SetasDoMesGuardamOFocoEOTopoDaTela) {
  auto& j = abrir();
  auto* titulo = j.achar("tituloMes");
  ASSERT_NE(titulo, nullptr);
  auto noTopo = [&] { return lista()->property("atYBeginning").toBool(); };
  auto mudarMes = [&](const char* seta) {
    const QString antes = titulo->property("text").toString();
    j.achar(seta)->forceActiveFocus(Qt::TabFocusReason);
    j.tecla(Qt::Key_Space);
    return j.esperar([&] {
      return titulo->property("text").toString() != antes && !j.visivel("carregandoRegistros");
    });
  };
  ASSERT_TRUE(j.esperar([&] { return j.visivel("grafico") && j.visivel("graficoAno"); }));
  EXPECT_TRUE(noTopo());
  // Cards still being built when the month changes make Qt warn that it
  // cannot cancel them: let the list settle first.
  ASSERT_TRUE(j.esperar([&] { return j.achar(cartao(ids_[1]), false) != nullptr; }));

  auto origem = [&] { return lista()->property("originY").toDouble(); };
  const double cheio = origem();

  // April has no entries: a shorter header; back in March it grows again.
  ASSERT_TRUE(mudarMes("proximoMes"));
  ASSERT_TRUE(j.esperar([&] { return j.visivel("vazioRegistros") && origem() > cheio + 20; }));
  ASSERT_TRUE(mudarMes("mesAnterior"));
  ASSERT_TRUE(j.esperar(
      [&] { return origem() <= cheio + 0.5 && j.achar(cartao(ids_[0]), false) != nullptr; }));
  ASSERT_TRUE(j.assentar());
  EXPECT_EQ(nomeDoFoco(), "mesAnterior");
  EXPECT_TRUE(noTopo()) << lista()->property("contentY").toDouble();
}

TEST_F(TelaRegistros, TecladoEntraNaListaEAndaPelasSetasEPaginas) {
  auto& j = abrir();
  // Tab reaches the list once, on its first card, and brings it into view.
  ASSERT_TRUE(focarPorTab(cartao(ids_[0])));
  EXPECT_TRUE(focoEmVista());
  j.tecla(Qt::Key_Down);
  EXPECT_EQ(nomeDoFoco(), cartao(ids_[1]));
  EXPECT_TRUE(focoEmVista());

  j.tecla(Qt::Key_PageDown);
  const QString depoisDaPagina = nomeDoFoco();
  const auto pos =
      std::find_if(ids_.begin(), ids_.end(), [&](auto id) { return cartao(id) == depoisDaPagina; });
  ASSERT_NE(pos, ids_.end()) << depoisDaPagina.toStdString();
  EXPECT_GT(pos - ids_.begin(), 2);
  EXPECT_TRUE(focoEmVista());

  j.tecla(Qt::Key_End);
  ASSERT_TRUE(j.esperar([&] { return nomeDoFoco() == cartao(ids_.back()); }));
  EXPECT_TRUE(focoEmVista());
  j.tecla(Qt::Key_Home);
  ASSERT_TRUE(j.esperar([&] { return nomeDoFoco() == cartao(ids_.front()); }));
  EXPECT_TRUE(focoEmVista());

  // From the card, Tab goes to its own "Apagar"; Enter there asks to confirm.
  j.tecla(Qt::Key_Tab);
  ASSERT_EQ(nomeDoFoco(), "apagarRegistro");
  EXPECT_TRUE(j.achar(cartao(ids_.front()))->isAncestorOf(foco()));
  j.tecla(Qt::Key_Return);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("dialogoConfirmar"); }));
  EXPECT_NE(j.acharTexto(QString::fromUtf8("R$\u00a011,03 em 10/03/2026 (Mercado).")), nullptr);
  j.tecla(Qt::Key_Escape);
  ASSERT_TRUE(j.esperar([&] { return !j.visivel("dialogoConfirmar"); }));
  EXPECT_EQ(lista()->property("count").toInt(), kDias * kPorDia);

  // Enter on a card opens it in the record form.
  ASSERT_TRUE(focarPorTab(cartao(ids_[0])));
  j.tecla(Qt::Key_Return);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("campoValor"); }));
}

TEST_F(TelaRegistros, ApagarTiraSoALinhaDoRegistro) {
  auto& j = abrir();
  ASSERT_TRUE(j.esperar([&] { return j.visivel(cartao(ids_[1])); }));
  // The card below the deleted one is the same item afterwards: nothing rebuilt.
  QPointer<QQuickItem> vizinho = j.achar(cartao(ids_[1]));
  auto* primeiro = j.achar(cartao(ids_[0]));
  ASSERT_NE(primeiro, nullptr);
  QQuickItem* botao = nullptr;
  for (auto* item : primeiro->findChildren<QQuickItem*>())
    if (item->objectName() == "apagarRegistro") botao = item;
  ASSERT_NE(botao, nullptr);
  j.clicar(botao);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("dialogoConfirmar"); }));
  j.clicar("dialogoConfirmar");
  ASSERT_TRUE(j.esperar([&] { return lista()->property("count").toInt() == kDias * kPorDia - 1; }));
  // The released card goes on the next turn of the event loop.
  EXPECT_TRUE(j.esperar([&] { return !j.visivel(cartao(ids_[0])); }));
  ASSERT_FALSE(vizinho.isNull());
  EXPECT_TRUE(j.visivel(cartao(ids_[1])));
  EXPECT_EQ(j.achar(cartao(ids_[1])), vizinho.data());
  EXPECT_FALSE(store::buscarLancamento(ids_[0]));
  // The day's heading moves down to the card that is now its first.
  EXPECT_TRUE(j.esperar([&] {
    return j.acharAcessivel(QString::fromUtf8("10 de março"), QAccessible::Heading) != nullptr;
  }));
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Registro apagado.") != nullptr; }));
}

}  // namespace
}  // namespace lareo::teste
