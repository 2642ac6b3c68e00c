/*
 * Tests the recovery flow: picking an outside copy, bringing it with its side files into a private
 * working file under "trabalho", judging its schema version, discarding it, scheduling and
 * cancelling a swap, restarting, and preparing an undo from the safety copies in
 * backups/antes-de-recuperar. The fixture installs a test dialog whose answer stands for the
 * user's choice. It seeds one row into the live database and writes copies into a "pendrive"
 * folder beside the data folder. Failure cases replace one function in an OperacoesRecuperacao
 * bundle, passed to the "...Com" entry points, so that a single step throws. They then check the
 * returned reason, the logged warning tag and that no working file is left behind.
 */
#include "safety/recuperacao.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "apoio/avisos.h"
#include "core/aviso.h"
#include "host/arquivos.h"
#include "safety/agendamento.h"
#include "safety/operacoes_teste.h"
#include "store/conexao.h"

namespace lareo::safety {
namespace {

namespace fs = std::filesystem;

using teste::contarLinhas;
using teste::DialogoDeTeste;
using teste::executarSql;
using teste::nomesEm;

// Only names in the exact form YYYY-MM-DD_HHMM with a real calendar date and time are accepted. A
// leap day passes only in a leap year, while month 13, day 0, hour 24 and minute 60 all fail. An
// optional "-N" suffix marks a later copy in the same minute, where N runs from 2 to 99 with no
// leading zero; "-1", "-02", "-100", an empty suffix and an underscore are refused.
TEST(InterpretarNomePastaAntesDeRecuperar, SoDataEHoraReais) {
  struct Caso {
    const char* nome;
    bool aceito;
  } casos[] = {
      {"2026-03-15_0930", true},
      {"2024-02-29_2359", true},
      {"2026-12-31_0000", true},
      {"2026-02-30_0930", false},
      {"2025-02-29_1200", false},
      {"2026-13-01_0930", false},
      {"2026-00-10_0930", false},
      {"2026-03-00_0930", false},
      {"2026-03-15_2460", false},
      {"2026-03-15_2400", false},
      {"2026-03-15_930", false},
      {"2026-03-15_09300", false},
      {"2026-03-15-0930", false},
      {"2026-3-15_0930", false},
      {"2026-03-15_09a0", false},
      {"", false},
      {"lixo", false},
      // Later safety copies of the same minute.
      {"2026-03-15_0930-2", true},
      {"2026-03-15_0930-99", true},
      {"2026-03-15_0930-1", false},
      {"2026-03-15_0930-02", false},
      {"2026-03-15_0930-100", false},
      {"2026-03-15_0930-", false},
      {"2026-03-15_0930_2", false},
  };
  // The name is streamed into the failure message so that the failing case can be told apart from
  // the others.
  for (const auto& c : casos)
    EXPECT_EQ(interpretarNomePastaAntesDeRecuperar(c.nome).has_value(), c.aceito) << c.nome;

  // A parsed name splits into an ISO date and a four-digit time. rotulo turns these into
  // day/month/year, then "às", then hh:mm with a colon inserted between hours and minutes.
  const auto n = interpretarNomePastaAntesDeRecuperar("2026-03-16_0800");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->dataISO, "2026-03-16");
  EXPECT_EQ(n->hhmm, "0800");
  EXPECT_EQ(rotulo(n->dataISO, n->hhmm), "16/03/2026 às 08:00");
  EXPECT_EQ(rotulo("2026-12-01", "2359"), "01/12/2026 às 23:59");
}

// Either slash or backslash counts as a separator, even when both appear in one path. A path that
// ends in a separator yields an empty name, and a bare name comes back unchanged.
TEST(NomeDoArquivo, TextoDepoisDaUltimaBarra) {
  struct Caso {
    const char* caminho;
    const char* nome;
  } casos[] = {
      {R"(C:\Users\Ana\Documents\Lareo - 2026-03-15.db)", "Lareo - 2026-03-15.db"},
      {"/media/ana/PENDRIVE/copia.db", "copia.db"},
      {R"(E:/pasta\mista/x.db)", "x.db"},
      {"copia.db", "copia.db"},
      {"/media/ana/", ""},
      {R"(C:\)", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(nomeDoArquivo(c.caminho), c.nome) << c.caminho;
}

// Wraps ehNomeCopiaDeTrabalho so the tests read as a predicate on the relative path that a prepare
// returns, folder part included.
bool ehCopiaDeTrabalho(const std::string& relativo) {
  return ehNomeCopiaDeTrabalho(relativo);
}

class RecuperacaoTest : public teste::AmbienteTeste {
 protected:
  // The base SetUp runs first so that host_ and the data folder exist before the dialog is
  // attached. With the dialog installed, every file chooser opened by the code under test returns
  // dialogo_->resposta. The single seeded row means any faithful copy counts exactly one
  // lancamento, and tests use that count to tell faithful copies from altered ones.
  void SetUp() override {
    AmbienteTeste::SetUp();
    dialogo_ = std::make_shared<DialogoDeTeste>();
    host_->dialogos = dialogo_;
    fs::create_directories(temp_.caminho() / "pendrive");
    store::obterBanco()->executar(
        "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id, conta_id) VALUES "
        "('saiu', 990, '2026-03-02', 1, 1)");
  }

  // A copy of the current data, as a save would make it, outside the data folder.
  std::string copiaFora(const std::string& nome, const std::string& ajuste = "") {
    const std::string arquivo = (temp_.caminho() / "pendrive" / nome).string();
    // VACUUM INTO writes a compacted, single-file copy of the live database, with no side files.
    // The optional ajuste SQL then runs on that copy alone, for example to mark it as coming from
    // a newer schema.
    store::obterBanco()->executar("VACUUM INTO $1", {arquivo});
    if (!ajuste.empty()) executarSql(arquivo, ajuste);
    return arquivo;
  }

  // Pins the clock in the host operations. The working file name comes from the instant, as
  // "recuperar-" plus milliseconds since the epoch, so fixing the clock makes the name
  // predictable.
  OperacoesRecuperacao operacoes(Instante agora) {
    OperacoesRecuperacao ops = operacoesRecuperacaoDoHost();
    ops.agora = [agora] { return agora; };
    return ops;
  }

  // Shared with the host, so a test can set the answer and later read back the requests the code
  // made.
  std::shared_ptr<DialogoDeTeste> dialogo_;
};

TEST_F(RecuperacaoTest, CopiaGuardadaLevaAConfirmacaoComONomeDoArquivo) {
  const std::string escolhido = copiaFora("Lareo - 2026-03-15.db");
  std::ofstream(escolhido + "-wal") << "não é um log de verdade";  // SQLite ignores it
  dialogo_->resposta = escolhido;

  // A single call runs the whole flow: the dialog, the copy into trabalho and the inspection of
  // that copy.
  const auto r = prepararRecuperacao();

  ASSERT_EQ(r.resultado, SituacaoRecuperacao::pronta) << r.detalhe;
  EXPECT_EQ(r.classificacao, Veredito::ok);
  EXPECT_EQ(r.nomeEscolhido, "Lareo - 2026-03-15.db");
  // The working copy holds exactly the seeded row and is the only file in trabalho, so the stray
  // -wal beside the chosen copy did not come along.
  EXPECT_TRUE(ehCopiaDeTrabalho(r.arquivoRelativo)) << r.arquivoRelativo;
  EXPECT_EQ(contarLinhas(dados(r.arquivoRelativo), "SELECT COUNT(*) FROM lancamentos"), 1);
  EXPECT_EQ(nomesEm(dados("trabalho")), std::vector<std::string>{nomeDoArquivo(r.arquivoRelativo)});
  // Exactly one chooser request is expected, with this title and a single filter limited to the
  // "db" extension.
  ASSERT_EQ(dialogo_->pedidos.size(), 1u);
  EXPECT_EQ(dialogo_->pedidos[0].titulo, "Escolher uma cópia");
  ASSERT_EQ(dialogo_->pedidos[0].filtros.size(), 1u);
  EXPECT_EQ(dialogo_->pedidos[0].filtros[0].nome, "Cópia do Lareo");
  EXPECT_EQ(dialogo_->pedidos[0].filtros[0].extensoes, std::vector<std::string>{"db"});
}

// The bytes of every file in a folder, to show that nothing there changed.
std::map<std::string, std::string> conteudoDe(const fs::path& pasta) {
  // Maps each file name to its bytes. Comparing the maps from before and after catches any file
  // added, removed or rewritten, such as a checkpoint folding a -wal back into the chosen file.
  std::map<std::string, std::string> conteudo;
  for (const auto& nome : nomesEm(pasta)) conteudo[nome] = teste::ler(pasta / nome);
  return conteudo;
}

// A copy not closed properly: the committed rows still in its "-wal", or
// the pages of an unfinished transaction in the file with its "-journal".
// Either side file comes into the private copy, so the copy is judged as it
// was last written, and nothing beside the chosen file is touched.
TEST_F(RecuperacaoTest, CopiaNaoFechadaEhJulgadaComoFoiGravadaPorUltimo) {
  const fs::path pendrive = temp_.caminho() / "pendrive";
  {
    SCOPED_TRACE("-wal");
    const std::string escolhido = copiaFora("com-log.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(escolhido.c_str(), &db), SQLITE_OK);
    // WAL mode with autocheckpoint off keeps the next insert in the -wal only.
    executarSql(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    executarSql(db,
                "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id) VALUES "
                "('entrou', 5000, '2026-03-16', 9)");
    sqlite3_close(db);
    ASSERT_TRUE(fs::exists(escolhido + "-wal"));
    const auto antes = conteudoDe(pendrive);
    dialogo_->resposta = escolhido;

    const auto r = prepararRecuperacao();

    ASSERT_EQ(r.resultado, SituacaoRecuperacao::pronta) << r.detalhe;
    // The working file holds the logged row on its own, with no side file left.
    EXPECT_EQ(nomesEm(dados("trabalho")),
              std::vector<std::string>{nomeDoArquivo(r.arquivoRelativo)});
    const std::string sozinho = (temp_.caminho() / "sozinho-log.db").string();
    // The working file is copied alone under a new name with no side files. A count of 2 (the
    // seeded row plus the logged one) therefore proves the log was folded into the file itself,
    // not merely read through a -wal.
    fs::copy_file(dados(r.arquivoRelativo), sozinho);
    EXPECT_EQ(contarLinhas(sozinho, "SELECT COUNT(*) FROM lancamentos"), 2);
    EXPECT_EQ(conteudoDe(pendrive), antes);
    // Discarding and removing the pendrive files, including the -shm that WAL mode creates, gives
    // the -journal block an empty trabalho and a clean folder.
    ASSERT_EQ(descartarPreparo(r.arquivoRelativo).resultado, SituacaoRecuperacao::ok);
    fs::remove(escolhido);
    fs::remove(escolhido + "-wal");
    fs::remove(escolhido + "-shm");
  }
  {
    SCOPED_TRACE("-journal");
    const std::string escolhido = copiaFora("com-diario.db");
    // A transaction under way, its pages already spilled into the file:
    // the pair is copied as a power cut would have left it, then undone.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(escolhido.c_str(), &db), SQLITE_OK);
    // With a cache of only two pages, SQLite must spill dirty pages into the database file before
    // the commit and keep the original pages in the -journal. The deletion and the 200 inserts of
    // roughly 1000-character notes make sure many pages spill.
    executarSql(db, "PRAGMA cache_size = 2; BEGIN; DELETE FROM lancamentos;");
    for (int i = 0; i < 200; ++i)
      executarSql(db, "INSERT INTO lancamentos (tipo, valor_centavos, data, nota, categoria_id) "
                      "VALUES ('saiu', 100, '2026-03-17', hex(randomblob(500)), 1)");
    const fs::path congelado = temp_.caminho() / "congelado";
    fs::create_directories(congelado);
    // The file and its journal are frozen in the middle of the transaction.
    fs::copy_file(escolhido, congelado / "com-diario.db");
    fs::copy_file(escolhido + "-journal", congelado / "com-diario.db-journal");
    // After the rollback and close, the frozen pair is put back. This leaves the chosen file in
    // the state a power cut would leave: a hot journal beside it.
    executarSql(db, "ROLLBACK");
    sqlite3_close(db);
    fs::copy_file(congelado / "com-diario.db", escolhido, fs::copy_options::overwrite_existing);
    fs::copy_file(congelado / "com-diario.db-journal", escolhido + "-journal");
    // Without its journal the file is not what was last committed.
    const std::string semDiario = (temp_.caminho() / "sem-diario.db").string();
    fs::copy_file(escolhido, semDiario);
    // Opened without its journal, SQLite cannot undo the spilled pages, so the count is not the
    // committed 1.
    ASSERT_NE(contarLinhas(semDiario, "SELECT COUNT(*) FROM lancamentos"), 1);
    const auto antes = conteudoDe(pendrive);
    dialogo_->resposta = escolhido;

    const auto r = prepararRecuperacao();

    ASSERT_EQ(r.resultado, SituacaoRecuperacao::pronta) << r.detalhe;
    EXPECT_EQ(r.classificacao, Veredito::ok);
    EXPECT_EQ(nomesEm(dados("trabalho")),
              std::vector<std::string>{nomeDoArquivo(r.arquivoRelativo)});
    const std::string sozinho = (temp_.caminho() / "sozinho-diario.db").string();
    fs::copy_file(dados(r.arquivoRelativo), sozinho);
    // The prepared copy holds exactly the committed row. This shows the journal was taken along
    // and rolled back inside the private copy only.
    EXPECT_EQ(contarLinhas(sozinho, "SELECT COUNT(*) FROM lancamentos"), 1);
    EXPECT_EQ(conteudoDe(pendrive), antes);
  }
}

TEST_F(RecuperacaoTest, VersoesDoEsquemaDecidemAtualizarOuRecusar) {
  // Every older version the app knows is accepted, to be brought up to date.
  for (std::int64_t versao = 1; versao < versaoEsquemaDoApp(); ++versao) {
    dialogo_->resposta = teste::bancoNaVersao(temp_.caminho() / "pendrive",
                                              "antiga-" + std::to_string(versao) + ".db", versao);
    const auto antiga = prepararRecuperacao();
    ASSERT_EQ(antiga.resultado, SituacaoRecuperacao::pronta) << versao << " " << antiga.detalhe;
    EXPECT_EQ(antiga.classificacao, Veredito::ok_precisa_atualizar);
    fs::remove_all(dados("trabalho"));
  }

  // A migration row one above the app's version marks the copy as written by a newer app. It is
  // refused with versao_mais_nova and leaves no working file.
  dialogo_->resposta =
      copiaFora("nova.db",
                "INSERT INTO _schema_migrations (version, description, success, checksum, "
                "execution_time) VALUES (" +
                    std::to_string(versaoEsquemaDoApp() + 1) + ", 'futura', 1, x'00', 1)");
  const auto nova = prepararRecuperacao();
  EXPECT_EQ(nova.resultado, SituacaoRecuperacao::recusada);
  EXPECT_EQ(nova.motivo, MotivoRecuperacao::versao_mais_nova);
  EXPECT_TRUE(nomesEm(dados("trabalho")).empty());

  // A plain text file with a .db extension is not a SQLite database, so it is refused as
  // nao_e_copia.
  const std::string texto = (temp_.caminho() / "pendrive" / "notas.db").string();
  std::ofstream(texto) << "lista de compras";
  dialogo_->resposta = texto;
  const auto naoECopia = prepararRecuperacao();
  EXPECT_EQ(naoECopia.resultado, SituacaoRecuperacao::recusada);
  EXPECT_EQ(naoECopia.motivo, MotivoRecuperacao::nao_e_copia);
  EXPECT_TRUE(nomesEm(dados("trabalho")).empty());
}

TEST_F(RecuperacaoTest, FecharODialogoCancela) {
  // A closed dialog (no value) and an empty path both count as cancelled, and trabalho is never
  // created.
  for (const std::optional<std::string>& resposta :
       {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    dialogo_->resposta = resposta;
    EXPECT_EQ(prepararRecuperacao().resultado, SituacaoRecuperacao::cancelado);
  }
  EXPECT_FALSE(fs::exists(dados("trabalho")));
}

TEST_F(RecuperacaoTest, RecusaArquivoDentroDaPastaDeDados) {
  // Four spellings point into the data folder: the direct path, the path in upper case, a path
  // with a "." segment, and a path through a directory symlink. The check must catch all four
  // regardless of letter case, "." segments or links. It answers with erro rather than recusada
  // and creates no trabalho.
  fs::create_directories(dados("backups/auto/2026-03-15_0930_v0.4.0"));
  const std::string automatica = dados("backups/auto/2026-03-15_0930_v0.4.0/app.db");
  fs::copy_file(dados("app.db"), automatica);
  fs::create_directory_symlink(dados(), temp_.caminho() / "atalho");
  std::string maiusculas = automatica;
  for (auto& c : maiusculas) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  for (const std::string& escolhido : {automatica, maiusculas, dados() + "/./app.db",
                                       (temp_.caminho() / "atalho" / "app.db").string()}) {
    dialogo_->resposta = escolhido;
    const auto r = prepararRecuperacao();
    EXPECT_EQ(r.resultado, SituacaoRecuperacao::erro) << escolhido;
    EXPECT_EQ(r.motivo, MotivoRecuperacao::escolha_dentro_da_pasta_do_app) << escolhido;
  }
  EXPECT_FALSE(fs::exists(dados("trabalho")));
}

TEST_F(RecuperacaoTest, ArquivoDeTrabalhoQueSobrouComOMesmoNomeEhSubstituido) {
  const Instante agora = std::chrono::system_clock::now();
  // Rebuilds the exact name the pinned clock will produce, so the leftover collides with the new
  // working file.
  const std::string relativo =
      "trabalho/recuperar-" +
      std::to_string(
          std::chrono::duration_cast<std::chrono::milliseconds>(agora.time_since_epoch()).count()) +
      ".db";
  fs::create_directories(dados("trabalho"));
  std::ofstream(dados(relativo)) << "sobra";
  // A stale -wal beside the leftover would be replayed onto the new copy if it stayed. The test
  // expects the name to be reused and that -wal to be gone.
  std::ofstream(dados(relativo + "-wal")) << "sobra";
  dialogo_->resposta = copiaFora("boa.db");

  const auto r = prepararRecuperacaoCom(operacoes(agora));

  ASSERT_EQ(r.resultado, SituacaoRecuperacao::pronta) << r.detalhe;
  EXPECT_EQ(r.arquivoRelativo, relativo);
  EXPECT_FALSE(fs::exists(dados(relativo + "-wal")));
}

TEST_F(RecuperacaoTest, FalhasAoPrepararDaoSeuMotivoENaoDeixamArquivos) {
  const Instante agora = std::chrono::system_clock::now();
  const std::string escolhido = copiaFora("boa.db");
  dialogo_->resposta = escolhido;
  // Returns a function that takes any arguments and throws ErroArquivo, so it can stand in for an
  // operation of any signature.
  auto falhaArquivo = [](const char* texto) {
    return [texto](auto&&...) -> void { throw host::ErroArquivo(texto); };
  };
  struct Caso {
    const char* nome;
    std::function<void(OperacoesRecuperacao&)> estragar;
    MotivoRecuperacao motivo;
    // Whether a warning is expected for the case; every case here expects one.
    bool registra;
  };
  const std::vector<Caso> casos = {
      {"diálogo",
       [](auto& o) {
         o.escolherArquivo = []() -> std::optional<std::string> {
           throw std::runtime_error("sem janela");
         };
       },
       MotivoRecuperacao::falha_ao_preparar, true},
      {"pasta trabalho", [&](auto& o) { o.criarPasta = falhaArquivo("sem permissão"); },
       MotivoRecuperacao::falha_ao_preparar, true},
      {"teste do arquivo",
       [](auto& o) {
         o.existe = [](const std::string&) -> bool { throw host::ErroArquivo("E/S"); };
       },
       MotivoRecuperacao::falha_ao_preparar, true},
      {"cópia",
       [&](auto& o) {
         auto original = o.copiarArquivo;
         o.copiarArquivo = [original](const std::string& a, const std::string& b) {
           original(a, b);  // a partial copy is left behind, then the failure
           throw host::ErroArquivo("sem espaço");
         };
       },
       MotivoRecuperacao::falha_ao_copiar_arquivo, true},
      {"abrir a cópia",
       [](auto& o) {
         o.abrirCopiaParaInspecao = [](const std::string&, bool) -> CopiaAberta {
           throw host::ErroBanco("disk I/O error");
         };
       },
       MotivoRecuperacao::falha_ao_inspecionar, true},
  };
  for (const auto& c : casos) {
    auto ops = operacoes(agora);
    c.estragar(ops);
    // Collects the warnings raised within this iteration only.
    teste::CapturaAvisos avisos;
    const auto r = prepararRecuperacaoCom(ops);
    EXPECT_EQ(r.resultado, SituacaoRecuperacao::erro) << c.nome;
    EXPECT_EQ(r.motivo, c.motivo) << c.nome;
    EXPECT_FALSE(r.detalhe.empty()) << c.nome;
    EXPECT_EQ(!avisos.tags().empty(), c.registra) << c.nome;
    // Every warning a failed prepare logs carries the recuperar-copia tag.
    for (const auto& t : avisos.tags()) EXPECT_EQ(t, "recuperar-copia") << c.nome;
    EXPECT_TRUE(nomesEm(dados("trabalho")).empty()) << c.nome;
  }
  // No failure ever removes or alters the file the user chose.
  EXPECT_TRUE(fs::exists(escolhido));
}

TEST_F(RecuperacaoTest, DescartarApagaSoACopiaDeTrabalho) {
  dialogo_->resposta = copiaFora("boa.db");
  const auto pronta = prepararRecuperacao();
  ASSERT_EQ(pronta.resultado, SituacaoRecuperacao::pronta) << pronta.detalhe;

  for (const char* invalido : {"app.db", "trabalho/../app.db", "trabalho/copia-1.db"}) {
    const auto r = descartarPreparo(invalido);
    EXPECT_EQ(r.resultado, SituacaoRecuperacao::erro);
    EXPECT_EQ(r.motivo, MotivoRecuperacao::caminho_invalido);
  }
  EXPECT_TRUE(fs::exists(dados("app.db")));
  EXPECT_TRUE(fs::exists(dados(pronta.arquivoRelativo)));

  EXPECT_EQ(descartarPreparo(pronta.arquivoRelativo).resultado, SituacaoRecuperacao::ok);
  EXPECT_TRUE(nomesEm(dados("trabalho")).empty());
  // Nothing left to remove is still "ok".
  EXPECT_EQ(descartarPreparo(pronta.arquivoRelativo).resultado, SituacaoRecuperacao::ok);
}

TEST_F(RecuperacaoTest, AgendarLerECancelar) {
  EXPECT_EQ(lerAgendamento().tipo, LeituraAgendamento::Tipo::nenhuma);
  // Both a path escape and a missing working file are rejected before anything is written, so no
  // schedule file appears.
  EXPECT_EQ(agendarRecuperacao("../app.db").motivo, MotivoRecuperacao::caminho_invalido);
  EXPECT_EQ(agendarRecuperacao("trabalho/recuperar-123.db").motivo,
            MotivoRecuperacao::arquivo_de_trabalho_ausente);
  EXPECT_FALSE(fs::exists(dados(kArquivoAgendamento)));

  dialogo_->resposta = copiaFora("boa.db");
  const auto pronta = prepararRecuperacao();
  ASSERT_EQ(pronta.resultado, SituacaoRecuperacao::pronta) << pronta.detalhe;
  const std::string antes = dataHoraLocal(std::chrono::system_clock::now()).dataISO;
  ASSERT_EQ(agendarRecuperacao(pronta.arquivoRelativo).resultado, SituacaoRecuperacao::ok);
  const std::string depois = dataHoraLocal(std::chrono::system_clock::now()).dataISO;

  // The schedule file is JSON with two-space indentation, holding the relative working path and
  // the local ISO date it was scheduled.
  const std::string texto = host::arquivos::lerTexto(dados(kArquivoAgendamento));
  EXPECT_TRUE(texto == "{\n  \"arquivo\": \"" + pronta.arquivoRelativo +
                           "\",\n  \"agendadaEmISO\": \"" + antes + "\"\n}" ||
              texto == "{\n  \"arquivo\": \"" + pronta.arquivoRelativo +
                           "\",\n  \"agendadaEmISO\": \"" + depois + "\"\n}")
      << texto;
  const auto lido = lerAgendamento();
  EXPECT_EQ(lido.tipo, LeituraAgendamento::Tipo::agendada);
  EXPECT_EQ(lido.arquivoRelativo, pronta.arquivoRelativo);

  // Cancelling removes both the schedule file and the working copy it named. Cancelling a second
  // time, with nothing left, is still ok.
  EXPECT_EQ(cancelarAgendamento().resultado, SituacaoRecuperacao::ok);
  EXPECT_FALSE(fs::exists(dados(kArquivoAgendamento)));
  EXPECT_TRUE(nomesEm(dados("trabalho")).empty());
  EXPECT_EQ(lerAgendamento().tipo, LeituraAgendamento::Tipo::nenhuma);
  EXPECT_EQ(cancelarAgendamento().resultado, SituacaoRecuperacao::ok);
}

TEST_F(RecuperacaoTest, AgendamentoInvalidoLeComoNenhumEECanceladoApaga) {
  fs::create_directories(dados());
  for (const std::string& conteudo :
       {std::string(""), std::string("{}"),
        std::string("{\"arquivo\":\"app.db\",\"agendadaEmISO\":\"2026-03-15\"}")}) {
    std::ofstream(dados(kArquivoAgendamento)) << conteudo;
    EXPECT_EQ(lerAgendamento().tipo, LeituraAgendamento::Tipo::nenhuma) << conteudo;
    EXPECT_EQ(cancelarAgendamento().resultado, SituacaoRecuperacao::ok) << conteudo;
    EXPECT_FALSE(fs::exists(dados(kArquivoAgendamento))) << conteudo;
  }
  EXPECT_TRUE(fs::exists(dados("app.db")));
}

TEST_F(RecuperacaoTest, FalhasDeAgendarECancelar) {
  const Instante agora = std::chrono::system_clock::now();
  dialogo_->resposta = copiaFora("boa.db");
  const auto pronta = prepararRecuperacaoCom(operacoes(agora));
  ASSERT_EQ(pronta.resultado, SituacaoRecuperacao::pronta) << pronta.detalhe;

  {
    auto ops = operacoes(agora);
    // A failed existence check becomes falha_ao_agendar with the exception text logged, while the
    // working copy is kept.
    ops.existe = [](const std::string&) -> bool { throw host::ErroArquivo("E/S"); };
    teste::CapturaAvisos avisos;
    const auto r = agendarRecuperacaoCom(ops, pronta.arquivoRelativo);
    EXPECT_EQ(r.motivo, MotivoRecuperacao::falha_ao_agendar);
    EXPECT_EQ(avisos.linhas(), std::vector<std::string>{"recuperar-copia: E/S"});
    EXPECT_TRUE(fs::exists(dados(pronta.arquivoRelativo)));
  }
  {
    auto ops = operacoes(agora);
    // When writing the schedule fails, the detail carries the exception text. No schedule file is
    // left, and the working copy is removed as well.
    ops.escreverTexto = [](const std::string&, const std::string&) {
      throw host::ErroArquivo("disco cheio");
    };
    teste::CapturaAvisos avisos;
    const auto r = agendarRecuperacaoCom(ops, pronta.arquivoRelativo);
    EXPECT_EQ(r.motivo, MotivoRecuperacao::falha_ao_agendar);
    EXPECT_EQ(r.detalhe, "disco cheio");
    EXPECT_EQ(avisos.tags(), std::vector<std::string>{"recuperar-copia"});
    EXPECT_FALSE(fs::exists(dados(kArquivoAgendamento)));
    EXPECT_TRUE(nomesEm(dados("trabalho")).empty());
  }

  // A schedule in force stays when its removal fails.
  dialogo_->resposta = copiaFora("boa2.db");
  const auto outra = prepararRecuperacao();
  ASSERT_EQ(agendarRecuperacao(outra.arquivoRelativo).resultado, SituacaoRecuperacao::ok);
  {
    auto ops = operacoes(agora);
    // When the schedule cannot be read, cancel fails and a read reports no schedule.
    ops.lerTexto = [](const std::string&) -> std::optional<std::string> {
      throw host::ErroArquivo("E/S");
    };
    EXPECT_EQ(cancelarAgendamentoCom(ops).motivo, MotivoRecuperacao::falha_ao_cancelar);
    EXPECT_EQ(lerAgendamentoCom(ops).tipo, LeituraAgendamento::Tipo::nenhuma);
  }
  {
    auto ops = operacoes(agora);
    auto original = ops.apagarArquivo;
    // Only the deletion of the schedule file throws, while other deletions go through. Cancel
    // reports falha_ao_cancelar with the exception text, and the schedule still reads as in force.
    ops.apagarArquivo = [original](const std::string& c) {
      if (c.ends_with(kArquivoAgendamento)) throw host::ErroArquivo("ocupado");
      original(c);
    };
    const auto r = cancelarAgendamentoCom(ops);
    EXPECT_EQ(r.motivo, MotivoRecuperacao::falha_ao_cancelar);
    EXPECT_EQ(r.detalhe, "ocupado");
    EXPECT_EQ(lerAgendamento().tipo, LeituraAgendamento::Tipo::agendada);
  }
}

TEST_F(RecuperacaoTest, ReiniciarFechaOBancoAntes) {
  bool walAoReiniciar = true;
  int pedidos = 0;
  // The hook records whether app.db-wal exists at the moment of the restart request. False proves
  // the database was closed before the request was made.
  host_->reiniciar = [&] {
    ++pedidos;
    walAoReiniciar = fs::exists(dados("app.db-wal"));
  };
  ASSERT_TRUE(fs::exists(dados("app.db-wal")));
  EXPECT_EQ(reiniciarAgora().resultado, SituacaoRecuperacao::ok);
  EXPECT_EQ(pedidos, 1);
  EXPECT_FALSE(walAoReiniciar);  // the last connection closed folds and removes the log

  // When the restart throws, the call reports falha_ao_reiniciar and logs the message. The app
  // keeps running, and the next use reopens the database.
  host_->reiniciar = [] { throw std::runtime_error("não deu para abrir outro processo"); };
  teste::CapturaAvisos avisos;
  const auto r = reiniciarAgora();
  EXPECT_EQ(r.resultado, SituacaoRecuperacao::erro);
  EXPECT_EQ(r.motivo, MotivoRecuperacao::falha_ao_reiniciar);
  EXPECT_EQ(avisos.linhas(),
            std::vector<std::string>{"recuperar-copia: não deu para abrir outro processo"});
  // The application goes on: the next request opens the database again.
  EXPECT_EQ(contarLinhas(dados("app.db"), "SELECT COUNT(*) FROM lancamentos"), 1);
  EXPECT_NO_THROW(store::obterBanco()->selecionar("SELECT 1"));
}

// Safety copies: app.db (with rows still in its "-wal" when asked) in
// backups/antes-de-recuperar/{nome}.
class DesfazerTest : public RecuperacaoTest {
 protected:
  // Makes a safety copy from a fresh VACUUM INTO of the live database.
  void criarCopiaDeSeguranca(const std::string& nome, bool comWal = false) {
    const fs::path pasta = fs::path(dados("backups/antes-de-recuperar")) / nome;
    fs::create_directories(pasta);
    const std::string fonte = (temp_.caminho() / ("fonte-" + nome + ".db")).string();
    store::obterBanco()->executar("VACUUM INTO $1", {fonte});
    if (!comWal) {
      fs::copy_file(fonte, pasta / "app.db");
      return;
    }
    // With comWal, a row is added in WAL mode with autocheckpoint off, and the file, -wal and -shm
    // are copied while the connection is still open. The copied app.db alone then holds only the
    // seeded row, and the second row lives in the -wal.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(fonte.c_str(), &db), SQLITE_OK);
    executarSql(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
    executarSql(db,
                "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id) VALUES "
                "('entrou', 5000, '2026-03-16', 9)");
    // Copied while open, as a start that found the log left by a crash would.
    fs::copy_file(fonte, pasta / "app.db");
    fs::copy_file(fonte + "-wal", pasta / "app.db-wal");
    fs::copy_file(fonte + "-shm", pasta / "app.db-shm");
    sqlite3_close(db);
  }
};

TEST_F(DesfazerTest, OfereceSoAMaisNovaComDataValidaEApp) {
  // With no antes-de-recuperar folder there is no copy, and the folder is not reported as
  // unreadable.
  EXPECT_EQ(buscarUltimaCopiaDeSeguranca().copia, std::nullopt);
  EXPECT_FALSE(buscarUltimaCopiaDeSeguranca().pastaIlegivel);  // no folder yet
  criarCopiaDeSeguranca("2026-03-15_0930");
  criarCopiaDeSeguranca("2026-03-16_0800");
  criarCopiaDeSeguranca("2026-02-30_0930");
  criarCopiaDeSeguranca("2026-03-15_2460");
  criarCopiaDeSeguranca("2026-03-16_0800_extra");
  // The newest folder whose name parses and that contains app.db is offered. Names with an
  // impossible date, minute 60 or an extra suffix are skipped, and so is a newer valid folder that
  // has no app.db.
  fs::create_directories(dados("backups/antes-de-recuperar/2026-03-17_0900"));  // no app.db

  const auto copia = buscarUltimaCopiaDeSeguranca().copia;
  ASSERT_TRUE(copia);
  EXPECT_EQ(copia->nomePasta, "2026-03-16_0800");
  EXPECT_EQ(copia->dataISO, "2026-03-16");
  EXPECT_EQ(copia->hhmm, "0800");
  EXPECT_EQ(rotulo(copia->dataISO, copia->hhmm), "16/03/2026 às 08:00");

  // A folder whose test fails is skipped and logged.
  auto ops = operacoesRecuperacaoDoHost();
  auto original = ops.existe;
  // The test on the newest valid folder throws, so that folder is skipped with a desfazer-troca
  // warning and the next older one is offered.
  ops.existe = [original](const std::string& c) {
    if (c.find("2026-03-16_0800") != std::string::npos) throw host::ErroArquivo("E/S");
    return original(c);
  };
  teste::CapturaAvisos avisos;
  EXPECT_EQ(buscarUltimaCopiaDeSegurancaCom(ops).copia->nomePasta, "2026-03-15_0930");
  EXPECT_EQ(avisos.linhas(), std::vector<std::string>{"desfazer-troca: E/S"});
}

TEST_F(DesfazerTest, PreparaACopiaDeSegurancaComSeuLogEORotulo) {
  criarCopiaDeSeguranca("2026-03-16_0800", true);

  // The undo is named by its folder. The result shows a readable label where a recovery would show
  // the file name.
  const auto r = prepararDesfazerTroca("2026-03-16_0800");

  ASSERT_EQ(r.resultado, SituacaoRecuperacao::pronta) << r.detalhe;
  EXPECT_EQ(r.classificacao, Veredito::ok);
  EXPECT_EQ(r.nomeEscolhido, "16/03/2026 às 08:00");
  ASSERT_TRUE(ehCopiaDeTrabalho(r.arquivoRelativo));
  // The rows that were only in the log are now in the working file itself.
  EXPECT_FALSE(fs::exists(dados(r.arquivoRelativo + "-wal")));
  const std::string sozinho = (temp_.caminho() / "sozinho.db").string();
  fs::copy_file(dados(r.arquivoRelativo), sozinho);
  EXPECT_EQ(contarLinhas(sozinho, "SELECT COUNT(*) FROM lancamentos"), 2);
  // The safety copy itself is left as it was.
  EXPECT_TRUE(fs::exists(dados("backups/antes-de-recuperar/2026-03-16_0800/app.db-wal")));
}

TEST_F(DesfazerTest, FalhasAoPrepararODesfazer) {
  {
    teste::CapturaAvisos avisos;
    // A name that does not parse and a folder that does not exist both fail as falha_ao_preparar.
    const auto r = prepararDesfazerTroca("2026-02-30_0930");
    EXPECT_EQ(r.motivo, MotivoRecuperacao::falha_ao_preparar);
  }
  EXPECT_EQ(prepararDesfazerTroca("2026-03-16_0800").motivo,
            MotivoRecuperacao::falha_ao_preparar);  // missing

  criarCopiaDeSeguranca("2026-03-16_0800", true);
  const Instante agora = std::chrono::system_clock::now();
  {
    auto ops = operacoes(agora);
    ops.existe = [](const std::string&) -> bool { throw host::ErroArquivo("E/S"); };
    teste::CapturaAvisos avisos;
    EXPECT_EQ(prepararDesfazerTrocaCom(ops, "2026-03-16_0800").motivo,
              MotivoRecuperacao::falha_ao_preparar);
    EXPECT_EQ(avisos.linhas(), std::vector<std::string>{"desfazer-troca: E/S"});
  }
  {
    auto ops = operacoes(agora);
    auto original = ops.copiarArquivo;
    // The main file copies first and the -wal copy fails after being written. The result is
    // falha_ao_copiar_arquivo with the exception text, and trabalho must end empty, so the main
    // file already copied is removed too.
    ops.copiarArquivo = [original](const std::string& a, const std::string& b) {
      original(a, b);
      if (a.ends_with("-wal")) throw host::ErroArquivo("sem espaço");
    };
    teste::CapturaAvisos avisos;
    const auto r = prepararDesfazerTrocaCom(ops, "2026-03-16_0800");
    EXPECT_EQ(r.motivo, MotivoRecuperacao::falha_ao_copiar_arquivo);
    EXPECT_EQ(r.detalhe, "sem espaço");
    EXPECT_EQ(avisos.linhas(), std::vector<std::string>{"desfazer-troca: sem espaço"});
    EXPECT_TRUE(nomesEm(dados("trabalho")).empty());
  }
}

TEST_F(RecuperacaoTest, SemPastaDeDadosCadaAcaoDaSuaFalha) {
  // With no host installed there is no data folder, and each action fails with its own reason.
  // Each of the seven calls logs one warning, in call order: five for recovery and two for the
  // undo.
  host::instalarHost(nullptr);
  teste::CapturaAvisos avisos;
  EXPECT_EQ(prepararRecuperacao().motivo, MotivoRecuperacao::falha_ao_preparar);
  EXPECT_EQ(descartarPreparo("trabalho/recuperar-1.db").motivo,
            MotivoRecuperacao::falha_ao_preparar);
  EXPECT_EQ(agendarRecuperacao("trabalho/recuperar-1.db").motivo,
            MotivoRecuperacao::falha_ao_preparar);
  EXPECT_EQ(lerAgendamento().tipo, LeituraAgendamento::Tipo::nenhuma);
  EXPECT_EQ(cancelarAgendamento().motivo, MotivoRecuperacao::falha_ao_cancelar);
  EXPECT_EQ(prepararDesfazerTroca("2026-03-16_0800").motivo, MotivoRecuperacao::falha_ao_preparar);
  const auto semPasta = buscarUltimaCopiaDeSeguranca();
  EXPECT_EQ(semPasta.copia, std::nullopt);
  // The missing folder is reported as unreadable here, unlike the empty start in DesfazerTest.
  EXPECT_TRUE(semPasta.pastaIlegivel);  // the copies could not be looked at
  EXPECT_EQ(avisos.tags(),
            (std::vector<std::string>{"recuperar-copia", "recuperar-copia", "recuperar-copia",
                                      "recuperar-copia", "recuperar-copia", "desfazer-troca",
                                      "desfazer-troca"}));
  // Restores the host so the fixture's teardown runs against the real test environment.
  host::instalarHost(host_);
}

}  // namespace
}  // namespace lareo::safety
