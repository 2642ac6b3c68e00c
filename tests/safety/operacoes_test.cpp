// The file operations bound to the host: which failures propagate and which
// read as "nothing", and the local date and time of an instant.
#include "safety/operacoes.h"

#include <gtest/gtest.h>

#include "apoio/ambiente.h"
#include "safety/operacoes_teste.h"

namespace lareo::safety {
namespace {

using teste::escrever;
using teste::PastaTemporaria;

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

TEST(OperacoesDoHost, ApagarArquivoAusenteNaoEErroEListarFalhaDaVazio) {
  PastaTemporaria pasta;
  const auto ops = operacoesNaPasta(pasta.texto());
  EXPECT_NO_THROW(ops.apagarArquivo(pasta / "falta.db"));
  escrever(pasta.caminho() / "t" / "x.db", "1");
  escrever(pasta.caminho() / "t" / "y.db", "2");
  ops.apagarArquivo(pasta / "t/x.db");
  EXPECT_FALSE(teste::existe(pasta.caminho() / "t" / "x.db"));
  EXPECT_EQ(ops.listarNomes(pasta / "t"), std::vector<std::string>{"y.db"});
  EXPECT_TRUE(ops.listarNomes(pasta / "nao-existe").empty());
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
