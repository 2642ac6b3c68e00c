// The settings screen: income, the copy card, appearance, version and the
// restore panel with every outcome of its actions; then the QML screen.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <future>

#include "ajustes/ajustes_recuperacao.h"
#include "ajustes/ajustes_vm.h"
#include "apoio/avisos.h"
#include "apoio_ui/janela_teste.h"
#include "comum/assincrono.h"
#include "casca/casca.h"
#include "comum/controle_tema.h"
#include "core/datas.h"
#include "core/dinheiro.h"
#include "host/arquivos.h"
#include "host/servicos.h"
#include "host/qt/modo_escuro.h"
#include "safety/guardar_copia.h"
#include "store/conexao.h"
#include "store/configuracoes.h"

namespace lareo::teste {
namespace {

namespace fs = std::filesystem;
using safety::MotivoRecuperacao;
using safety::ResultadoRecuperacao;
using safety::SituacaoRecuperacao;

// Open and save dialogs that answer what the test says.
class DialogoDeTeste : public host::Dialogos {
 public:
  // The path that both the open and save dialogs return; an empty optional stands for the person
  // cancelling the dialog.
  std::optional<std::string> resposta;
  // When set, the open dialog stays up until the test lets it answer.
  std::optional<std::shared_future<void>> segurar;
  // When a held future is set, the open dialog blocks on it before answering, so a test can look
  // at the screen while the choice is still pending. The save dialog never waits.
  std::optional<std::string> abrir(const host::OpcoesDialogo&) override {
    if (segurar) segurar->wait();
    return resposta;
  }
  std::optional<std::string> salvar(const host::OpcoesDialogo&) override { return resposta; }
};

// A dark-mode source that always reports light, so the effective theme depends only on the choices
// the test makes.
class FonteFalsa : public hostqt::FonteModoEscuro {
 public:
  bool escuro() const override { return false; }
};

// Fixture for the settings view model. Every dialog the screen opens answers from dialogo_, and a
// "pendrive" folder under the temporary directory stands for a place outside the data folder.
class Ajustes : public AmbienteUi {
 protected:
  void SetUp() override {
    AmbienteUi::SetUp();
    dialogo_ = std::make_shared<DialogoDeTeste>();
    host_->dialogos = dialogo_;
    fs::create_directories(temp_.caminho() / "pendrive");
  }
  // Builds the path of a file in that folder; the file itself is not created here.
  std::string pendrive(const std::string& nome) const {
    return (temp_.caminho() / "pendrive" / nome).string();
  }

  // Opens the screen and waits up to 10 s for copiaMudou, which these tests take as the sign that
  // the opening load has reported back. Because the assertion sits in a helper, a failure returns
  // only from the helper.
  static void abrir(ui::AjustesVM& vm) {
    QSignalSpy copia(&vm, &ui::AjustesVM::copiaMudou);
    vm.abrir();
    ASSERT_TRUE(copia.wait(10000));
  }
  std::shared_ptr<DialogoDeTeste> dialogo_;
};

// Each case starts from a stored income of 777 centavos, types the text and saves; only valid text
// may change what is stored.
TEST_F(Ajustes, RendaDigitadaEhGuardadaEmCentavosOuRecusada) {
  struct Caso {
    const char* texto;
    std::optional<std::int64_t> centavos;
  };
  // Worked examples: "2500" reads as whole reais and gives 250000 centavos, and "R$ 1.234,56"
  // drops the currency sign and thousand dots and gives 123456. Zero in either form, a negative
  // value, letters, blanks and the empty string are all refused.
  const Caso casos[] = {{"2500", 250000}, {"R$ 1.234,56", 123456},
                        {"0", {}},        {"0,00", {}},
                        {"-5", {}},       {"abc", {}},
                        {"   ", {}},      {"", {}}};
  for (const auto& c : casos) {
    // The known value is written before each case, so a refused text can be shown to leave the
    // stored income exactly as it was.
    store::gravarConfiguracao("renda_esperada_centavos", "777");
    ui::AjustesVM vm;
    vm.definirRendaTexto(QString::fromUtf8(c.texto));
    vm.salvarRenda();
    if (c.centavos) {
      // A valid value starts a save in the background. The busy flag is up right after the call,
      // and "Salvo!" is only checked once it drops.
      EXPECT_TRUE(vm.salvandoRenda()) << c.texto;
      ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.salvandoRenda(); })) << c.texto;
      EXPECT_EQ(vm.mensagem(), "Salvo!") << c.texto;
      EXPECT_EQ(vm.erroRenda(), "") << c.texto;
      EXPECT_EQ(store::lerRendaEsperada()->valor(), *c.centavos) << c.texto;
    } else {
      // A refusal is synchronous. The error is set at once, no save starts and nothing is
      // announced as saved.
      EXPECT_EQ(vm.erroRenda(), "Digite um valor, por exemplo 2500,00.") << c.texto;
      EXPECT_FALSE(vm.salvandoRenda());
      EXPECT_EQ(vm.mensagem(), "");
      EXPECT_EQ(store::lerRendaEsperada()->valor(), 777) << c.texto;
    }
  }
}

