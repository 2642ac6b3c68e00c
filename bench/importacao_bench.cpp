// The preview of a 5,000-line statement (OFX and CSV) over a household of
// 10 000 entries: reading, suggested categories and duplicate marks. The goal
// is one second at most. Also 20,000 lines of one day and one amount against
// the 20,000 entries a first import of them made, where a duplicate check
// that compares every line with every entry takes many seconds: the same goal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "amostra/amostra.h"
#include "amostra/tempos.h"
#include "amostra/veredito.h"
#include "troca/importacao/importacao.h"
#include "store/conexao.h"

namespace {

namespace fs = std::filesystem;
using namespace lareo;

constexpr int kLinhas = 5000;

// Purchases spread over the sample's last months, with descriptions that
// repeat the way a real statement's do.
std::string descricao(int i) {
  static const char* const lojas[] = {"Supermercado Bom Preço", "Padaria São João", "Posto Shell",
                                      "Farmácia Pague Menos",   "Uber *trip",       "iFood",
                                      "Açougue Boi Bom",        "Pix recebido"};
  return std::string(lojas[i % 8]) + " " + std::to_string(i % 37);
}
std::string data(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "2026-%02d-%02d", 1 + (i / 28) % 3, 1 + i % 28);
  return buf;
}

std::string ofx() {
  std::string t =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
      "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX>\r\n"
      "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n"
      "<STMTRS><CURDEF>BRL<BANKACCTFROM><BANKID>0341<ACCTID>12345-6<ACCTTYPE>CHECKING"
      "</BANKACCTFROM>\r\n<BANKTRANLIST><DTSTART>20260101<DTEND>20260331\r\n";
  for (int i = 0; i < kLinhas; ++i) {
    const std::string d = data(i);
    t += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + d.substr(0, 4) + d.substr(5, 2) + d.substr(8, 2) +
         "120000[-3:BRT]<TRNAMT>-" + std::to_string(1 + i % 900) + "." +
         std::to_string(10 + i % 90) + "<FITID>F" + std::to_string(i) + "<MEMO>" + descricao(i) +
         "</STMTTRN>\r\n";
  }
  return t +
         "</BANKTRANLIST><LEDGERBAL><BALAMT>1.00<DTASOF>20260331</LEDGERBAL></STMTRS>"
         "</STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
}

std::string csv() {
  std::string t = "Data;Descrição;Valor;Saldo\r\n";
  for (int i = 0; i < kLinhas; ++i) {
    const std::string d = data(i);
    t += d.substr(8, 2) + "/" + d.substr(5, 2) + "/" + d.substr(0, 4) + ";" + descricao(i) + ";-" +
         std::to_string(1 + i % 900) + "," + std::to_string(10 + i % 90) + ";1.000,00\r\n";
  }
  return t;
}

// Twenty thousand look-alike lines: one day, one amount.
std::string csvMesmoDia() {
  std::string t = "Data;Descrição;Valor\r\n";
  for (int i = 0; i < 20000; ++i)
    t += "15/02/2026;Estacionamento Centro " + std::to_string(i % 3) + ";-5,00\r\n";
  return t;
}

void BM_previa(benchmark::State& state, const std::string& conteudo, const char* nome) {
  std::size_t linhas = 0;
  for (auto _ : state) {
    auto r = importacao::prepararImportacaoDeBytes(conteudo, nome);
    linhas = r.previa ? r.previa->linhas.size() : 0;
    benchmark::DoNotOptimize(r);
  }
  state.counters["linhas"] = static_cast<double>(linhas);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const fs::path pasta = fs::temp_directory_path() /
                         ("lareo-bench-importacao-" + std::to_string(std::random_device{}()));
  amostra::OpcoesAmostra opcoes;
  opcoes.lancamentos = 10000;
  amostra::gerarAmostra(pasta.string(), opcoes);
  store::obterBanco();

  const std::string textoOfx = ofx();
  const std::string textoCsv = csv();
  const std::string textoMesmoDia = csvMesmoDia();
  importacao::importarPrevia(
      *importacao::prepararImportacaoDeBytes(textoMesmoDia, "mesmo-dia.csv").previa);
  benchmark::RegisterBenchmark("BM_previa/ofx_5000", BM_previa, textoOfx, "extrato.ofx")
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_previa/csv_5000", BM_previa, textoCsv, "extrato.csv")
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_previa/csv_20000_mesmo_dia", BM_previa, textoMesmoDia,
                               "mesmo-dia.csv")
      ->Unit(benchmark::kMillisecond);
  amostra::TemposColetados relatorio;
  benchmark::RunSpecifiedBenchmarks(&relatorio);
  benchmark::Shutdown();
  std::printf("\n");
  bool atingidas = true;
  for (const char* tipo : {"ofx_5000", "csv_5000", "csv_20000_mesmo_dia"})
    atingidas &= amostra::julgar({std::string("prévia de extrato ") + tipo, 1000, " ms", "", 0},
                                 relatorio.tempo(std::string("BM_previa/") + tipo));

  store::fecharBanco();
  std::error_code ignorado;
  fs::remove_all(pasta, ignorado);
  return atingidas ? 0 : 1;
}
