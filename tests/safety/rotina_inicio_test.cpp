// The restore applied at start-up, the clean-up of working files, the result
// notice and the start-up routine that runs them before the automatic backup.
#include "safety/rotina_inicio.h"

#include <gtest/gtest.h>

#include "apoio/ambiente.h"
#include "core/erros.h"
#include "safety/agendamento.h"
#include "safety/operacoes_teste.h"

namespace lareo::safety {
namespace {

namespace fs = std::filesystem;
using teste::escrever;
using teste::existe;
using teste::ler;

constexpr const char* kMinuto = "2026-03-15_0930";

// Each test gets a fresh temporary folder, and ops_ is bound to its "dados" subfolder with a fixed
// clock and a consolidation step that only records paths. Tests that inject a failure copy ops_
// first, so the failure stays out of later reads made through ops_.
class Restauracao : public ::testing::Test {
 public:
  void SetUp() override {
    // The zone is set to UTC before the clock is read, so folder names made from the instant, such
    // as kMinuto, do not depend on the machine's zone.
    teste::fusoUtc();
    ops_ = operacoesNaPasta(dados().string());
    ops_.agora = [] { return teste::instanteFixo(); };
    // These tests use plain texts for the database files; the checkpoint
    // against real SQLite files is exercised by the interrupted-swap tests.
    ops_.consolidarBanco = [this](const std::string& c) { consolidados_.push_back(c); };
  }

  // Every path comes from the temporary folder, so fs::remove_all(dados()) inside a loop resets
  // all the state the routine can see.
  fs::path dados() const { return temp_.caminho() / "dados"; }
  fs::path copia() const { return dados() / "trabalho" / "recuperar-1.db"; }
  fs::path agendamento() const { return dados() / "restauracao-agendada.json"; }
  fs::path resultado() const { return dados() / "restauracao-resultado.json"; }
  fs::path antes() const { return dados() / "backups" / "antes-de-recuperar"; }

  // The schedule names the copy by a path relative to dados and carries the date 2026-03-14; the
  // copy also gets a -wal file, which a successful swap must remove along with the copy.
  void agendar() {
    escrever(agendamento(), serializarAgendamento({"trabalho/recuperar-1.db", "2026-03-14"}));
    escrever(copia(), "novo");
    escrever(dados() / "trabalho" / "recuperar-1.db-wal", "wal da cópia");
  }
  // The old database has both side files, and its content "velho" against the copy's "novo" lets
  // each test tell by reading which database app.db holds.
  void bancoAtual() {
    escrever(dados() / "app.db", "velho");
    escrever(dados() / "app.db-wal", "wal");
    escrever(dados() / "app.db-shm", "shm");
  }

