/*
 * Tests how a candidate copy of the database is judged and how its working file is handled.
 * `classificarCopia` turns a `Sondagem` into a `Veredito` by rules applied in a fixed order.
 * `classificarErroBanco` sorts errors by SQLite result code. `inspecionarBanco` fills a `Sondagem`
 * by sending queries through a `ConsultaBanco` callback, which `roteiro` scripts here, and it
 * stops at the first check that fails. `inspecionarArquivoDeTrabalho` adds the file handling: it
 * checks the relative path, opens the copy through `OperacoesInspecao`, closes it, and deletes the
 * file and its companions unless the copy is ready. `CorpusTest` runs that whole path on real
 * files, each with one fault.
 */
#include "safety/inspecao.h"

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
#include "core/aviso.h"
#include "host/migracoes.h"
#include "safety/operacoes_teste.h"
#include "store/conexao.h"

namespace lareo::safety {
namespace {

namespace fs = std::filesystem;

using teste::executarSql;
using teste::nomesEm;

// Every case starts from an intact copy whose version equals the app's (5 and 5) and changes one
// or two fields. Where two faults coexist, the expected verdict shows which rule is checked first.
TEST(ClassificarCopia, RegrasNaOrdem) {
  struct Caso {
    const char* nome;
    std::function<void(Sondagem&)> ajustar;
    Veredito esperado;
  };
  const std::vector<Caso> casos = {
      {"íntegra na versão do app", [](Sondagem&) {}, Veredito::ok},
      {"não é SQLite",
       [](Sondagem& s) {
         s.ehBancoSqlite = false;
         // `arquivoIlegivel` is also set, yet the result is `nao_e_copia`, so not being SQLite
         // outranks being unreadable.
         s.arquivoIlegivel = true;
       },
       Veredito::nao_e_copia},
      {"ilegível mesmo sem tabelas",
       [](Sondagem& s) {
         s.arquivoIlegivel = true;
         // Here being unreadable wins over missing tables: the file is damaged, not foreign.
         s.temTabelasEsperadas = false;
       },
       Veredito::danificada},
      {"falta tabela, mesmo com integridade ruim",
       [](Sondagem& s) {
         s.temTabelasEsperadas = false;
         // Missing tables outrank a bad integrity check, so the file is taken as some other
         // program's database.
         s.integridadeOk = false;
       },
       Veredito::nao_e_copia},
      {"sem versão",
       [](Sondagem& s) {
         s.versaoEsquemaCopia.reset();
         // With no schema version the copy is refused as foreign before foreign keys matter.
         s.chavesEstrangeirasOk = false;
       },
       Veredito::nao_e_copia},
      {"integridade",
       [](Sondagem& s) {
         s.integridadeOk = false;
         // Version 9 is newer than the app's 5, but integrity is checked first, so the verdict is
         // damaged rather than newer.
         s.versaoEsquemaCopia = 9;
       },
       Veredito::danificada},
      {"chaves estrangeiras", [](Sondagem& s) { s.chavesEstrangeirasOk = false; },
       Veredito::danificada},
      {"versão 6", [](Sondagem& s) { s.versaoEsquemaCopia = 6; }, Veredito::versao_mais_nova},
      {"versão 3", [](Sondagem& s) { s.versaoEsquemaCopia = 3; }, Veredito::ok_precisa_atualizar},
      {"versão mais nova não é comparada ao esquema",
       [](Sondagem& s) {
         // A newer version wins even with a mismatched schema and migrations, so those comparisons
         // only apply to versions the app knows.
         s.versaoEsquemaCopia = 6;
         s.esquemaConfere = false;
         s.migracoesConferem = false;
       },
       Veredito::versao_mais_nova},
      {"migrações que o carregador recusa", [](Sondagem& s) { s.migracoesConferem = false; },
       Veredito::danificada},
      {"objeto estranho no esquema", [](Sondagem& s) { s.esquemaConfere = false; },
       Veredito::danificada},
      {"valor de tipo errado", [](Sondagem& s) { s.dadosConferem = false; }, Veredito::danificada},
      {"ensaio das migrações falhou",
       [](Sondagem& s) {
         // Version 3 alone would give `ok_precisa_atualizar`; a failed rehearsal of the pending
         // migrations turns it into damaged.
         s.versaoEsquemaCopia = 3;
         s.ensaioOk = false;
       },
       Veredito::danificada},
  };
  for (const auto& c : casos) {
    Sondagem s;
    s.ehBancoSqlite = true;
    s.temTabelasEsperadas = true;
    s.versaoEsquemaCopia = 5;
    s.integridadeOk = true;
    s.chavesEstrangeirasOk = true;
    s.versaoEsquemaApp = 5;
    // A chained assignment that sets all four flags to true.
    s.migracoesConferem = s.esquemaConfere = s.dadosConferem = s.ensaioOk = true;
    c.ajustar(s);
    // The verdicts are compared through their string codes, so a failure prints a readable code
    // together with the case name.
    EXPECT_EQ(codigo(classificarCopia(s)), std::string(codigo(c.esperado))) << c.nome;
  }
}
// Only the SQLite result code decides. Extended codes such as `SQLITE_CANTOPEN_ISDIR` and
// `SQLITE_CORRUPT_INDEX` fall with their primary code. `recusaPorErro` gives a refusal verdict for
// the two known classes and `nullopt` for `outro`.
TEST(ClassificarErroBanco, PeloCodigoDoSqliteNuncaPeloTexto) {
  struct Caso {
    const char* mensagem;
    int codigo;
    ClasseErroBanco classe;
    std::optional<Veredito> recusa;
  } casos[] = {
      {"file is not a database", SQLITE_NOTADB, ClasseErroBanco::nao_e_banco, Veredito::nao_e_copia},
      {"unable to open database file", SQLITE_CANTOPEN, ClasseErroBanco::nao_e_banco,
       Veredito::nao_e_copia},
      {"texto reescrito numa versão nova", SQLITE_CANTOPEN_ISDIR, ClasseErroBanco::nao_e_banco,
       Veredito::nao_e_copia},
      {"database disk image is malformed", SQLITE_CORRUPT, ClasseErroBanco::arquivo_ilegivel,
       Veredito::danificada},
      {"malformed database schema (x)", SQLITE_CORRUPT_INDEX, ClasseErroBanco::arquivo_ilegivel,
       Veredito::danificada},
      // The words alone decide nothing.
      {"file is not a database", SQLITE_ERROR, ClasseErroBanco::outro, std::nullopt},
      {"database disk image is malformed", 0, ClasseErroBanco::outro, std::nullopt},
      {"disk I/O error", SQLITE_IOERR_READ, ClasseErroBanco::outro, std::nullopt},
  };
  for (const auto& c : casos) {
    const host::ErroBanco erro(c.mensagem, c.codigo);
    EXPECT_EQ(classificarErroBanco(erro), c.classe) << c.mensagem << " " << c.codigo;
    EXPECT_EQ(recusaPorErro(classificarErroBanco(erro)), c.recusa) << c.mensagem;
  }
  // An exception that is not `ErroBanco` is `outro` even when its text matches SQLite's "not a
  // database" message.
  EXPECT_EQ(classificarErroBanco(std::runtime_error("file is not a database")),
            ClasseErroBanco::outro);
}

// A database whose queries answer or fail, with SQLite's codes, as a script says.
ConsultaBanco roteiro(std::map<std::string, int> falhas,
                      std::map<std::string, std::vector<host::Linha>> respostas) {
  // Captures both maps by value, so the callback outlives the arguments. Each SQL is matched by
  // substring, and failures are checked before answers, so a fragment in `falhas` wins over a
  // matching answer. A query that matches nothing gets no rows.
  return [falhas, respostas](const std::string& sql) -> std::vector<host::Linha> {
    for (const auto& [trecho, codigo] : falhas)
      if (sql.find(trecho) != std::string::npos)
        throw host::ErroBanco(sqlite3_errstr(codigo), codigo);
    for (const auto& [trecho, linhas] : respostas)
      if (sql.find(trecho) != std::string::npos) return linhas;
    return {};
  };
}

// The answers of an intact copy at the app's version: the schema of a new
// database and one successful row per migration.
std::map<std::string, std::vector<host::Linha>> respostasBoas() {
  const auto& migracoes = host::migracoesDoApp();
  std::vector<host::Linha> gravadas;
  for (const auto& m : migracoes)
    gravadas.push_back(
        {{"version", m.versao}, {"success", std::int64_t{1}}, {"checksum", host::sha384(m.sql)}});
  return {
      {"sqlite_schema", host::esquemaDeReferencia(migracoes, versaoEsquemaDoApp()).objetos},
      {"FROM _schema_migrations", gravadas},
      {"integrity_check", {{{"integrity_check", std::string("ok")}}}},
      {"count(*)", {{{"n", std::int64_t{0}}}}},
      {"total(", {{{"n", 0.0}}}},
  };
}

TEST(InspecionarBanco, TrataCadaFalhaPelaClasseEParaNaPrimeiraQueFalha) {
  const auto boas = respostasBoas();
  // With no scripted failure every check passes and the version read equals the app's.
  const Sondagem s = inspecionarBanco(roteiro({}, boas));
  EXPECT_TRUE(s.ehBancoSqlite && s.integridadeOk && s.chavesEstrangeirasOk &&
              s.temTabelasEsperadas && s.migracoesConferem && s.esquemaConfere && s.dadosConferem &&
              s.ensaioOk)
      << s.problema;
  EXPECT_FALSE(s.arquivoIlegivel);
  EXPECT_EQ(s.versaoEsquemaCopia, versaoEsquemaDoApp());
  EXPECT_EQ(codigo(classificarCopia(s)), std::string("ok"));

  // `SQLITE_NOTADB` on the first query leaves `ehBancoSqlite` false and no later field set,
  // including an empty version.
  const Sondagem naoEBanco =
      inspecionarBanco(roteiro({{"sqlite_schema", SQLITE_NOTADB}}, boas));
  EXPECT_FALSE(naoEBanco.ehBancoSqlite);
  EXPECT_FALSE(naoEBanco.integridadeOk || naoEBanco.temTabelasEsperadas ||
               naoEBanco.versaoEsquemaCopia);

  // A corrupt-file error on any of these three queries still counts as SQLite, but unreadable,
  // which classifies as damaged.
  for (const char* consulta : {"sqlite_schema", "FROM _schema_migrations", "integrity_check"}) {
    const Sondagem ilegivel =
        inspecionarBanco(roteiro({{consulta, SQLITE_CORRUPT}}, boas));
    EXPECT_TRUE(ilegivel.ehBancoSqlite && ilegivel.arquivoIlegivel) << consulta;
    EXPECT_EQ(codigo(classificarCopia(ilegivel)), std::string("danificada")) << consulta;
  }

  // An I/O error belongs to class `outro`, so it is rethrown instead of becoming a verdict.
  EXPECT_THROW(inspecionarBanco(roteiro({{"foreign_key_check", SQLITE_IOERR}}, boas)),
               host::ErroBanco);

  // Stops at the first check that fails: nothing after it is asked.
  auto duasLinhas = boas;
  // Two "ok" rows are not the single "ok" the integrity check needs, so it fails.
  // `foreign_key_check` is scripted to throw an `outro` error, so returning normally proves it was
  // never asked.
  duasLinhas["integrity_check"] = {{{"integrity_check", std::string("ok")}},
                                   {{"integrity_check", std::string("ok")}}};
  const Sondagem integridade =
      inspecionarBanco(roteiro({{"foreign_key_check", SQLITE_INTERNAL}}, duasLinhas));
  EXPECT_FALSE(integridade.integridadeOk);
  EXPECT_FALSE(integridade.chavesEstrangeirasOk);

  auto tipoErrado = boas;
  // A nonzero count fails only the data check; the schema still matches.
  tipoErrado["count(*)"] = {{{"n", std::int64_t{1}}}};
  const Sondagem dados = inspecionarBanco(roteiro({}, tipoErrado));
  EXPECT_TRUE(dados.esquemaConfere);
  EXPECT_FALSE(dados.dadosConferem);
  EXPECT_EQ(codigo(classificarCopia(dados)), std::string("danificada"));
}

// Prepared files: this application's database (with enough rows to span many
// pages) and variations of it, each one fault at a time.
class CorpusTest : public teste::AmbienteTeste {
 protected:
  // Inserts 40 batches of 50 rows (2000, the count checked at the end of the corpus test) so the
  // file spans many pages. `VACUUM INTO` then writes a compacted copy to `modelo.db`.
  void SetUp() override {
    AmbienteTeste::SetUp();
    auto banco = store::obterBanco();
    for (int i = 0; i < 40; ++i)
      banco->executar(
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
          "INSERT INTO lancamentos (tipo, valor_centavos, data, nota, categoria_id, conta_id) "
          "SELECT 'saiu', 100 + i, '2026-03-10', 'compra de número ' || i || ' no mercado do "
          "bairro', 1, 1 FROM n");
    modelo_ = (temp_.caminho() / "modelo.db").string();
    banco->executar("VACUUM INTO $1", {modelo_});
  }

