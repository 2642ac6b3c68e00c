// Every screen as a screen reader and a keyboard user meet it: headings,
// alerts, no hidden nodes, radio groups moved by arrows, one record per
// double click, and nothing running past a 480 px window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "apoio_ui/janela_teste.h"
#include "bills/compras_parceladas.h"
#include "bills/contas_fixas.h"
#include "casca/casca.h"
#include "comum/controle_tema.h"
#include "comum/relogio.h"
#include "host/servicos.h"
#include "safety/recuperacao.h"
#include "store/configuracoes.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

// Every node of the tree, hidden ones included (a screen reader sees them too).
void visitar(QAccessibleInterface* no, const std::function<void(QAccessibleInterface*)>& f,
             int prof = 0) {
  if (!no || prof > 200) return;
  f(no);
  for (int i = 0; i < no->childCount(); ++i) visitar(no->child(i), f, prof + 1);
}

class Acessibilidade : public TelaUi {
 protected:
  void SetUp() override {
    TelaUi::SetUp();
    ui::definirRelogio([] { return std::string("2026-03-10"); });
    store::gravarRendaEsperada(Centavos(220000));
  }
  JanelaTeste& abrir() {
    EXPECT_TRUE(novaJanela().carregar());
    EXPECT_TRUE(janela_->esperar([&] { return janela_->visivel("aba_contas"); }));
    return *janela_;
  }
  QAccessibleInterface* raiz() { return QAccessible::queryAccessibleInterface(janela_->janela()); }

  QStringList nos(QAccessible::Role papel) {
    QStringList nomes;
    visitar(raiz(), [&](QAccessibleInterface* no) {
      if (no->role() == papel) nomes << no->text(QAccessible::Name);
    });
    return nomes;
  }
  // Nodes whose item is hidden (scrolled-out items stay: they are only off screen).
  QStringList escondidos() {
    QStringList nomes;
    visitar(raiz(), [&](QAccessibleInterface* no) {
      auto* item = qobject_cast<QQuickItem*>(no->object());
      if (item && !item->isVisible())
        nomes << QStringLiteral("%1[%2]")
                     .arg(no->text(QAccessible::Name))
                     .arg(int(no->role()), 0, 16);
    });
    return nomes;
  }
  QQuickItem* foco() { return janela_->janela()->activeFocusItem(); }
  QString nomeDoFoco() { return foco() ? foco()->objectName() : QString(); }
  bool focarPorTab(const QString& nome) {
    for (int i = 0; i < 60; ++i) {
      if (nomeDoFoco() == nome) return true;
      janela_->tecla(Qt::Key_Tab);
    }
    return false;
  }
};

// One screen and the item that says it has loaded, with the headings it must show.
struct Tela {
  QString nome;
  QString sinal;
  QStringList titulos;
};

TEST_F(Acessibilidade, CadaTelaTemTitulosESemAlertasEscondidos) {
  bills::criarContaFixa({"Aluguel", Centavos(1250000), 5, 2, "2026-01"});
  bills::criarCompraParcelada({"Geladeira", Centavos(4999900), 10, "2026-01-15", 1});
  store::inserirLancamento({"saiu", 4590, "2026-03-09", "feira", 1, 1});
  auto& j = abrir();
  const std::vector<Tela> telas = {
      {"inicio", "aba_contas", {}},
      {"registrar", "campoValor", {QString::fromUtf8("Saiu dinheiro")}},
      {"registros", "aba_contas", {}},
      {"contas", "aba_contas", {}},
      {"novaContaFixa", "categoria_Casa", {}},
      {"novaCompraParcelada", "categoria_Casa", {}},
      {"dividas", "paginaDividas", {}},
      {"ajustes", "aparencia_claro", {}},
      {"tipos", "paginaTipos", {}},
  };
  for (const auto& t : telas) {
    if (t.nome == "registrar")
      casca()->registrar("saiu");
    else
      casca()->irPara(t.nome);
    ASSERT_TRUE(t.sinal.isEmpty() || j.esperar([&] { return j.visivel(t.sinal); }))
        << t.nome.toStdString();
    ASSERT_TRUE(j.esperarCarregar()) << t.nome.toStdString();
    EXPECT_TRUE(j.esperar([&] { return !nos(QAccessible::Heading).isEmpty(); }))
        << t.nome.toStdString() << ": " << j.nomesAcessiveis().join(", ").toStdString();
    const QStringList titulos = nos(QAccessible::Heading);
    for (const auto& titulo : t.titulos)
      EXPECT_TRUE(titulos.contains(titulo)) << titulo.toStdString();
    // Nothing hidden stays in the tree: the shell's loading and failure texts,
    // the tab bar on forms, a screen's hidden buttons, labels and cards. A
    // first load may still be hiding its cards for a moment: what counts is
    // what stays.
    EXPECT_TRUE(j.esperar([&] { return escondidos().isEmpty(); }))
        << t.nome.toStdString() << ": " << escondidos().join(", ").toStdString();
  }
}

