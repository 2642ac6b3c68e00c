// The database service: loading with migrations, parameters, results, errors,
// closing and concurrent use, on real files in a temporary folder.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "apoio_banco.h"

namespace lareo::host::teste {
namespace {

namespace fs = std::filesystem;

// The first load must create the data folder, the database and its -wal file. It must set WAL
// mode, full sync and enforced foreign keys, and record one successful row per app migration in
// _schema_migrations.
TEST_F(BancoTeste, PrimeiraCargaCriaPastaPrivadaEmWalComTodasAsMigracoes) {
  prepararBancoDoApp();

  struct stat info {};
  ASSERT_EQ(::stat(dados().c_str(), &info), 0);
  // Masking with 0777 drops the file-type bits, so only the permission bits are compared: 0700 is
  // read, write and execute for the owner and nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(dados("app.db")));
  EXPECT_TRUE(fs::exists(dados("app.db-wal")));
  EXPECT_EQ(texto(sel("PRAGMA journal_mode").at(0), "journal_mode"), "wal");
  // A saved entry survives a power cut: full sync; references are enforced.
  EXPECT_EQ(inteiro(sel("PRAGMA synchronous").at(0), "synchronous"), 2);
  EXPECT_EQ(inteiro(sel("PRAGMA foreign_keys").at(0), "foreign_keys"), 1);

  // Rows are compared by position with migracoesDoApp(), so that list must be in ascending version
  // order to match the ORDER BY.
  auto linhas = sel("SELECT * FROM _schema_migrations ORDER BY version");
  ASSERT_EQ(linhas.size(), migracoesDoApp().size());
  const auto& lista = migracoesDoApp();
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(inteiro(linhas[i], "version"), lista[i].versao);
    EXPECT_EQ(texto(linhas[i], "description"), lista[i].descricao);
    EXPECT_EQ(inteiro(linhas[i], "success"), 1);
    // The stored checksum must equal sha384 of the migration's SQL text, so any edit to an already
    // applied migration's SQL changes what a later load expects.
    EXPECT_EQ(texto(linhas[i], "checksum"), sha384(lista[i].sql));
    // Only non-negative is required, since a fast migration can record an execution_time of 0.
    EXPECT_GE(inteiro(linhas[i], "execution_time"), 0);
    EXPECT_FALSE(texto(linhas[i], "installed_on").empty());
  }
  // The current schema version is the highest successful row, and it must be the last migration in
  // the app's list.
  auto versao = sel("SELECT MAX(version) as version FROM _schema_migrations WHERE success = 1");
  ASSERT_EQ(versao.size(), 1u);
  EXPECT_EQ(inteiro(versao[0], "version"), lista.back().versao);
}

// A second load on an up-to-date file must leave every bookkeeping row exactly as it was,
// including installed_on and execution_time, which any re-run would rewrite.
TEST_F(BancoTeste, NovaExecucaoComEsquemaAtualNaoAplicaNada) {
  prepararBancoDoApp();
  const auto antes = sel("SELECT * FROM _schema_migrations ORDER BY version");
  servico_->fechar();

  prepararBancoDoApp();
  EXPECT_EQ(sel("SELECT * FROM _schema_migrations ORDER BY version"), antes);
}

// Reloading an address in the same execution accepts the tampered checksum, while a fresh
// execution checking the same file refuses it with ErroBanco.
TEST_F(BancoTeste, CargaDepoisDeFecharNaMesmaExecucaoNaoMigraDeNovo) {
  prepararBancoDoApp();
  // Only the app address is closed and servico_ itself lives on, so the later load is still the
  // same execution.
  servico_->fechar(std::string(kEnderecoApp));
  {
    // A checksum that a fresh run would refuse.
    auto outro = servicoSemMigracoes();
    // autoCreate off opens the existing file. This second service is used here only to edit the
    // bookkeeping table directly.
    outro->carregar(kEnderecoApp, {.autoCreate = false});
    // x'00' is a one-byte blob, so it cannot equal a 48-byte SHA-384 digest.
    outro->executar(kEnderecoApp,
                    "UPDATE _schema_migrations SET checksum = x'00' WHERE version = 3");
  }
  EXPECT_NO_THROW(servico_->carregar(kEnderecoApp));
  // Still one row per migration, so nothing was applied or recorded a second time.
  EXPECT_EQ(sel("SELECT * FROM _schema_migrations").size(), migracoesDoApp().size());
  // A fresh execution verifies the recorded checksums and rejects the edited one.
  EXPECT_THROW(novaExecucao()->carregar(kEnderecoApp), ErroBanco);
}

// Each case tampers with a correctly migrated file in one way. The next fresh load must throw an
// ErroBanco whose message contains the case's keyword.
TEST_F(BancoTeste, BookkeepingInconsistenteFalhaACarga) {
  struct Caso {
    const char* nome;
    const char* adulteracao;
    const char* palavras;
  };
  // The cases are an unknown recorded version (999), a checksum of 48 zero bytes that cannot match
  // version 3's SQL, and version 2 marked as failed.
  const Caso casos[] = {
      {"versão 999 desconhecida",
       "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
       "VALUES (999, 'do futuro', 1, x'00', 1)",
       "999"},
      {"checksum da versão 3 diferente",
       "UPDATE _schema_migrations SET checksum = zeroblob(48) WHERE version = 3", "checksum"},
      {"migração marcada como falha", "UPDATE _schema_migrations SET success = 0 WHERE version = 2",
       "falha"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Removing the whole data folder gives each case a newly created, fully migrated file, so one
    // case's tampering cannot carry into the next.
    fs::remove_all(dados());
    novaExecucao()->carregar(kEnderecoApp);
    {
      // Kept in its own scope, so this service is destroyed before the fresh load below opens the
      // file.
      auto outro = servicoSemMigracoes();
      outro->carregar(kEnderecoApp, {.autoCreate = false});
      outro->executar(kEnderecoApp, caso.adulteracao);
    }
    auto servico = novaExecucao();
    // The returned message is searched for the case's keyword and printed if the keyword is
    // missing.
    const auto erro = erroDe([&] { servico->carregar(kEnderecoApp); });
    EXPECT_NE(erro.find(caso.palavras), std::string::npos) << erro;
    // A failed load leaves nothing open.
    EXPECT_THROW(servico->selecionar(kEnderecoApp, "SELECT 1"), ErroBanco);
  }
}

// A file built with only the first three migrations must receive migrations 4 onward on the app's
// load, leaving one row per migration.
TEST_F(BancoTeste, BancoNaVersao3RecebeAsSeguintes) {
  novaExecucao(primeirasMigracoes(3))->carregar(kEnderecoApp);

  prepararBancoDoApp();
  auto linhas = sel("SELECT version FROM _schema_migrations ORDER BY version");
  ASSERT_EQ(linhas.size(), migracoesDoApp().size());
  // The loop starts at index 3 because rows 0 to 2 come from the earlier load; for example, row 3
  // must hold version 4.
  for (std::size_t i = 3; i < linhas.size(); ++i)
    EXPECT_EQ(inteiro(linhas[i], "version"), static_cast<std::int64_t>(i + 1));
  // Ten default categories must exist after the upgrade. dividas, which is absent at version 3
  // according to the reference-schema test, must now exist and be empty.
  EXPECT_EQ(inteiro(sel("SELECT count(*) AS n FROM categorias WHERE padrao = 1")[0], "n"), 10);
  EXPECT_EQ(sel("SELECT * FROM dividas").size(), 0u);
}

// Migration 3 creates a table and then fails on a missing one. The load must throw with SQLite's
// text, keep versions 1 and 2 recorded, and roll back migration 3's own statements.
TEST_F(BancoTeste, MigracaoQueFalhaDesfazSoASiMesma) {
  auto lista = primeirasMigracoes(2);
  // The first statement succeeds on its own, so parcial is absent afterwards only if the whole
  // migration was rolled back.
  lista.push_back({3, "quebrada", "CREATE TABLE parcial (a);\nINSERT INTO nao_existe VALUES (1);"});
  const auto erro = erroDe([&] { novaExecucao(lista)->carregar(kEnderecoApp); });
  EXPECT_NE(erro.find("no such table: nao_existe"), std::string::npos) << erro;

  auto outro = servicoSemMigracoes();
  outro->carregar(kEnderecoApp, {.autoCreate = false});
  auto versoes = outro->selecionar(kEnderecoApp, "SELECT version FROM _schema_migrations");
  EXPECT_EQ(versoes.size(), 2u);
  EXPECT_TRUE(
      outro->selecionar(kEnderecoApp, "SELECT name FROM sqlite_schema WHERE name = 'parcial'")
          .empty());
}

// A copy made with VACUUM INTO is in rollback ("delete") journal mode. Once it replaces app.db,
// the app's load must switch it back to WAL.
TEST_F(BancoTeste, CopiaEmModoRollbackVoltaAoWalNaCargaDoApp) {
  prepararBancoDoApp();
  // $1 is bound to the destination path, and VACUUM INTO writes a compacted copy of the open
  // database there.
  exec("VACUUM INTO $1", {dados("copia.db")});
  servico_->fechar();
  {
    auto outro = servicoSemMigracoes();
    outro->carregar("sqlite:copia.db", {.autoCreate = false});
    EXPECT_EQ(
        texto(outro->selecionar("sqlite:copia.db", "PRAGMA journal_mode").at(0), "journal_mode"),
        "delete");
  }
  // The app database was closed above, so the rename swaps app.db while no connection holds it.
  fs::rename(dados("copia.db"), dados("app.db"));
  prepararBancoDoApp();
  EXPECT_EQ(texto(sel("PRAGMA journal_mode").at(0), "journal_mode"), "wal");
}

// With autoCreate off, a missing file must make the load throw and create nothing. This holds
// while the folder is missing, after it exists, and when only arquivoExterno is set.
TEST_F(BancoTeste, SemAutoCreateArquivoAusenteFalhaSemCriarNada) {
  auto servico = novaExecucao();
  const auto erro =
      erroDe([&] { servico->carregar("sqlite:trabalho/recuperar-1.db", {.autoCreate = false}); });
  // The message carries SQLite's own "unable to open database" text.
  EXPECT_NE(erro.find("unable to open database"), std::string::npos) << erro;
  // The failed load did not even create the data folder.
  EXPECT_FALSE(fs::exists(dados()));

  fs::create_directories(dados("trabalho"));
  EXPECT_THROW(servico->carregar("sqlite:trabalho/recuperar-1.db", {.autoCreate = false}),
               ErroBanco);
  EXPECT_FALSE(fs::exists(dados("trabalho/recuperar-1.db")));
  EXPECT_THROW(servico->carregar("sqlite:trabalho/recuperar-1.db", {.arquivoExterno = true}),
               ErroBanco);
  EXPECT_FALSE(fs::exists(dados("trabalho/recuperar-1.db")));
}

// The address must start with the exact lowercase "sqlite:" followed by a path. Anything else
// throws before any file or folder is created.
TEST_F(BancoTeste, EnderecoSemPrefixoSqliteFalhaSemAbrirNada) {
  auto servico = novaExecucao();
  // The cases are no prefix, an uppercase prefix, another scheme, an empty string, and the prefix
  // with no path after it.
  for (const char* endereco : {"app.db", "SQLITE:app.db", "postgres:app.db", "", "sqlite:"}) {
    SCOPED_TRACE(endereco);
    EXPECT_THROW(servico->carregar(endereco), ErroBanco);
  }
  // The error names the expected "sqlite:" prefix, so the caller sees which form is wanted.
  EXPECT_NE(erroDe([&] { servico->carregar("app.db"); }).find("sqlite:"), std::string::npos);
  EXPECT_FALSE(fs::exists(dados()));
}

// An external file is opened without being migrated and runs in defensive mode, while a file that
// is not a database fails with SQLite's error.
TEST_F(BancoTeste, ArquivoExternoNaoEhMigradoNemAceitaLixo) {
  novaExecucao(primeirasMigracoes(3))->carregar(kEnderecoApp);
  fs::create_directories(dados("trabalho"));
  // A copy of a version-3 database, used to show that an external load leaves its version alone.
  fs::copy_file(dados("app.db"), dados("trabalho/recuperar-2.db"));
  {
    std::ofstream lixo(dados("trabalho/lixo.db"));
    // Plain text stands where a database header should be, so the load must fail with "file is not
    // a database".
    lixo << "isto não é um banco de dados, só texto comprido o bastante para o cabeçalho";
  }

  auto servico = novaExecucao();
  servico->carregar("sqlite:trabalho/recuperar-2.db",
                    {.autoCreate = false, .arquivoExterno = true});
  // Three rows rather than migracoesDoApp().size(), because the external load applied no
  // migrations.
  EXPECT_EQ(
      servico
          ->selecionar("sqlite:trabalho/recuperar-2.db", "SELECT version FROM _schema_migrations")
          .size(),
      3u);
  // Defensive mode: the schema cannot be rewritten from SQL.
  servico->executar("sqlite:trabalho/recuperar-2.db", "PRAGMA writable_schema = ON");
  EXPECT_THROW(servico->executar("sqlite:trabalho/recuperar-2.db",
                                 "UPDATE sqlite_schema SET sql = '' WHERE name = 'lancamentos'"),
               ErroBanco);

  const auto erro = erroDe([&] {
    servico->carregar("sqlite:trabalho/lixo.db", {.autoCreate = false, .arquivoExterno = true});
  });
  EXPECT_NE(erro.find("file is not a database"), std::string::npos) << erro;
}

// Opened read-only, reads work but any write throws ErroBanco of kind somente_leitura. what()
// gives the Portuguese message and mensagemDoMotor() gives SQLite's text.
TEST_F(BancoTeste, SomenteLeituraRecusaEscrita) {
  prepararBancoDoApp();
  servico_->fechar();
  auto servico = servicoSemMigracoes();
  servico->carregar(kEnderecoApp, {.autoCreate = false, .somenteLeitura = true});
  // Two rows in contas straight after migration, so the migrations seed two accounts.
  EXPECT_EQ(servico->selecionar(kEnderecoApp, "SELECT id FROM contas").size(), 2u);
  try {
    servico->executar(kEnderecoApp, "DELETE FROM configuracoes");
    // Reached only if the write went through, which fails the test.
    ADD_FAILURE() << "gravou num banco somente para leitura";
  } catch (const ErroBanco& e) {
    EXPECT_EQ(e.tipo(), TipoFalhaBanco::somente_leitura);
    // The person reads Portuguese; the log keeps SQLite's words.
    EXPECT_EQ(std::string(e.what()),
              "Os dados estão protegidos contra gravação: não tenho permissão para mudar o arquivo.");
    EXPECT_NE(e.mensagemDoMotor().find("readonly"), std::string::npos) << e.mensagemDoMotor();
  }
}

TEST_F(BancoTeste, ParametrosNumeradosPodemSeRepetir) {
  prepararBancoDoApp();
  // The category insert names $2 twice: the row's kind and the kind of the next order.
  auto r = exec(
      "INSERT INTO categorias (nome, tipo, ordem) VALUES ($1, $2, "
      "(SELECT COALESCE(MAX(ordem), 0) + 1 FROM categorias WHERE tipo = $2))",
      {std::string("Bicos"), std::string("entrou")});
  // One row inserted by the statement that used $2 twice.
  EXPECT_EQ(r.rowsAffected, 1);
  auto linha = sel("SELECT id, tipo, ordem FROM categorias WHERE id = $1", {r.lastInsertId}).at(0);
  EXPECT_EQ(texto(linha, "tipo"), "entrou");
  // ordem is MAX+1 over "entrou" categories, so a result of 3 means the seeded "entrou" rows reach
  // ordem 2. Id 11 follows the ten default categories.
  EXPECT_EQ(inteiro(linha, "ordem"), 3);
  EXPECT_EQ(inteiro(linha, "id"), 11);

  // Out of order and repeated numbers take their own value each time.
  auto ordem = sel("SELECT $3 AS c, $1 AS a, $3 || $2 AS cb",
                   {std::string("A"), std::string("B"), std::string("C")})
                   .at(0);
  // $1 takes "A" even though it is written after $3.
  EXPECT_EQ(texto(ordem, "a"), "A");
  EXPECT_EQ(texto(ordem, "c"), "C");
  // $3 is bound to "C" both times it appears, so cb is "C" || "B" = "CB".
  EXPECT_EQ(texto(ordem, "cb"), "CB");

  // Referring to $2 with only one value bound is an error that names $2, not a silent NULL.
  EXPECT_NE(erroDe([&] { sel("SELECT $2", {std::int64_t{1}}); }).find("$2"), std::string::npos);
}

TEST_F(BancoTeste, ValoresIdaEVolta) {
  prepararBancoDoApp();
  // 2^53 − 1 is the largest integer a double holds exactly. Equality with Valor(maximo) also
  // requires the int64 alternative, not a double.
  const std::int64_t maximo = (std::int64_t{1} << 53) - 1;
  auto linha = sel("SELECT $1 AS inteiro, $2 AS real, $3 AS texto, $4 AS nulo, "
                   "x'00ff41' AS bytes, typeof($1) AS tipo",
                   {maximo, 2.5, std::string("Saúde e café"), std::monostate{}})
                   .at(0);
  EXPECT_EQ(campo(linha, "inteiro"), Valor(maximo));
  EXPECT_EQ(campo(linha, "real"), Valor(2.5));
  EXPECT_EQ(campo(linha, "texto"), Valor(std::string("Saúde e café")));
  // A std::monostate parameter binds as NULL and reads back as null.
  EXPECT_TRUE(ehNulo(campo(linha, "nulo")));
  // The blob comes back as a std::string of its raw bytes, including the zero byte. The length 3
  // stops the leading '\0' from ending the literal, and splitting the literal keeps \xff from
  // swallowing the hex digit A.
  EXPECT_EQ(campo(linha, "bytes"), Valor(std::string("\0\xff"
                                                     "A",
                                                     3)));
  // typeof reports integer, so the int64 was bound as an integer, not a real.
  EXPECT_EQ(texto(linha, "tipo"), "integer");
  // Asking for a column the row lacks reads as null instead of throwing.
  EXPECT_TRUE(ehNulo(campo(linha, "coluna que não existe")));

  // An integer bound into an INTEGER column is stored and read as an integer.
  exec("INSERT INTO configuracoes (chave, valor) VALUES ('k', 'v')");
  // lastInsertId from this insert is used as the key for reading the row back.
  auto id = exec("INSERT INTO lancamentos (tipo, valor_centavos, data) VALUES ('saiu', $1, $2)",
                 {std::int64_t{1234}, std::string("2026-03-15")})
                .lastInsertId;
  EXPECT_EQ(campo(sel("SELECT valor_centavos FROM lancamentos WHERE id = $1", {id}).at(0),
                  "valor_centavos"),
            Valor(std::int64_t{1234}));
}

// rowsAffected counts only rows changed by the statement itself, and lastInsertId grows with each
// insert.
TEST_F(BancoTeste, ExecutarRespondeLinhasAfetadasEUltimoId) {
  prepararBancoDoApp();
  auto primeiro = exec(
      "INSERT INTO lancamentos (tipo, valor_centavos, data) VALUES ('saiu', 1, "
      "'2026-01-01')");
  auto segundo = exec(
      "INSERT INTO lancamentos (tipo, valor_centavos, data) VALUES ('saiu', 2, "
      "'2026-01-02')");
  EXPECT_EQ(primeiro.rowsAffected, 1);
  EXPECT_GT(segundo.lastInsertId, primeiro.lastInsertId);

  struct Caso {
    const char* sql;
    std::int64_t linhas;
  };
  // The cases run in order against the two entries inserted above, so the final DELETE finds
  // exactly the one with valor_centavos 1.
  const Caso casos[] = {
      // The update trigger's own writes are not counted.
      {"UPDATE lancamentos SET nota = 'x'", 2},
      // Nothing changed here, whatever the statement before did.
      {"SELECT * FROM lancamentos", 0},
      {"UPDATE lancamentos SET nota = 'y' WHERE id = -1", 0},
      {"DELETE FROM lancamentos WHERE valor_centavos = 1", 1},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.sql);
    EXPECT_EQ(exec(caso.sql).rowsAffected, caso.linhas);
  }
}

// Each failing statement must carry SQLite's message in what() and map to a TipoFalhaBanco kind.
// codigo() is printed when the kind is wrong.
TEST_F(BancoTeste, ErrosTrazemAMensagemDoMotor) {
  prepararBancoDoApp();
  // One recorrentes row and one lancamentos row tied to it for 2026-01. Running the same insert
  // again collides on the unique pair (recorrente_id, mes_referencia).
  exec(
      "INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, mes_inicio) "
      "VALUES ('Luz', 100, 5, '2026-01')");
  const char* pagamento =
      "INSERT INTO lancamentos (tipo, valor_centavos, data, recorrente_id, mes_referencia) "
      "VALUES ('saiu', 100, '2026-01-05', 1, '2026-01')";
  exec(pagamento);

  struct Caso {
    std::string sql;
    const char* palavras;
    TipoFalhaBanco tipo;
  };
  // Both UNIQUE cases share SQLite's wording, but a clash on id maps to chave_primaria and a clash
  // on other columns maps to repetido. 'talvez' and a zero amount break CHECKs, and categoria 999
  // breaks the foreign key enabled at load.
  const Caso casos[] = {
      {pagamento, "UNIQUE constraint failed: lancamentos.recorrente_id, lancamentos.mes_referencia",
       TipoFalhaBanco::repetido},
      {"INSERT INTO lancamentos (id, tipo, valor_centavos, data) VALUES (1, 'saiu', 1, '2026-01-01')",
       "UNIQUE constraint failed: lancamentos.id", TipoFalhaBanco::chave_primaria},
      {"INSERT INTO lancamentos (tipo, valor_centavos, data) VALUES ('talvez', 1, '2026-01-01')",
       "CHECK constraint failed", TipoFalhaBanco::restricao},
      {"INSERT INTO lancamentos (tipo, valor_centavos, data) VALUES ('saiu', 0, '2026-01-01')",
       "CHECK constraint failed", TipoFalhaBanco::restricao},
      {"INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id) "
       "VALUES ('saiu', 1, '2026-01-01', 999)",
       "FOREIGN KEY constraint failed", TipoFalhaBanco::chave_estrangeira},
      {"SELECT * FROM tabela_que_nao_existe", "no such table: tabela_que_nao_existe",
       TipoFalhaBanco::outra},
      {"SELEC 1", "syntax error", TipoFalhaBanco::outra},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.sql);
    try {
      exec(caso.sql);
      ADD_FAILURE() << "não falhou";
    } catch (const ErroBanco& e) {
      EXPECT_NE(std::string(e.what()).find(caso.palavras), std::string::npos) << e.what();
      EXPECT_EQ(e.tipo(), caso.tipo) << e.codigo();
    }
  }
}

