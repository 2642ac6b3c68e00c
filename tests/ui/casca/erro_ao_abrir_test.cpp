// A start whose app.db cannot be opened: the error screen keeps its text and
// offers the way back (the safety copy, or choosing a copy) through the
// restore actions, which work on files while no database is open.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>

#include "apoio_ui/janela_teste.h"
#include "comum/relogio.h"
#include "safety/agendamento.h"
#include "safety/recuperacao.h"
#include "safety/rotina_inicio.h"
#include "store/conexao.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

namespace fs = std::filesystem;

const QString kErroAbrir =
    QString::fromUtf8("Não consegui abrir seus dados. Feche e abra o app de novo.");
const QString kVoltar = QString::fromUtf8("Voltar aos dados de 15/03/2026 às 09:30");
const QString kRecuperar = QString::fromUtf8("Recuperar uma cópia");
constexpr const char* kPastaSeguranca = "backups/antes-de-recuperar/2026-03-15_0930";

void escrever(const std::string& caminho, const std::string& conteudo) {
  fs::create_directories(fs::path(caminho).parent_path());
  std::ofstream(caminho, std::ios::binary) << conteudo;
}

std::string lixo() {
  std::string s;
  for (int i = 0; i < 300; ++i) s += "isto não é um banco de dados ";
  return s;
}

class ErroAoAbrir : public TelaUi {
 protected:
  void SetUp() override {
    TelaUi::SetUp();
    ui::definirRelogio([] { return std::string("2026-03-20"); });
  }

  // The data of an earlier day, with one entry, kept as the safety copy.
  void guardarCopiaDeSeguranca(std::int64_t valor) {
    store::NovoLancamento n;
    n.tipo = "saiu";
    n.valor_centavos = valor;
    n.data = "2026-03-14";
    n.nota = "antes da troca";
    store::inserirLancamento(n);
    novaExecucao();  // closes the database: everything is in app.db
    fs::create_directories(dados(kPastaSeguranca));
    for (const char* nome : {"app.db", "app.db-wal", "app.db-shm"})
      if (fs::exists(dados(nome))) fs::rename(dados(nome), dados(kPastaSeguranca) + "/" + nome);
  }
  // app.db replaced by bytes that are no database.
  void estragarBanco() {
    escrever(dados("app.db"), lixo());
    novaExecucao();
  }

  JanelaTeste& abrirComErro() {
    EXPECT_TRUE(novaJanela().carregar());
    EXPECT_TRUE(janela_->esperar([&] { return janela_->visivel("erroCasca"); }));
    return *janela_;
  }
  QString nomeDoFoco() {
    auto* item = janela_->janela()->activeFocusItem();
    return item ? item->objectName() : QString();
  }
};

struct CasoErro {
  const char* nome;
  bool comCopia;
  const char* botao;      // offered and focused
  const char* escondido;  // not offered
  QString nomeBotao;
  QString nomeEscondido;
};

TEST_F(ErroAoAbrir, ErroOfereceOCaminhoDeVoltaConformeHajaCopiaDeSeguranca) {
  const CasoErro casos[] = {
      {"com cópia de segurança", true, "desfazerTroca", "recuperarCopia", kVoltar, kRecuperar},
      {"sem cópia de segurança", false, "recuperarCopia", "desfazerTroca", kRecuperar, kVoltar},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    fs::remove_all(dados());
    if (caso.comCopia) guardarCopiaDeSeguranca(1250);
    estragarBanco();
    auto& j = abrirComErro();
    EXPECT_EQ(j.achar("erroCasca")->property("texto").toString(), kErroAbrir);
    EXPECT_NE(j.acharAcessivel(kErroAbrir, QAccessible::AlertMessage), nullptr);
    EXPECT_FALSE(j.visivel("barraAbas"));
    EXPECT_FALSE(j.visivel("carregandoCasca"));

    // The first button takes the focus once the panel knows what it offers.
    ASSERT_TRUE(j.esperar([&] { return nomeDoFoco() == caso.botao; }))
        << nomeDoFoco().toStdString();
    EXPECT_TRUE(j.achar(caso.botao)->isEnabled());
    EXPECT_EQ(j.achar(caso.botao)->property("text").toString(), caso.nomeBotao);
    EXPECT_NE(j.acharAcessivel(caso.nomeBotao, QAccessible::Button), nullptr)
        << j.nomesAcessiveis().join(", ").toStdString();
    EXPECT_FALSE(j.visivel(caso.escondido));
    EXPECT_EQ(j.acharAcessivel(caso.nomeEscondido, QAccessible::Button), nullptr);

    EXPECT_TRUE(j.avisos().isEmpty()) << j.avisos().join('\n').toStdString();
    janela_.reset();
  }
}

