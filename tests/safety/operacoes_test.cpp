// The file operations bound to the host: which failures propagate and which
// read as "nothing", and the local date and time of an instant.
#include "safety/operacoes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "apoio/ambiente.h"
#include "safety/operacoes_teste.h"

namespace lareo::safety {
namespace {

using teste::escrever;
using teste::PastaTemporaria;

constexpr uid_t kNinguem = 65534;      // the system's "nobody"
constexpr uid_t kOutroDono = 12345;    // a user who is neither root nor nobody

TEST(OperacoesDoHost, JuntarUsaUmaBarraSemNormalizar) {
  const auto ops = operacoesNaPasta("C:\\Users\\ana\\Lareo");
  EXPECT_EQ(ops.juntar({ops.pastaDados, "backups", "auto"}), "C:\\Users\\ana\\Lareo/backups/auto");
  EXPECT_EQ(ops.juntar({"a/", "b"}), "a//b");
}

TEST(OperacoesDoHost, LeituraSeExistirOuNulo) {
  PastaTemporaria pasta;
  escrever(pasta.caminho() / "a.json", "{\"x\":\"ação\"}");
  std::filesystem::create_directory(pasta.caminho() / "uma-pasta");
  const auto seExistir = operacoesNaPasta(pasta.texto(), LeituraTexto::seExistir);
  const auto ouNulo = operacoesNaPasta(pasta.texto(), LeituraTexto::ouNulo);

  EXPECT_EQ(seExistir.lerTexto(pasta / "a.json"), "{\"x\":\"ação\"}");
  EXPECT_EQ(ouNulo.lerTexto(pasta / "a.json"), "{\"x\":\"ação\"}");
  EXPECT_EQ(seExistir.lerTexto(pasta / "falta.json"), std::nullopt);
  EXPECT_EQ(ouNulo.lerTexto(pasta / "falta.json"), std::nullopt);
  // Present but unreadable: only "read if present" lets the failure through.
  EXPECT_THROW(seExistir.lerTexto(pasta / "uma-pasta"), std::exception);
  EXPECT_EQ(ouNulo.lerTexto(pasta / "uma-pasta"), std::nullopt);
}

// Lists a folder in a child process as another user: a test run as root
// reads every folder, so the child gives up root first. Gives the names
// found, or "erro: " and the failure.
std::string listarComoOutroUsuario(const OperacoesArquivo& ops, const std::string& pasta) {
  int canal[2];
  if (::pipe(canal) != 0) return "sem pipe";
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::close(canal[0]);
    std::string r;
    if (::geteuid() == 0 && (::setgid(kNinguem) != 0 || ::setuid(kNinguem) != 0)) {
      r = "sem setuid";
    } else {
      try {
        for (const auto& nome : ops.listarNomes(pasta)) r += nome + ";";
      } catch (const std::exception& e) {
        r = std::string("erro: ") + e.what();
      }
    }
    [[maybe_unused]] auto n = ::write(canal[1], r.data(), r.size());
    ::_exit(0);
  }
  ::close(canal[1]);
  std::string r;
  char bloco[512];
  for (ssize_t n; (n = ::read(canal[0], bloco, sizeof bloco)) > 0;) r.append(bloco, n);
  ::close(canal[0]);
  int estado = 0;
  ::waitpid(filho, &estado, 0);
  return r;
}

// Only "does not exist" lists as empty; every other failure is an error the
// caller must handle, never a list that reads as "no backups".
TEST(OperacoesDoHost, ListarSoDaVazioParaPastaQueNaoExiste) {
  PastaTemporaria pasta;
  const auto ops = operacoesNaPasta(pasta.texto());
  namespace fs = std::filesystem;
  const fs::path base = pasta.caminho();
  escrever(base / "copias" / "2026-03-15_0930" / "app.db", "x");
  escrever(base / "arquivo", "não é pasta");
  fs::create_directory_symlink(base / "copias", base / "atalho");
  // Owned by another user, who alone may read it; the folders above it can
  // be crossed by anyone.
  escrever(base / "alheia" / "2026-03-15_0930" / "app.db", "x");
  fs::permissions(base, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((base / "alheia").c_str(), kOutroDono, kOutroDono), 0);
    fs::permissions(base / "alheia", fs::perms::owner_all);
  } else {
    fs::permissions(base / "alheia", fs::perms::none);
  }