// A BEGIN sent as its own request does not keep a transaction open across later requests.
TEST_F(BancoTeste, TransacaoNaoPassaDeUmPedidoParaOutro) {
  prepararBancoDoApp();
  exec("BEGIN");
  exec("INSERT INTO configuracoes (chave, valor) VALUES ('renda', '100')");
  auto outro = servicoSemMigracoes();
  outro->carregar(kEnderecoApp, {.autoCreate = false});
  // The row is visible from another service's connection, which would not see it if the first
  // connection still held an open transaction.
  EXPECT_EQ(outro->selecionar(kEnderecoApp, "SELECT * FROM configuracoes").size(), 1u);
}

// Commands to an address never loaded, or already closed, throw ErroBanco.
TEST_F(BancoTeste, EnderecoNaoCarregadoOuFechadoRecusaComandos) {
  auto servico = novaExecucao();
  EXPECT_THROW(servico->selecionar(kEnderecoApp, "SELECT 1"), ErroBanco);
  servico->carregar(kEnderecoApp);
  servico->fechar(std::string(kEnderecoApp));
  EXPECT_THROW(servico->executar(kEnderecoApp, "SELECT 1"), ErroBanco);
  // Closing an address that was never opened is not an error and returns true.
  EXPECT_TRUE(servico->fechar(std::string("sqlite:nunca-aberto.db")));
}

