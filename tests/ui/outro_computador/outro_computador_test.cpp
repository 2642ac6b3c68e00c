// The screen "Usar em outro computador": its view-model against a real
// temporary data folder and household folder, then the QML in the window
// (the status in settings and on the home screen, the conflict list, leaving).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalSpy>
#include <filesystem>

#include "apoio_ui/janela_teste.h"
#include "casca/casca.h"
#include "comum/assincrono.h"
#include "comum/controle_sincronia.h"
#include "comum/controle_tema.h"
#include "comum/textos_sincronia.h"
#include "host/arquivos.h"
#include "host/servicos.h"
#include "outro_computador/outro_computador_vm.h"
#include "outro_computador/textos_outro_computador.h"
#include "store/conexao.h"
#include "troca/sincronia/casa_teste.h"

namespace lareo::teste {
namespace {

namespace fs = std::filesystem;
using ui::ControleSincronia;
using ui::OutroComputadorVM;
using Fase = OutroComputadorVM::Fase;

// Stands in for the host's file dialogs. abrir records whether a folder was asked for and returns
// resposta, where an empty optional means the dialog was cancelled; salvar always cancels.
class DialogoDePasta : public host::Dialogos {
 public:
  std::optional<std::string> resposta;
  bool pediuPasta = false;
  std::optional<std::string> abrir(const host::OpcoesDialogo& o) override {
    pediuPasta = o.pasta;
    return resposta;
  }
  std::optional<std::string> salvar(const host::OpcoesDialogo&) override { return std::nullopt; }
};

class OutroComputador : public AmbienteUi {
 protected:
  // Each test gets a "nuvem" shared folder inside the temporary folder and a sync engine over the
  // loaded app.db and data folder, started and handed to the controller. Setup waits for Fora,
  // meaning outside any household, before going on.
  void SetUp() override {
    AmbienteUi::SetUp();
    dialogo_ = std::make_shared<DialogoDePasta>();
    host_->dialogos = dialogo_;
    nuvem_ = (temp_.caminho() / "nuvem").string();
    fs::create_directories(nuvem_);
    // This computer's engine on its loaded app.db, as the app's load makes it.
    const auto banco = store::obterBanco();
    motor_ = std::make_shared<sincronia::Sincronia>(
        sincronia::Ambiente{host_->banco, banco->endereco(), host_->pastaDados, {}, {}});
    motor_->iniciar();
    ctl().comecar(motor_);
    ASSERT_TRUE(JanelaTeste::esperar([&] { return ctl().estado() == ControleSincronia::Estado::Fora; }));
  }
  // The controller stops and background jobs finish before the engine is dropped, so no job still
  // uses it while the environment is torn down.
  void TearDown() override {
    ctl().parar();
    ui::esperarTrabalhos();
    motor_.reset();
    AmbienteUi::TearDown();
  }
  // The controller is one process-wide instance, the same one the QML screens read.
  static ControleSincronia& ctl() { return *ControleSincronia::instancia(); }
  // The phase can change before the work behind it ends, so the wait also requires the view-model
  // not to be busy.
  static bool esperarFase(OutroComputadorVM& vm, Fase fase) {
    return JanelaTeste::esperar([&] { return vm.fase() == fase && !vm.ocupado(); });
  }
  // Returns -1 when the count cannot be read as an integer.
  std::int64_t lancamentos() {
    return host::comoInteiro(host::campo(
                                 store::obterBanco()->selecionar("SELECT COUNT(*) AS n FROM lancamentos").at(0), "n"))
        .value_or(-1);
  }