// The search covers the records page: while it is open the page leaves the
// tree, and once closed the search leaves it.
TEST_F(Acessibilidade, BuscaERegistrosNaoDeixamNosEscondidosUmSobODoOutro) {
  store::inserirLancamento({"saiu", 4590, "2026-03-09", "feira", 1, 1});
  auto& j = abrir();
  casca()->irPara("registros");
  // The charts closed (as they start) leave the tree too.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("abrirGraficos"); }));
  ASSERT_TRUE(j.assentar());
  EXPECT_EQ(escondidos(), QStringList{});
  j.clicar("abrirGraficos");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("grafico"); }));
  j.digitar(j.achar("campoEntradaBusca"), "f");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("resumoBusca") && !j.visivel("paginaRegistros"); }));
  ASSERT_TRUE(j.assentar());
  EXPECT_EQ(escondidos(), QStringList{});
  j.clicar("fecharBusca");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("grafico"); }));
  ASSERT_TRUE(j.assentar());
  EXPECT_EQ(escondidos(), QStringList{});
}

// The file dialog of the import screen, answering with a statement of the corpus.
class DialogoDeExtrato : public host::Dialogos {
 public:
  std::optional<std::string> arquivo;
  std::optional<std::string> abrir(const host::OpcoesDialogo&) override {
    if (!arquivo) return std::nullopt;
    return std::string(PASTA_EXTRATOS) + "/" + *arquivo;
  }
  std::optional<std::string> salvar(const host::OpcoesDialogo&) override { return std::nullopt; }
};

// The import screen opens the file dialog as it loads and shows one phase at
// a time: each phase has its heading and leaves no hidden node behind.
TEST_F(Acessibilidade, ImportarNaoDeixaNosEscondidosEmNenhumaFase) {
  auto dialogo = std::make_shared<DialogoDeExtrato>();
  host_->dialogos = dialogo;
  auto& j = abrir();
  struct Fase {
    std::optional<std::string> arquivo;
    QString sinal;
  };
  const std::vector<Fase> fases = {
      {std::nullopt, "escolherArquivo"},
      {"colunas_desconhecidas.csv", "mapeamento"},
      {"banco_1252.ofx", "linhasPrevia"},
  };
  for (const auto& f : fases) {
    const std::string nome = f.arquivo.value_or("nenhum arquivo");
    dialogo->arquivo = f.arquivo;
    casca()->irPara("registros");
    ASSERT_TRUE(j.esperar([&] { return j.visivel("aba_contas"); }));
    casca()->irPara("importar");
    ASSERT_TRUE(j.esperar([&] { return j.visivel(f.sinal); })) << nome;
    ASSERT_TRUE(j.assentar());
    EXPECT_FALSE(nos(QAccessible::Heading).isEmpty()) << nome;
    EXPECT_EQ(escondidos(), QStringList{}) << nome;
  }
  // The preview imported: the result replaces it.
  ASSERT_TRUE(j.esperar([&] { return j.achar("importar") && j.achar("importar")->isEnabled(); }));
  j.clicar("importar");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("resultadoImportar"); }));
  ASSERT_TRUE(j.assentar());
  EXPECT_EQ(escondidos(), QStringList{});
}

