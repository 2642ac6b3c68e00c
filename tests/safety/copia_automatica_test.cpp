// The automatic backup: when it is due, its folder name, the retention of
// five folders, and what each failure leaves behind.
#include "safety/copia_automatica.h"

#include <gtest/gtest.h>

#include <chrono>

#include "apoio/ambiente.h"
#include "core/erros.h"
#include "safety/operacoes_teste.h"

namespace lareo::safety {
namespace {

namespace fs = std::filesystem;
using teste::escrever;
using teste::existe;
using teste::ler;

// The backup is due only when a database exists and the last recorded version is absent or differs
// in either direction (0.4.1 before 0.4.0 counts too); with no database it is never due, whatever
// the versions.
TEST(PrecisaCopiaAutomatica, SoComBancoEVersaoDiferenteOuAusente) {
  struct Caso {
    bool banco;
    const char* atual;
    std::optional<std::string> ultima;
    bool esperado;
  };
  const Caso casos[] = {
      {true, "0.4.0", std::nullopt, true},   {true, "0.4.0", "0.3.9", true},
      {true, "0.4.0", "0.4.1", true},        {true, "0.4.0", "0.4.0", false},
      {false, "0.4.0", std::nullopt, false}, {false, "0.4.0", "0.3.0", false},
  };
  // The last recorded version prints as "null" when absent, so a failing row can be told apart
  // from the others.
  for (const auto& c : casos)
    EXPECT_EQ(precisaCopiaAutomatica({c.banco, c.atual, c.ultima}), c.esperado)
        << c.banco << " " << c.atual << " " << c.ultima.value_or("null");
}

// The name joins date, HHMM time and "v" plus the version with underscores; checks run date, then
// time, then version, so a row with all three invalid reports only the date.
TEST(NomePastaCopiaAutomatica, FormaEErrosNaOrdem) {
  EXPECT_EQ(nomePastaCopiaAutomatica("2026-03-15", "0930", "0.4.0"), "2026-03-15_0930_v0.4.0");
  EXPECT_EQ(nomePastaCopiaAutomatica("2024-02-29", "2359", "12.0.10"), "2024-02-29_2359_v12.0.10");
  struct Caso {
    const char *data, *hhmm, *versao, *mensagem;
  };
  const Caso casos[] = {
      {"2026-02-30", "9999", "x", "Data inválida: 2026-02-30"},
      {"15/03/2026", "0930", "0.4.0", "Data inválida: 15/03/2026"},
      {"2026-03-15", "2400", "x", "Horário inválido: 2400 (use HHMM, 0000 a 2359)"},
      {"2026-03-15", "0960", "0.4.0", "Horário inválido: 0960 (use HHMM, 0000 a 2359)"},
      {"2026-03-15", "930", "0.4.0", "Horário inválido: 930 (use HHMM, 0000 a 2359)"},
      {"2026-03-15", "0930", "0.4", "Versão do app inválida: 0.4 (use X.Y.Z)"},
      {"2026-03-15", "0930", "v0.4.0", "Versão do app inválida: v0.4.0 (use X.Y.Z)"},
  };
  // A call that returns instead of throwing fails the row; a throw must be an ErroRegra whose text
  // matches exactly.
  for (const auto& c : casos) {
    try {
      nomePastaCopiaAutomatica(c.data, c.hhmm, c.versao);
      ADD_FAILURE() << c.mensagem;
    } catch (const ErroRegra& e) {
      EXPECT_STREQ(e.what(), c.mensagem);
    }
  }
}

// Only names of the exact date_HHMM_vX.Y.Z form, with a real date, count: a missing version, a
// two- or four-part version, an impossible date and a loose file are never returned. Of the eight
// recognized entries, the five newest (15 down to 11 March) stay; the duplicated 10 March name
// comes back once, followed by 9 March, newest first.
TEST(PastasAutomaticasParaApagar, MantemAsCincoMaisNovasReconhecidas) {
  const std::vector<std::string> nomes = {
      "2026-03-10_0800_v0.3.0",   "2026-03-15_0930_v0.4.0",
      "2026-03-11_0800_v0.3.0",   "2026-03-12_0800_v0.3.0",
      "2026-03-09_0800_v0.3.0",   "2026-03-13_0800_v0.3.0",
      "2026-03-14_0800_v0.3.0",   "2026-03-10_0800_v0.3.0",  // repeated
      "2026-01-01_0000",          "notas.txt",
      "2020-99-99_9999_v1.0.0.1", "2019-01-01_0000_v1.0",
  };
  EXPECT_EQ(pastasAutomaticasParaApagar(nomes),
            (std::vector<std::string>{"2026-03-10_0800_v0.3.0", "2026-03-09_0800_v0.3.0"}));
  // The second argument is how many to keep; with zero kept but nothing recognized, nothing is
  // offered for deletion.
  EXPECT_TRUE(pastasAutomaticasParaApagar({"notas.txt", "2026-01-01_0000"}, 0).empty());
}

// Within one minute the order is plain text order of the whole name, not numeric version order:
// "v1.9.0" sorts above "v1.10.0" because '9' > '1', so keeping one keeps v1.9.0 and deletes the
// other three.
TEST(PastasAutomaticasParaApagar, MesmoMinutoOrdenaPeloNomeInteiro) {
  const std::vector<std::string> nomes = {"2026-03-15_0930_v1.10.0", "2026-03-15_0930_v1.9.0",
                                          "2026-03-15_0930_v1.0.1", "2026-03-15_0930_v1.0.0"};
  EXPECT_EQ(pastasAutomaticasParaApagar(nomes, 1),
            (std::vector<std::string>{"2026-03-15_0930_v1.10.0", "2026-03-15_0930_v1.0.1",
                                      "2026-03-15_0930_v1.0.0"}));
}

// A data folder under a temporary folder, the host's operations over it and a
// clock fixed at 2026-03-15 09:30.
class CopiaAutomatica : public ::testing::Test {
 protected:
  // Every path hangs off the temporary folder, so each test starts from an empty data folder.
  fs::path dados() const { return temp_.caminho() / "dados"; }
  fs::path estado() const { return dados() / "estado-app.json"; }
  fs::path autos() const { return dados() / "backups" / "auto"; }