  std::shared_ptr<DialogoDePasta> dialogo_;
  std::string nuvem_;
  std::shared_ptr<sincronia::Sincronia> motor_;
};

// One entry is written first, so that after leaving the household the count of 1 shows this
// computer's data was kept.
TEST_F(OutroComputador, TheFirstComputerMakesTheHouseholdAndCanLeaveKeepingItsData) {
  store::obterBanco()->executar(
      "INSERT INTO lancamentos (tipo, valor_centavos, data) VALUES ('saiu', 1500, '2026-03-02')");
  OutroComputadorVM vm;
  vm.abrir();
  ASSERT_TRUE(esperarFase(vm, Fase::Fora));

  // What the person types before there is a folder to use.
  struct Caso {
    QString pasta;
    QString erro;
  };
  // Blank text gives erroSemPasta and a folder that does not exist gives erroPastaNaoExiste; in
  // both cases the phase stays Fora.
  for (const auto& caso : {Caso{QStringLiteral("  "), TextosOutroComputador::erroSemPasta()},
                           Caso{QString::fromStdString(nuvem_ + "/nao-existe"),
                                TextosOutroComputador::erroPastaNaoExiste()}}) {
    vm.definirPastaTexto(caso.pasta);
    vm.verPasta();
    ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.ocupado() && !vm.erro().isEmpty(); }));
    EXPECT_EQ(vm.erro(), caso.erro);
    EXPECT_EQ(vm.fase(), Fase::Fora);
  }

  // A pasted file-manager address works as the folder.
  vm.definirPastaTexto(QStringLiteral("file://") + QString::fromStdString(nuvem_));
  vm.verPasta();
  ASSERT_TRUE(esperarFase(vm, Fase::Nova));
  vm.definirNomeTexto(QStringLiteral("Casa da Ana"));
  vm.criarCasa();
  ASSERT_TRUE(esperarFase(vm, Fase::NaCasa));
  // With only this computer in it, the new household is up to date and its status line says so.
  // The code shown matches the one stored in the shared folder.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ctl().estado() == ControleSincronia::Estado::EmDia; }));
  EXPECT_EQ(ctl().linha(), TextosSincronia::sozinho());
  EXPECT_EQ(ctl().nomeCasa(), QStringLiteral("Casa da Ana"));
  const auto casa = sincronia::Sincronia::lerCasa(nuvem_);
  ASSERT_TRUE(casa);
  EXPECT_EQ(ctl().codigoCasa().toStdString(), casa->codigo);

  // Leaving returns to Fora, clears the status line and keeps the entry.
  vm.sair();
  ASSERT_TRUE(esperarFase(vm, Fase::Fora));
  EXPECT_EQ(vm.mensagem(), TextosOutroComputador::saiu());
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ctl().estado() == ControleSincronia::Estado::Fora; }));
  EXPECT_TRUE(ctl().linha().isEmpty());
  EXPECT_EQ(lancamentos(), 1);
}

TEST_F(OutroComputador, TheSecondComputerSeesTheHouseholdAndJoinsAtTheNextStart) {
  // Another computer made "Casa do Beto" in the shared folder.
  sincronia::teste::Computador outro;
  outro.dados = (temp_.caminho() / "outro").string();
  outro.abrir();
  outro.sinc->criarCasa(nuvem_, "Casa do Beto");
  const auto casa = sincronia::Sincronia::lerCasa(nuvem_);
  ASSERT_TRUE(casa);

  OutroComputadorVM vm;
  vm.abrir();
  ASSERT_TRUE(esperarFase(vm, Fase::Fora));
  // The dialog cancelled: nothing changes.
  vm.escolherPasta();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.ocupado(); }));
  EXPECT_EQ(vm.fase(), Fase::Fora);
  EXPECT_TRUE(dialogo_->pediuPasta);

  dialogo_->resposta = nuvem_;
  vm.escolherPasta();
  ASSERT_TRUE(esperarFase(vm, Fase::Casa));
  EXPECT_EQ(vm.nomeEncontrado(), QStringLiteral("Casa do Beto"));
  EXPECT_EQ(vm.codigoEncontrado().toStdString(), casa->codigo);
  // Bringing this computer's own entries is on by default; it is turned off before entering, and
  // entrada.json records "trazer": false.
  EXPECT_TRUE(vm.trazerMeus());
  vm.definirTrazerMeus(false);
  vm.entrar();
  ASSERT_TRUE(esperarFase(vm, Fase::Pedida));
  const auto pedido = fs::path(host_->pastaDados) / "entrada.json";
  ASSERT_TRUE(fs::exists(pedido));
  EXPECT_NE(host::arquivos::lerTexto(pedido.string()).find("\"trazer\": false"), std::string::npos);
  // Nothing changed on this computer until the start.
  EXPECT_EQ(ctl().estado(), ControleSincronia::Estado::Fora);

  // Back on the screen later, it still says what happens at the next start.
  OutroComputadorVM depois;
  depois.abrir();
  ASSERT_TRUE(esperarFase(depois, Fase::Pedida));
  outro.fechar();
}