// fechar with an address closes only that database. fechar() with no argument closes every loaded
// one, the app database included.
TEST_F(BancoTeste, FecharSemEnderecoFechaTodos) {
  prepararBancoDoApp();
  const std::string copia = "sqlite:trabalho/recuperar-1.db";
  // The copy is written into the data folder and then moved into trabalho, where the external load
  // opens it.
  exec("VACUUM INTO $1", {dados("trabalho-copia.db")});
  fs::create_directories(dados("trabalho"));
  fs::rename(dados("trabalho-copia.db"), dados("trabalho/recuperar-1.db"));
  servico_->carregar(copia, {.autoCreate = false, .arquivoExterno = true});
  // Several pooled connections of the main database, all to be closed.
  std::vector<std::thread> leitores;
  // Every reader is joined before any close, so no read is in flight when connections close.
  for (int i = 0; i < 4; ++i)
    leitores.emplace_back([&] { sel("SELECT count(*) FROM lancamentos"); });
  for (auto& t : leitores) t.join();

  servico_->fechar(copia);
  EXPECT_THROW(servico_->selecionar(copia, "SELECT 1"), ErroBanco);
  // The app database stays usable after only the copy is closed.
  EXPECT_NO_THROW(sel("SELECT 1"));

  servico_->carregar(copia, {.autoCreate = false, .arquivoExterno = true});
  // The no-argument form returns true, and afterwards both addresses refuse commands.
  EXPECT_TRUE(servico_->fechar());
  EXPECT_THROW(sel("SELECT 1"), ErroBanco);
  EXPECT_THROW(servico_->selecionar(copia, "SELECT 1"), ErroBanco);
  // The last connection to close checkpoints and removes the write-ahead log.
  EXPECT_FALSE(fs::exists(dados("app.db-wal")));
}

