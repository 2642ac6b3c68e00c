// Files chosen for restoring that are broken or made to harm: each one goes
// through the whole preparation (copy into trabalho, inspection) and gets its
// outcome, while the live data and everything outside the data folder stay
// as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <thread>

#include "apoio/ambiente.h"
#include "host/migracoes.h"
#include "safety/agendamento.h"
#include "safety/inspecao.h"
#include "safety/operacoes_teste.h"
#include "safety/recuperacao.h"
#include "safety/rotina_inicio.h"
#include "store/conexao.h"

namespace lareo::safety {
namespace {

namespace fs = std::filesystem;
using teste::executarSql;
using teste::nomesEm;

// Fixture with a live database of exactly one lancamento, a copy of it in modelo_, and a folder
// `fora` beside the data folder holding one file. Each case checks that all three stay as they
// were.
class CopiasHostis : public teste::AmbienteTeste {
 protected:
  void SetUp() override {
    AmbienteTeste::SetUp();
    // The single row that lancamentosVivos must still count as 1 after every case.
    store::obterBanco()->executar(
        "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id, conta_id) VALUES "
        "('saiu', 1234, '2026-03-10', 1, 1)");
    fs::create_directories(fora_);
    modelo_ = (temp_.caminho() / "modelo.db").string();
    // VACUUM INTO writes a consistent standalone copy. Every variant starts from this file, so
    // each one differs from a valid copy only by its own SQL.
    store::obterBanco()->executar("VACUUM INTO $1", {modelo_});
    // Something outside that a link could lead to.
    teste::escrever(fora_ / "segredo.txt", "não é do Lareo");
  }

  // Copies modelo_ to pendrive/nome and runs the SQL on that copy. copy_file with default options
  // fails if the target exists, so each variant needs its own name.
  std::string variante(const std::string& nome, const std::string& sql) {
    const std::string arquivo = (temp_.caminho() / "pendrive" / nome).string();
    fs::create_directories(temp_.caminho() / "pendrive");
    fs::copy_file(modelo_, arquivo);
    executarSql(arquivo, sql);
    return arquivo;
  }

  // Runs the whole preparation with the host's real operations, except the file picker, which
  // always returns `caminho`.
  ResultadoRecuperacao preparar(const std::string& caminho) {
    auto ops = operacoesRecuperacaoDoHost();
    ops.escolherArquivo = [caminho] { return std::optional(caminho); };
    return prepararRecuperacaoCom(ops);
  }

  // Gives -1 when the count cannot be read as an integer, so a failed read fails the equality with
  // 1 rather than passing.
  std::int64_t lancamentosVivos() {
    return host::comoInteiro(
               host::campo(
                   store::obterBanco()->selecionar("SELECT count(*) AS n FROM lancamentos").at(0),
                   "n"))
        .value_or(-1);
  }