TEST_F(OutroComputador, AfterARestoreTheHouseholdsDataIsAskedForTheNextStart) {
  motor_->criarCasa(nuvem_, "Casa da Ana");
  // A copy was restored: app.db is not the one this computer left, and sync pauses.
  store::obterBanco()->executar("UPDATE sincronia_local SET marca = 'de uma copia'");
  // The controller stops before the engine is replaced, so it does not keep driving the old one.
  ctl().parar();
  motor_ = std::make_shared<sincronia::Sincronia>(sincronia::Ambiente{
      host_->banco, store::obterBanco()->endereco(), host_->pastaDados, {}, {}});
  ASSERT_EQ(motor_->iniciar(), sincronia::Situacao::pausada_restauracao);
  ctl().comecar(motor_);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ctl().estado() == ControleSincronia::Estado::Pausada; }));
  EXPECT_EQ(ctl().linha(), TextosSincronia::pausada());

  OutroComputadorVM vm;
  vm.abrir();
  // Inside the household but paused, taking the others' data writes a start-time request with
  // "trazer": false.
  ASSERT_TRUE(esperarFase(vm, Fase::NaCasa));
  vm.usarDadosDosOutros();
  ASSERT_TRUE(esperarFase(vm, Fase::Pedida));
  const auto pedido = fs::path(host_->pastaDados) / "entrada.json";
  ASSERT_TRUE(fs::exists(pedido));
  EXPECT_NE(host::arquivos::lerTexto(pedido.string()).find("\"trazer\": false"), std::string::npos);
}

// Another computer in the same shared folder, joined to this one's household.
sincronia::teste::Computador outroNaCasa(const fs::path& temp, const std::string& nuvem) {
  // The entry is prepared before abrir, so the other computer joins this household when it opens,
  // as it would at a start.
  sincronia::teste::Computador outro;
  outro.dados = (temp / "outro").string();
  sincronia::Sincronia::prepararEntrada(outro.dados, nuvem, outro.semente);
  outro.abrir();
  return outro;
}

// The keyboard alone: Tab until `nome` has the focus.
bool focarComTab(JanelaTeste& j, const QString& nome) {
  // Focus is checked before each Tab press; after 30 presses without reaching `nome` the result is
  // false.
  for (int i = 0; i < 30; ++i) {
    if (auto* foco = j.janela()->activeFocusItem(); foco && foco->objectName() == nome) return true;
    j.tecla(Qt::Key_Tab);
  }
  return false;
}

std::vector<std::string> geracoesEm(const std::string& nuvem) {
  std::vector<std::string> saida;
  // rfind at position 0 is a prefix test, so only names starting with "geracao-" count.
  for (const auto& e : fs::directory_iterator(fs::path(nuvem) / "lareo"))
    if (e.path().filename().string().rfind("geracao-", 0) == 0) saida.push_back(e.path().string());
  return saida;
}