TEST_F(Acessibilidade, ErrosECarregandoChegamComSeusPapeis) {
  auto& j = abrir();
  // The loading text is a status line (its node, whether shown or not).
  auto* carregando = j.achar("carregandoCasca", false);
  ASSERT_NE(carregando, nullptr);
  ASSERT_NE(QAccessible::queryAccessibleInterface(carregando), nullptr);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(carregando)->role(), QAccessible::StatusBar);

  casca()->registrar("saiu");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("categoria_Mercado"); }));
  EXPECT_TRUE(nos(QAccessible::AlertMessage).isEmpty());
  j.clicar("salvar");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("erroValor"); }));
  const QStringList alertas = nos(QAccessible::AlertMessage);
  ASSERT_EQ(alertas.size(), 1) << alertas.join(", ").toStdString();
  EXPECT_EQ(alertas.front(), j.achar("erroValor")->property("text").toString());
  EXPECT_FALSE(alertas.front().isEmpty());
}

TEST_F(Acessibilidade, GruposDeOpcoesSaoUmaParadaDeTabEAndamComAsSetas) {
  auto& j = abrir();
  casca()->registrar("saiu");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("categoria_Mercado"); }));
  auto* campo = j.achar("campoValor");
  campo->forceActiveFocus();
  // Amount → first category (none chosen yet) → "Hoje" (the chosen date) → note.
  j.tecla(Qt::Key_Tab);
  const QString primeira = nomeDoFoco();
  EXPECT_TRUE(primeira.startsWith("categoria_")) << primeira.toStdString();
  j.tecla(Qt::Key_Tab);
  EXPECT_EQ(nomeDoFoco(), "data_hoje");
  // Arrows choose and move within the group.
  j.tecla(Qt::Key_Right);
  EXPECT_EQ(nomeDoFoco(), "data_ontem");
  EXPECT_TRUE(j.achar("data_ontem")->property("checked").toBool());
  EXPECT_FALSE(j.achar("data_hoje")->property("checked").toBool());
  j.tecla(Qt::Key_Left);
  j.tecla(Qt::Key_Left);
  EXPECT_EQ(nomeDoFoco(), "data_outro");  // wraps round
  j.tecla(Qt::Key_Right);
  EXPECT_EQ(nomeDoFoco(), "data_hoje");

  // Back to the categories: Shift+Tab from the date group lands on one option only.
  j.tecla(Qt::Key_Backtab);
  EXPECT_EQ(nomeDoFoco(), primeira);
  j.tecla(Qt::Key_Down);
  const QString segunda = nomeDoFoco();
  EXPECT_NE(segunda, primeira);
  EXPECT_TRUE(j.achar(segunda)->property("checked").toBool());
  j.tecla(Qt::Key_Backtab);
  EXPECT_EQ(nomeDoFoco(), "campoValor");

  // A screen reader's "toggle" chooses in the form too: then saving needs no other choice.
  auto* mercado = QAccessible::queryAccessibleInterface(j.achar("categoria_Mercado"));
  ASSERT_NE(mercado, nullptr);
  EXPECT_EQ(mercado->role(), QAccessible::RadioButton);
  ASSERT_NE(mercado->actionInterface(), nullptr);
  mercado->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  ASSERT_TRUE(j.esperar([&] { return mercado->state().checked; }));
  j.digitar(campo, "12,50");
  j.clicar("salvar");
  ASSERT_TRUE(j.esperar([&] { return !store::listarUltimosLancamentos(5).empty(); }));
  EXPECT_EQ(store::listarUltimosLancamentos(5).front().valor_centavos.valor(), 1250);
}

