// Each data-safety procedure run in a child process that ends abruptly right
// after its N-th file step (a file or folder created, written, flushed,
// renamed or removed), for every N until it runs to its end. A normal start
// follows, and then: app.db is intact and holds exactly the old or exactly the
// new data; every backup and safety folder that counts is whole (the entries
// that lived only in the log included); the notice tells what app.db holds;
// nothing is left in trabalho, and no temporary file or hidden folder remains.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>

#include "apoio/ambiente.h"
#include "host/arquivos.h"
#include "safety/agendamento.h"
#include "safety/copia_automatica.h"
#include "safety/estado_app.h"
#include "safety/guardar_copia.h"
#include "safety/operacoes_teste.h"
#include "safety/publicacao.h"
#include "safety/recuperacao.h"
#include "safety/rotina_inicio.h"
#include "store/conexao.h"

namespace lareo::safety {
namespace {

namespace fs = std::filesystem;

using teste::interromperDepois;
using teste::kInterrompido;
constexpr int kVelhas = 40;
constexpr int kNovas = 25;

// Entries by origin, or {"?": -1} when the file is not an intact database.
std::map<std::string, int> conteudo(const fs::path& arquivo, const char* tabela = "entradas",
                                    const char* coluna = "origem") {
  sqlite3* db = nullptr;
  std::map<std::string, int> r;
  if (sqlite3_open_v2(arquivo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return {{"?", -1}};
  }
  sqlite3_stmt* st = nullptr;
  std::string integridade;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    integridade = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  if (integridade != "ok") r["?"] = -1;
  const std::string sql =
      std::string("SELECT ") + coluna + ", count(*) FROM " + tabela + " GROUP BY 1";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      r[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int(st, 1);
  } else {
    r["?"] = -1;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return r;
}

// Nothing half-made anywhere below the data folder.
void semRestos(const fs::path& dados) {
  for (const auto& e : fs::recursive_directory_iterator(dados)) {
    const std::string nome = e.path().filename().string();
    EXPECT_FALSE(ehTemporarioDoApp(nome) || ehRestoOculto(nome)) << e.path();
  }
  EXPECT_TRUE(teste::nomesEm(dados / "trabalho").empty());
  EXPECT_FALSE(fs::exists(dados / kArquivoAndamento));
}

// The folders of a backup folder that count as backups (a name it knows and
// an app.db inside).
std::vector<fs::path> oferecidas(const fs::path& pasta, bool (*reconhecido)(std::string_view)) {
  std::vector<fs::path> r;
  for (const auto& nome : teste::nomesEm(pasta))
    if (reconhecido(nome) && fs::exists(pasta / nome / "app.db")) r.push_back(pasta / nome);
  return r;
}

FontesRotina fontesNa(const fs::path& dados, std::string versao, int minutos) {
  return {[dados, minutos](LeituraTexto l) {
            auto ops = operacoesNaPasta(dados.string(), l);
            ops.agora = [minutos] { return teste::instanteFixo(minutos); };
            return ops;
          },
          [versao] { return versao; }};
}

class Interrupcoes : public ::testing::Test {
 protected:
  void SetUp() override { teste::fusoUtc(); }
};

// The whole start-up routine with a restore scheduled, an update of the app
// (so an automatic backup and its rotation follow), leftovers of earlier runs,
// and an app.db whose entries live only in its log.
TEST_F(Interrupcoes, RotinaDeInicioComTrocaCopiaAutomaticaELimpeza) {
  const std::map<std::string, int> velho = {{"velho", kVelhas}};
  const std::map<std::string, int> novo = {{"novo", kNovas}};
  bool terminou = false;
  int limite = 1;
  for (; !terminou && limite < 400; ++limite) {
    SCOPED_TRACE("interrompida depois do passo " + std::to_string(limite));
    teste::PastaTemporaria temp;
    const fs::path dados = temp.caminho() / "dados";
    teste::bancoComEntradasNoLog((dados / "app.db").string(), kVelhas);
    // Last written an hour ago, as the previous run left it.
    for (const char* arquivo : {"app.db", "app.db-wal"})
      fs::last_write_time(dados / arquivo,
                          fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Older backups, whole.
    teste::executarSql((temp.caminho() / "modelo.db").string(),
                       "CREATE TABLE entradas (id INTEGER PRIMARY KEY, origem TEXT);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < " +
                           std::to_string(kVelhas) +
                           ") INSERT INTO entradas (origem) SELECT 'velho' FROM n");
    for (int i = 1; i <= 5; ++i) {
      const std::string dia = "2026-03-0" + std::to_string(i);
      for (const auto& pasta : {dados / "backups/auto" / (dia + "_0800_v0.3.0"),
                                dados / "backups/antes-de-recuperar" / (dia + "_0800")}) {
        fs::create_directories(pasta);
        fs::copy_file(temp.caminho() / "modelo.db", pasta / "app.db");
      }
    }
    teste::escrever(
        dados / "estado-app.json",
        R"({"versaoUltimaExecucao":"0.3.0","ultimaCopiaISO":null,"ultimoLembreteISO":null})");
    // The copy to restore, and leftovers of a save cut short.
    {
      fs::create_directories(dados / "trabalho");
      sqlite3* db = nullptr;
      sqlite3_open((dados / "trabalho/recuperar-1.db").c_str(), &db);
      teste::executarSql(db, "CREATE TABLE entradas (id INTEGER PRIMARY KEY, origem TEXT)");
      for (int i = 0; i < kNovas; ++i)
        teste::executarSql(db, "INSERT INTO entradas (origem) VALUES ('novo')");
      sqlite3_close(db);
    }
    teste::escrever(dados / "restauracao-agendada.json",
                    serializarAgendamento({"trabalho/recuperar-1.db", "2026-03-15"}));
    teste::escrever(dados / "trabalho/copia-5.db-journal", "resto");
    teste::escrever(dados / ".estado-app.json.tmp-1-2-3", "resto");

    const int codigo =
        interromperDepois(limite, [&] { rotinaInicio(fontesNa(dados, "0.4.0", 0)); });
    ASSERT_TRUE(codigo == 0 || codigo == kInterrompido) << codigo;
    terminou = codigo == 0;

    // The next start, a minute later.
    rotinaInicio(fontesNa(dados, "0.4.0", 1));

    const auto atual = conteudo(dados / "app.db");
    ASSERT_TRUE(atual == velho || atual == novo)
        << "velho=" << atual.count("velho") << " novo=" << atual.count("novo");
    const auto ops = operacoesNaPasta(dados.string());
    const auto aviso = lerAvisoRestauracao(ops);
    ASSERT_TRUE(aviso);
    EXPECT_EQ(aviso->tipo == "trocado", atual == novo);
    const auto resultado = interpretarResultado(teste::ler(dados / kArquivoResultado));
    ASSERT_TRUE(resultado);
    if (atual == novo) {
      // The notice names the safety copy, and it holds the replaced data whole.
      ASSERT_TRUE(resultado->copiaSeguranca);
      EXPECT_EQ(
          conteudo(dados / "backups/antes-de-recuperar" / *resultado->copiaSeguranca / "app.db"),
          velho);
    }
    for (const auto& pasta :
         oferecidas(dados / "backups/antes-de-recuperar", &ehNomeAntesDeRecuperar))
      EXPECT_EQ(conteudo(pasta / "app.db"), velho) << pasta;
    for (const auto& pasta : oferecidas(dados / "backups/auto", &ehNomeDeCopiaAutomatica)) {
      const auto c = conteudo(pasta / "app.db");
      EXPECT_TRUE(c == velho || c == novo) << pasta;
    }
    // Five backups: the four newest older ones and one of this version,
    // wherever the first start was cut (the next start neither keeps a sixth
    // nor makes a second copy that pushes out a real older one).
    std::vector<std::string> antigas, destaVersao;
    for (const auto& pasta : oferecidas(dados / "backups/auto", &ehNomeDeCopiaAutomatica)) {
      const std::string nome = pasta.filename().string();
      (nome.ends_with("_v0.4.0") ? destaVersao : antigas).push_back(nome);
    }
    EXPECT_EQ(antigas, (std::vector<std::string>{"2026-03-02_0800_v0.3.0", "2026-03-03_0800_v0.3.0",
                                                 "2026-03-04_0800_v0.3.0",
                                                 "2026-03-05_0800_v0.3.0"}));
    EXPECT_EQ(destaVersao.size(), 1u);
    EXPECT_EQ(interpretarEstadoApp(teste::ler(dados / "estado-app.json")).versaoUltimaExecucao,
              "0.4.0");
    semRestos(dados);
    if (terminou) {
      EXPECT_EQ(atual, novo);
    }
  }
  EXPECT_TRUE(terminou);
  EXPECT_GT(limite, 40);  // cut at many points
  RecordProperty("passos", limite - 1);
}

// Preparing and scheduling the undo, cut short; the next start applies what
// was scheduled, or nothing.
class InterrupcoesComHost : public teste::AmbienteTeste {
 protected:
  void SetUp() override {
    teste::fusoUtc();
    AmbienteTeste::SetUp();
  }
  int lancamentos(const fs::path& arquivo) {
    return static_cast<int>(
        teste::contarLinhas(arquivo.string(), "SELECT count(*) FROM lancamentos"));
  }
  void inserir(int quantos) {
    auto banco = store::obterBanco();
    for (int i = 0; i < quantos; ++i)
      banco->executar(
          "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id, conta_id) "
          "VALUES ('saiu', 100, '2026-03-10', 1, 1)");
  }
};

TEST_F(InterrupcoesComHost, DesfazerATroca) {
  // The safety copy holds 7 entries, app.db 3.
  inserir(7);
  fs::create_directories(dados("backups/antes-de-recuperar/2026-03-15_0900"));
  store::obterBanco()->executar("VACUUM INTO $1",
                                {dados("backups/antes-de-recuperar/2026-03-15_0900/app.db")});
  store::obterBanco()->executar("DELETE FROM lancamentos WHERE id > 3");
  store::fecharBanco();
  host_->banco->fechar();
  const std::string modelo = (temp_.caminho() / "modelo").string();
  fs::copy(dados(), modelo, fs::copy_options::recursive);

  bool terminou = false;
  int limite = 1;
  for (; !terminou && limite < 200; ++limite) {
    SCOPED_TRACE("interrompida depois do passo " + std::to_string(limite));
    fs::remove_all(dados());
    fs::copy(modelo, dados(), fs::copy_options::recursive);
    const int codigo = interromperDepois(limite, [&] {
      novaExecucao();
      auto ops = operacoesRecuperacaoDoHost();
      ops.agora = [] { return teste::instanteFixo(); };
      const auto r = prepararDesfazerTrocaCom(ops, "2026-03-15_0900");
      if (r.resultado != SituacaoRecuperacao::pronta) throw std::runtime_error("não preparou");
      if (agendarRecuperacaoCom(ops, r.arquivoRelativo).resultado != SituacaoRecuperacao::ok)
        throw std::runtime_error("não agendou");
    });
    ASSERT_TRUE(codigo == 0 || codigo == kInterrompido) << codigo;
    terminou = codigo == 0;

    rotinaInicio(fontesNa(dados(), "0.4.0", 1));
    const int n = lancamentos(dados("app.db"));
    EXPECT_TRUE(n == 3 || n == 7) << n;
    const auto aviso = lerAvisoRestauracao(operacoesNaPasta(dados()));
    if (n == 7) {
      ASSERT_TRUE(aviso);
      EXPECT_EQ(aviso->tipo, "trocado");
      EXPECT_TRUE(aviso->comCopiaSeguranca);
    } else {
      EXPECT_TRUE(!aviso || aviso->tipo == "nao_trocou");
    }
    for (const auto& pasta :
         oferecidas(dados("backups/antes-de-recuperar"), &ehNomeAntesDeRecuperar)) {
      const int c = lancamentos(pasta / "app.db");
      EXPECT_TRUE(c == 3 || c == 7) << pasta;
    }
    semRestos(dados());
    if (terminou) {
      EXPECT_EQ(n, 7);
    }
  }
  EXPECT_TRUE(terminou);
  EXPECT_GT(limite, 5);
}

// Saving a copy over an older one on a USB stick, cut short: the stick holds
// the old copy or the new one, whole; the next start and the next save leave
// nothing of the cut one behind.
TEST_F(InterrupcoesComHost, GuardarUmaCopia) {
  inserir(5);
  const fs::path pendrive = temp_.caminho() / "pendrive";
  fs::create_directories(pendrive);
  const fs::path destino = pendrive / "Lareo - 2026-03-15.db";
  teste::escrever(destino, "cópia antiga");
  const auto salvar = [&] {
    OperacoesGuardarCopia ops;
    static_cast<OperacoesArquivo&>(ops) = operacoesDoHost();
    ops.agora = [] { return teste::instanteFixo(); };
    ops.escolherDestino = [&](const std::string&) { return std::optional(destino.string()); };
    auto banco = store::obterBanco();
    ops.criarCopiaConsistente = [banco](const std::string& a) {
      banco->executar("VACUUM INTO $1", {a});
    };
    ops.destino = operacoesDeDestino(dados());
    return guardarCopiaCom(ops);
  };

  bool terminou = false;
  int limite = 1;
  for (; !terminou && limite < 200; ++limite) {
    SCOPED_TRACE("interrompida depois do passo " + std::to_string(limite));
    teste::escrever(destino, "cópia antiga");
    const int codigo = interromperDepois(limite, [&] {
      if (salvar().resultado != ResultadoGuardarCopia::Tipo::ok)
        throw std::runtime_error("não guardou");
    });
    ASSERT_TRUE(codigo == 0 || codigo == kInterrompido) << codigo;
    terminou = codigo == 0;

    const std::string agora = teste::ler(destino);
    if (agora != "cópia antiga") {
      EXPECT_EQ(lancamentos(destino), 5);
    }
    if (terminou) {
      EXPECT_NE(agora, "cópia antiga");
    }

    // The next start clears trabalho; the next save clears the stick.
    limparOrfaos(operacoesNaPasta(dados()));
    EXPECT_TRUE(teste::nomesEm(dados("trabalho")).empty());
    ASSERT_EQ(salvar().resultado, ResultadoGuardarCopia::Tipo::ok);
    EXPECT_EQ(teste::nomesEm(pendrive), std::vector<std::string>{destino.filename().string()});
    EXPECT_EQ(lancamentos(destino), 5);
  }
  EXPECT_TRUE(terminou);
  EXPECT_GT(limite, 3);
}

}  // namespace
}  // namespace lareo::safety