// After a successful save, a 1.5 s timer sends the screen home. Typing a new text afterwards
// clears any income error.
TEST_F(Ajustes, SalvoVoltaParaOInicioDepoisDeUmSegundoEMeio) {
  ui::AjustesVM vm;
  QSignalSpy voltou(&vm, &ui::AjustesVM::voltar);
  vm.definirRendaTexto("2500");
  vm.salvarRenda();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.salvandoRenda(); }));
  // The timer is found by its object name, so the test can inspect it and fire it instead of
  // sleeping.
  auto* retorno = vm.findChild<QTimer*>("retorno");
  ASSERT_NE(retorno, nullptr);
  EXPECT_TRUE(retorno->isActive());
  EXPECT_EQ(retorno->interval(), 1500);
  EXPECT_EQ(vm.rendaAtual(), "R$ 2.500,00");
  EXPECT_EQ(voltou.count(), 0);
  // Restarting the timer with a zero interval makes it fire on the next pass of the event loop.
  // voltar is then emitted and the passing message is cleared.
  retorno->start(0);
  ASSERT_TRUE(voltou.wait(5000));
  EXPECT_EQ(vm.mensagem(), "");
  // Typing clears the error.
  vm.definirRendaTexto("abc");
  // Saving letters produces an error. Changing the text, without saving again, must clear it.
  vm.salvarRenda();
  EXPECT_FALSE(vm.erroRenda().isEmpty());
  vm.definirRendaTexto("abcd");
  EXPECT_EQ(vm.erroRenda(), "");
}

// The first block runs with nothing stored; the second runs with 2500 reais stored before the
// screen opens.
TEST_F(Ajustes, AoAbrirMostraRendaAtualComEspacoSimplesEPreencheODecimal) {
  {
    ui::AjustesVM vm;
    abrir(vm);
    // With no stored income, the current line, the field and the last-copy line are all empty.
    EXPECT_EQ(vm.rendaAtual(), "");
    EXPECT_EQ(vm.rendaTexto(), "");
    EXPECT_EQ(vm.ultimaCopia(), "");
  }
  store::gravarRendaEsperada(Centavos(250000));
  ui::AjustesVM vm;
  abrir(vm);
  // An ordinary space after "R$", not the no-break one of the other screens.
  EXPECT_EQ(vm.rendaAtual().toStdString(), "R$ 2.500,00");
  // The field is pre-filled with the stored value, using two decimals and no currency sign.
  EXPECT_EQ(vm.rendaTexto(), "2.500,00");
  // The version arrives separately from the opening load, so it is awaited on its own.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.versao().isEmpty(); }));
  EXPECT_EQ(vm.versao().toStdString(), host::kVersaoApp);
}

TEST_F(Ajustes, SemVersaoALinhaFicaDeFora) {
  auto ops = ui::operacoesAjustesReais();
  // A throwing version lookup must leave the version empty rather than show an error or stop the
  // screen from opening.
  ops.versao = []() -> std::string { throw std::runtime_error("sem versão"); };
  ui::AjustesVM vm(ops);
  abrir(vm);
  // Drains the worker pool and then the event loop, so the result of the failed lookup has been
  // delivered before the check.
  ui::esperarTrabalhos();
  QCoreApplication::processEvents();
  EXPECT_EQ(vm.versao(), "");
}

TEST_F(Ajustes, CopiaGuardadaMostraAMensagemEAData) {
  ui::AjustesVM vm;
  abrir(vm);
  EXPECT_EQ(vm.ultimaCopia(), "");
  dialogo_->resposta = pendrive("copia.db");
  vm.guardarCopia();
  // The copy is written in the background; the busy flag is up right after the call.
  EXPECT_TRUE(vm.guardandoCopia());
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.ultimaCopia().isEmpty(); }));
  EXPECT_FALSE(vm.guardandoCopia());
  EXPECT_EQ(vm.mensagem(), "Cópia guardada!");
  // The last-copy line shows today's date in the full form produced by dataCompleta.
  EXPECT_EQ(vm.ultimaCopia().toStdString(), dataCompleta(dataDeHoje()));
  EXPECT_EQ(vm.erroCopia(), "");
  EXPECT_TRUE(fs::exists(pendrive("copia.db")));
}

TEST_F(Ajustes, CopiaCanceladaOuRecusadaMostraSoOErroDoCaso) {
  struct Caso {
    std::function<std::optional<std::string>()> resposta;
    const char* erro;
  };
  // There are three outcomes. A cancelled dialog shows no error at all. A destination inside the
  // data folder is refused. A path whose parent folders don't exist makes the write fail.
  const Caso casos[] = {
      {[] { return std::optional<std::string>(); }, ""},
      {[this] { return std::optional<std::string>(dados("minha.db")); },
       "Escolha uma pasta fora da pasta do Lareo, como Documentos ou um pendrive."},
      {[this] { return std::optional<std::string>(pendrive("nao/existe/copia.db")); },
       "Não consegui guardar a cópia. Tente escolher outra pasta ou outro pendrive."},
  };
  for (const auto& c : casos) {
    ui::AjustesVM vm;
    abrir(vm);
    // The answer is built when the case runs, so dados() and pendrive() give this fixture's paths.
    dialogo_->resposta = c.resposta();
    vm.guardarCopia();
    ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.guardandoCopia(); }));
    EXPECT_EQ(vm.erroCopia().toStdString(), c.erro);
    EXPECT_EQ(vm.mensagem(), "");
    EXPECT_EQ(vm.ultimaCopia(), "");
  }
}

