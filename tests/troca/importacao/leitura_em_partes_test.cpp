// A statement's lines reach the preview in batches while the rest of the file
// is read: in the file's order, the same lines the finished reading gives, and
// a cancel, a damaged end or a limit hit after the first batches still ends
// the reading with its error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "temporarios_proprios.h"
#include "troca/importacao/extrato.h"
#include "troca/importacao/importacao.h"

namespace lareo::importacao {
namespace {

namespace fs = std::filesystem;

std::string extrato(const std::string& nome) {
  return std::string(PASTA_EXTRATOS) + "/" + nome;
}

class LeituraEmPartes : public TemporariosProprios {
 protected:
  static bool pastaVazia() { return fs::is_empty(pastaDeExtratos()); }
};

// One transaction a line, the first on line 12: "Loja <i>", bank id F<i>;
// every fifth is money in, and `semValor` (a notice) has an amount of zero.
constexpr int kPrimeiraLinha = 12;
struct Estrago {
  int transacao = -1;
  std::string texto;  // put at the end of that transaction's memo
};
std::string ofxCom(int quantas, int semValor = -1, const Estrago& estrago = {}) {
  std::string s =
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
      "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n"
      "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS>"
      "<CURDEF>BRL<BANKACCTFROM><BANKID>0341<ACCTID>777<ACCTTYPE>CHECKING</BANKACCTFROM>"
      "<BANKTRANLIST><DTSTART>20260101<DTEND>20260331\n";
  for (int i = 0; i < quantas; ++i) {
    const bool entrou = i % 5 == 0;
    char data[16];
    std::snprintf(data, sizeof data, "2026%02d%02d", 1 + i / 28 % 3, 1 + i % 28);
    const std::string valor =
        i == semValor ? "0.00" : (entrou ? "" : "-") + std::to_string(1 + i % 300) + ".25";
    s += "<STMTTRN><TRNTYPE>" + std::string(entrou ? "CREDIT" : "DEBIT") + "<DTPOSTED>" + data +
         "<TRNAMT>" + valor + "<FITID>F" + std::to_string(i) + "<MEMO>Loja " + std::to_string(i) +
         (i == estrago.transacao ? estrago.texto : "") + "</STMTTRN>\n";
  }
  return s + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

// What a reading handed over, batch by batch.
struct Lotes {
  std::vector<std::size_t> tamanhos;
  std::vector<TransacaoLida> lidas;
  std::function<void()> aoPrimeiro;
  void ligar(OpcoesLeitura& opcoes) {
    opcoes.aoLer = [this](const std::vector<TransacaoLida>& lote) {
      tamanhos.push_back(lote.size());
      lidas.insert(lidas.end(), lote.begin(), lote.end());
      if (tamanhos.size() == 1 && aoPrimeiro) aoPrimeiro();
    };
  }
};

ErroExtrato erroDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErroExtrato& e) {
    return e;
  }
  ADD_FAILURE() << "deveria recusar";
  return ErroExtrato(MotivoExtrato::arquivo_vazio);
}

TEST_F(LeituraEmPartes, UmArquivoGrandeChegaEmLotesComAsMesmasLinhasDoFim) {
  Lotes lotes;
  OpcoesLeitura opcoes;
  lotes.ligar(opcoes);
  const Previa p = *prepararImportacaoDeBytes(ofxCom(1300, 700), "grande.ofx", {}, opcoes).previa;

  // The first batch is small, so the first lines come at once; the notice is left out.
  ASSERT_EQ(lotes.tamanhos, (std::vector<std::size_t>{250, 999, 50}));
  EXPECT_EQ(p.linhasIgnoradas, (std::vector<int>{kPrimeiraLinha + 700}));
  ASSERT_EQ(p.linhas.size(), 1299u);
  ASSERT_EQ(lotes.lidas.size(), p.linhas.size());
  for (std::size_t k = 0; k < p.linhas.size(); ++k) {
    SCOPED_TRACE(k);
    // Each part's lines are matched to their own transactions, in order.
    const int i = static_cast<int>(k < 700 ? k : k + 1);
    const LinhaPrevia& l = p.linhas[k];
    EXPECT_EQ(l.linha, kPrimeiraLinha + i);
    EXPECT_EQ(l.descricao, "Loja " + std::to_string(i));
    EXPECT_EQ(l.idTransacao.rfind("F" + std::to_string(i) + "|", 0), 0u) << l.idTransacao;
    EXPECT_EQ(l.tipo, i % 5 == 0 ? "entrou" : "saiu");
    EXPECT_EQ(l.valor.valor(), (1 + i % 300) * 100 + 25);
    // What was shown while reading is the finished line, before the rules.
    const LinhaPrevia mostrada = linhaLida(lotes.lidas[k]);
    EXPECT_EQ(mostrada.linha, l.linha);
    EXPECT_EQ(mostrada.data, l.data);
    EXPECT_EQ(mostrada.descricao, l.descricao);
    EXPECT_EQ(mostrada.valor.valor(), l.valor.valor());
    EXPECT_EQ(mostrada.tipo, l.tipo);
  }
  EXPECT_EQ(p.contaExtrato, "ofx:0341 777");
  EXPECT_TRUE(pastaVazia());
}

TEST_F(LeituraEmPartes, CorpusLidoEmLotesEIgualAoLidoDeUmaVez) {
  std::ifstream tabela(extrato("arquivos.tsv"));
  ASSERT_TRUE(tabela.good());
  int lidos = 0;
  for (std::string linha; std::getline(tabela, linha);) {
    if (linha.empty() || linha[0] == '#') continue;
    const auto tab = linha.find('\t');
    if (linha.compare(tab + 1, 7, "previa\t") != 0) continue;
    const std::string arquivo = linha.substr(0, tab);
    SCOPED_TRACE(arquivo);
    ++lidos;
    Lotes lotes;
    OpcoesLeitura opcoes;
    lotes.ligar(opcoes);
    const Previa emLotes = *prepararImportacao(extrato(arquivo), {}, opcoes).previa;
    const Previa deUmaVez = *prepararImportacao(extrato(arquivo)).previa;
    ASSERT_EQ(lotes.lidas.size(), emLotes.linhas.size());
    ASSERT_EQ(emLotes.linhas.size(), deUmaVez.linhas.size());
    EXPECT_EQ(emLotes.linhasIgnoradas, deUmaVez.linhasIgnoradas);
    EXPECT_EQ(emLotes.contaExtrato, deUmaVez.contaExtrato);
    EXPECT_EQ(emLotes.sinaisInvertidos, deUmaVez.sinaisInvertidos);
    for (std::size_t k = 0; k < emLotes.linhas.size(); ++k) {
      SCOPED_TRACE(k);
      const auto& a = emLotes.linhas[k];
      const auto& b = deUmaVez.linhas[k];
      EXPECT_EQ(a.linha, b.linha);
      EXPECT_EQ(a.data, b.data);
      EXPECT_EQ(a.descricao, b.descricao);
      EXPECT_EQ(a.valorLido, b.valorLido);
      EXPECT_EQ(a.tipo, b.tipo);
      EXPECT_EQ(a.idTransacao, b.idTransacao);
      EXPECT_EQ(a.marcada, b.marcada);
      EXPECT_EQ(a.duplicata, b.duplicata);
      EXPECT_EQ(a.natureza, b.natureza);
      const auto& t = lotes.lidas[k];
      EXPECT_EQ(t.linha, b.linha);
      EXPECT_EQ(t.descricao, b.descricao);
      EXPECT_EQ(t.valor, b.valorLido);
    }
  }
  EXPECT_GE(lidos, 20);
}

TEST_F(LeituraEmPartes, CancelarDepoisDoPrimeiroLoteParaALeitura) {
  std::atomic<bool> cancelar{false};
  Lotes lotes;
  OpcoesLeitura opcoes;
  opcoes.cancelar = &cancelar;
  lotes.ligar(opcoes);
  lotes.aoPrimeiro = [&] { cancelar = true; };
  const auto e = erroDe([&] { prepararImportacaoDeBytes(ofxCom(2600), "x.ofx", {}, opcoes); });
  EXPECT_EQ(e.motivo(), MotivoExtrato::cancelado);
  // No batch after the cancel; the child was waited for and its files removed.
  EXPECT_EQ(lotes.tamanhos, (std::vector<std::size_t>{250}));
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_TRUE(pastaVazia());
}

TEST_F(LeituraEmPartes, EstragoPertoDoFimChegaDepoisDasPrimeirasLinhas) {
  std::string ninho;
  for (int i = 0; i < 20000; ++i) ninho += "<X>";
  struct {
    const char* nome;
    Estrago estrago;
    std::chrono::milliseconds tempo;
    MotivoExtrato motivo;
    int linha;
  } casos[] = {
      // A comment opened and never closed: libofx loses the rest of the
      // file, from the transaction after it.
      {"comentario aberto", {1289, "<!-- "}, std::chrono::milliseconds(15000),
       MotivoExtrato::ofx_invalido, kPrimeiraLinha + 1290},
      // Tags nested deep enough to keep libofx busy for many seconds.
      {"limite de tempo", {1299, ninho}, std::chrono::milliseconds(3000),
       MotivoExtrato::demorado, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Lotes lotes;
    OpcoesLeitura opcoes;
    opcoes.limites.tempo = c.tempo;
    lotes.ligar(opcoes);
    const auto e =
        erroDe([&] { prepararImportacaoDeBytes(ofxCom(1300, -1, c.estrago), "x.ofx", {}, opcoes); });
    EXPECT_EQ(e.motivo(), c.motivo);
    EXPECT_EQ(e.linha(), c.linha);
    // The parts before the damage were shown first.
    EXPECT_EQ(lotes.tamanhos, (std::vector<std::size_t>{250, 1000}));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_TRUE(pastaVazia());
  }
}

}  // namespace
}  // namespace lareo::importacao