TEST_F(ErroAoAbrir, VoltarAosDadosAgendaATrocaEAProximaPartidaAbreACopia) {
  guardarCopiaDeSeguranca(4321);
  estragarBanco();
  auto& j = abrirComErro();
  ASSERT_TRUE(j.esperar([&] { return nomeDoFoco() == "desfazerTroca"; }));
  // Activated from the keyboard, where the focus already is.
  j.tecla(Qt::Key_Space);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("simTrocar"); }));
  EXPECT_NE(j.acharTexto(QString::fromUtf8("Dados guardados em 15/03/2026 às 09:30")), nullptr);
  EXPECT_FALSE(fs::exists(dados(safety::kArquivoAgendamento)));
  j.clicar("simTrocar");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("reiniciarAgora"); }));
  EXPECT_NE(j.acharAcessivel(QString::fromUtf8("Reiniciar agora"), QAccessible::Button), nullptr);

  const auto agendada = safety::lerAgendamento();
  ASSERT_EQ(agendada.tipo, safety::LeituraAgendamento::Tipo::agendada);
  EXPECT_TRUE(fs::exists(dados(agendada.arquivoRelativo)));

  // This run cannot restart itself here: the panel says so and keeps the swap.
  j.clicar("reiniciarAgora");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("erroRecuperar") && j.visivel("reiniciarAgora"); }));
  EXPECT_EQ(j.achar("reiniciarAgora")->property("text").toString(), "Tentar de novo");
  EXPECT_EQ(safety::lerAgendamento().tipo, safety::LeituraAgendamento::Tipo::agendada);
  janela_.reset();

  // The next start applies the swap before the database is opened.
  novaExecucao();
  store::definirRotinaInicio(safety::rotinaInicioDoHost());
  const auto lancamentos = store::listarUltimosLancamentos(10);
  ASSERT_EQ(lancamentos.size(), 1u);
  EXPECT_EQ(lancamentos.front().valor_centavos.valor(), 4321);
  EXPECT_EQ(lancamentos.front().nota, "antes da troca");
  EXPECT_FALSE(fs::exists(dados(safety::kArquivoAgendamento)));
  const auto aviso = safety::lerAvisoRestauracao();
  ASSERT_TRUE(aviso.has_value());
  EXPECT_EQ(aviso->tipo, "trocado");
  EXPECT_TRUE(aviso->comCopiaSeguranca);  // the unreadable file is kept aside too
}

TEST_F(ErroAoAbrir, CopiaDeSegurancaRecusadaPassaAOferecerEscolherUmArquivo) {
  escrever(dados(kPastaSeguranca) + "/app.db", lixo());
  estragarBanco();
  auto& j = abrirComErro();
  ASSERT_TRUE(j.esperar([&] { return nomeDoFoco() == "desfazerTroca"; }));
  EXPECT_FALSE(j.visivel("recuperarCopia"));
  j.clicar("desfazerTroca");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("erroRecuperar"); }));
  EXPECT_EQ(
      j.achar("erroRecuperar")->property("text").toString(),
      QString::fromUtf8("Esse arquivo não parece ser uma cópia do Lareo. Escolha outro arquivo."));
  ASSERT_TRUE(j.esperar([&] { return j.visivel("recuperarCopia"); }));
  EXPECT_NE(j.acharAcessivel(kRecuperar, QAccessible::Button), nullptr);
  EXPECT_FALSE(fs::exists(dados(safety::kArquivoAgendamento)));
}

}  // namespace
}  // namespace lareo::teste