// The theme is applied at once and saved in the background. A failed save only adds an error; it
// does not undo the change on screen.
TEST_F(Ajustes, AparenciaEhAplicadaNaHoraMesmoQuandoNaoDaParaGuardar) {
  auto* fonte = new FonteFalsa();
  ui::ControleTema tema(fonte, ui::operacoesTemaReais());
  {
    ui::AjustesVM vm;
    vm.definirControleTema(&tema);
    // With no stored choice, the view model reports "automatico".
    EXPECT_EQ(vm.aparencia(), "automatico");
    vm.escolherAparencia("escuro");
    // The theme controller changes synchronously, before anything has been saved.
    EXPECT_EQ(tema.temaEfetivo(), "escuro");
    EXPECT_EQ(vm.aparencia(), "escuro");
    // Saving the choice is background work, so the pool and the events are drained before the
    // stored value is read.
    ui::esperarTrabalhos();
    QCoreApplication::processEvents();
    EXPECT_EQ(vm.erroAparencia(), "");
    EXPECT_EQ(store::lerTema(), "escuro");
  }
  {
    // The stored choice is the selection when the screen opens again.
    ui::AjustesVM vm;
    abrir(vm);
    ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.aparencia() == "escuro"; }));
  }
  // In the last part, saving throws. The theme still switches to light and stays so, an error
  // appears, and the stored choice remains the dark one saved in the first part.
  auto ops = ui::operacoesAjustesReais();
  ops.gravarTema = [](const std::string&) { throw std::runtime_error("disco cheio"); };
  ui::AjustesVM vm(ops);
  vm.definirControleTema(&tema);
  vm.escolherAparencia("claro");
  EXPECT_EQ(tema.temaEfetivo(), "claro");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.erroAparencia().isEmpty(); }));
  EXPECT_EQ(vm.erroAparencia(), "Não consegui guardar sua escolha. Tente de novo.");
  EXPECT_EQ(tema.temaEfetivo(), "claro");
  EXPECT_EQ(vm.aparencia(), "claro");
  EXPECT_EQ(store::lerTema(), "escuro");
}

// --- Restore panel ---

ResultadoRecuperacao res(SituacaoRecuperacao s, std::optional<MotivoRecuperacao> m = std::nullopt) {
  // Builds a result with only its situation and optional reason; every other field keeps its
  // default.
  ResultadoRecuperacao r;
  r.resultado = s;
  r.motivo = m;
  return r;
}

// A ready preparation carrying a verdict, a file path relative to the data folder and the name of
// the chosen file, which the confirmation shows.
ResultadoRecuperacao pronta(safety::Veredito v = safety::Veredito::ok) {
  auto r = res(SituacaoRecuperacao::pronta);
  r.classificacao = v;
  r.arquivoRelativo = "trabalho/recuperar-1.db";
  r.nomeEscolhido = "Lareo - 2026-03-15.db";
  return r;
}

// Every action answers what the test put in `respostas`, and is counted.
struct Respostas {
  // By default, preparing and undoing succeed, and discarding, scheduling and cancelling report
  // ok. Restarting fails, as it does on the test host.
  ResultadoRecuperacao preparar = pronta();
  ResultadoRecuperacao desfazer = pronta();
  ResultadoRecuperacao descartar = res(SituacaoRecuperacao::ok);
  ResultadoRecuperacao agendar = res(SituacaoRecuperacao::ok);
  ResultadoRecuperacao cancelar = res(SituacaoRecuperacao::ok);
  ResultadoRecuperacao reiniciar =
      res(SituacaoRecuperacao::erro, MotivoRecuperacao::falha_ao_reiniciar);
  // Left as constructed unless a test sets up a swap that is already scheduled.
  safety::LeituraAgendamento agendamento;
  // No safety copy unless a test sets one; copiasIlegiveis makes the search report an unreadable
  // folder.
  std::optional<safety::CopiaDeSeguranca> copia;
  bool copiasIlegiveis = false;
  std::string desfeita;  // the folder name the undo was asked for
  // Counts restart calls, so a test can check that "Tentar de novo" really calls the restart
  // again.
  int reinicios = 0;
};

// Every lambda holds the shared pointer, so the answers outlive the view model's background calls.
// Fields are read at call time, so a test can change an answer between two actions and have it
// used by the next one.
ui::OperacoesPainelRecuperacao operacoesDe(std::shared_ptr<Respostas> r) {
  ui::OperacoesPainelRecuperacao o;
  o.prepararRecuperacao = [r] { return r->preparar; };
  o.prepararDesfazerTroca = [r](const std::string& n) {
    r->desfeita = n;
    return r->desfazer;
  };
  o.descartarPreparo = [r](const std::string&) { return r->descartar; };
  o.agendarRecuperacao = [r](const std::string&) { return r->agendar; };
  o.lerAgendamento = [r] { return r->agendamento; };
  o.cancelarAgendamento = [r] { return r->cancelar; };
  o.reiniciarAgora = [r] {
    ++r->reinicios;
    return r->reiniciar;
  };
  o.buscarUltimaCopiaDeSeguranca = [r] {
    return safety::UltimaCopiaDeSeguranca{r->copia, r->copiasIlegiveis, {}};
  };
  return o;
}

// Opens the panel and waits until it has loaded; actions requested before that are ignored.
void esperarCarregado(ui::PainelRecuperacaoVM& vm) {
  vm.abrir();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.carregado(); }));
}

// Waits until the running action has finished and the panel is no longer busy.
void esperarLivre(ui::PainelRecuperacaoVM& vm) {
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.processando(); }));
}

// Panel tests use no dialog. Each test builds the panel from fake operations.
class Recuperacao : public AmbienteUi {};