TEST_F(OutroComputador, AfterARestoreThisComputersDataIsSentOnlyOnceConfirmed) {
  motor_->criarCasa(nuvem_, "Casa da Ana");
  // A second member is added first, so that sending this computer's data has someone to stop.
  auto outro = outroNaCasa(temp_.caminho(), nuvem_);
  store::obterBanco()->executar("UPDATE sincronia_local SET marca = 'de uma copia'");
  ctl().parar();
  motor_ = std::make_shared<sincronia::Sincronia>(sincronia::Ambiente{
      host_->banco, store::obterBanco()->endereco(), host_->pastaDados, {}, {}});
  ASSERT_EQ(motor_->iniciar(), sincronia::Situacao::pausada_restauracao);
  ctl().comecar(motor_);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ctl().estado() == ControleSincronia::Estado::Pausada; }));

  JanelaTeste j;
  ASSERT_TRUE(j.carregar());
  // The window may open on either home state, the start prompt or the normal one, so either counts
  // as loaded.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("comecar") || j.visivel("saiuDinheiro"); }));
  j.casca()->irPara("outroComputador");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("enviarEstesDados"); }));
  for (const QString& nome : {TextosOutroComputador::usarDadosDosOutros(), TextosOutroComputador::enviarEstesDados()})
    EXPECT_NE(j.acharAcessivel(nome, QAccessible::Button), nullptr)
        << nome.toStdString() << " in " << j.nomesAcessiveis().join('|').toStdString();
  // Only the choice for a restored computer shows, not the card for data sent by another one.
  EXPECT_FALSE(j.visivel("cartaoNovaGeracao"));

  // Escape on the confirmation sends nothing.
  ASSERT_TRUE(focarComTab(j, QStringLiteral("enviarEstesDados")));
  j.tecla(Qt::Key_Space);
  ASSERT_TRUE(j.esperar([&] { return j.acharAcessivel(TextosOutroComputador::enviarTitulo()) != nullptr; }));
  EXPECT_NE(j.acharTexto(TextosOutroComputador::enviarTexto()), nullptr);
  j.tecla(Qt::Key_Escape);
  ASSERT_TRUE(j.esperar([&] { return j.acharAcessivel(TextosOutroComputador::enviarTitulo()) == nullptr; }));
  EXPECT_TRUE(geracoesEm(nuvem_).empty());
  EXPECT_EQ(ctl().estado(), ControleSincronia::Estado::Pausada);

  // Confirmed (Tab from "Cancelar" to "Enviar"): sent, this computer goes on in it.
  ASSERT_TRUE(j.esperar([&] {
    auto* foco = j.janela()->activeFocusItem();
    return foco && foco->objectName() == QStringLiteral("enviarEstesDados");
  }));
  j.tecla(Qt::Key_Space);
  ASSERT_TRUE(j.esperar([&] { return j.acharAcessivel(TextosOutroComputador::enviarTitulo()) != nullptr; }));
  // One Tab moves from "Cancelar" to "Enviar" in the confirmation, and Space presses it.
  j.tecla(Qt::Key_Tab);
  j.tecla(Qt::Key_Space);
  ASSERT_TRUE(j.esperar([&] { return ctl().estado() == ControleSincronia::Estado::EmDia; }));
  EXPECT_EQ(ctl().linha(), TextosSincronia::dadosEnviados());
  // Sending writes exactly one generation to the shared folder and hides both choices.
  EXPECT_EQ(geracoesEm(nuvem_).size(), 1u);
  EXPECT_NE(j.acharTexto(TextosOutroComputador::enviados()), nullptr);
  ASSERT_TRUE(j.esperar([&] { return !j.visivel("enviarEstesDados") && !j.visivel("usarDadosDosOutros"); }));

  // The other computer stops at its next round.
  outro.sinc->sincronizar();
  // The other computer pauses on its next round, because a new generation now exists.
  EXPECT_EQ(outro.sinc->situacao(), sincronia::Situacao::pausada_nova_geracao);
  outro.fechar();
}

