// The preview of a 5,000-line statement (OFX and CSV) over a household of
// 10 000 entries: reading, suggested categories and duplicate marks. The goal
// is one second at most. Also 20,000 lines of one day and one amount against
// the 20,000 entries a first import of them made, where a duplicate check
// that compares every line with every entry takes many seconds: the same goal.
// And the OFX preview against the OFX library's own reading of the same file
// (its `ofxdump` tool, output thrown away), in interleaved rounds, the median
// of the rounds' ratios: at most 1.1×.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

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

double agoraMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The library's own tool reading `arquivo`, its output to /dev/null; NaN when
// it cannot run.
double tempoOfxdump(const std::string& arquivo) {
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char programa[] = "ofxdump";
  std::vector<char> caminho(arquivo.begin(), arquivo.end());
  caminho.push_back('\0');
  char* args[] = {programa, caminho.data(), nullptr};
  const double t0 = agoraMs();
  pid_t pid = 0;
  const int erro = posix_spawnp(&pid, programa, &acoes, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&acoes);
  if (erro != 0) return NAN;
  int estado = 0;
  waitpid(pid, &estado, 0);
  const double t = agoraMs() - t0;
  // ofxdump ends with 1 after reading a good file; 255 when it cannot open it.
  return WIFEXITED(estado) && WEXITSTATUS(estado) <= 1 ? t : NAN;
}

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? NAN : v[v.size() / 2];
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

  // The preview and the library's tool on the same file, one after the other,
  // in rounds: each round's pair runs under the same load of the machine, so
  // its ratio holds where the times themselves drift, and the order turns at
  // every round so neither always runs right after the other. A first round,
  // not counted, loads the library and puts the file in the page cache.
  const fs::path arquivoOfx = pasta / "extrato.ofx";
  std::ofstream(arquivoOfx, std::ios::binary) << textoOfx;
  constexpr int kRodadas = 21;
  std::vector<double> previas, ofxdump, razoes;
  bool ofxdumpRodou = true;
  for (int i = -1; i < kRodadas; ++i) {
    auto previa = [&] {
      const double t0 = agoraMs();
      benchmark::DoNotOptimize(importacao::prepararImportacao(arquivoOfx.string()));
      return agoraMs() - t0;
    };
    double tPrevia = 0, tOfxdump = 0;
    if (i % 2 == 0) {
      tPrevia = previa();
      tOfxdump = tempoOfxdump(arquivoOfx.string());
    } else {
      tOfxdump = tempoOfxdump(arquivoOfx.string());
      tPrevia = previa();
    }
    if (std::isnan(tOfxdump)) ofxdumpRodou = false;
    if (i < 0) continue;
    previas.push_back(tPrevia);
    ofxdump.push_back(tOfxdump);
    razoes.push_back(tPrevia / tOfxdump);
  }
  std::printf(
      "OFX 5,000 lines: preview %.0f ms, ofxdump %s, ratio %.2f× (medians of %d interleaved "
      "rounds; ratio of the medians %.2f×)\n",
      mediana(previas),
      ofxdumpRodou ? (std::to_string(std::lround(mediana(ofxdump))) + " ms").c_str()
                   : "did not run",
      ofxdumpRodou ? mediana(razoes) : NAN, kRodadas,
      ofxdumpRodou ? mediana(previas) / mediana(ofxdump) : NAN);
  atingidas &= amostra::julgar({"prévia ofx_5000 / leitura da biblioteca (ofxdump)", 1.1, "×", "", 2},
                               ofxdumpRodou ? mediana(razoes) : NAN);

  store::fecharBanco();
  std::error_code ignorado;
  fs::remove_all(pasta, ignorado);
  return atingidas ? 0 : 1;
}