TEST_F(Recuperacao, ResultadosDoPreparoLevamAFaseEAoTextoCertos) {
  struct Caso {
    ResultadoRecuperacao resultado;
    const char* fase;
    const char* erro;
  };
  // Three internal failure reasons share this one general message.
  const char* geral = "Não consegui usar essa cópia. Tente de novo ou escolha outro arquivo.";
  const Caso casos[] = {
      {res(SituacaoRecuperacao::cancelado), "inicial", ""},
      {res(SituacaoRecuperacao::erro, MotivoRecuperacao::escolha_dentro_da_pasta_do_app), "inicial",
       "Escolha uma cópia que esteja fora da pasta do Lareo, como em Documentos ou no pendrive."},
      {res(SituacaoRecuperacao::erro, MotivoRecuperacao::falha_ao_preparar), "inicial", geral},
      {res(SituacaoRecuperacao::erro, MotivoRecuperacao::falha_ao_copiar_arquivo), "inicial",
       geral},
      {res(SituacaoRecuperacao::erro, MotivoRecuperacao::falha_ao_inspecionar), "inicial", geral},
      {res(SituacaoRecuperacao::recusada, MotivoRecuperacao::nao_e_copia), "inicial",
       "Esse arquivo não parece ser uma cópia do Lareo. Escolha outro arquivo."},
      {res(SituacaoRecuperacao::recusada, MotivoRecuperacao::danificada), "inicial",
       "Essa cópia está danificada e não dá para usar. Tente outra cópia."},
      {res(SituacaoRecuperacao::recusada, MotivoRecuperacao::versao_mais_nova), "inicial",
       "Essa cópia foi feita por uma versão mais nova do Lareo. Atualize o app e tente de novo."},
      {pronta(), "confirmacao", ""},
  };
  for (const auto& c : casos) {
    auto r = std::make_shared<Respostas>();
    r->preparar = c.resultado;
    ui::PainelRecuperacaoVM vm(operacoesDe(r));
    esperarCarregado(vm);
    vm.recuperar();
    // Right after the call, before the background preparation ends, the phase is already
    // "conferindo" and the panel is busy.
    EXPECT_EQ(vm.fase(), "conferindo");
    EXPECT_TRUE(vm.processando());
    esperarLivre(vm);
    // Only a ready result moves the panel to confirmation. Every other outcome goes back to the
    // initial phase with its own text, and a cancellation has no text.
    EXPECT_EQ(vm.fase().toStdString(), c.fase) << c.erro;
    EXPECT_EQ(vm.erro().toStdString(), c.erro);
  }
}

// The folder of safety copies as the panel finds it, read by the real
// search over real files; a folder only another user may read is a listing
// operation that fails as the system's does (the file operations' own test
// shows that failure with a real folder and a child that gave up root).
TEST_F(Recuperacao, PastaDasCopiasQueNaoSeLeDizIssoEmVezDeSumir) {
  // For each case, outroDono replaces listing with a permission failure, erro expects the folder
  // error, and copia expects a copy to be offered.
  struct Caso {
    const char* nome;
    std::function<void(const fs::path& pasta)> preparar;
    bool outroDono;
    bool erro;
    bool copia;
  };
  // A folder named like a safety copy, holding one data file whose content does not matter.
  const auto comCopia = [](const fs::path& pasta) {
    fs::create_directories(pasta / "2026-03-15_0930");
    std::ofstream(pasta / "2026-03-15_0930" / "app.db") << "x";
  };
  const Caso casos[] = {
      {"não existe", [](const fs::path&) {}, false, false, false},
      {"legível, com uma cópia", comCopia, false, false, true},
      {"um arquivo no lugar da pasta",
       [](const fs::path& pasta) {
         fs::create_directories(pasta.parent_path());
         std::ofstream(pasta) << "x";
       },
       false, true, false},
      {"um link para uma pasta com cópias",
       [&](const fs::path& pasta) {
         // The link target sits three levels up, outside the data folder. The expected outcome is
         // an error and no copy, rather than the copies behind the link.
         const fs::path longe = pasta.parent_path().parent_path().parent_path() / "longe";
         comCopia(longe);
         fs::create_directories(pasta.parent_path());
         fs::create_directory_symlink(longe, pasta);
       },
       false, true, false},
      {"de outro usuário", comCopia, true, true, false},
  };
  const std::string texto = "Não consegui ler a pasta das cópias de segurança.";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case starts from an empty data folder and no leftover link target.
    fs::remove_all(dados());
    fs::remove_all(temp_.caminho() / "longe");
    const fs::path pasta = dados("backups/antes-de-recuperar");
    c.preparar(pasta);
    // Uses the real host operations; only listing is swapped, and only for the other-owner case.
    auto ops = safety::operacoesRecuperacaoDoHost();
    if (c.outroDono)
      ops.listarNomes = [](const std::string& p) -> std::vector<std::string> {
        throw host::ErroArquivo("não consegui listar " + p + ": Permission denied");
      };
    auto o = operacoesDe(std::make_shared<Respostas>());
    // Only the search for the last safety copy runs for real over these operations; every other
    // action stays fake.
    o.buscarUltimaCopiaDeSeguranca = [ops] { return safety::buscarUltimaCopiaDeSegurancaCom(ops); };
    CapturaAvisos avisos;
    ui::PainelRecuperacaoVM vm(o);
    esperarCarregado(vm);
    // An absent folder gives no error and no copy, and the readable folder gives a copy. The other
    // three cases show the single fixed text.
    EXPECT_EQ(vm.erroCopias().toStdString(), c.erro ? texto : "");
    EXPECT_EQ(vm.temCopiaSeguranca(), c.copia);
    EXPECT_TRUE(vm.oferecerRecuperar());  // choosing a file stays offered
    // The detail goes to the log, never to the screen.
    EXPECT_EQ(avisos.contem("desfazer-troca: "), c.erro);
  }
}