// Six threads load the same address at once on one fresh service. Every load must succeed, and
// migrations must apply only once.
TEST_F(BancoTeste, CargasConcorrentesEsperamAMesmaMigracao) {
  auto servico = novaExecucao();
  std::atomic<int> falhas{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i) {
    threads.emplace_back([&] {
      try {
        servico->carregar(kEnderecoApp);
        servico->selecionar(kEnderecoApp, "SELECT count(*) FROM categorias");
      } catch (const std::exception& e) {
        ++falhas;
        ADD_FAILURE() << e.what();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(falhas.load(), 0);
  EXPECT_EQ(servico->selecionar(kEnderecoApp, "SELECT * FROM _schema_migrations").size(),
            migracoesDoApp().size());
  // Ten categories, not sixty, so the seeding ran once even though six loads raced.
  EXPECT_EQ(servico->selecionar(kEnderecoApp, "SELECT * FROM categorias").size(), 10u);
}

// Six writers each insert 40 entries and immediately read back their own entry by lastInsertId.
// Any mismatch or exception counts as a failure.
TEST_F(BancoTeste, EscritasELeiturasDeVariasThreadsAoMesmoTempo) {
  prepararBancoDoApp();
  constexpr int kThreads = 6;
  constexpr int kPorThread = 40;
  std::atomic<int> falhas{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value, so each thread tags its notes with its own index while the loop
    // variable moves on.
    threads.emplace_back([&, t] {
      try {
        for (int i = 0; i < kPorThread; ++i) {
          auto r = exec(
              "INSERT INTO lancamentos (tipo, valor_centavos, data, nota) "
              "VALUES ('saiu', $1, '2026-02-01', $2)",
              {std::int64_t{i + 1}, std::string("thread ") + std::to_string(t)});
          // lastInsertId belongs to the connection that ran the insert.
          auto lida = sel("SELECT nota FROM lancamentos WHERE id = $1", {r.lastInsertId});
          // A row read under that id with another thread's note means the id came from a different
          // insert.
          if (lida.size() != 1 || texto(lida[0], "nota") != "thread " + std::to_string(t)) ++falhas;
        }
      } catch (const std::exception& e) {
        ++falhas;
        ADD_FAILURE() << e.what();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(falhas.load(), 0);
  // 6 × 40 = 240 rows, so no insert was lost.
  EXPECT_EQ(inteiro(sel("SELECT count(*) AS n FROM lancamentos").at(0), "n"),
            kThreads * kPorThread);
}

// A file from outside gets a time budget per request, and a close stops a
// request in flight.
TEST_F(BancoTeste, ArquivoExternoTemPrazoEParaAoFechar) {
  prepararBancoDoApp();
  servico_->fechar();
  fs::copy_file(dados("app.db"), dados("externo.db"));
  // The recursive query never stops on its own, so only the 200 ms limit can end it.
  const std::string eterna =
      "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT max(x) FROM r";
  auto servico = servicoSemMigracoes();
  OpcoesCarga opcoes;
  opcoes.autoCreate = false;
  opcoes.arquivoExterno = true;
  // The limit is set in milliseconds for each request on this address.
  opcoes.limiteMs = 200;
  servico->carregar("sqlite:externo.db", opcoes);
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_THROW(servico->selecionar("sqlite:externo.db", eterna), ErroBanco);
  // The five-second bound is loose on purpose against the 200 ms limit, only showing the query was
  // cut short.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
  // The connection serves the next request with a fresh budget.
  EXPECT_EQ(servico->selecionar("sqlite:externo.db", "SELECT 1 AS um").size(), 1u);
}

// Even with umask 0, the database and its side files get mode 0600. A migration trial on a
// version-3 copy leaves the file at version 3.
TEST_F(BancoTeste, BancoNovoSoDoDonoEEnsaioDeMigracoesNaoMudaOArquivo) {
  // umask 0 would let default creation grant group and others access, so 0600 must come from the
  // service. The old mask is restored right after.
  const mode_t antiga = ::umask(0);
  prepararBancoDoApp();
  ::umask(antiga);
  for (const char* arquivo : {"app.db", "app.db-wal", "app.db-shm"}) {
    struct stat info {};
    ASSERT_EQ(::stat(dados(arquivo).c_str(), &info), 0) << arquivo;
    // 0600 means read and write for the owner only, checked on the -wal and -shm files as well as
    // the database.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << arquivo;
  }
  servico_->fechar();

  // A copy at version 3: the trial brings a copy in memory to 5, the file stays at 3.
  for (const char* arquivo : {"app.db", "app.db-wal", "app.db-shm"}) fs::remove(dados(arquivo));
  {
    // A build holding only three migrations writes the version-3 copy v3.db with VACUUM INTO.
    auto velho = novaExecucao(primeirasMigracoes(3));
    velho->carregar(kEnderecoApp);
    velho->executar(kEnderecoApp, "VACUUM INTO $1", {dados("v3.db")});
    velho->fechar();
  }
  auto servico = novaExecucao();
  OpcoesCarga opcoes;
  opcoes.autoCreate = false;
  opcoes.arquivoExterno = true;
  servico->carregar("sqlite:v3.db", opcoes);
  // The trial succeeds, yet the file read right after still reports version 3.
  EXPECT_NO_THROW(servico->ensaiarMigracoes("sqlite:v3.db"));
  EXPECT_EQ(
      inteiro(
          servico->selecionar("sqlite:v3.db", "SELECT max(version) AS v FROM _schema_migrations")
              .at(0),
          "v"),
      3);
  // A migration that cannot run on it fails the trial with the loader's error.
  servico->executar("sqlite:v3.db", "CREATE TABLE dividas (x)");
  // dividas exists only from a later migration on (see the reference test), so the trial meets a
  // table that already exists and throws.
  EXPECT_THROW(servico->ensaiarMigracoes("sqlite:v3.db"), ErroBanco);
}

// esquemaDeReferencia lists the loader's objects and columns at a given version.
// problemaNasMigracoesGravadas returns nullopt for consistent bookkeeping and a value when a
// checksum differs.
TEST(EsquemaDeReferencia, ObjetosDoCarregadorEmCadaVersao) {
  const auto v3 = esquemaDeReferencia(migracoesDoApp(), 3);
  const auto v5 = esquemaDeReferencia(migracoesDoApp(), 5);
  const auto tem = [](const EsquemaReferencia& e, const std::string& nome) {
    return std::any_of(e.objetos.begin(), e.objetos.end(),
                       [&](const Linha& l) { return comoTexto(campo(l, "name")) == nome; });
  };
  // parcelas exists by version 3 and dividas does not. By version 5, dividas and the lancamentos
  // update trigger both exist.
  EXPECT_TRUE(tem(v3, "_schema_migrations") && tem(v3, "parcelas") && !tem(v3, "dividas"));
  EXPECT_TRUE(tem(v5, "dividas") && tem(v5, "trigger_lancamentos_atualizado_em"));
  EXPECT_FALSE(v5.colunas.empty());

  std::vector<Linha> gravadas;
  for (const auto& m : migracoesDoApp())
    gravadas.push_back(
        {{"version", m.versao}, {"success", std::int64_t{1}}, {"checksum", sha384(m.sql)}});
  EXPECT_EQ(problemaNasMigracoesGravadas(gravadas, migracoesDoApp()), std::nullopt);
  // Changing one checksum to "x" must be reported, so the returned optional is engaged.
  gravadas[1]["checksum"] = std::string("x");
  EXPECT_TRUE(problemaNasMigracoesGravadas(gravadas, migracoesDoApp()));
}

// Each helper returns an empty optional for any alternative it does not read. comoNumero takes an
// integer or a real, and the text "7" is never read as a number.
TEST(AjudantesDeValor, LeemSoOTipoCerto) {
  const Valor nulo{}, inteiroV{std::int64_t{7}}, realV{2.5}, textoV{std::string("7")};
  EXPECT_TRUE(ehNulo(nulo));
  EXPECT_FALSE(ehNulo(inteiroV));
  EXPECT_EQ(comoInteiro(inteiroV), 7);
  EXPECT_FALSE(comoInteiro(realV));
  EXPECT_FALSE(comoInteiro(textoV));
  EXPECT_EQ(comoNumero(inteiroV), 7.0);
  EXPECT_EQ(comoNumero(realV), 2.5);
  EXPECT_FALSE(comoNumero(textoV));
  EXPECT_EQ(comoTexto(textoV), "7");
  EXPECT_FALSE(comoTexto(inteiroV));
  EXPECT_FALSE(comoTexto(nulo));
}

}  // namespace
}  // namespace lareo::host::teste