TEST_F(Acessibilidade, OpcoesDesenhadasComoBotaoDizemSeEstaoMarcadas) {
  auto& j = abrir();
  casca()->irPara("ajustes");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("aparencia_claro"); }));
  j.clicar("aparencia_escuro");
  for (const char* nome : {"aparencia_automatico", "aparencia_claro", "aparencia_escuro"}) {
    auto* no = QAccessible::queryAccessibleInterface(j.achar(nome));
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(no->role(), QAccessible::RadioButton) << nome;
    EXPECT_EQ(no->state().checked, QString(nome) == "aparencia_escuro") << nome;
  }
  // One Tab stop: the arrows move the choice.
  j.achar("aparencia_escuro")->forceActiveFocus(Qt::TabFocusReason);
  j.tecla(Qt::Key_Left);
  EXPECT_EQ(nomeDoFoco(), "aparencia_claro");
  ASSERT_TRUE(j.esperar([&] { return j.achar("aparencia_claro")->property("checked").toBool(); }));
  EXPECT_FALSE(j.achar("aparencia_automatico")->property("activeFocusOnTab").toBool());
}

TEST_F(Acessibilidade, CliqueDuploEmSalvarGravaUmaVez) {
  auto& j = abrir();
  casca()->registrar("saiu");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("categoria_Mercado"); }));
  j.digitar(j.achar("campoValor"), "30");
  j.clicar("categoria_Mercado");
  auto* salvar = j.achar("salvar");
  const QPoint centro =
      salvar->mapToScene(QPointF(salvar->width() / 2, salvar->height() / 2)).toPoint();
  QTest::mouseDClick(j.janela(), Qt::LeftButton, Qt::NoModifier, centro);
  ASSERT_TRUE(j.esperar([&] { return !j.todosComTexto("Salvo!").isEmpty(); }));
  // Clicks while "Salvo!" shows, before the form closes.
  QTest::mouseDClick(j.janela(), Qt::LeftButton, Qt::NoModifier, centro);
  QTest::mouseClick(j.janela(), Qt::LeftButton, Qt::NoModifier, centro);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("aba_contas"); }));
  EXPECT_EQ(store::listarUltimosLancamentos(10).size(), 1u);
}

// Items whose left or right edge lies outside the window, for the messages.
QStringList foraDaJanela(QQuickWindow* janela) {
  QStringList fora;
  std::function<void(QQuickItem*)> ver = [&](QQuickItem* item) {
    if (!item->isVisible() || item->opacity() <= 0.0) return;
    if (item->width() > 0 && item->height() > 0 && !item->inherits("QQuickFlickable") &&
        item != janela->contentItem()) {
      const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
      if (r.left() < -0.5 || r.right() > janela->width() + 0.5)
        fora << QStringLiteral("%1 %2 (%3..%4) \"%5\"")
                    .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName())
                    .arg(r.left())
                    .arg(r.right())
                    .arg(item->property("text").toString());
    }
    for (QQuickItem* filho : item->childItems()) ver(filho);
  };
  ver(janela->contentItem());
  return fora;
}

TEST_F(Acessibilidade, Em480PixelsNadaPassaDaJanela) {
  bills::criarContaFixa({"Aluguel da casa com condomínio", Centavos(9876543), 5, 2, "2026-01"});
  bills::criarCompraParcelada({"Geladeira", Centavos(4999900), 10, "2026-01-15", 1});
  store::inserirLancamento(
      {"saiu", 8765432, "2026-03-09", "uma nota longa de verdade que ocupa a linha toda", 1, 1});
  auto& j = abrir();
  j.janela()->resize(480, 600);
  const auto pasta = qEnvironmentVariable("LAREO_FOTOS");
  auto* tema =
      j.engine().singletonInstance<ui::ControleTema*>(qmlTypeId("Lareo", 1, 0, "ControleTema"));
  const std::vector<std::pair<QString, QString>> telas = {
      {"inicio", "aba_contas"},
      {"registrar", "categoria_Mercado"},
      {"registros", "aba_contas"},
      {"contas", "paguei"},
      {"novaContaFixa", "categoria_Casa"},
      {"novaCompraParcelada", "categoria_Casa"},
      {"dividas", "paginaDividas"},
      {"ajustes", "aparencia_claro"},
      {"tipos", "paginaTipos"},
  };
  for (const int largura : {800, 480}) {
    j.janela()->resize(largura, 600);
    for (const char* nomeTema : {"claro", "escuro"}) {
      tema->aplicarPreferencia(nomeTema);
      for (const auto& [tela, sinal] : telas) {
        if (tela == "registrar")
          casca()->registrar("saiu");
        else
          casca()->irPara(tela);
        ASSERT_TRUE(sinal.isEmpty() || j.esperar([&] { return j.visivel(sinal); }))
            << tela.toStdString();
        ASSERT_TRUE(j.esperarCarregar()) << tela.toStdString();
        EXPECT_EQ(foraDaJanela(j.janela()), QStringList()) << tela.toStdString() << " " << largura;
        if (!pasta.isEmpty()) {
          ASSERT_TRUE(j.esperarQuieto());
          j.fotografar(
              QStringLiteral("%1/%2-%3-%4.png").arg(pasta, tela).arg(largura).arg(nomeTema));
        }
      }
    }
  }
}