TEST_F(Recuperacao, NomeDoArquivoAparecePorInteiroSemControles) {
  auto r = std::make_shared<Respostas>();
  // The chosen name holds a format control character, a newline and a byte that is not valid
  // UTF-8.
  r->preparar.nomeEscolhido = "fatura\u202Efdp.db\nLareo \xFF.db";
  ui::PainelRecuperacaoVM vm(operacoesDe(r));
  esperarCarregado(vm);
  vm.recuperar();
  esperarLivre(vm);
  EXPECT_EQ(vm.linhaOrigem(),
            QString::fromUtf8("Arquivo: fatura\\u202Efdp.db\\u000ALareo \uFFFD.db"));
}

TEST_F(Recuperacao, ConfirmacaoMostraAOrigemEALinhaDeAtualizar) {
  auto r = std::make_shared<Respostas>();
  r->preparar = pronta(safety::Veredito::ok_precisa_atualizar);
  // A safety copy exists, so undoing is offered and labelled with its date and time.
  r->copia = safety::CopiaDeSeguranca{"2026-03-16_0800", "2026-03-16", "0800"};
  auto desfazer = pronta();
  // The undo's ready result carries a formatted label as its chosen name, which the confirmation
  // then shows after "Dados guardados em".
  desfazer.nomeEscolhido = "16/03/2026 às 08:00";
  r->desfazer = desfazer;
  ui::PainelRecuperacaoVM vm(operacoesDe(r));
  esperarCarregado(vm);
  EXPECT_TRUE(vm.temCopiaSeguranca());
  EXPECT_EQ(vm.rotuloCopiaSeguranca(), "16/03/2026 às 08:00");

  vm.recuperar();
  esperarLivre(vm);
  EXPECT_EQ(vm.linhaOrigem(), "Arquivo: Lareo - 2026-03-15.db");
  // The ok_precisa_atualizar verdict turns on the line saying the copy needs updating.
  EXPECT_TRUE(vm.precisaAtualizar());

  // Refusing discards the preparation and goes back to the initial phase, with a message held for
  // 3 s by the "toast" timer.
  vm.recusar();
  esperarLivre(vm);
  EXPECT_EQ(vm.fase(), "inicial");
  EXPECT_EQ(vm.mensagem(), "Troca cancelada.");
  auto* toast = vm.findChild<QTimer*>("toast");
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->isActive());
  EXPECT_EQ(toast->interval(), 3000);

  vm.desfazer();
  esperarLivre(vm);
  // The undo is asked for the safety copy's folder name, the first field of CopiaDeSeguranca.
  EXPECT_EQ(r->desfeita, "2026-03-16_0800");
  EXPECT_EQ(vm.fase(), "confirmacao");
  EXPECT_EQ(vm.linhaOrigem(), "Dados guardados em 16/03/2026 às 08:00");
  EXPECT_FALSE(vm.precisaAtualizar());
  // The passing message belongs to the start phase only.
  EXPECT_EQ(vm.mensagem(), "");
}