  // The operations, path join and data folder all come from ops_, so injected failures in a copy
  // of these parameters reach every file access the backup makes.
  ParametrosCopiaAutomatica parametros(std::string versao = "0.4.0") {
    ParametrosCopiaAutomatica p;
    p.arquivos = ops_;
    p.juntar = ops_.juntar;
    p.pastaDados = ops_.pastaDados;
    p.versaoApp = std::move(versao);
    // A fixed clock makes the new folder's name predictable: with the default version it is kNova.
    p.agora = [] { return DataHora{"2026-03-15", "0930"}; };
    return p;
  }
  // A real database: with `log`, its 30 entries live only in app.db-wal.
  void bancoComLados(bool log) {
    // With the log, the rows reach only app.db-wal, so a copy that took app.db alone would count
    // zero entries instead of 30.
    if (log) {
      teste::bancoComEntradasNoLog((dados() / "app.db").string(), 30);
    } else {
      // The data folder is created first because SQLite does not create missing folders when it
      // opens a database file.
      fs::create_directories(dados());
      teste::executarSql((dados() / "app.db").string(),
                         "CREATE TABLE entradas (id INTEGER PRIMARY KEY, origem TEXT);"
                         "INSERT INTO entradas (origem) VALUES ('velho'), ('velho');");
    }
  }
  // Counting rows in the copied database shows whether the log's committed rows made it into the
  // single copied file.
  std::int64_t entradasEm(const fs::path& pasta) {
    return teste::contarLinhas((pasta / "app.db").string(), "SELECT count(*) FROM entradas");
  }
  // Older backups, each holding its database.
  void pastasAntigas(int quantas) {
    // Folders are named 2026-03-01 upward by pasting one digit after "0", so names stay valid
    // dates only up to nine; each holds an app.db so it counts as a real backup.
    for (int i = 1; i <= quantas; ++i)
      escrever(autos() / ("2026-03-0" + std::to_string(i) + "_0800_v0.3.0") / "app.db", "x");
  }

