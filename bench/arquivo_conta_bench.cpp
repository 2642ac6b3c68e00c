// Opening a bill's file as the person does with "Abrir boleto (PDF ou
// imagem)": the helper program started, the file read, its codes checked.
// Two files the benchmark makes: a one-page bill PDF (the line as text, the
// barcode and a Pix QR code) and a phone photo of a bill (4000 × 3000 JPEG).
// Target: each under 300 ms; `pdftotext` (poppler-utils) over the same PDF is
// measured beside them, the floor of merely starting a PDF reader.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <random>

#include "amostra/tempos.h"
#include "amostra/veredito.h"
#include "apoio/codigos_conta.h"
#include "contas_impressas.h"
#include "troca/arquivo_conta/arquivo_conta.h"

namespace fs = std::filesystem;
using namespace lareo;

namespace {

void BM_abrir(benchmark::State& state, std::string caminho, std::size_t esperados) {
  std::size_t achados = 0;
  for (auto _ : state) {
    const auto r = arquivo_conta::abrirArquivoDeConta(caminho, LEITOR_CONTA, "2026-12-14");
    achados = r.codigos.size();
  }
  if (achados != esperados) state.SkipWithError("os códigos do arquivo não foram achados");
}

void BM_pdftotext(benchmark::State& state, std::string caminho) {
  for (auto _ : state) {
    const pid_t filho = fork();
    if (filho == 0) {
      execl(PDFTOTEXT, "pdftotext", caminho.c_str(), "/dev/null", static_cast<char*>(nullptr));
      _exit(127);
    }
    int estado = 0;
    waitpid(filho, &estado, 0);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) state.SkipWithError("pdftotext falhou");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argcQt = 1;
  QGuiApplication app(argcQt, argv);  // Qt writes the PDF's text with its fonts
  const fs::path pasta =
      fs::temp_directory_path() / ("lareo-bench-arquivo-" + std::to_string(std::random_device{}()));
  fs::create_directories(pasta);

  const std::string barras = teste::barrasBoleto("341", 1234, 15075, "1091234567800123456789000");
  const std::string pix =
      teste::pixEstatico("contas@exemplo.com.br", "150.75", "Água do Vale S.A.", "São Paulo", "FAT2026");
  const QImage imagemBarras = teste::imagemBarras(barras);
  const QImage imagemQr = teste::imagemQr(pix);
  const std::string pdf = (pasta / "conta.pdf").string();
  teste::gravarPdf(pdf, {{{"Água do Vale - fatura de novembro", "Linha digitável: " + teste::linhaBoleto(barras),
                           "Valor: R$ 150,75"},
                          imagemBarras,
                          imagemQr}});
  const std::string foto = (pasta / "foto.jpg").string();
  teste::fotoConta(imagemBarras, imagemQr, 3000, 4000).save(QString::fromStdString(foto), "JPEG", 88);

  benchmark::RegisterBenchmark("BM_abrir/pdf_uma_pagina", BM_abrir, pdf, 2)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_abrir/foto_4000x3000", BM_abrir, foto, 2)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_pdftotext/pdf_uma_pagina", BM_pdftotext, pdf)->Unit(benchmark::kMillisecond);
  amostra::TemposColetados relatorio;
  benchmark::RunSpecifiedBenchmarks(&relatorio);
  benchmark::Shutdown();
  std::printf("\n");
  const double piso = relatorio.tempo("BM_pdftotext/pdf_uma_pagina");
  std::printf("pdftotext do mesmo PDF: %s ms\n", amostra::numeroBr(piso, 0).c_str());
  bool atingidas = true;
  atingidas &= amostra::julgar({"abrir boleto: PDF de uma página (pdftotext: " + amostra::numeroBr(piso, 0) + " ms)",
                                300, " ms", "", 0},
                               relatorio.tempo("BM_abrir/pdf_uma_pagina"));
  atingidas &= amostra::julgar({"abrir boleto: foto de 4000 × 3000", 300, " ms", "", 0},
                               relatorio.tempo("BM_abrir/foto_4000x3000"));
  std::error_code ignorado;
  fs::remove_all(pasta, ignorado);
  return atingidas ? 0 : 1;
}