  fs::path fora_ = temp_.caminho() / "fora";
  std::string modelo_;
};

TEST_F(CopiasHostis, CadaArquivoTemSeuDesfechoENadaMaisMuda) {
  const std::string fifo = (temp_.caminho() / "pendrive" / "cano.db").string();
  fs::create_directories(temp_.caminho() / "pendrive");
  // Opening a named pipe for reading blocks until a writer appears. The case expects the copy step
  // to fail within the time limit instead of waiting.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string linkParaCopia = (temp_.caminho() / "pendrive" / "atalho.db").string();
  // A link to a valid copy outside the data folder is followed and accepted.
  fs::create_symlink(modelo_, linkParaCopia);
  const std::string linkParaDentro = (temp_.caminho() / "pendrive" / "atalho-app.db").string();
  // A link to the live app.db must be resolved before the inside-the-folder check, which then
  // refuses it.
  fs::create_symlink(dados("app.db"), linkParaDentro);
  // One past the app's schema version, so the copy claims a newer schema than this build knows.
  const std::string versaoSeguinte = std::to_string(versaoEsquemaDoApp() + 1);

  struct Caso {
    const char* nome;
    std::string arquivo;
    SituacaoRecuperacao resultado;
    std::optional<MotivoRecuperacao> motivo;
  };
  using S = SituacaoRecuperacao;
  using M = MotivoRecuperacao;
  const std::vector<Caso> casos = {
      {"cópia íntegra", modelo_, S::pronta, std::nullopt},
      // What a read-only check lets through.
      {"valor negativo",
       variante("negativo.db",
                "PRAGMA ignore_check_constraints = ON; UPDATE lancamentos SET valor_centavos = "
                "-500"),
       S::recusada, M::danificada},
      {"texto como valor",
       variante("texto.db",
                "PRAGMA ignore_check_constraints = ON; UPDATE lancamentos SET valor_centavos = "
                "'abc'"),
       S::recusada, M::danificada},
      {"tipo que não existe",
       variante("tipo.db",
                "PRAGMA ignore_check_constraints = ON; UPDATE lancamentos SET tipo = 'xx'"),
       S::recusada, M::danificada},
      // A query that never ends.
      {"_schema_migrations como visão recursiva",
       variante("visao.db",
                "DROP TABLE _schema_migrations; CREATE VIEW _schema_migrations (version, "
                "success, checksum) AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                "FROM r) SELECT x, 1, x FROM r"),
       S::recusada, M::nao_e_copia},
      // What the loader would refuse after the swap.
      {"colunas erradas",
       variante("colunas.db",
                "PRAGMA foreign_keys = OFF; DROP TABLE configuracoes; CREATE TABLE configuracoes "
                "(chave TEXT, outra TEXT)"),
       S::recusada, M::danificada},
      {"coluna a mais", variante("coluna.db", "ALTER TABLE contas ADD COLUMN extra TEXT"),
       S::recusada, M::danificada},
      {"checksum mudado",
       variante("checksum.db", "UPDATE _schema_migrations SET checksum = x'00' WHERE version = 2"),
       S::recusada, M::danificada},
      {"migração -1",
       variante("menos-um.db",
                "INSERT INTO _schema_migrations (version, description, success, checksum, "
                "execution_time) VALUES (-1, 'x', 1, x'00', 1)"),
       S::recusada, M::danificada},
      {"migração 5 como falha",
       variante("falha5.db", "UPDATE _schema_migrations SET success = 0 WHERE version = 5"),
       S::recusada, M::danificada},
      {"versão mais nova",
       variante("nova.db",
                "INSERT INTO _schema_migrations (version, description, success, checksum, "
                "execution_time) VALUES (" +
                    versaoSeguinte + ", 'futura', 1, x'00', 1)"),
       S::recusada, M::versao_mais_nova},
      // Code carried in the copy.
      {"gatilho que esvazia lancamentos",
       variante("gatilho.db",
                "CREATE TRIGGER limpa AFTER INSERT ON lancamentos BEGIN DELETE FROM lancamentos; "
                "END"),
       S::recusada, M::danificada},
      {"índice a mais", variante("indice.db", "CREATE INDEX extra ON lancamentos (nota)"),
       S::recusada, M::danificada},
      {"visão a mais", variante("visao2.db", "CREATE VIEW v AS SELECT 1"), S::recusada,
       M::danificada},
      {"tabela a mais", variante("tabela.db", "CREATE TABLE extra (x)"), S::recusada,
       M::danificada},
      // Values of the right type that the app cannot use.
      {"valor de 2^53 + 1",
       variante("grande.db", "UPDATE lancamentos SET valor_centavos = 9007199254740993"),
       S::recusada, M::danificada},
      {"dois valores no máximo de 64 bits",
       variante("max64.db",
                "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id, conta_id) "
                "VALUES ('saiu', 9223372036854775807, '2026-03-11', 1, 1), "
                "('saiu', 9223372036854775807, '2026-03-12', 1, 1)"),
       S::recusada, M::danificada},
      {"valores que somados passam do limite",
       variante("soma.db",
                "INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, mes_inicio) "
                "VALUES ('Luz', 9007199254740991, 10, '2026-03');"
                "UPDATE lancamentos SET valor_centavos = 9007199254740991"),
       S::recusada, M::danificada},
      {"contador de ids no máximo",
       variante("contador.db",
                "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = "
                "'lancamentos'"),
       S::recusada, M::danificada},
      {"contador escrito como texto",
       variante("contador-texto.db",
                "UPDATE sqlite_sequence SET seq = 'muito' WHERE name = 'lancamentos'"),
       S::recusada, M::danificada},
      {"id no máximo",
       variante("id.db", "UPDATE lancamentos SET id = 9223372036854775807"), S::recusada,
       M::danificada},
      {"data que não existe",
       variante("data.db", "UPDATE lancamentos SET data = '2026-02-30'"), S::recusada,
       M::danificada},
      {"data como fórmula",
       variante("formula.db", "UPDATE lancamentos SET data = '=HYPERLINK(\"http://x\")'"),
       S::recusada, M::danificada},
      {"mês 13 numa conta fixa",
       variante("mes.db",
                "INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, mes_inicio) "
                "VALUES ('Luz', 15000, 10, '2026-13')"),
       S::recusada, M::danificada},
      // Links and what is not a regular file.
      {"link para uma cópia fora", linkParaCopia, S::pronta, std::nullopt},
      {"link para app.db", linkParaDentro, S::erro, M::escolha_dentro_da_pasta_do_app},
      {"pipe com nome", fifo, S::erro, M::falha_ao_copiar_arquivo},
      {"dispositivo", "/dev/zero", S::erro, M::falha_ao_copiar_arquivo},
  };

  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // The time limit catches any case that hangs on the endless view, the pipe or the device.
    const auto inicio = std::chrono::steady_clock::now();
    const auto r = preparar(c.arquivo);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
    EXPECT_EQ(r.resultado, c.resultado) << r.detalhe;
    EXPECT_EQ(r.motivo, c.motivo) << r.detalhe;
    // A ready preparation leaves its file in trabalho. Discarding it keeps the empty-trabalho
    // check true for this case and the next.
    if (r.resultado == S::pronta) {
      EXPECT_EQ(r.classificacao, Veredito::ok);
      descartarPreparo(r.arquivoRelativo);
    }
    // After every case: no work file left, live data unchanged, and the outside folder still holds
    // only its own file.
    EXPECT_TRUE(nomesEm(dados("trabalho")).empty());
    EXPECT_EQ(lancamentosVivos(), 1);
    EXPECT_EQ(nomesEm(fora_), std::vector<std::string>{"segredo.txt"});
  }
}

TEST_F(CopiasHostis, LinksDentroDaPastaDeDadosNuncaSaoSeguidos) {
  // trabalho is a link to a folder outside: preparing refuses, the start-up
  // clean-up removes the link, and the outside files stay.
  teste::escrever(fora_ / "recuperar-1.db", "de fora");
  // Files named like the app's work files sit outside, so a clean-up that followed the link would
  // delete them.
  teste::escrever(fora_ / "copia-2.db", "de fora");
  fs::create_directory_symlink(fora_, dados("trabalho"));
  const auto r = preparar(modelo_);
  EXPECT_EQ(r.resultado, SituacaoRecuperacao::erro);
  // A trabalho folder that is a link makes preparation fail with falha_ao_preparar.
  EXPECT_EQ(r.motivo, MotivoRecuperacao::falha_ao_preparar);
  limparOrfaos(operacoesNaPasta(dados()));
  // exists() follows the link and is_symlink() does not. Together they also fail on a dangling
  // link left behind.
  EXPECT_FALSE(fs::exists(dados("trabalho")) || fs::is_symlink(dados("trabalho")));
  EXPECT_EQ(nomesEm(fora_),
            (std::vector<std::string>{"copia-2.db", "recuperar-1.db", "segredo.txt"}));

  // A scheduled working copy that is a link outside is refused at start and
  // removed as a link; app.db is untouched and nothing outside moves.
  fs::create_directories(dados("trabalho"));
  // The scheduled working copy is a link to an outside file named like a real working copy.
  fs::create_symlink(fora_ / "recuperar-1.db", dados("trabalho/recuperar-1.db"));
  teste::escrever(dados(kArquivoAgendamento),
                  serializarAgendamento({"trabalho/recuperar-1.db", "2026-03-15"}));
  // Both the store's connection and the host's connection to app.db are closed, as before
  // start-up, so the scheduled restore runs without them.
  store::fecharBanco();
  host_->banco->fechar();
  auto ops = operacoesNaPasta(dados());
  const auto d = aplicarRestauracaoAgendada(ops);
  ASSERT_TRUE(d.resultado);
  EXPECT_EQ(d.resultado->resultado, "falhou");
  // The link itself is removed, while its outside target keeps its content.
  EXPECT_FALSE(fs::is_symlink(dados("trabalho/recuperar-1.db")));
  EXPECT_EQ(teste::ler(fora_ / "recuperar-1.db"), "de fora");
  EXPECT_EQ(teste::contarLinhas(dados("app.db"), "SELECT count(*) FROM lancamentos"), 1);

  // A backups folder that is a link is not written through.
  fs::create_directories(dados("backups"));
  // The backup taken before a restore would be written through this link into the outside folder.
  fs::create_directory_symlink(fora_, dados("backups/antes-de-recuperar"));
  // A valid working copy, so the backups link is the only thing wrong in this restore.
  teste::escrever(dados("trabalho/recuperar-2.db"), teste::ler(modelo_));
  teste::escrever(dados(kArquivoAgendamento),
                  serializarAgendamento({"trabalho/recuperar-2.db", "2026-03-15"}));
  const auto d2 = aplicarRestauracaoAgendada(ops);
  ASSERT_TRUE(d2.resultado);
  EXPECT_EQ(d2.resultado->codigo, "falha_ao_verificar");
  // The restore stops with falha_ao_verificar, and no backup appears in the outside folder.
  EXPECT_EQ(nomesEm(fora_),
            (std::vector<std::string>{"copia-2.db", "recuperar-1.db", "segredo.txt"}));
}

// A close request while a copy is being judged ends the judging at once.
TEST_F(CopiasHostis, FecharDuranteUmaConsultaLongaTerminaLogo) {
  fs::create_directories(dados("trabalho"));
  fs::copy_file(modelo_, dados("trabalho/recuperar-9.db"));
  auto copia = abrirCopiaParaInspecao("trabalho/recuperar-9.db");
  auto consulta = std::async(std::launch::async, [&] {
    return copia.db(
        "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT max(x) FROM r");
  });
  // Still running after 300 ms, which shows the query is endless and not just slow.
  EXPECT_EQ(consulta.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  const auto inicio = std::chrono::steady_clock::now();
  // Closing must interrupt the running query. The async call then returns within a second, and
  // get() rethrows ErroBanco.
  host_->banco->fechar();
  EXPECT_EQ(consulta.wait_for(std::chrono::seconds(1)), std::future_status::ready);
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(1));
  EXPECT_THROW(consulta.get(), host::ErroBanco);
}

}  // namespace
}  // namespace lareo::safety