TEST_F(Recuperacao, DescartarAgendarCancelarEReiniciar) {
  struct Caso {
    const char* nome;
    std::function<void(Respostas&)> preparar;
    std::function<void(ui::PainelRecuperacaoVM&)> agir;
    const char* fase;
    const char* erro;
    const char* mensagem;
  };
  // Action lambdas shared by the two case tables below.
  const auto recusar = [](ui::PainelRecuperacaoVM& vm) { vm.recusar(); };
  const auto confirmar = [](ui::PainelRecuperacaoVM& vm) { vm.confirmar(); };
  const auto cancelar = [](ui::PainelRecuperacaoVM& vm) { vm.cancelarTroca(); };
  const auto reiniciar = [](ui::PainelRecuperacaoVM& vm) { vm.reiniciar(); };
  const auto falha = [](MotivoRecuperacao m) { return res(SituacaoRecuperacao::erro, m); };
  // These cases start from confirmation. A successful discard shows a message, and a failed
  // discard shows an error with no message. Scheduling either moves to "agendada" or returns to
  // the initial phase with its error.
  const Caso casos[] = {
      {"descartar ok", nullptr, recusar, "inicial", "", "Troca cancelada."},
      {"descartar erro",
       [&](Respostas& r) { r.descartar = falha(MotivoRecuperacao::caminho_invalido); }, recusar,
       "inicial", "Não consegui cancelar a troca. Tente de novo.", ""},
      {"agendar ok", nullptr, confirmar, "agendada", "", ""},
      {"agendar erro",
       [&](Respostas& r) { r.agendar = falha(MotivoRecuperacao::falha_ao_agendar); }, confirmar,
       "inicial", "Não consegui preparar a troca. Seus dados continuam como estavam.", ""},
  };
  for (const auto& c : casos) {
    auto r = std::make_shared<Respostas>();
    if (c.preparar) c.preparar(*r);
    ui::PainelRecuperacaoVM vm(operacoesDe(r));
    esperarCarregado(vm);
    vm.recuperar();
    esperarLivre(vm);
    ASSERT_EQ(vm.fase(), "confirmacao");
    c.agir(vm);
    esperarLivre(vm);
    EXPECT_EQ(vm.fase().toStdString(), c.fase) << c.nome;
    EXPECT_EQ(vm.erro().toStdString(), c.erro) << c.nome;
    EXPECT_EQ(vm.mensagem().toStdString(), c.mensagem) << c.nome;
  }

  // From the scheduled phase: cancel, a failed cancel, a failed restart and "Tentar de novo".
  const Caso agendados[] = {
      {"cancelar ok", nullptr, cancelar, "inicial", "", "Troca cancelada."},
      {"cancelar erro",
       [&](Respostas& r) { r.cancelar = falha(MotivoRecuperacao::falha_ao_cancelar); }, cancelar,
       "agendada", "Não consegui cancelar a troca. Tente de novo.", ""},
      {"reiniciar erro", nullptr, reiniciar, "erroReiniciar",
       "Não consegui reiniciar sozinho. Feche o Lareo e abra de novo.", ""},
  };
  for (const auto& c : agendados) {
    auto r = std::make_shared<Respostas>();
    if (c.preparar) c.preparar(*r);
    // Loading reads a scheduled swap, so the panel opens straight in the "agendada" phase.
    r->agendamento = {safety::LeituraAgendamento::Tipo::agendada, "trabalho/recuperar-9.db"};
    ui::PainelRecuperacaoVM vm(operacoesDe(r));
    esperarCarregado(vm);
    ASSERT_EQ(vm.fase(), "agendada");
    c.agir(vm);
    // Each of these actions marks the panel busy synchronously.
    EXPECT_TRUE(vm.processando());
    esperarLivre(vm);
    EXPECT_EQ(vm.fase().toStdString(), c.fase) << c.nome;
    EXPECT_EQ(vm.erro().toStdString(), c.erro) << c.nome;
    EXPECT_EQ(vm.mensagem().toStdString(), c.mensagem) << c.nome;
  }
}

TEST_F(Recuperacao, DepoisDeFalharAoReiniciarTentaDeNovoECancelarQueFalhaNaoMudaNada) {
  auto r = std::make_shared<Respostas>();
  r->agendamento = {safety::LeituraAgendamento::Tipo::agendada, "trabalho/recuperar-9.db"};
  ui::PainelRecuperacaoVM vm(operacoesDe(r));
  esperarCarregado(vm);
  vm.reiniciar();
  esperarLivre(vm);
  ASSERT_EQ(vm.fase(), "erroReiniciar");
  vm.reiniciar();  // "Tentar de novo"
  esperarLivre(vm);
  EXPECT_EQ(r->reinicios, 2);
  EXPECT_EQ(vm.fase(), "erroReiniciar");
  // A failed cancel from the restart-error phase keeps that phase and keeps the restart error
  // text, not the cancel error.
  r->cancelar = res(SituacaoRecuperacao::erro, MotivoRecuperacao::falha_ao_cancelar);
  vm.cancelarTroca();
  esperarLivre(vm);
  EXPECT_EQ(vm.fase(), "erroReiniciar");
  EXPECT_EQ(vm.erro(), "Não consegui reiniciar sozinho. Feche o Lareo e abra de novo.");
  // "ok" means the application is ending: the panel stays as it is.
  r->reiniciar = res(SituacaoRecuperacao::ok);
  vm.reiniciar();
  esperarLivre(vm);
  // The restart is still called a third time, even though nothing on the panel changes.
  EXPECT_EQ(r->reinicios, 3);
  EXPECT_EQ(vm.fase(), "erroReiniciar");
}

TEST_F(Recuperacao, UmaAcaoPorVezEBotoesEsperamACarga) {
  auto r = std::make_shared<Respostas>();
  auto ops = operacoesDe(r);
  // Atomic because the preparation runs on a worker thread while the test reads the count.
  std::atomic<int> preparos{0};
  ops.prepararRecuperacao = [r, &preparos] {
    ++preparos;
    return r->preparar;
  };
  ui::PainelRecuperacaoVM vm(ops);
  vm.recuperar();  // not loaded yet: nothing
  EXPECT_EQ(vm.fase(), "inicial");
  esperarCarregado(vm);
  vm.recuperar();
  vm.recuperar();  // busy: nothing
  vm.desfazer();   // no safety copy and busy: nothing
  esperarLivre(vm);
  // Of the actions tried after loading, only the first recuperar ran a preparation.
  EXPECT_EQ(preparos.load(), 1);
  EXPECT_EQ(vm.fase(), "confirmacao");
}

TEST_F(Recuperacao, FalhaInesperadaDeUmaAcaoViraOErroDela) {
  auto r = std::make_shared<Respostas>();
  auto ops = operacoesDe(r);
  // Both operations throw. The preparation ends with the general preparation error, and the failed
  // schedule read still lets the panel load.
  ops.prepararRecuperacao = []() -> ResultadoRecuperacao { throw std::runtime_error("quebrou"); };
  ops.lerAgendamento = []() -> safety::LeituraAgendamento { throw std::runtime_error("ilegível"); };
  ui::PainelRecuperacaoVM vm(ops);
  esperarCarregado(vm);  // a failed read still loads the panel
  EXPECT_EQ(vm.fase(), "inicial");
  vm.recuperar();
  esperarLivre(vm);
  EXPECT_EQ(vm.fase(), "inicial");
  EXPECT_EQ(vm.erro(), "Não consegui usar essa cópia. Tente de novo ou escolha outro arquivo.");
}