  teste::PastaTemporaria temp_;
  OperacoesArquivo ops_;
  // Paths handed to consolidarBanco, in call order; the success test checks both the count and the
  // order.
  std::vector<std::string> consolidados_;
};

// With no schedule file the routine reports "nada", writes no result, leaves the side files alone
// and consolidates nothing.
TEST_F(Restauracao, SemAgendamentoNaoTocaEmNada) {
  bancoAtual();
  const auto d = aplicarRestauracaoAgendada(ops_);
  EXPECT_EQ(d.acao, "nada");
  EXPECT_FALSE(d.resultado);
  EXPECT_FALSE(existe(resultado()));
  EXPECT_EQ(ler(dados() / "app.db-wal"), "wal");
  EXPECT_TRUE(consolidados_.empty());
}

TEST_F(Restauracao, TrocaGuardandoOsDadosAnteriores) {
  bancoAtual();
  agendar();
  const auto d = aplicarRestauracaoAgendada(ops_);
  // In a fresh run the first field is today's date from the fixed clock (2026-03-15), not the
  // schedule's 2026-03-14; the last field names the safety-copy folder.
  const ResultadoRestauracao esperado{"2026-03-15", "ok", std::nullopt, kMinuto};
  EXPECT_EQ(d.acao, "executou");
  EXPECT_EQ(d.resultado, esperado);
  EXPECT_EQ(ler(dados() / "app.db"), "novo");
  EXPECT_FALSE(existe(dados() / "app.db-wal"));
  EXPECT_FALSE(existe(dados() / "app.db-shm"));
  EXPECT_FALSE(existe(copia()));
  EXPECT_FALSE(existe(dados() / "trabalho" / "recuperar-1.db-wal"));
  EXPECT_FALSE(existe(agendamento()));
  // One database file: the log was folded into it, in app.db first and in
  // the safety copy's own working folder before it was published.
  EXPECT_EQ(teste::nomesEm(antes()), std::vector<std::string>{kMinuto});
  // Only app.db goes into the safety copy, with no -wal or -shm, because its log was folded in
  // before the copy was made.
  EXPECT_EQ(teste::nomesEm(antes() / kMinuto), std::vector<std::string>{"app.db"});
  EXPECT_EQ(ler(antes() / kMinuto / "app.db"), "velho");
  EXPECT_EQ(ler(resultado()), serializarResultado(esperado));
  ASSERT_EQ(consolidados_.size(), 2u);
  EXPECT_EQ(consolidados_[0], (dados() / "app.db").string());
  // rfind(prefix, 0) == 0 is a starts-with test: the second consolidation runs on a hidden
  // ".2026-03-15_0930.tmp-…" folder inside antes-de-recuperar, before that folder is renamed to
  // its final name.
  EXPECT_EQ(consolidados_[1].rfind((antes() / ("." + std::string(kMinuto) + ".tmp-")).string(), 0),
            0u);
  // The progress record exists only while the swap is in flight; a run that finishes removes it.
  EXPECT_FALSE(existe(dados() / kArquivoAndamento));
  // The notice reports "trocado", and its flag is true because a safety copy exists; the next test
  // shows the flag false when there was none.
  EXPECT_EQ(lerAvisoRestauracao(ops_), (AvisoRestauracao{"trocado", true}));
}

// With no app.db there is nothing to save, so no antes-de-recuperar folder is made, nothing is
// consolidated and the result's safety-copy field stays empty.
TEST_F(Restauracao, TrocaSemBancoAnteriorNaoFazCopiaDeSeguranca) {
  agendar();
  const auto d = aplicarRestauracaoAgendada(ops_);
  ASSERT_TRUE(d.resultado);
  EXPECT_EQ(*d.resultado, (ResultadoRestauracao{"2026-03-15", "ok", std::nullopt, std::nullopt}));
  EXPECT_EQ(ler(dados() / "app.db"), "novo");
  EXPECT_FALSE(existe(antes()));
  EXPECT_TRUE(consolidados_.empty());
  EXPECT_EQ(lerAvisoRestauracao(ops_), (AvisoRestauracao{"trocado", false}));
}

// One row per way the restore can fail: the failure injected, the code, and
// the state of the schedule, the working copy, app.db with its side files and
// the safety copy afterwards.
TEST_F(Restauracao, CadaFalhaDeixaOQueDeve) {
  // An enum rather than bool keeps the table's columns readable as "stays" or "goes".
  enum class Fica { sim, nao };
  struct Caso {
    const char* nome;
    std::function<void(Restauracao&)> prepara;
    std::function<void(OperacoesArquivo&)> falha;
    const char* codigo;
    Fica agendamentoFica;
    Fica copiaFica;
    std::optional<std::string> copiaSeguranca;
    std::function<void(Restauracao&)> confere;
  };
  // The old database and both side files keep their contents.
  const auto intocado = [](Restauracao& t) {
    EXPECT_EQ(ler(t.dados() / "app.db"), "velho");
    EXPECT_EQ(ler(t.dados() / "app.db-wal"), "wal");
    EXPECT_EQ(ler(t.dados() / "app.db-shm"), "shm");
  };
  // In addition to that, no safety-copy folder was made for this minute.
  const auto semCopiaSeguranca = [&](Restauracao& t) {
    intocado(t);
    EXPECT_FALSE(existe(t.antes() / kMinuto));
  };
  const auto nada = [](Restauracao&) {};
  const auto semFalha = [](OperacoesArquivo&) {};
  // Reading the table from top to bottom: a failed read keeps both the schedule and the copy; an
  // invalid schedule drops the schedule but leaves the copy; from the copy check onward both go.
  // Only from the progress write onward does the result name a safety copy, since it is published
  // before that step.
  const Caso casos[] = {
      {"ler o agendamento", nada,
       [](auto& o) { teste::falharEm(o.lerTexto, "restauracao-agendada"); }, "falha_ao_verificar",
       Fica::sim, Fica::sim, std::nullopt, semCopiaSeguranca},
      {"agendamento inválido",
       [](Restauracao& t) { escrever(t.agendamento(), R"({"arquivo":"app.db"})"); }, semFalha,
       "agendamento_invalido", Fica::nao, Fica::sim, std::nullopt, semCopiaSeguranca},
      {"testar a cópia de trabalho", nada,
       [](auto& o) { teste::falharEm(o.existe, "recuperar-1.db"); }, "falha_ao_verificar",
       Fica::nao, Fica::nao, std::nullopt, semCopiaSeguranca},
      {"cópia de trabalho ausente", [](Restauracao& t) { fs::remove(t.copia()); }, semFalha,
       "arquivo_agendado_ausente", Fica::nao, Fica::nao, std::nullopt, semCopiaSeguranca},
      {"testar app.db", nada, [](auto& o) { teste::falharEm(o.existe, "/app.db"); },
       "falha_ao_verificar", Fica::nao, Fica::nao, std::nullopt, semCopiaSeguranca},
      {"testar a pasta de segurança", nada,
       [](auto& o) { teste::falharEm(o.existe, "antes-de-recuperar"); }, "falha_ao_verificar",
       Fica::nao, Fica::nao, std::nullopt, semCopiaSeguranca},
      {"encher a pasta de segurança", nada,
       [](auto& o) { teste::falharEm(o.copiarArquivo, "app.db-wal"); },
       "falha_ao_guardar_copia_de_seguranca", Fica::nao, Fica::nao, std::nullopt,
       semCopiaSeguranca},
      {"publicar a pasta de segurança", nada, [](auto& o) { teste::falharEm(o.renomear, ".tmp-"); },
       "falha_ao_guardar_copia_de_seguranca", Fica::nao, Fica::nao, std::nullopt,
       semCopiaSeguranca},
      {"gravar o andamento", nada,
       [](auto& o) { teste::falharEm(o.escreverTexto, kArquivoAndamento); }, "falha_ao_trocar",
       Fica::nao, Fica::nao, kMinuto,
       [&](Restauracao& t) {
         // The progress write comes after the safety copy is published but before app.db is
         // touched, so the database and its side files are all intact.
         intocado(t);
         EXPECT_EQ(ler(t.antes() / kMinuto / "app.db"), "velho");
       }},
      {"remover app.db-wal", nada,
       [](auto& o) { teste::falharEm(o.apagarArquivo, "dados/app.db-wal"); }, "falha_ao_trocar",
       Fica::nao, Fica::nao, kMinuto,
       [&](Restauracao& t) {
         // app.db was folded before: its index file is rebuilt when it opens.
         EXPECT_EQ(ler(t.dados() / "app.db"), "velho");
         // Removing the -wal failed, so it is still there with its old content, and app.db was not
         // replaced.
         EXPECT_EQ(ler(t.dados() / "app.db-wal"), "wal");
         EXPECT_EQ(ler(t.antes() / kMinuto / "app.db"), "velho");
       }},
      {"mover a cópia sobre app.db", nada,
       [](auto& o) { teste::falharEm(o.renomear, "recuperar-1.db"); }, "falha_ao_trocar", Fica::nao,
       Fica::nao, kMinuto,
       [&](Restauracao& t) {
         // The rename is the last step, so only app.db and its safety copy are checked here; its
         // side files were already removed in an earlier step.
         EXPECT_EQ(ler(t.dados() / "app.db"), "velho");
         EXPECT_EQ(ler(t.antes() / kMinuto / "app.db"), "velho");
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case rebuilds the folder from nothing: the old database, then the schedule, then the
    // case's own preparation.
    fs::remove_all(dados());
    bancoAtual();
    agendar();
    c.prepara(*this);
    // Only this copy gets the injected failure; the notice check below uses ops_, which has no
    // failure.
    auto ops = ops_;
    c.falha(ops);
    const auto d = aplicarRestauracaoAgendada(ops);
    // Every failure is reported as "falhou" with the case's code, under today's date.
    const ResultadoRestauracao esperado{"2026-03-15", "falhou", c.codigo, c.copiaSeguranca};
    EXPECT_EQ(d.acao, "executou");
    EXPECT_EQ(d.resultado, esperado);
    EXPECT_EQ(ler(resultado()), serializarResultado(esperado));
    EXPECT_EQ(existe(agendamento()), c.agendamentoFica == Fica::sim);
    EXPECT_EQ(existe(copia()), c.copiaFica == Fica::sim);
    // The notice for a failed run is "nao_trocou" with the flag false, even for cases where the
    // result names a safety copy.
    EXPECT_EQ(lerAvisoRestauracao(ops_), (AvisoRestauracao{"nao_trocou", false}));
    EXPECT_FALSE(existe(dados() / kArquivoAndamento));
    // No hidden name, such as a ".tmp-" folder left by a failed publish, may remain in
    // antes-de-recuperar.
    for (const auto& nome : teste::nomesEm(antes())) EXPECT_NE(nome[0], '.') << nome;
    c.confere(*this);
  }
}

// The swap stands even when writing the result fails: the result says "ok", carries the write
// failure as its code, still names the safety copy, and the failure goes out as a warning.
TEST_F(Restauracao, FalhaAoGravarOResultadoDepoisDaTroca) {
  bancoAtual();
  agendar();
  teste::CapturaAvisos avisos;
  auto ops = ops_;
  teste::falharEm(ops.escreverTexto, "restauracao-resultado");
  const auto d = aplicarRestauracaoAgendada(ops);
  ASSERT_TRUE(d.resultado);
  EXPECT_EQ(*d.resultado,
            (ResultadoRestauracao{"2026-03-15", "ok", "falha_ao_gravar_resultado", kMinuto}));
  EXPECT_FALSE(existe(resultado()));
  EXPECT_FALSE(existe(agendamento()));
  EXPECT_EQ(ler(dados() / "app.db"), "novo");
  EXPECT_EQ(ler(antes() / kMinuto / "app.db"), "velho");
  EXPECT_TRUE(avisos.contem("restauracao: falha_ao_gravar_resultado"));
}

// Deleting the schedule fails after the swap, so the schedule is still present when the run ends.
TEST_F(Restauracao, AgendamentoQueNaoSaiDepoisDaTrocaTerminaNoInicioSeguinte) {
  bancoAtual();
  agendar();
  auto ops = ops_;
  teste::falharEm(ops.apagarArquivo, "restauracao-agendada");
  EXPECT_EQ(aplicarRestauracaoAgendada(ops).resultado->resultado, "ok");
  EXPECT_TRUE(existe(agendamento()));
  EXPECT_EQ(ler(dados() / "app.db"), "novo");

  // The next start tells the truth: the swap happened, with its safety copy.
  ops_.agora = [] { return teste::instanteFixo(60 * 24); };
  const auto seguinte = aplicarRestauracaoAgendada(ops_);
  // The second start does not swap again: it reports the first start's date and safety copy, and
  // app.db stays "novo".
  EXPECT_EQ(seguinte.resultado, (ResultadoRestauracao{"2026-03-15", "ok", std::nullopt, kMinuto}));
  EXPECT_EQ(ler(dados() / "app.db"), "novo");
  EXPECT_FALSE(existe(agendamento()));
  EXPECT_FALSE(existe(dados() / kArquivoAndamento));
  EXPECT_EQ(lerAvisoRestauracao(ops_), (AvisoRestauracao{"trocado", true}));
  // With the schedule and the progress record both gone, a third start has nothing to do.
  EXPECT_EQ(aplicarRestauracaoAgendada(ops_).acao, "nada");
}

// A start cut short around the swap leaves its progress record; the next one
// reads what app.db holds from it and writes the true result.
TEST_F(Restauracao, AndamentoDeUmInicioInterrompido) {
  struct Caso {
    const char* nome;
    bool agendamento;
    bool copiaExiste;
    ResultadoRestauracao esperado;
    const char* banco;
  };
  // In the first two cases the copy is gone and app.db is already new, so the result is rebuilt
  // from the record, including its date 2026-03-14. In the third the copy is still there and
  // app.db is old, so the swap runs now under today's date, and because kMinuto is taken the new
  // safety copy becomes kMinuto-2.
  const Caso casos[] = {
      {"depois da troca, antes de tirar o agendamento",
       true,
       false,
       {"2026-03-14", "ok", std::nullopt, kMinuto},
       "novo"},
      {"depois de tirar o agendamento, antes do resultado",
       false,
       false,
       {"2026-03-14", "ok", std::nullopt, kMinuto},
       "novo"},
      {"antes da troca: a troca é feita agora",
       true,
       true,
       {"2026-03-15", "ok", std::nullopt, std::string(kMinuto) + "-2"},
       "novo"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(dados());
    // Every case starts with an older safety copy under kMinuto, which must never be overwritten.
    escrever(antes() / kMinuto / "app.db", "velho");
    escrever(dados() / "app.db", c.copiaExiste ? "velho" : "novo");
    if (c.agendamento) agendar();
    if (!c.copiaExiste) fs::remove(copia());
    // The progress record is written by hand with the fields arquivo, quandoISO and
    // copiaSeguranca.
    escrever(dados() / kArquivoAndamento,
             R"({"arquivo":"trabalho/recuperar-1.db","quandoISO":"2026-03-14","copiaSeguranca":")" +
                 std::string(kMinuto) + "\"}");
    const auto d = aplicarRestauracaoAgendada(ops_);
    EXPECT_EQ(d.resultado, c.esperado);
    EXPECT_EQ(ler(resultado()), serializarResultado(c.esperado));
    EXPECT_EQ(ler(dados() / "app.db"), c.banco);
    EXPECT_FALSE(existe(agendamento()));
    EXPECT_FALSE(existe(dados() / kArquivoAndamento));
    EXPECT_EQ(ler(antes() / kMinuto / "app.db"), "velho");
  }
}

// A folder already exists for this minute, so the new copy takes the suffix "-2" and the earlier
// copy keeps its content.
TEST_F(Restauracao, SegundaTrocaNoMesmoMinutoGuardaOutraCopia) {
  escrever(antes() / kMinuto / "app.db", "da primeira troca");
  bancoAtual();
  agendar();
  const auto d = aplicarRestauracaoAgendada(ops_);
  const std::string segunda = std::string(kMinuto) + "-2";
  EXPECT_EQ(d.resultado, (ResultadoRestauracao{"2026-03-15", "ok", std::nullopt, segunda}));
  EXPECT_EQ(ler(antes() / kMinuto / "app.db"), "da primeira troca");
  EXPECT_EQ(ler(antes() / segunda / "app.db"), "velho");
  EXPECT_EQ(ler(dados() / "app.db"), "novo");
  ASSERT_TRUE(interpretarResultado(ler(resultado())));
}

// Five old copies, the new one, and "outra-coisa", which is not a recognized name and so is never
// counted or removed.
TEST_F(Restauracao, RotacaoMantemCincoEPoupaACopiaNova) {
  struct Caso {
    const char* nome;
    // -60 * 24 * 30 minutes is 30 days back, so the new folder is named 2026-02-13_0930.
    int minutosDepois;  // of the clock, relative to 2026-03-15 09:30
    std::vector<std::string> restam;
  };
  const std::vector<std::string> antigas = {"2026-03-10_0800", "2026-03-11_0800", "2026-03-12_0800",
                                            "2026-03-13_0800", "2026-03-14_0800"};
  const Caso casos[] = {
      {"nova é a mais recente",
       0,
       {"2026-03-11_0800", "2026-03-12_0800", "2026-03-13_0800", "2026-03-14_0800", kMinuto,
        "outra-coisa"}},
      {"relógio atrasado",
       -60 * 24 * 30,
       {"2026-02-13_0930", "2026-03-10_0800", "2026-03-11_0800", "2026-03-12_0800",
        "2026-03-13_0800", "2026-03-14_0800", "outra-coisa"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(dados());
    bancoAtual();
    agendar();
    for (const auto& n : antigas) escrever(antes() / n / "app.db", "x");
    fs::create_directories(antes() / "outra-coisa");
    const int minutos = c.minutosDepois;
    ops_.agora = [minutos] { return teste::instanteFixo(minutos); };
    EXPECT_EQ(aplicarRestauracaoAgendada(ops_).resultado->resultado, "ok");
    // The expected lists are in sorted order, the order listarNomes is compared in.
    EXPECT_EQ(ops_.listarNomes(antes().string()), c.restam);
  }
}

TEST(PastasAntesDeRecuperarParaApagar, SoNomesReconhecidosAlemDosCinco) {
  // Six distinct recognized dates, one of them listed twice, plus two names that do not match the
  // pattern. Keeping five leaves only 2026-03-01_0800, and it appears once in the result.
  const std::vector<std::string> nomes = {
      "2026-03-01_0800", "2026-03-06_0800", "2026-03-02_0800",
      "2026-03-05_0800", "2026-03-03_0800", "2026-03-04_0800",
      "2026-03-01_0800", "2026-03-00_x",    "2020-01-01_0800_v1.0.0"};
  EXPECT_EQ(pastasAntesDeRecuperarParaApagar(nomes), std::vector<std::string>{"2026-03-01_0800"});
  // Later copies of one minute sort by their number, "-10" after "-9".
  EXPECT_EQ(
      pastasAntesDeRecuperarParaApagar(
          {"2026-03-15_0930", "2026-03-15_0930-10", "2026-03-15_0930-9", "2026-03-15_0930-2"}, 1),
      (std::vector<std::string>{"2026-03-15_0930-9", "2026-03-15_0930-2", "2026-03-15_0930"}));
  // Building a name requires a YYYY-MM-DD date and a four-digit HHMM time; a one-digit month or a
  // three-digit time throws ErroRegra.
  EXPECT_EQ(nomePastaAntesDeRecuperar("2026-03-15", "0930"), kMinuto);
  EXPECT_THROW(nomePastaAntesDeRecuperar("2026-3-15", "0930"), ErroRegra);
  EXPECT_THROW(nomePastaAntesDeRecuperar("2026-03-15", "930"), ErroRegra);
}

TEST_F(Restauracao, LimparOrfaosSoApagaArquivosDeTrabalhoSemAgendamento) {
  // The names to remove have a "copia-" or "recuperar-" prefix, then at least one digit, then
  // ".db" with an optional -wal or -shm suffix. The names to keep break that pattern through an
  // empty number, an extra suffix, a leading character or a letter in the number.
  const std::vector<std::string> apagar = {"copia-1700000000000.db", "recuperar-1.db-wal",
                                           "recuperar-22.db-shm", "copia-3.db-wal"};
  const std::vector<std::string> ficar = {"recuperar-.db",   "copia-1.db.bak", "notas.txt",
                                          "recuperar-1.dbx", "xcopia-1.db",    "copia-1a.db"};
  for (const auto& n : apagar) escrever(dados() / "trabalho" / n, "x");
  for (const auto& n : ficar) escrever(dados() / "trabalho" / n, "x");

  // While a schedule file exists, whatever its content, no working file is removed.
  escrever(agendamento(), "{}");  // a schedule in force keeps every working file
  EXPECT_TRUE(limparOrfaos(ops_).apagados.empty());
  fs::remove(agendamento());

  {
    teste::CapturaAvisos avisos;
    auto ops = ops_;
    // If checking for the schedule fails, cleanup removes nothing and only logs a warning.
    teste::falharSempre(ops.existe);
    EXPECT_TRUE(limparOrfaos(ops).apagados.empty());
    EXPECT_TRUE(avisos.contem("limpar-orfaos: "));
  }

  teste::CapturaAvisos avisos;
  auto ops = ops_;
  // One failed deletion does not stop the others; the failure is logged, and the file stays on
  // disk.
  teste::falharEm(ops.apagarArquivo, "copia-3.db-wal");
  const auto r = limparOrfaos(ops);
  std::vector<std::string> esperados;
  for (const auto& n : {"copia-1700000000000.db", "recuperar-1.db-wal", "recuperar-22.db-shm"})
    esperados.push_back((dados() / "trabalho" / n).string());
  // Both lists are sorted because the order of apagados is not part of the contract.
  std::sort(esperados.begin(), esperados.end());
  auto apagados = r.apagados;
  std::sort(apagados.begin(), apagados.end());
  EXPECT_EQ(apagados, esperados);
  EXPECT_TRUE(avisos.contem("limpar-orfaos: "));
  auto restam = ops_.listarNomes((dados() / "trabalho").string());
  auto esperadosRestam = ficar;
  esperadosRestam.push_back("copia-3.db-wal");
  std::sort(esperadosRestam.begin(), esperadosRestam.end());
  EXPECT_EQ(restam, esperadosRestam);
}

// What interrupted runs leave: temporary files of writes, a VACUUM INTO
// journal, hidden working folders of backups, folders emptied halfway by a
// removal, and a link in place of trabalho. All go; real backups stay.
TEST_F(Restauracao, LimparOrfaosTiraRestosDeExecucoesInterrompidas) {
  // The "fora" folder lies outside the data folder; trabalho later becomes a link to it.
  const fs::path fora = temp_.caminho() / "fora";
  escrever(fora / "copia-1.db", "de fora");
  escrever(dados() / ".estado-app.json.tmp-12-0-345", "x");
  escrever(dados() / "trabalho" / ".recuperar-1.db.tmp-12-1-345", "x");
  escrever(dados() / "trabalho" / "copia-1700000000000.db-journal", "x");
  escrever(dados() / "backups/auto/.2026-03-15_0930_v0.4.0.tmp-1773567000000/app.db", "x");
  escrever(dados() / "backups/auto/2026-03-14_0930_v0.4.0/app.db-wal", "x");
  escrever(dados() / "backups/auto/2026-03-13_0930_v0.4.0/app.db", "inteira");
  escrever(dados() / "backups/antes-de-recuperar/.2026-03-10_0800.apagando-17/app.db", "x");
  escrever(dados() / "backups/antes-de-recuperar/2026-03-11_0800-2/app.db", "inteira");
  fs::create_directories(dados() / "backups/antes-de-recuperar/2026-03-12_0800");
  escrever(dados() / "backups/antes-de-recuperar/notas", "da pessoa");
  escrever(dados() / "app.db", "banco");

  const auto r = limparOrfaos(ops_);
  // Seven removals: the two .tmp- files, the -journal file, the hidden backup folder, the backup
  // folder that holds only a -wal, the ".apagando-" folder and the empty dated folder. Folders
  // that hold an app.db stay, and so does the unrecognized "notas".
  EXPECT_EQ(r.apagados.size(), 7u);
  EXPECT_EQ(teste::nomesEm(dados()), (std::vector<std::string>{"app.db", "backups", "trabalho"}));
  EXPECT_TRUE(teste::nomesEm(dados() / "trabalho").empty());
  EXPECT_EQ(teste::nomesEm(dados() / "backups/auto"),
            std::vector<std::string>{"2026-03-13_0930_v0.4.0"});
  EXPECT_EQ(teste::nomesEm(dados() / "backups/antes-de-recuperar"),
            (std::vector<std::string>{"2026-03-11_0800-2", "notas"}));

  fs::remove_all(dados() / "trabalho");
  // Once trabalho is a link, cleanup removes the link itself without following it, so the file
  // outside is untouched even though its name matches the pattern.
  fs::create_directory_symlink(fora, dados() / "trabalho");
  limparOrfaos(ops_);
  EXPECT_FALSE(fs::is_symlink(dados() / "trabalho"));
  EXPECT_EQ(ler(fora / "copia-1.db"), "de fora");
}

TEST_F(Restauracao, AvisoLidoUmaVezEMarcadoComoVisto) {
  EXPECT_EQ(lerAvisoRestauracao(ops_), std::nullopt);
  // "{}" does not parse as a result, so no notice is shown and the file is left where it is.
  escrever(resultado(), "{}");
  EXPECT_EQ(lerAvisoRestauracao(ops_), std::nullopt);
  EXPECT_TRUE(existe(resultado()));  // an invalid file is neither shown nor moved

  const ResultadoRestauracao r{"2026-03-15", "ok", std::nullopt, kMinuto};
  escrever(resultado(), serializarResultado(r));
  escrever(dados() / "restauracao-resultado-visto.json", "antigo");
  // Marking the notice as seen moves the result over any older -visto file, so nothing is left to
  // read afterwards.
  EXPECT_TRUE(marcarAvisoVisto(ops_));
  EXPECT_FALSE(existe(resultado()));
  EXPECT_EQ(ler(dados() / "restauracao-resultado-visto.json"), serializarResultado(r));
  EXPECT_EQ(lerAvisoRestauracao(ops_), std::nullopt);
}

TEST_F(Restauracao, AvisoComFalhas) {
  escrever(resultado(),
           serializarResultado({"2026-03-15", "falhou", "falha_ao_trocar", std::nullopt}));
  teste::CapturaAvisos avisos;
  auto ops = ops_;
  // When reading fails, there is no notice and a warning is logged.
  teste::falharSempre(ops.lerTexto);
  EXPECT_EQ(lerAvisoRestauracao(ops), std::nullopt);
  EXPECT_TRUE(avisos.contem("aviso-restauracao: "));

  // When renaming fails, the result is deleted instead and the call still succeeds; only when
  // deleting fails as well does it return false and keep the file.
  teste::falharSempre(ops.renomear);
  EXPECT_TRUE(marcarAvisoVisto(ops));  // removed instead of renamed
  EXPECT_FALSE(existe(resultado()));
  EXPECT_FALSE(existe(dados() / "restauracao-resultado-visto.json"));

  escrever(resultado(), "{}");
  teste::falharSempre(ops.apagarArquivo);
  EXPECT_FALSE(marcarAvisoVisto(ops));
  EXPECT_TRUE(existe(resultado()));

  // No host services at all: the data folder cannot be had.
  host::instalarHost(nullptr);
  EXPECT_EQ(lerAvisoRestauracao(), std::nullopt);
  EXPECT_FALSE(marcarAvisoVisto());
}

// The routine over sources that the tests control.
class Rotina : public Restauracao {
 protected:
  // Builds a set of operations for each LeituraTexto mode over the same folder, sharing the
  // fixture's fixed clock and recording consolidation, with version "0.4.0".
  FontesRotina fontes() {
    return {[this](LeituraTexto leitura) {
              auto ops = operacoesNaPasta(dados().string(), leitura);
              ops.agora = ops_.agora;
              ops.consolidarBanco = ops_.consolidarBanco;
              return ops;
            },
            [] { return std::string("0.4.0"); }};
  }
};

// The orphan copia-5.db can only be removed once the swap has removed the schedule, which shows
// that cleanup runs after the restore.
TEST_F(Rotina, RestauraLimpaEDepoisFazACopiaAutomatica) {
  bancoAtual();
  agendar();
  escrever(dados() / "trabalho" / "copia-5.db", "sobra");
  escrever(dados() / "estado-app.json", R"({"versaoUltimaExecucao":"0.3.0"})");
  teste::CapturaAvisos avisos;
  const auto r = rotinaInicio(fontes());
  EXPECT_TRUE(r.copiou);
  EXPECT_FALSE(r.erro);
  // The backup is taken after the swap, so it holds the restored data.
  EXPECT_EQ(ler(dados() / "backups" / "auto" / "2026-03-15_0930_v0.4.0" / "app.db"), "novo");
  EXPECT_FALSE(existe(dados() / "trabalho" / "copia-5.db"));
  EXPECT_EQ(ler(dados() / "app.db"), "novo");
  EXPECT_TRUE(avisos.contem("restauracao: ok"));
}

// An empty schedule is invalid: the restore drops the schedule but leaves the copy, and the
// cleanup in the same start then removes the copy.
TEST_F(Rotina, CopiaDeAgendamentoInvalidoSaiNaLimpezaDoMesmoInicio) {
  agendar();
  escrever(agendamento(), "");
  teste::CapturaAvisos avisos;
  rotinaInicio(fontes());
  EXPECT_FALSE(existe(agendamento()));
  EXPECT_FALSE(existe(copia()));
  EXPECT_EQ(interpretarResultado(ler(resultado()))->codigo, "agendamento_invalido");
  EXPECT_TRUE(avisos.contem("restauracao: agendamento_invalido"));
}

TEST_F(Rotina, FalhasDaPastaDeDadosEDaVersao) {
  agendar();
  auto semPasta = fontes();
  // If the operations cannot be built, the whole routine stops before the restore and reports
  // falha_ao_copiar with the exception text.
  semPasta.operacoes = [](LeituraTexto) -> OperacoesArquivo {
    throw std::runtime_error("sem pasta de dados");
  };
  auto r = rotinaInicio(semPasta);
  EXPECT_FALSE(r.copiou);
  ASSERT_TRUE(r.erro);
  EXPECT_EQ(*r.erro, (ErroProcedimento{"falha_ao_copiar", "sem pasta de dados"}));
  EXPECT_TRUE(existe(agendamento()));  // nothing ran

  auto semVersao = fontes();
  semVersao.versaoApp = []() -> std::string { throw std::runtime_error("sem versão"); };
  teste::CapturaAvisos avisos;
  // A failing version lookup comes after the restore, so the swap has happened, but no state file
  // is written.
  r = rotinaInicio(semVersao);
  EXPECT_FALSE(r.copiou);
  ASSERT_TRUE(r.erro);
  EXPECT_EQ(*r.erro, (ErroProcedimento{"falha_ao_copiar", "sem versão"}));
  EXPECT_EQ(ler(dados() / "app.db"), "novo");  // the restore still ran
  EXPECT_FALSE(existe(dados() / "estado-app.json"));
  EXPECT_TRUE(avisos.contem("restauracao: ok"));
}

TEST_F(Rotina, FalhaInesperadaDoRestauroNaoParaARotina) {
  teste::CapturaAvisos avisos;
  auto f = fontes();
  auto base = f.operacoes;
  // The clock throws only in the operations built in the seExistir mode; the restore meets it.
  f.operacoes = [base](LeituraTexto l) {
    auto ops = base(l);
    if (l == LeituraTexto::seExistir)
      ops.agora = []() -> Instante { throw std::runtime_error("relógio quebrado"); };
    return ops;
  };
  // The restore's exception becomes a warning, and the routine goes on to write the state with no
  // backup dates.
  const auto r = rotinaInicio(f);
  EXPECT_FALSE(r.erro);
  EXPECT_EQ(ler(dados() / "estado-app.json"),
            R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":null,"ultimoLembreteISO":null})");
  EXPECT_TRUE(avisos.contem("restauracao: relógio quebrado"));
}

class RotinaDoHost : public teste::AmbienteTeste {};

TEST_F(RotinaDoHost, PrimeiroInicioNaoTemProblemaEOErroVaiComoRegistro) {
  // The host routine gives no problem on a fresh start and writes the state file.
  const auto rotina = rotinaInicioDoHost();
  EXPECT_EQ(rotina(), std::nullopt);
  EXPECT_EQ(ler(dados("estado-app.json")),
            R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":null,"ultimoLembreteISO":null})");

  // A data folder that is a file: neither the folder nor the state can be made.
  fs::remove_all(dados());
  // With a file where the data folder should be, the problem comes back as JSON starting with the
  // reason falha_ao_gravar_estado.
  escrever(dados(), "não é pasta");
  const auto problema = rotina();
  ASSERT_TRUE(problema);
  EXPECT_EQ(problema->rfind(R"({"motivo":"falha_ao_gravar_estado","detalhe":")", 0), 0u)
      << *problema;
}

}  // namespace
}  // namespace lareo::safety