TEST_F(OutroComputador, WhenAnotherComputerSentItsDataThePersonIsAskedAndAnswersByKeyboard) {
  motor_->criarCasa(nuvem_, "Casa da Ana");
  auto outro = outroNaCasa(temp_.caminho(), nuvem_);
  // The other computer restored a copy and sent it.
  outro.fechar();
  outro.abrir();
  outro.exe("UPDATE sincronia_local SET marca = 'de uma copia'");
  outro.fechar();
  outro.abrir();
  ASSERT_EQ(outro.sinc->situacao(), sincronia::Situacao::pausada_restauracao);
  outro.sinc->enviarEstesDados();
  // The moment is formatted in local time from the other computer's clock, as the status line and
  // the question show it.
  const auto quando = QDateTime::fromMSecsSinceEpoch(*outro.relogio)
                          .toLocalTime()
                          .toString(TextosSincronia::formatoMomento());
  outro.fechar();

  // A sync round on this computer finds the new generation and reports it with that moment.
  ctl().sincronizarAgora();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ctl().estado() == ControleSincronia::Estado::NovaGeracao; }));
  EXPECT_EQ(ctl().novaGeracaoEm(), quando);
  const auto linha = TextosSincronia::novaGeracao(quando);
  EXPECT_EQ(ctl().linha(), linha);

  JanelaTeste j;
  ASSERT_TRUE(j.carregar());
  ASSERT_TRUE(j.esperar([&] { return j.visivel("comecar") || j.visivel("saiuDinheiro"); }));
  j.casca()->irPara("inicio");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("marcaSincronia"); }));
  EXPECT_NE(j.acharAcessivel(linha, QAccessible::Button), nullptr) << j.nomesAcessiveis().join('|').toStdString();
  j.clicar("marcaSincronia");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("cartaoNovaGeracao"); }));
  EXPECT_NE(j.acharAcessivel(TextosOutroComputador::pergunta(quando), QAccessible::AlertMessage), nullptr);
  for (const QString& nome : {TextosOutroComputador::usarDadosEnviados(), TextosOutroComputador::manterMeusDados()})
    EXPECT_NE(j.acharAcessivel(nome, QAccessible::Button), nullptr) << nome.toStdString();
  // Nothing to send from here: only a restored computer sends.
  EXPECT_FALSE(j.visivel("enviarEstesDados"));

  // Keep this computer's data: still paused, the sent data still there to take.
  ASSERT_TRUE(focarComTab(j, QStringLiteral("manterMeusDados")));
  j.tecla(Qt::Key_Space);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("usarDadosEnviadosDepois") && !j.visivel("cartaoNovaGeracao"); }));
  // The focus moves on to what is still possible.
  ASSERT_TRUE(j.esperar([&] {
    auto* foco = j.janela()->activeFocusItem();
    return foco && foco->objectName() == QStringLiteral("usarDadosEnviadosDepois");
  }));
  EXPECT_TRUE(ctl().novaGeracaoRecusada());
  EXPECT_EQ(ctl().estado(), ControleSincronia::Estado::NovaGeracao);
  EXPECT_TRUE(j.visivel("mantidos"));
  EXPECT_FALSE(fs::exists(fs::path(host_->pastaDados) / "entrada.json"));

  // Later, taken after all: at the next start, this computer's data kept aside.
  ASSERT_TRUE(focarComTab(j, QStringLiteral("usarDadosEnviadosDepois")));
  j.tecla(Qt::Key_Space);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("cartaoPedida"); }));
  const auto pedido = fs::path(host_->pastaDados) / "entrada.json";
  ASSERT_TRUE(fs::exists(pedido));
  EXPECT_NE(host::arquivos::lerTexto(pedido.string()).find("\"trazer\": false"), std::string::npos);
}