// --- The QML screen ---

class TelaAjustesTeste : public Ajustes {
 protected:
  // Loads the main window and waits for the home screen in either of its two states. It then
  // navigates through the shell and waits for the income field.
  void irParaAjustes(JanelaTeste& j) {
    ASSERT_TRUE(j.carregar());
    ASSERT_TRUE(j.esperar([&] { return j.visivel("comecar") || j.visivel("saiuDinheiro"); }));
    j.casca()->irPara("ajustes");
    ASSERT_TRUE(j.esperar([&] { return j.visivel("campoRenda"); }));
  }
  // Scrolls the settings page first; clicar also brings the item into view and waits for it to
  // stop moving.
  void tocar(JanelaTeste& j, const QString& nome) {
    rolarAte(j, nome);
    j.clicar(nome);
  }
  // Scrolls the page back to the top before the picture, so each full-screen image starts from the
  // same place.
  void foto(JanelaTeste& j, const QString& nome) {
    auto* pagina = qobject_cast<QQuickItem*>(j.achar("paginaAjustes"));
    if (pagina) pagina->setProperty("contentY", 0);
    QCoreApplication::processEvents();
    j.fotografar("/tmp/ui3/" + nome + ".png");
  }
  // Puts the item 40 px below the top of the visible area, in content coordinates, never scrolling
  // above 0. The item is searched among hidden items too, and nothing happens when either one is
  // missing.
  void rolarAte(JanelaTeste& j, const QString& nome) {
    auto* pagina = j.achar("paginaAjustes");
    auto* item = j.achar(nome, false);
    if (!pagina || !item) return;
    const QPointF p =
        item->mapToItem(pagina->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
    pagina->setProperty("contentY", std::max(0.0, p.y() - 40));
    QCoreApplication::processEvents();
  }
};

TEST_F(TelaAjustesTeste, RendaCopiaERecuperacaoPelaTelaSemAvisos) {
  store::gravarRendaEsperada(Centavos(250000));
  store::marcarBoasVindasVistas();
  // A safety copy left by an earlier swap: the undo is offered.
  fs::create_directories(dados("backups/antes-de-recuperar/2026-03-16_0800"));
  std::ofstream(dados("backups/antes-de-recuperar/2026-03-16_0800/app.db")) << "x";
  JanelaTeste j;
  irParaAjustes(j);
  auto* campo = j.achar("campoRenda");
  ASSERT_TRUE(j.esperar([&] { return campo->property("text").toString() == "2.500,00"; }));
  // Opening the screen puts the keyboard focus on the income field.
  EXPECT_TRUE(campo->hasActiveFocus());
  EXPECT_NE(j.acharAcessivel("Atual: R$ 2.500,00"), nullptr);
  // On failure, the message lists every accessible name found, to show what the screen had
  // instead.
  for (const char* nome :
       {"Quanto a casa recebe por mês, mais ou menos?", "Salvar", "Ajustar tipos",
        "Guardar uma cópia dos meus dados", "Recuperar uma cópia", "Automático", "Claro", "Escuro",
        "← Voltar", "Tipos de gasto e de entrada", "Cópia de segurança", "Aparência", "Sobre o app",
        "Você ainda não guardou nenhuma cópia."})
    EXPECT_NE(j.acharAcessivel(QString::fromUtf8(nome)), nullptr)
        << nome << "\n"
        << j.nomesAcessiveis().join('\n').toStdString();
  ASSERT_TRUE(j.esperar([&] { return j.achar("versao") != nullptr; }));
  foto(j, "ajustes-claro");

  // The keyboard alone walks through every control of the screen.
  QStringList alcancados;
  // Thirty presses of Tab, enough to pass every stop; each focused item's name is collected, and
  // repeats do no harm.
  for (int i = 0; i < 30; ++i) {
    j.tecla(Qt::Key_Tab);
    if (auto* foco = j.janela()->activeFocusItem()) alcancados << foco->objectName();
  }
  for (const char* nome :
       {"campoRenda", "salvarRenda", "ajustarTipos", "guardarCopia", "recuperarCopia", "voltar"})
    EXPECT_TRUE(alcancados.contains(nome)) << nome << ": " << alcancados.join(',').toStdString();
  // The appearance choice is one Tab stop (its chosen option); the arrows move within it.
  EXPECT_FALSE(alcancados.filter("aparencia_").isEmpty()) << alcancados.join(',').toStdString();

  // A copy saved outside the data folder, then chosen for restoring.
  dialogo_->resposta = pendrive("Lareo - copia.db");
  tocar(j, "guardarCopia");
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Cópia guardada!") != nullptr; }));
  const QString ultima =
      QString::fromStdString("Última cópia guardada em " + dataCompleta(dataDeHoje()));
  EXPECT_TRUE(j.esperar([&] { return j.acharAcessivel(ultima) != nullptr; }));
  rolarAte(j, "painelRecuperacao");
  EXPECT_NE(j.acharAcessivel("Voltar aos dados de 16/03/2026 às 08:00", QAccessible::Button),
            nullptr);
  EXPECT_NE(j.acharTexto("Desfazer a última troca"), nullptr);
  j.fotografar("/tmp/ui3/ajustes-inicial-desfazer-claro.png");
  // The promise holds the open dialog, so the "conferindo" state can be seen and photographed;
  // set_value releases it.
  std::promise<void> responder;
  dialogo_->segurar = responder.get_future().share();
  tocar(j, "recuperarCopia");
  // While the copy is being chosen and checked, one disabled "Conferindo a cópia...".
  ASSERT_TRUE(j.esperar([&] { return j.visivel("conferindo"); }));
  EXPECT_FALSE(j.achar("conferindo")->isEnabled());
  EXPECT_FALSE(j.visivel("desfazerTroca"));
  j.fotografar("/tmp/ui3/ajustes-conferindo-claro.png");
  responder.set_value();
  ASSERT_TRUE(j.esperar([&] { return j.visivel("simTrocar"); }))
      << j.avisos().join('\n').toStdString();
  // Later open dialogs answer at once.
  dialogo_->segurar.reset();
  // Each new question takes the keyboard focus to its first answer.
  auto focado = [&](const char* nome) {
    return j.esperar([&] { return j.achar(nome) && j.achar(nome)->hasActiveFocus(); });
  };
  EXPECT_TRUE(focado("naoTrocar"));
  EXPECT_NE(j.acharTexto("Arquivo: Lareo - copia.db"), nullptr);
  EXPECT_NE(j.acharTexto("Trocar seus dados por esta cópia?"), nullptr);
  rolarAte(j, "painelRecuperacao");
  j.fotografar("/tmp/ui3/ajustes-confirmacao-claro.png");
  tocar(j, "simTrocar");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("reiniciarAgora"); }));
  EXPECT_TRUE(focado("reiniciarAgora"));
  // Scheduling leaves a file in the data folder, and cancelling must remove it again.
  EXPECT_TRUE(fs::exists(dados("restauracao-agendada.json")));
  EXPECT_NE(j.acharTexto("Pronto para trocar"), nullptr);
  rolarAte(j, "painelRecuperacao");
  j.fotografar("/tmp/ui3/ajustes-agendada-claro.png");
  // The test host cannot restart: the panel offers "Tentar de novo".
  tocar(j, "reiniciarAgora");
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Tentar de novo") != nullptr; }));
  EXPECT_NE(j.acharTexto("Não consegui reiniciar sozinho. Feche o Lareo e abra de novo."), nullptr);
  rolarAte(j, "painelRecuperacao");
  j.fotografar("/tmp/ui3/ajustes-erro-reiniciar-claro.png");
  tocar(j, "cancelarTroca");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("recuperarCopia"); }));
  EXPECT_NE(j.acharTexto("Troca cancelada."), nullptr);
  EXPECT_TRUE(focado("desfazerTroca"));
  EXPECT_FALSE(fs::exists(dados("restauracao-agendada.json")));

  // Dark, at once.
  rolarAte(j, "cartaoAparencia");
  tocar(j, "aparencia_escuro");
  // The theme controller is the QML singleton registered in the module, looked up by name and
  // version.
  auto* tema =
      j.engine().singletonInstance<ui::ControleTema*>(qmlTypeId("Lareo", 1, 0, "ControleTema"));
  EXPECT_EQ(tema->temaEfetivo(), "escuro");
  EXPECT_NE(j.acharAcessivel("Escuro"), nullptr);
  j.fotografar("/tmp/ui3/ajustes-aparencia-escuro.png");
  foto(j, "ajustes-escuro");
  rolarAte(j, "painelRecuperacao");
  tocar(j, "recuperarCopia");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("simTrocar"); }));
  rolarAte(j, "painelRecuperacao");
  j.fotografar("/tmp/ui3/ajustes-confirmacao-escuro.png");
  tocar(j, "simTrocar");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("reiniciarAgora"); }));
  tocar(j, "reiniciarAgora");
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Tentar de novo") != nullptr; }));
  rolarAte(j, "painelRecuperacao");
  j.fotografar("/tmp/ui3/ajustes-erro-reiniciar-escuro.png");
  tocar(j, "cancelarTroca");
  ASSERT_TRUE(j.esperar([&] { return j.visivel("recuperarCopia"); }));

  // Saving the income goes home after the 1.5 s.
  auto* pagina = j.achar("paginaAjustes");
  pagina->setProperty("contentY", 0);
  campo->forceActiveFocus();
  // Ctrl+A selects the field's text, so the typed digits replace it instead of adding to it.
  j.tecla(Qt::Key_A, Qt::ControlModifier);
  j.digitar(campo, "0");
  tocar(j, "salvarRenda");
  EXPECT_NE(j.acharTexto("Digite um valor, por exemplo 2500,00."), nullptr);
  j.tecla(Qt::Key_A, Qt::ControlModifier);
  j.digitar(campo, "3000");
  tocar(j, "salvarRenda");
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto("Salvo!") != nullptr; }));
  // The timer is searched from the window down, by the object name the view model gives it.
  auto* retorno = j.janela()->findChild<QTimer*>("retorno");
  ASSERT_NE(retorno, nullptr);
  EXPECT_EQ(j.casca()->telaAtual(), "ajustes");
  retorno->start(0);  // the 1.5 s elapse
  ASSERT_TRUE(j.esperar([&] { return j.casca()->telaAtual() == "inicio"; }));
  EXPECT_EQ(store::lerRendaEsperada()->valor(), 300000);
  // The whole walk through the screen must leave no Qt or QML warning.
  EXPECT_TRUE(j.avisos().isEmpty()) << j.avisos().join('\n').toStdString();
}

}  // namespace
}  // namespace lareo::teste
