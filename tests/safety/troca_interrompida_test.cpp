// A restore interrupted at any point, in a child process that ends abruptly
// right after one file step, must leave a database that the next start opens
// whole: all of the old data or all of the new, never a mix, never missing
// committed entries — also when the previous run ended without closing the
// database and its last transactions lived only in app.db-wal.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "apoio/ambiente.h"
#include "safety/agendamento.h"
#include "safety/operacoes_teste.h"
#include "safety/rotina_inicio.h"

namespace lareo::safety {
namespace {

namespace fs = std::filesystem;

constexpr int kEntradasVelhas = 40;
constexpr int kEntradasNovas = 25;
constexpr int kInterrompido = 77;

void exec(sqlite3* db, const std::string& sql) {
  char* erro = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
    const std::string texto = erro ? erro : "?";
    sqlite3_free(erro);
    throw std::runtime_error(texto);
  }
}

// Writes `quantas` entries tagged `origem` in five committed transactions.
// The test files need not reach the disk (only the process is cut short, not
// the machine), so they skip the flushes.
void preencher(sqlite3* db, const char* origem, int quantas) {
  exec(db, "PRAGMA synchronous=OFF");
  exec(db, "CREATE TABLE IF NOT EXISTS entradas (id INTEGER PRIMARY KEY, origem TEXT NOT NULL)");
  for (int t = 0; t < 5; ++t) {
    exec(db, "BEGIN");
    for (int i = t; i < quantas; i += 5)
      exec(db, std::string("INSERT INTO entradas (origem) VALUES ('") + origem + "')");
    exec(db, "COMMIT");
  }
}

// Runs `corpo` in a child process and gives its exit code.
int emFilho(const std::function<int()>& corpo) {
  const pid_t pid = fork();
  if (pid == 0) {
    int codigo = 1;
    try {
      codigo = corpo();
    } catch (...) {
    }
    _exit(codigo);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The old database of the person. With `interrompida`, a child commits the
// entries in WAL mode and ends without closing, as a run that was killed:
// the entries then live only in app.db-wal.
void bancoVelho(const fs::path& caminho, bool interrompida) {
  const int codigo = emFilho([&] {
    sqlite3* db = nullptr;
    if (sqlite3_open(caminho.c_str(), &db) != SQLITE_OK) return 2;
    exec(db, "PRAGMA journal_mode=WAL");
    preencher(db, "velho", kEntradasVelhas);
    if (!interrompida) sqlite3_close(db);
    return 0;
  });
  ASSERT_EQ(codigo, 0);
  ASSERT_EQ(teste::existe(caminho.string() + "-wal"), interrompida);
}

void bancoNovo(const fs::path& caminho) {
  fs::create_directories(caminho.parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(caminho.c_str(), &db), SQLITE_OK);
  preencher(db, "novo", kEntradasNovas);
  sqlite3_close(db);
}

struct Conteudo {
  std::string integridade;
  std::map<std::string, int> porOrigem;
};

Conteudo ler(const fs::path& caminho) {
  Conteudo c;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(caminho.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    c.integridade = "não abre";
    return c;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    c.integridade = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(db, "SELECT origem, count(*) FROM entradas GROUP BY origem", -1, &st,
                         nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW)
      c.porOrigem[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
          sqlite3_column_int(st, 1);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return c;
}

const std::map<std::string, int> kTudoVelho = {{"velho", kEntradasVelhas}};
const std::map<std::string, int> kTudoNovo = {{"novo", kEntradasNovas}};

// Counts every call of a file operation; after the n-th one has finished,
// the process ends at once.
struct Interruptor {
  int limite;
  int chamadas = 0;
  void passo() {
    if (++chamadas == limite) _exit(kInterrompido);
  }
};

template <typename R, typename... A>
void contar(std::function<R(A...)>& op, Interruptor* i) {
  auto original = op;
  op = [original, i](A... args) -> R {
    if constexpr (std::is_void_v<R>) {
      original(args...);
      i->passo();
    } else {
      R r = original(args...);
      i->passo();
      return r;
    }
  };
}

OperacoesArquivo operacoesInterrompidas(const std::string& pasta, Interruptor* i) {
  auto ops = operacoesNaPasta(pasta);
  ops.agora = [] { return teste::instanteFixo(); };
  contar(ops.existe, i);
  contar(ops.lerTexto, i);
  contar(ops.escreverTexto, i);
  contar(ops.criarPasta, i);
  contar(ops.copiarArquivo, i);
  contar(ops.renomear, i);
  contar(ops.apagarArquivo, i);
  contar(ops.apagarPasta, i);
  contar(ops.listarNomes, i);
  contar(ops.consolidarBanco, i);
  return ops;
}

class TrocaInterrompida : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { teste::fusoUtc(); }
};

TEST_P(TrocaInterrompida, OInicioSeguinteAbreDadosInteirosVelhosOuNovos) {
  const bool walDeExecucaoInterrompida = GetParam();
  bool terminou = false;
  int passosAteOFim = 0;
  for (int limite = 1; !terminou && limite < 100; ++limite) {
    SCOPED_TRACE("interrompida depois do passo " + std::to_string(limite));
    teste::PastaTemporaria temp;
    const fs::path dados = temp.caminho() / "dados";
    fs::create_directories(dados);
    bancoVelho(dados / "app.db", walDeExecucaoInterrompida);
    bancoNovo(dados / "trabalho" / "recuperar-1.db");
    teste::escrever(dados / "restauracao-agendada.json",
                    serializarAgendamento({"trabalho/recuperar-1.db", "2026-03-15"}));

    const int codigo = emFilho([&] {
      Interruptor interruptor{limite};
      aplicarRestauracaoAgendada(operacoesInterrompidas(dados.string(), &interruptor));
      return 0;
    });
    ASSERT_TRUE(codigo == 0 || codigo == kInterrompido) << codigo;
    terminou = codigo == 0;
    passosAteOFim = limite;

    // The next start, a minute later, runs the whole routine.
    FontesRotina fontes{[&](LeituraTexto l) {
                          auto ops = operacoesNaPasta(dados.string(), l);
                          ops.agora = [] { return teste::instanteFixo(1); };
                          return ops;
                        },
                        [] { return std::string("0.4.0"); }};
    rotinaInicio(fontes);

    Conteudo depois = ler(dados / "app.db");
    EXPECT_EQ(depois.integridade, "ok");
    EXPECT_TRUE(depois.porOrigem == kTudoVelho || depois.porOrigem == kTudoNovo)
        << "velho=" << depois.porOrigem["velho"] << " novo=" << depois.porOrigem["novo"];

    // Whatever happened, every safety copy that holds a database holds all
    // the old entries (a cut can leave a folder that was only just made).
    const fs::path antes = dados / "backups" / "antes-de-recuperar";
    if (fs::exists(antes)) {
      for (const auto& pasta : fs::directory_iterator(antes)) {
        if (!fs::exists(pasta.path() / "app.db")) continue;
        EXPECT_EQ(ler(pasta.path() / "app.db").porOrigem, kTudoVelho) << pasta.path();
      }
    }
    if (terminou) {
      EXPECT_EQ(depois.porOrigem, kTudoNovo);
      EXPECT_EQ(ler(antes / "2026-03-15_0930" / "app.db").porOrigem, kTudoVelho);
    }
  }
  EXPECT_TRUE(terminou);
  EXPECT_GT(passosAteOFim, 8);  // the restore really was cut at many points
}

INSTANTIATE_TEST_SUITE_P(, TrocaInterrompida, ::testing::Values(true, false), [](const auto& info) {
  return info.param ? "comWalDeExecucaoInterrompida" : "bancoFechado";
});

TEST(TrocaQueFalha, MantemAsEntradasQueSoEstavamNoWal) {
  teste::fusoUtc();
  teste::PastaTemporaria temp;
  const fs::path dados = temp.caminho() / "dados";
  fs::create_directories(dados);
  bancoVelho(dados / "app.db", true);
  bancoNovo(dados / "trabalho" / "recuperar-1.db");
  teste::escrever(dados / "restauracao-agendada.json",
                  serializarAgendamento({"trabalho/recuperar-1.db", "2026-03-15"}));
  auto ops = operacoesNaPasta(dados.string());
  ops.agora = [] { return teste::instanteFixo(); };
  teste::falharEm(ops.renomear, "recuperar-1.db");

  const auto d = aplicarRestauracaoAgendada(ops);
  ASSERT_TRUE(d.resultado);
  EXPECT_EQ(d.resultado->codigo, "falha_ao_trocar");
  const Conteudo depois = ler(dados / "app.db");
  EXPECT_EQ(depois.integridade, "ok");
  EXPECT_EQ(depois.porOrigem, kTudoVelho);
  EXPECT_EQ(ler(dados / "backups" / "antes-de-recuperar" / "2026-03-15_0930" / "app.db").porOrigem,
            kTudoVelho);
}

}  // namespace
}  // namespace lareo::safety