  EXPECT_TRUE(ops.listarNomes(pasta / "nao-existe").empty());
  EXPECT_TRUE(ops.listarNomes(pasta / "nao-existe/nem-esta").empty());
  EXPECT_EQ(ops.listarNomes(pasta / "copias"), std::vector<std::string>{"2026-03-15_0930"});
  EXPECT_THROW(ops.listarNomes(pasta / "arquivo"), std::exception);       // a file in its place
  EXPECT_THROW(ops.listarNomes(pasta / "arquivo/dentro"), std::exception);
  EXPECT_THROW(ops.listarNomes(pasta / "atalho"), std::exception);        // a link is not followed
  const std::string alheia = listarComoOutroUsuario(ops, pasta / "alheia");
  EXPECT_EQ(alheia.rfind("erro: ", 0), 0u) << alheia;
  EXPECT_NE(alheia.find("Permission denied"), std::string::npos) << alheia;
  // The same child lists a folder it may read: the failure above is the owner's.
  EXPECT_EQ(listarComoOutroUsuario(ops, pasta / "nao-existe"), "");
  fs::permissions(base / "alheia", fs::perms::owner_all);
}

TEST(OperacoesDoHost, ApagarArquivoAusenteNaoEErro) {
  PastaTemporaria pasta;
  const auto ops = operacoesNaPasta(pasta.texto());
  EXPECT_NO_THROW(ops.apagarArquivo(pasta / "falta.db"));
  escrever(pasta.caminho() / "t" / "x.db", "1");
  escrever(pasta.caminho() / "t" / "y.db", "2");
  ops.apagarArquivo(pasta / "t/x.db");
  EXPECT_FALSE(teste::existe(pasta.caminho() / "t" / "x.db"));
  EXPECT_EQ(ops.listarNomes(pasta / "t"), std::vector<std::string>{"y.db"});
  ops.apagarPasta(pasta / "t");
  EXPECT_FALSE(teste::existe(pasta.caminho() / "t"));
}

TEST(OperacoesDoHost, EscritaSubstituiTudoSemDeixarTemporarios) {
  PastaTemporaria pasta;
  const auto ops = operacoesNaPasta(pasta.texto());
  ops.criarPasta(pasta / "d/e");
  ops.criarPasta(pasta / "d/e");  // an existing folder is no error
  ops.escreverTexto(pasta / "d/e/estado.json", "um texto bem mais longo");
  ops.escreverTexto(pasta / "d/e/estado.json", "curto");
  EXPECT_EQ(teste::ler(pasta.caminho() / "d" / "e" / "estado.json"), "curto");
  EXPECT_EQ(ops.listarNomes(pasta / "d/e"), std::vector<std::string>{"estado.json"});
}

TEST(DataHoraLocal, UsaOFusoDoComputador) {
  using namespace std::chrono;
  const Instante meioDia = sys_days{year{2026} / 3 / 15} + hours{12} + minutes{30};
  const Instante madrugada = sys_days{year{2026} / 1 / 1} + hours{1} + minutes{5};
  setenv("TZ", "BRT3", 1);  // three hours behind UTC, no summer time
  tzset();
  EXPECT_EQ(dataHoraLocal(meioDia).dataISO, "2026-03-15");
  EXPECT_EQ(dataHoraLocal(meioDia).hhmm, "0930");
  EXPECT_EQ(dataHoraLocal(madrugada).dataISO, "2025-12-31");
  EXPECT_EQ(dataHoraLocal(madrugada).hhmm, "2205");
  teste::fusoUtc();
  EXPECT_EQ(dataHoraLocal(madrugada).dataISO, "2026-01-01");
  EXPECT_EQ(dataHoraLocal(madrugada).hhmm, "0105");
  EXPECT_EQ(milissegundos(madrugada + milliseconds{7}), "1767229500007");
}

}  // namespace
}  // namespace lareo::safety