  // temp_ is declared before ops_ because members are built in declaration order and ops_ needs
  // the temporary path.
  teste::PastaTemporaria temp_;
  OperacoesArquivo ops_ =
      operacoesNaPasta((temp_.caminho() / "dados").string(), LeituraTexto::ouNulo);
};

constexpr const char* kNova = "2026-03-15_0930_v0.4.0";

// With no database, the first start writes a state with null dates and never creates backups; a
// later start with the database but the same version leaves even an extra key in the state
// untouched, so the file is not rewritten.
TEST_F(CopiaAutomatica, PrimeiroInicioCriaAPastaEGravaAVersaoSemCopia) {
  const auto r = fazerCopiaAutomatica(parametros());
  EXPECT_FALSE(r.copiou);
  EXPECT_FALSE(r.erro);
  EXPECT_EQ(ler(estado()),
            R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":null,"ultimoLembreteISO":null})");
  EXPECT_FALSE(existe(dados() / "backups"));

  // The database now exists with the same version: nothing is written.
  bancoComLados(false);
  const std::string anotado = R"({"versaoUltimaExecucao":"0.4.0","outro":1})";
  escrever(estado(), anotado);
  const auto segunda = fazerCopiaAutomatica(parametros());
  EXPECT_FALSE(segunda.copiou);
  EXPECT_FALSE(segunda.erro);
  EXPECT_EQ(ler(estado()), anotado);
  EXPECT_FALSE(existe(dados() / "backups"));
}

// Coming from 0.3.0, the copy is one app.db holding all 30 rows, only the version field changes in
// the state, and the source log stays in place.
TEST_F(CopiaAutomatica, AtualizacaoCopiaOBancoEOsLadosExistentesEGuardaAsDatas) {
  bancoComLados(true);
  escrever(
      estado(),
      R"({"versaoUltimaExecucao":"0.3.0","ultimaCopiaISO":"2026-02-01","ultimoLembreteISO":"2026-03-01"})");
  const auto r = fazerCopiaAutomatica(parametros());
  EXPECT_TRUE(r.copiou);
  EXPECT_FALSE(r.erro);
  EXPECT_TRUE(r.apagadas.empty());
  ASSERT_TRUE(r.pastaCopia);
  EXPECT_EQ(*r.pastaCopia, (dados() / "backups/auto" / kNova).string());
  // One file holding every committed entry, those of the log included.
  EXPECT_EQ(teste::nomesEm(autos() / kNova), std::vector<std::string>{"app.db"});
  EXPECT_EQ(entradasEm(autos() / kNova), 30);
  EXPECT_EQ(teste::nomesEm(autos()), std::vector<std::string>{kNova});
  // app.db itself is left as it was.
  EXPECT_TRUE(existe(dados() / "app.db-wal"));
  EXPECT_EQ(
      ler(estado()),
      R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":"2026-02-01","ultimoLembreteISO":"2026-03-01"})");
}

// An empty, non-object, non-JSON or X.Y-only state is treated as no previous version: the copy
// happens and the state is rewritten with null dates. The folder is wiped each round so every text
// starts alone.
TEST_F(CopiaAutomatica, EstadoIlegivelTornaACopiaDevida) {
  for (const char* texto :
       {"{}", "[]", "null", "não é json", "", R"({"versaoUltimaExecucao":"1.2"})"}) {
    fs::remove_all(dados());
    bancoComLados(false);
    escrever(estado(), texto);
    const auto r = fazerCopiaAutomatica(parametros());
    EXPECT_TRUE(r.copiou) << texto;
    EXPECT_EQ(entradasEm(autos() / kNova), 2) << texto;
    EXPECT_EQ(ler(estado()),
              R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":null,"ultimoLembreteISO":null})")
        << texto;
  }
}

// Six old backups plus the new one make seven recognized folders; keeping five deletes 1 and 2
// March. The folders holding only a log or a temporary file are not counted, otherwise 3 and 4
// March would go as well.
TEST_F(CopiaAutomatica, RetencaoApagaAsMaisAntigasEPoupaOutrosNomes) {
  bancoComLados(false);
  pastasAntigas(6);
  fs::create_directories(autos() / "2026-01-01_0000");
  // Debris of interrupted runs is not a backup and takes no place among the five.
  escrever(autos() / "2026-03-09_0800_v0.3.0" / "app.db-wal", "resto");
  escrever(autos() / "2026-03-08_0800_v0.3.0" / ".app.db.tmp-1-2-3", "resto");
  escrever(autos() / "leia-me.txt", "x");
  const auto r = fazerCopiaAutomatica(parametros());
  EXPECT_TRUE(r.copiou);
  EXPECT_FALSE(r.erro);
  EXPECT_EQ(r.apagadas,
            (std::vector<std::string>{"2026-03-02_0800_v0.3.0", "2026-03-01_0800_v0.3.0"}));
  EXPECT_FALSE(existe(autos() / "2026-03-01_0800_v0.3.0"));
  EXPECT_FALSE(existe(autos() / "2026-03-02_0800_v0.3.0"));
  EXPECT_TRUE(existe(autos() / "2026-03-03_0800_v0.3.0"));
  EXPECT_TRUE(existe(autos() / kNova));
  EXPECT_TRUE(existe(autos() / "2026-01-01_0000"));
  EXPECT_TRUE(existe(autos() / "leia-me.txt"));
}

// A start cut short after its backup was in place, before it recorded the
// version: the next start (a minute later) finds that backup as the
// version's own while app.db was not written since, and records the version
// without a second copy that would push out a real older backup. Once app.db
// was written after it (a state file lost while the app ran), a new copy is due.
TEST_F(CopiaAutomatica, CopiaDaVersaoJaFeitaNaoSeRepeteEnquantoOBancoNaoMuda) {
  // The loop runs once with app.db untouched after the first copy and once with it written after.
  const auto umaHoraAtras = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const bool escritoDepois : {false, true}) {
    SCOPED_TRACE(escritoDepois ? "app.db escrito depois" : "app.db parado");
    fs::remove_all(dados());
    bancoComLados(true);
    pastasAntigas(4);
    // Both database files are set an hour back so the backup made next is newer than them.
    fs::last_write_time(dados() / "app.db", umaHoraAtras);
    fs::last_write_time(dados() / "app.db-wal", umaHoraAtras);
    escrever(estado(), R"({"versaoUltimaExecucao":"0.3.0","ultimaCopiaISO":"2026-02-01",)"
                       R"("ultimoLembreteISO":null})");
    // Restoring the old version afterwards stands for a start that stopped after its copy but
    // before recording the version.
    ASSERT_TRUE(fazerCopiaAutomatica(parametros()).copiou);
    escrever(estado(), R"({"versaoUltimaExecucao":"0.3.0","ultimaCopiaISO":"2026-02-01",)"
                       R"("ultimoLembreteISO":null})");
    // A log timestamp one second ahead makes the database newer than the existing 0.4.0 backup.
    if (escritoDepois)
      fs::last_write_time(dados() / "app.db-wal",
                          fs::file_time_type::clock::now() + std::chrono::seconds(1));
    const auto antes = teste::nomesEm(autos());

    auto p = parametros();
    // One minute later gives the name 0931, so a second copy would be a separate folder.
    p.agora = [] { return DataHora{"2026-03-15", "0931"}; };
    const auto r = fazerCopiaAutomatica(p);
    EXPECT_FALSE(r.erro);
    EXPECT_EQ(r.copiou, escritoDepois);
    EXPECT_EQ(
        ler(estado()),
        R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":"2026-02-01","ultimoLembreteISO":null})");
    // Four old folders plus 0930 and 0931 make six, so one more copy pushes out 1 March; without
    // it the folder list is unchanged.
    if (escritoDepois) {
      EXPECT_EQ(r.apagadas, std::vector<std::string>{"2026-03-01_0800_v0.3.0"});
      EXPECT_TRUE(existe(autos() / "2026-03-15_0931_v0.4.0"));
    } else {
      EXPECT_EQ(teste::nomesEm(autos()), antes);
    }
  }
}

// A clock set behind names the new copy 2025-12-31, older than the five existing ones, so
// retention deletes it in the same run while copiou stays true and five folders remain.
TEST_F(CopiaAutomatica, RelogioAtrasadoApagaAPropriaCopiaNaMesmaExecucao) {
  bancoComLados(false);
  pastasAntigas(5);
  auto p = parametros();
  p.agora = [] { return DataHora{"2025-12-31", "2300"}; };
  const auto r = fazerCopiaAutomatica(p);
  EXPECT_TRUE(r.copiou);
  EXPECT_EQ(r.apagadas, std::vector<std::string>{"2025-12-31_2300_v0.4.0"});
  EXPECT_FALSE(existe(autos() / "2025-12-31_2300_v0.4.0"));
  EXPECT_EQ(std::distance(fs::directory_iterator(autos()), fs::directory_iterator()), 5);
}

// One row per way the backup can fail: the failure injected through the
// operations, the result, and what is left on disk.
TEST_F(CopiaAutomatica, CadaFalhaDeixaOQueDeve) {
  const std::string estadoAntigo =
      R"({"versaoUltimaExecucao":"0.3.0","ultimaCopiaISO":"2026-02-01","ultimoLembreteISO":null})";
  const std::string estadoNovo =
      R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":"2026-02-01","ultimoLembreteISO":null})";
  struct Caso {
    const char* nome;
    bool comBanco;
    std::function<void(ParametrosCopiaAutomatica&)> falha;
    bool copiou;
    std::optional<std::string> motivo;
    std::function<void()> confere;
  };
  // No change means the old state, no new folder and no dot-prefixed temporary leftovers in
  // backups/auto.
  const auto semMudanca = [&] {
    EXPECT_EQ(ler(estado()), estadoAntigo);
    EXPECT_FALSE(existe(autos() / kNova));
    for (const auto& nome : teste::nomesEm(autos())) EXPECT_NE(nome[0], '.') << nome;
  };
  const Caso casos[] = {
      {"ler o estado", true, [](auto& p) { teste::falharSempre(p.arquivos.lerTexto); }, true,
       std::nullopt,
       [&] {
         // Failing to read the state is treated like an unreadable state: the copy goes ahead, no
         // error, and the state is rewritten with null dates.
         EXPECT_EQ(
             ler(estado()),
             R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":null,"ultimoLembreteISO":null})");
       }},
      {"testar app.db", true, [](auto& p) { teste::falharEm(p.arquivos.existe, "app.db"); }, false,
       "falha_ao_copiar", semMudanca},
      {"sem banco: criar a pasta de dados", false,
       [](auto& p) { teste::falharSempre(p.arquivos.criarPasta); }, false, "falha_ao_gravar_estado",
       [&] { EXPECT_EQ(ler(estado()), estadoAntigo); }},
      {"sem banco: gravar o estado", false,
       [](auto& p) { teste::falharSempre(p.arquivos.escreverTexto); }, false,
       "falha_ao_gravar_estado", [&] { EXPECT_EQ(ler(estado()), estadoAntigo); }},
      {"montar o nome", true, [](auto& p) { p.versaoApp = "0.4"; }, false, "versao_invalida",
       [&] {
         // An invalid version stops before any copy or retention, so all six old folders remain.
         EXPECT_EQ(ler(estado()), estadoAntigo);
         EXPECT_EQ(std::distance(fs::directory_iterator(autos()), fs::directory_iterator()), 6);
       }},
      {"criar a pasta da cópia", true,
       [](auto& p) { teste::falharEm(p.arquivos.criarPasta, "backups"); }, false, "falha_ao_copiar",
       semMudanca},
      {"copiar app.db", true, [](auto& p) { teste::falharEm(p.arquivos.copiarArquivo, "app.db"); },
       false, "falha_ao_copiar", semMudanca},
      {"copiar app.db-wal", true,
       [](auto& p) { teste::falharEm(p.arquivos.copiarArquivo, "app.db-wal"); }, false,
       "falha_ao_copiar", semMudanca},
      {"testar app.db-wal", true, [](auto& p) { teste::falharEm(p.arquivos.existe, "app.db-wal"); },
       false, "falha_ao_copiar", semMudanca},
      {"publicar a pasta", true, [](auto& p) { teste::falharEm(p.arquivos.renomear, ".tmp-"); },
       false, "falha_ao_copiar", semMudanca},
      {"gravar o estado depois da cópia", true,
       [](auto& p) { teste::falharSempre(p.arquivos.escreverTexto); }, true,
       "falha_ao_gravar_estado",
       [&] {
         // A state write failing after the copy still reports the copy, and retention still runs.
         EXPECT_EQ(ler(estado()), estadoAntigo);
         EXPECT_EQ(entradasEm(autos() / kNova), 30);
         EXPECT_FALSE(existe(autos() / "2026-03-01_0800_v0.3.0"));  // retention still ran
       }},
      {"listar backups/auto", true, [](auto& p) { teste::falharSempre(p.arquivos.listarNomes); },
       true, "falha_ao_apagar_antigas",
       [&] {
         // The state is already at the new version when listing fails, so the state is written
         // before retention.
         EXPECT_EQ(ler(estado()), estadoNovo);
         EXPECT_TRUE(existe(autos() / "2026-03-01_0800_v0.3.0"));
       }},
      {"apagar uma pasta antiga", true,
       [](auto& p) { teste::falharEm(p.arquivos.apagarPasta, "2026-03-01_0800"); }, true,
       "falha_ao_apagar_antigas",
       [&] {
         // The failing folder was renamed to a dot-prefixed name marked "apagando" before its
         // removal; 2 March is gone too, so one failed removal does not stop the rest.
         EXPECT_EQ(ler(estado()), estadoNovo);
         // Put out of the way before its removal failed: no longer offered,
         // and the next start's clean-up removes it.
         EXPECT_FALSE(existe(autos() / "2026-03-01_0800_v0.3.0"));
         EXPECT_FALSE(existe(autos() / "2026-03-02_0800_v0.3.0"));
         EXPECT_EQ(teste::nomesEm(autos()).front().rfind(".2026-03-01_0800_v0.3.0.apagando-", 0),
                   0u);
       }},
  };
  // Every row starts from a wiped data folder, the old state and six old backups, with a database
  // and log only when the row asks for one.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(dados());
    if (c.comBanco) bancoComLados(true);
    escrever(estado(), estadoAntigo);
    pastasAntigas(6);
    auto p = parametros();
    c.falha(p);
    const auto r = fazerCopiaAutomatica(p);
    EXPECT_EQ(r.copiou, c.copiou);
    // The reason is compared as an optional, so a row expecting no error fails if any reason is
    // reported.
    EXPECT_EQ(r.erro ? std::optional(r.erro->motivo) : std::nullopt, c.motivo);
    if (r.erro) {
      EXPECT_FALSE(r.erro->detalhe.empty());
    }
    // A copy folder is reported exactly when the copy succeeded, and without a copy nothing is
    // listed as deleted.
    EXPECT_EQ(r.pastaCopia.has_value(), c.copiou);
    if (!c.copiou) {
      EXPECT_TRUE(r.apagadas.empty());
    }
    c.confere();
  }
}

// When both the state write and the removals fail, the reason kept is the state write, the first
// failure in the run's order.
TEST_F(CopiaAutomatica, OPrimeiroProblemaLembradoEODaGravacaoDoEstado) {
  bancoComLados(false);
  pastasAntigas(6);
  auto p = parametros();
  teste::falharSempre(p.arquivos.escreverTexto);
  teste::falharSempre(p.arquivos.apagarPasta);
  const auto r = fazerCopiaAutomatica(p);
  EXPECT_TRUE(r.copiou);
  ASSERT_TRUE(r.erro);
  EXPECT_EQ(r.erro->motivo, "falha_ao_gravar_estado");
  // Both surplus folders are still listed as deleted even though removing them failed.
  EXPECT_EQ(r.apagadas.size(), 2u);  // named even though their deletion failed
}

}  // namespace
}  // namespace lareo::safety