  // Each variant is a fresh copy of the model with optional SQL applied. `fs::copy_file` throws if
  // the target exists, so every name must be unique.
  std::string variante(const std::string& nome, const std::string& sql = "") {
    const std::string arquivo = (temp_.caminho() / nome).string();
    fs::copy_file(modelo_, arquivo);
    if (!sql.empty()) executarSql(arquivo, sql);
    return arquivo;
  }

  // Host operations are taken as they are, except the opener, which is bound to the read-only flag
  // so each case runs in both modes.
  OperacoesInspecao operacoes(bool somenteLeitura) {
    const OperacoesArquivo base = operacoesDoHost();
    OperacoesInspecao ops;
    ops.pastaDados = base.pastaDados;
    ops.juntar = base.juntar;
    ops.apagarArquivo = base.apagarArquivo;
    ops.abrirCopiaParaInspecao = [somenteLeitura](const std::string& r) {
      return abrirCopiaParaInspecao(r, somenteLeitura);
    };
    return ops;
  }

  std::string modelo_;
};

// A fixed bill from February with February paid.
constexpr const char* kContaFixaPaga =
    "INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, categoria_id, mes_inicio) "
    "VALUES ('Luz', 15000, 10, 2, '2026-02');"
    "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id, conta_id, recorrente_id, "
    "mes_referencia) VALUES ('saiu', 16000, '2026-02-12', 2, 1, 1, '2026-02');";

TEST_F(CorpusTest, CadaArquivoPreparadoRecebeSeuVeredito) {
  const std::string texto = (temp_.caminho() / "texto.db").string();
  {
    std::ofstream f(texto);
    // A plain text file long enough to reach past SQLite's header size.
    for (int i = 0; i < 200; ++i) f << "isto é uma lista de compras, não um banco de dados\n";
  }
  const std::string vazio = (temp_.caminho() / "vazio.db").string();
  // Creating and dropping a table leaves a valid SQLite file with no tables.
  executarSql(vazio, "CREATE TABLE t(x); DROP TABLE t;");
  const std::string outro = (temp_.caminho() / "outro.db").string();
  executarSql(outro,
              "CREATE TABLE clientes(id INTEGER PRIMARY KEY, nome TEXT); INSERT INTO "
              "clientes(nome) VALUES ('Ana');");

  const std::string cortada = variante("cortada.db");
  // Truncated to 60% of its size, so later pages are missing.
  fs::resize_file(cortada, fs::file_size(cortada) * 6 / 10);
  const std::string sobrescrita = variante("sobrescrita.db");
  {
    const auto tamanho = fs::file_size(sobrescrita);
    // At least 30 pages of 4096 bytes are required so the overwrite falls inside the file.
    ASSERT_GE(tamanho, 30u * 4096u);
    std::fstream f(sobrescrita, std::ios::in | std::ios::out | std::ios::binary);
    // The offset is a third of the size rounded down to a page. For 491520 bytes: 163840, already
    // a multiple of 4096. A third of the file is then overwritten with one repeated byte.
    f.seekp(static_cast<std::streamoff>(tamanho / 3 / 4096 * 4096));
    const std::string lixo(static_cast<std::size_t>(tamanho / 3), '\xA5');
    f.write(lixo.data(), static_cast<std::streamsize>(lixo.size()));
  }

  struct Caso {
    const char* nome;
    std::string arquivo;
    ResultadoInspecao::Tipo resultado;
    Veredito veredito;
  };
  const std::vector<Caso> casos = {
      {"texto com nome .db", texto, ResultadoInspecao::Tipo::recusada, Veredito::nao_e_copia},
      {"banco SQLite vazio", vazio, ResultadoInspecao::Tipo::recusada, Veredito::nao_e_copia},
      {"banco de outro programa", outro, ResultadoInspecao::Tipo::recusada, Veredito::nao_e_copia},
      {"migrações todas com success 0",
       variante("s0.db", "UPDATE _schema_migrations SET success = 0"),
       ResultadoInspecao::Tipo::recusada, Veredito::nao_e_copia},
      // Rows of version 3 over the tables of version 5: the loader would
      // fail on the next migration, so it is no usable copy.
      {"linhas da versão 3 sobre tabelas da 5",
       variante("v3.db", "DELETE FROM _schema_migrations WHERE version > 3"),
       ResultadoInspecao::Tipo::recusada, Veredito::danificada},
      {"versão 5", variante("v5.db"), ResultadoInspecao::Tipo::pronta, Veredito::ok},
      {"versão seguinte à do app",
       variante("v6.db",
                "INSERT INTO _schema_migrations (version, description, success, checksum, "
                "execution_time) "
                "VALUES (" +
                    std::to_string(versaoEsquemaDoApp() + 1) + ", 'futura', 1, x'00', 1)"),
       ResultadoInspecao::Tipo::recusada, Veredito::versao_mais_nova},
      {"versão do app com conta fixa mudada a partir de um mês",
       variante("v-contas.db", std::string(kContaFixaPaga) +
                                   "INSERT INTO recorrentes_valores (recorrente_id, desde_mes, "
                                   "valor_centavos, dia_vencimento) VALUES (1, '2026-04', 18000, "
                                   "31)"),
       ResultadoInspecao::Tipo::pronta, Veredito::ok},
      // The pending migration runs on a copy in memory before it is accepted.
      {"versão 6 com conta fixa paga",
       variante("v6-contas.db", std::string(kContaFixaPaga) +
                                    "DROP TABLE recorrentes_valores;"
                                    "DROP INDEX idx_lancamentos_codigo_pagamento;"
                                    "ALTER TABLE lancamentos DROP COLUMN codigo_pagamento;"
                                    "DROP TABLE sincronia_local; DROP TABLE sincronia_saida;"
                                    "DROP TABLE sincronia_aplicados; DROP TABLE sincronia_versoes;"
                                    "DROP TABLE sincronia_apagados; DROP TABLE sincronia_avisos;"
                                    "DROP TABLE sinais_extrato; DROP TABLE sincronia_vistos;"
                                    "DELETE FROM _schema_migrations WHERE version > 6"),
       ResultadoInspecao::Tipo::pronta, Veredito::ok_precisa_atualizar},
      {"linhas da versão 6 sobre tabelas da 7",
       variante("v6-sobre-7.db", "DELETE FROM _schema_migrations WHERE version > 6"),
       ResultadoInspecao::Tipo::recusada, Veredito::danificada},
      {"valor de conta fixa a partir de um mês escrito como texto",
       variante("v-texto.db", std::string(kContaFixaPaga) +
                                  "INSERT INTO recorrentes_valores (recorrente_id, desde_mes, "
                                  "valor_centavos, dia_vencimento) VALUES (1, '2026-04', 'cem', "
                                  "31)"),
       ResultadoInspecao::Tipo::recusada, Veredito::danificada},
      {"lançamento com categoria inexistente",
       variante("fk.db",
                "PRAGMA foreign_keys = OFF; INSERT INTO lancamentos (tipo, valor_centavos, data, "
                "categoria_id) "
                "VALUES ('saiu', 100, '2026-03-01', 999)"),
       ResultadoInspecao::Tipo::recusada, Veredito::danificada},
      {"cortada", cortada, ResultadoInspecao::Tipo::recusada, Veredito::danificada},
      {"sobrescrita no meio", sobrescrita, ResultadoInspecao::Tipo::recusada, Veredito::danificada},
  };

  // Every inspection uses a new number, running from 1 to twice the number of cases, so no copy
  // overwrites another.
  fs::create_directories(dados("trabalho"));
  int n = 1;
  for (bool somenteLeitura : {true, false}) {
    for (const auto& c : casos) {
      const std::string relativo = "trabalho/recuperar-" + std::to_string(n++) + ".db";
      fs::copy_file(c.arquivo, dados(relativo));
      const auto r = inspecionarArquivoDeTrabalho(operacoes(somenteLeitura), relativo);
      const std::string rotulo =
          std::string(c.nome) + (somenteLeitura ? " (leitura)" : " (escrita)");
      EXPECT_EQ(r.resultado, c.resultado) << rotulo << ": " << r.detalhe;
      EXPECT_EQ(codigo(r.veredito), std::string(codigo(c.veredito))) << rotulo;
      // Only a ready copy is kept, and the test removes it with its `-wal` and `-shm` files. Every
      // refused copy must already have been deleted, as the empty `trabalho` folder checks.
      if (c.resultado == ResultadoInspecao::Tipo::pronta) {
        EXPECT_EQ(r.arquivoRelativo, relativo);
        EXPECT_TRUE(fs::exists(dados(relativo))) << rotulo;
        fs::remove(dados(relativo));
        fs::remove(dados(relativo + "-wal"));
        fs::remove(dados(relativo + "-shm"));
      }
      EXPECT_TRUE(nomesEm(dados("trabalho")).empty()) << rotulo;
    }
  }
  // The shared connection stayed usable meanwhile.
  EXPECT_EQ(
      host::comoInteiro(host::campo(
          store::obterBanco()->selecionar("SELECT COUNT(*) AS n FROM lancamentos").at(0), "n")),
      2000);
}

// A missing file is refused as not a copy, and opening it creates nothing in `trabalho`.
TEST_F(CorpusTest, ArquivoAusenteNaoEhCriado) {
  const auto r = inspecionarArquivoDeTrabalho(operacoes(false), "trabalho/recuperar-77.db");
  EXPECT_EQ(r.resultado, ResultadoInspecao::Tipo::recusada);
  EXPECT_EQ(r.veredito, Veredito::nao_e_copia);
  EXPECT_TRUE(nomesEm(dados("trabalho")).empty());
}

// Each path differs from `trabalho/recuperar-N.db` in one detail: a parent step, a missing or
// non-numeric number, a companion suffix, another prefix, a backslash, a leading slash or a
// trailing space. Each is rejected before any file operation.
TEST_F(CorpusTest, SoAbreCopiasDeTrabalhoENuncaApagaOutraCoisa) {
  fs::create_directories(dados("trabalho"));
  // Real files under two of the rejected names, to show that a rejected path is neither opened nor
  // deleted.
  fs::copy_file(modelo_, dados("trabalho/recuperar-1.db-wal"));
  fs::copy_file(modelo_, dados("trabalho/copia-1.db"));
  const std::string caminhos[] = {"app.db",
                                  "trabalho/../app.db",
                                  "trabalho/recuperar-.db",
                                  "trabalho/recuperar-1.db-wal",
                                  "trabalho/recuperar-1a.db",
                                  "trabalho/copia-1.db",
                                  "trabalho\\recuperar-1.db",
                                  "/trabalho/recuperar-1.db",
                                  "trabalho/recuperar-1.db "};
  for (const auto& caminho : caminhos) {
    teste::CapturaAvisos avisos;
    const auto r = inspecionarArquivoDeTrabalho(operacoes(true), caminho);
    const auto tags = avisos.tags();
    EXPECT_EQ(r.resultado, ResultadoInspecao::Tipo::erro) << caminho;
    EXPECT_EQ(r.detalhe, "caminho_invalido") << caminho;
    // At least one warning is logged, and every warning carries the `recuperar-copia` tag.
    ASSERT_FALSE(tags.empty());
    for (const auto& t : tags) EXPECT_EQ(t, "recuperar-copia");
  }
  EXPECT_TRUE(fs::exists(dados("app.db")));
  EXPECT_TRUE(fs::exists(dados("trabalho/recuperar-1.db-wal")));
  EXPECT_TRUE(fs::exists(dados("trabalho/copia-1.db")));
}

// The copy is closed before anything is deleted. A failing close or delete is only logged, and all
// four files (the database, `-wal`, `-shm` and `-journal`) are still attempted. The result is an
// error whose detail is the database error's message.
TEST(InspecionarArquivoDeTrabalho, FechaAntesDeDecidirEApagaEmFalhaQueNaoEhVeredito) {
  std::vector<std::string> passos;
  OperacoesInspecao ops;
  ops.pastaDados = "/dados";
  // Joins exactly two parts with "/", so the paths in `passos` are predictable.
  ops.juntar = [](const std::vector<std::string>& p) { return p.at(0) + "/" + p.at(1); };
  ops.apagarArquivo = [&](const std::string& c) {
    passos.push_back("apagar " + c);
    // Only the `-wal` delete fails, showing that the `-shm` and `-journal` deletes still follow.
    if (c.ends_with("-wal")) throw std::runtime_error("ocupado");
  };
  ops.abrirCopiaParaInspecao = [&](const std::string&) {
    CopiaAberta a;
    // An I/O error on `foreign_key_check` is class `outro`, so inspection throws instead of giving
    // a verdict.
    a.db = roteiro({{"foreign_key_check", SQLITE_IOERR}}, respostasBoas());
    a.fechar = [&] {
      passos.push_back("fechar");
      // Closing also fails, yet the deletes still run afterwards.
      throw std::runtime_error("não fechou");
    };
    return a;
  };
  teste::CapturaAvisos captura;
  const auto r = inspecionarArquivoDeTrabalho(ops, "trabalho/recuperar-5.db");
  const auto avisos = captura.linhas();

  // What the person reads of an I/O failure is the database service's Portuguese sentence.
  const std::string falhaDeDisco = host::ErroBanco("disk I/O error", SQLITE_IOERR).what();
  EXPECT_EQ(r.resultado, ResultadoInspecao::Tipo::erro);
  EXPECT_EQ(r.detalhe, falhaDeDisco);
  EXPECT_EQ(passos, (std::vector<std::string>{"fechar", "apagar /dados/trabalho/recuperar-5.db",
                                              "apagar /dados/trabalho/recuperar-5.db-wal",
                                              "apagar /dados/trabalho/recuperar-5.db-shm",
                                              "apagar /dados/trabalho/recuperar-5.db-journal"}));
  // The warnings appear in order: the close failure, then the `-wal` failure, then the database
  // error that ended the inspection.
  EXPECT_EQ(avisos,
            (std::vector<std::string>{"recuperar-copia: não fechou", "recuperar-copia: ocupado",
                                      "recuperar-copia: " + falhaDeDisco}));
}

}  // namespace
}  // namespace lareo::safety