TEST_F(Acessibilidade, TelaDeErroCabeEm480PixelsComOCaminhoDeVolta) {
  namespace fs = std::filesystem;
  // The data of an earlier minute kept as the safety copy; app.db unreadable.
  novaExecucao();
  const std::string seguranca = dados("backups/antes-de-recuperar/2026-03-15_0930");
  fs::create_directories(seguranca);
  for (const char* nome : {"app.db", "app.db-wal", "app.db-shm"})
    if (fs::exists(dados(nome))) fs::rename(dados(nome), seguranca + "/" + nome);
  std::ofstream(dados("app.db"), std::ios::binary) << std::string(4096, 'x');
  novaExecucao();

  auto& j = novaJanela();
  ASSERT_TRUE(j.carregar());
  ASSERT_TRUE(j.esperar([&] { return j.visivel("erroCasca") && j.visivel("desfazerTroca"); }));
  for (const int largura : {800, 480}) {
    j.janela()->resize(largura, 600);
    ASSERT_TRUE(j.assentar());
    EXPECT_EQ(foraDaJanela(j.janela()), QStringList()) << largura;
  }
  // The confirmation's two buttons side by side fit as well.
  j.clicar("desfazerTroca");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("simTrocar"); }));
  ASSERT_TRUE(j.assentar());
  EXPECT_EQ(foraDaJanela(j.janela()), QStringList());
}

TEST_F(Acessibilidade, CartaoDaTrocaEsperandoCabeEm480ESaiDaArvoreAoCancelar) {
  const std::string copia = "trabalho/recuperar-1773400000000.db";
  std::filesystem::create_directories(dados("trabalho"));
  std::ofstream(dados(copia), std::ios::binary) << "cópia preparada";
  ASSERT_EQ(safety::agendarRecuperacao(copia).resultado, safety::SituacaoRecuperacao::ok);
  auto& j = abrir();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("cartaoTrocaEsperando"); }));
  j.janela()->resize(480, 600);
  ASSERT_TRUE(j.assentar());
  EXPECT_EQ(foraDaJanela(j.janela()), QStringList());

  const QStringList nomesDoCartao = {QString::fromUtf8("Uma troca de dados está esperando"),
                                     QString::fromUtf8("Reiniciar agora"),
                                     QString::fromUtf8("Cancelar a troca")};
  const auto nomesNaArvore = [&] {
    QStringList nomes;
    visitar(raiz(), [&](QAccessibleInterface* no) { nomes << no->text(QAccessible::Name); });
    return nomes;
  };
  for (const auto& nome : nomesDoCartao)
    EXPECT_TRUE(nomesNaArvore().contains(nome)) << nome.toStdString();
  j.clicar("cancelarTrocaInicio");
  ASSERT_TRUE(j.esperar([&] { return j.achar("cartaoTrocaEsperando", false) == nullptr; }));
  // Gone from the tree too, not merely hidden.
  const QStringList depois = nomesNaArvore();
  for (const auto& nome : nomesDoCartao) EXPECT_FALSE(depois.contains(nome)) << nome.toStdString();
}

}  // namespace
}  // namespace lareo::teste
