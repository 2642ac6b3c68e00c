// The OFX library in a child process: a file that keeps it busy is stopped at
// the time limit, a cancel stops it at once, a fault stays in the child, and
// a reading killed with the app leaves nothing after the next start.
#include "troca/importacao/isolamento.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "temporarios_proprios.h"
#include "troca/importacao/extrato.h"
#include "troca/importacao/importacao.h"

namespace lareo::importacao {
namespace {

namespace fs = std::filesystem;

class Isolamento : public TemporariosProprios {
 protected:
  static std::size_t conteudo(const fs::path& pasta) {
    std::error_code e;
    std::size_t n = 0;
    for (auto it = fs::directory_iterator(pasta, e); !e && it != fs::directory_iterator(); ++it) ++n;
    return n;
  }
};

// An OFX whose one transaction sits under 100,000 nested unknown tags: libofx
// takes minutes over it.
std::string ofxAninhado(int niveis) {
  std::string s =
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
      "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX>\n"
      "<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>BRL<BANKACCTFROM><BANKID>1<ACCTID>1"
      "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\n";
  for (int i = 0; i < niveis; ++i) s += "<X>";
  s += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260401<TRNAMT>-1.00<FITID>1<MEMO>a</STMTTRN>\n";
  s += "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
  return s;
}

MotivoExtrato motivoDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErroExtrato& e) {
    return e.motivo();
  }
  ADD_FAILURE() << "deveria recusar";
  return MotivoExtrato::arquivo_vazio;
}

TEST_F(Isolamento, ArquivoQuePrendeABibliotecaParaNoLimite) {
  OpcoesLeitura opcoes;
  opcoes.limites.tempo = std::chrono::milliseconds(1500);
  const std::string bytes = ofxAninhado(100000);
  ASSERT_LT(bytes.size(), 700u * 1024);
  EXPECT_EQ(motivoDe([&] { prepararImportacaoDeBytes(bytes, "x.ofx", {}, opcoes); }),
            MotivoExtrato::demorado);
  // Nothing is left in the statement folder.
  EXPECT_EQ(conteudo(pastaDeExtratos()), 0u);
}

TEST_F(Isolamento, CancelarParaALeituraEOFilhoNaoFica) {
  std::atomic<bool> cancelar{true};
  OpcoesLeitura opcoes;
  opcoes.cancelar = &cancelar;
  EXPECT_EQ(motivoDe([&] { prepararImportacaoDeBytes(ofxAninhado(100000), "x.ofx", {}, opcoes); }),
            MotivoExtrato::cancelado);
  // Every child was waited for.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(conteudo(pastaDeExtratos()), 0u);
}

TEST_F(Isolamento, FalhaOuMemoriaDoFilhoNaoDerrubaOProcesso) {
  LimitesLeitura limites;
  limites.memoria = std::size_t{256} << 20;
  const auto estouro = rodarIsolado(
      [] {
        std::string s;
        while (true) s.append(std::size_t{1} << 20, 'x');
        return s;
      },
      temp_.texto(), limites, nullptr);
  EXPECT_EQ(estouro.fim, FimIsolado::falhou);
  const auto falha = rodarIsolado([]() -> std::string { std::abort(); }, temp_.texto(), limites,
                                  nullptr);
  EXPECT_EQ(falha.fim, FimIsolado::falhou);
  const auto ok = rodarIsolado([] { return std::string(200000, 'a'); }, temp_.texto(), limites,
                               nullptr);
  EXPECT_EQ(ok.fim, FimIsolado::ok);
  EXPECT_EQ(ok.saida, std::string(200000, 'a'));
}

TEST_F(Isolamento, PartesChegamInteirasEmOrdemAteOFimDoFilho) {
  const LimitesLeitura limites;
  std::vector<std::string> recebidas;
  auto guardar = [&](std::string parte) { recebidas.push_back(std::move(parte)); };
  // A part larger than the pipe, an empty one and a small one: each whole, in order.
  const auto ok = rodarIsoladoEmPartes(
      [](const EntregaParte& entregar) {
        entregar(std::string(300000, 'a'));
        entregar("");
        entregar("bc");
      },
      guardar, temp_.texto(), limites, nullptr);
  EXPECT_EQ(ok.fim, FimIsolado::ok);
  EXPECT_EQ(recebidas, (std::vector<std::string>{std::string(300000, 'a'), "", "bc"}));

  // A child that faults after its first part: that part came, and the end says it failed.
  recebidas.clear();
  const auto falha = rodarIsoladoEmPartes(
      [](const EntregaParte& entregar) {
        entregar("um");
        std::abort();
      },
      guardar, temp_.texto(), limites, nullptr);
  EXPECT_EQ(falha.fim, FimIsolado::falhou);
  EXPECT_EQ(recebidas, (std::vector<std::string>{"um"}));

  // The parent refusing a part stops the child at once and passes the refusal on.
  EXPECT_THROW(rodarIsoladoEmPartes(
                   [](const EntregaParte& entregar) {
                     entregar("um");
                     while (true) ::pause();
                   },
                   [](std::string) { throw ErroExtrato(MotivoExtrato::ofx_invalido); },
                   temp_.texto(), limites, nullptr),
               ErroExtrato);
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(Isolamento, LeituraMortaComOAppSaiNaProximaPartida) {
  const fs::path pasta = pastaDeExtratos();
  // A copy of the app reading a statement, killed while the library works.
  const pid_t app = ::fork();
  ASSERT_GE(app, 0);
  if (app == 0) {
    try {
      prepararImportacaoDeBytes(ofxAninhado(100000), "x.ofx");
    } catch (...) {
    }
    _exit(0);
  }
  // Wait for its reading folder and the statement in it.
  bool gravado = false;
  for (int i = 0; i < 200000 && !gravado; ++i) {
    std::error_code e;
    for (const auto& d : fs::directory_iterator(pasta, e))
      if (fs::exists(d.path() / "extrato.ofx")) gravado = true;
    if (!gravado) ::sched_yield();
  }
  ASSERT_TRUE(gravado);
  ::kill(app, SIGKILL);
  ASSERT_EQ(::waitpid(app, nullptr, 0), app);
  EXPECT_EQ(conteudo(pasta), 1u);
  // Loose files of older versions in the shared folder go too.
  { std::ofstream(temp_.caminho() / "tmp" / "lareo-extrato-AbC123") << "extrato"; }

  limparTemporariosDeExtratos();
  EXPECT_EQ(conteudo(pasta), 0u);
  EXPECT_FALSE(fs::exists(temp_.caminho() / "tmp" / "lareo-extrato-AbC123"));
}

TEST_F(Isolamento, PastaDeOutroUsuarioOuLinkERecusada) {
  const fs::path pasta = temp_.caminho() / "tmp" / ("lareo-" + std::to_string(::getuid()));
  fs::create_directory_symlink(temp_.caminho(), pasta);
  EXPECT_EQ(motivoDe([] { pastaDeExtratos(); }), MotivoExtrato::nao_abriu);
  fs::remove(pasta);
  fs::create_directory(pasta);
  fs::permissions(pasta, fs::perms::all);
  pastaDeExtratos();
  EXPECT_EQ(fs::status(pasta).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace lareo::importacao