TEST_F(OutroComputador, ScreenShowsTheStatusEverywhereAndTheSettledConflicts) {
  motor_->criarCasa(nuvem_, "Casa da Ana");
  const QString mensagem = QStringLiteral("A conta de luz foi paga nos dois computadores. Os dois pagamentos ficaram.");
  // A settled conflict is written straight into app.db; the controller's list picks it up only
  // after a sync round.
  store::obterBanco()->executar("INSERT INTO sincronia_avisos (tipo, mensagem) VALUES ('pagamento_duplo', $1)",
                                {mensagem.toStdString()});
  ctl().sincronizarAgora();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return ctl().avisos().size() == 1; }));
  const QString linha = TextosSincronia::sozinho();

  JanelaTeste j;
  ASSERT_TRUE(j.carregar());
  ASSERT_TRUE(j.esperar([&] { return j.visivel("comecar") || j.visivel("saiuDinheiro"); }));
  auto* casca = j.casca();
  casca->irPara("inicio");
  // The home screen's mark, a button to the screen.
  ASSERT_TRUE(j.esperar([&] { return j.visivel("marcaSincronia"); }));
  // The home screen's mark carries the status line as a button's name, and clicking it opens the
  // screen, where the same line is a status bar.
  EXPECT_NE(j.acharAcessivel(linha, QAccessible::Button), nullptr) << j.nomesAcessiveis().join('|').toStdString();
  j.clicar("marcaSincronia");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("cartaoCasa"); }));
  EXPECT_EQ(casca->telaAtual(), "outroComputador");
  EXPECT_NE(j.acharAcessivel(linha, QAccessible::StatusBar), nullptr);
  EXPECT_NE(j.acharTexto(mensagem), nullptr);
  EXPECT_NE(j.acharAcessivel(TextosOutroComputador::entendiAviso(mensagem), QAccessible::Button), nullptr);
  for (const QString& nome : {TextosOutroComputador::sair(), TextosOutroComputador::avisosTitulo(),
                              QStringLiteral("← Voltar")})
    EXPECT_NE(j.acharAcessivel(nome), nullptr) << nome.toStdString();

  // Seen: off the list and marked in app.db.
  j.clicar("entendiAviso");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("semAvisos"); }));
  ASSERT_TRUE(j.esperar([&] {
    return host::comoInteiro(host::campo(
               store::obterBanco()->selecionar("SELECT visto FROM sincronia_avisos").at(0), "visto")) == 1;
  }));

  // The keyboard alone reaches leaving; Escape keeps the household, the confirmation leaves it.
  QStringList alcancados;
  // Tab is pressed up to 20 times, with each focused name kept, so a failure can print the order
  // reached.
  for (int i = 0; i < 20 && !alcancados.contains(QStringLiteral("sairDaCasa")); ++i) {
    j.tecla(Qt::Key_Tab);
    if (auto* foco = j.janela()->activeFocusItem()) alcancados << foco->objectName();
  }
  ASSERT_TRUE(alcancados.contains(QStringLiteral("sairDaCasa"))) << alcancados.join(',').toStdString();
  j.tecla(Qt::Key_Space);
  ASSERT_TRUE(j.esperar([&] { return (j.acharAcessivel(TextosOutroComputador::sairTitulo()) != nullptr); }));
  // Escape on the leave confirmation keeps the household; clicking the confirm text leaves it and
  // shows the folder card again.
  j.tecla(Qt::Key_Escape);
  ASSERT_TRUE(j.esperar([&] { return (j.acharAcessivel(TextosOutroComputador::sairTitulo()) == nullptr); }));
  EXPECT_TRUE(j.visivel("cartaoCasa"));
  j.clicar("sairDaCasa");
  ASSERT_TRUE(j.esperar([&] { return (j.acharAcessivel(TextosOutroComputador::sairTitulo()) != nullptr); }));
  j.clicar(j.acharTexto(TextosOutroComputador::sairConfirmar()));
  ASSERT_TRUE(j.esperar([&] { return j.visivel("cartaoPasta"); }));
  ASSERT_TRUE(j.esperar([&] { return ctl().estado() == ControleSincronia::Estado::Fora; }));

  // Settings: the card leads here; outside a household it shows no status line.
  casca->irPara("ajustes");
  ASSERT_TRUE(j.esperar([&] { return j.achar("usarEmOutroComputador", false) != nullptr; }));
  EXPECT_FALSE(j.visivel("situacaoAjustes"));
}

}  // namespace
}  // namespace lareo::teste
