/*
 * Runs abrirArquivoDeConta from end to end. Each test writes a bill file into a temporary folder,
 * as a PDF, an image or raw bytes, built by shared helpers from fixed boleto, arrecadação and Pix
 * codes. It then checks the ResultadoArquivo: the Falha reason, the codes found and their order,
 * where each code came from, and the page counts. Reading is done by a separate helper program
 * under limits on file size and time. Small shell scripts take that program's place to show that
 * its running time, exit and output are all checked, and that a closing flag stops it early.
 */
#include "troca/arquivo_conta/arquivo_conta.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QTransform>

#include "apoio/ambiente.h"
#include "apoio/codigos_conta.h"
#include "contas_impressas.h"

namespace lareo::arquivo_conta {
namespace {

using namespace teste;

// Passed to every read as the current date.
constexpr std::string_view kHoje = "2026-12-14";

// Fixed codes: a boleto of R$ 150,75 and a Pix of the same bill.
const std::string kBarras = barrasBoleto("341", 1234, 15075, "1091234567800123456789000");
// The typed line of the same barcode. Boleto results carry this line as their text, even when the
// code was read from the barcode image.
const std::string kLinha = linhaBoleto(kBarras);
// Arrecadação results carry the digits of its typed line, with separators removed.
const std::string kArrecadacao = barrasArrecadacao(3, 8, 9876, "00001234567890123456789012345");
const std::string kPix =
    pixEstatico("contas@exemplo.com.br", "150.75", "Água do Vale S.A.", "São Paulo", "FAT2026");

// Each test gets its own temporary folder in pasta_, so the file names in the cases cannot collide
// between tests.
class ArquivoConta : public ::testing::Test {
 protected:
  // Qt requires argc and argv to stay valid for as long as the application exists, so they are
  // static. The application is created only if none exists yet and is never deleted.
  static void SetUpTestSuite() {
    // QPdfWriter draws its text with the fonts of a GUI application.
    static int argc = 1;
    static char nome[] = "arquivo_conta_test";
    static char* argv[] = {nome, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
  }

  // Uses the real helper program at LEITOR_CONTA, with the default limits unless others are given.
  ResultadoArquivo abrir(const std::string& arquivo, const LimitesArquivo& limites = {}) {
    return abrirArquivoDeConta(arquivo, LEITOR_CONTA, kHoje, limites);
  }
  std::string caminho(const std::string& nome) const { return pasta_ / nome; }
  // A stand-in for the helper program: a shell script.
  std::string leitorFalso(const std::string& corpo) {
    const std::string c = caminho("leitor.sh");
    gravarBytes(c, "#!/bin/sh\n" + corpo + "\n");
    ::chmod(c.c_str(), 0700);
    return c;
  }

  PastaTemporaria pasta_;
};

enum class Tipo { boleto, arrecadacao, pix };
// Any reading that is neither a boleto nor an arrecadação counts as Pix.
Tipo tipoDe(const codigo::Leitura& l) {
  if (std::holds_alternative<codigo::Boleto>(l)) return Tipo::boleto;
  if (std::holds_alternative<codigo::Arrecadacao>(l)) return Tipo::arrecadacao;
  return Tipo::pix;
}

struct Esperado {
  Tipo tipo;
  Origem origem;
  std::string texto;
};

// Every way a bill's file holds its codes, and what must come out of it.
TEST_F(ArquivoConta, AchaOsCodigosDeCadaTipoDeArquivo) {
  const QImage barras = imagemBarras(kBarras);
  const QImage qr = imagemQr(kPix);
  struct Caso {
    std::string nome;
    std::function<void(const std::string&)> gravar;
    std::vector<Esperado> esperados;
  };
  const std::vector<Caso> casos = {
      {"so_texto.pdf",
       [&](const std::string& c) {
         gravarPdf(c, {{{"Água do Vale - fatura de novembro", "Linha digitável: " + kLinha,
                         "Valor: R$ 150,75"}, {}, {}}});
       },
       {{Tipo::boleto, Origem::texto, kLinha}}},
      {"so_imagem.pdf", [&](const std::string& c) { gravarPdf(c, {{{}, barras, {}}}); },
       {{Tipo::boleto, Origem::codigo_barras, kLinha}}},
      {"arrecadacao_texto.pdf",
       [&](const std::string& c) { gravarPdf(c, {{{linhaArrecadacao(kArrecadacao)}, {}, {}}}); },
       {{Tipo::arrecadacao, Origem::texto, soDigitos(linhaArrecadacao(kArrecadacao))}}},
      // The line and the barcode are the same bill: offered once, with the
      // Pix beside it as the second choice.
      {"boleto_e_pix.pdf",
       [&](const std::string& c) { gravarPdf(c, {{{"Pague com boleto ou Pix", kLinha}, barras, qr}}); },
       {{Tipo::boleto, Origem::texto, kLinha}, {Tipo::pix, Origem::qr, kPix}}},
      // The code on the second page of a bill.
      {"segunda_pagina.pdf",
       [&](const std::string& c) { gravarPdf(c, {{{"Detalhes do consumo"}, {}, {}}, {{}, barras, {}}}); },
       {{Tipo::boleto, Origem::codigo_barras, kLinha}}},
      {"pix.png", [&](const std::string& c) { ASSERT_TRUE(qr.save(QString::fromStdString(c))); },
       {{Tipo::pix, Origem::qr, kPix}}},
      {"foto.jpg",
       [&](const std::string& c) {
         ASSERT_TRUE(fotoConta(barras, qr, 3000, 4000).save(QString::fromStdString(c), "JPEG", 85));
       },
       {{Tipo::boleto, Origem::codigo_barras, kLinha}, {Tipo::pix, Origem::qr, kPix}}},
      {"deitada.png",
       [&](const std::string& c) {
         const QImage foto = fotoConta(barras, {}, 1600, 1200).transformed(QTransform().rotate(90));
         ASSERT_TRUE(foto.save(QString::fromStdString(c)));
       },
       {{Tipo::boleto, Origem::codigo_barras, kLinha}}},
      {"torta.png",
       [&](const std::string& c) {
         QImage foto = fotoConta(barras, qr, 2000, 1500).transformed(QTransform().rotate(4),
                                                                      Qt::SmoothTransformation);
         ASSERT_TRUE(foto.save(QString::fromStdString(c)));
       },
       {{Tipo::boleto, Origem::codigo_barras, kLinha}, {Tipo::pix, Origem::qr, kPix}}},
      // A small scan: bars barely two pixels wide.
      {"pequena.jpg",
       [&](const std::string& c) {
         ASSERT_TRUE(fotoConta(barras, qr, 1000, 750).save(QString::fromStdString(c), "JPEG", 90));
       },
       {{Tipo::boleto, Origem::codigo_barras, kLinha}, {Tipo::pix, Origem::qr, kPix}}},
      // Named as anything: the file's own bytes say what it is.
      {"boleto_sem_extensao",
       [&](const std::string& c) { gravarPdf(c, {{{kLinha}, {}, {}}}); },
       {{Tipo::boleto, Origem::texto, kLinha}}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::string c = caminho(caso.nome);
    caso.gravar(c);
    const auto r = abrir(c);
    EXPECT_EQ(r.falha, Falha::nenhuma) << nomeDaFalha(r.falha);
    EXPECT_EQ(r.codigos.size(), caso.esperados.size());
    // Comparing entries one by one is skipped when the counts differ, so the indexes below stay in
    // range.
    if (r.codigos.size() != caso.esperados.size()) continue;
    for (std::size_t i = 0; i < r.codigos.size(); ++i) {
      EXPECT_EQ(tipoDe(r.codigos[i].leitura), caso.esperados[i].tipo) << i;
      EXPECT_EQ(r.codigos[i].origem, caso.esperados[i].origem) << i;
      EXPECT_EQ(r.codigos[i].texto, caso.esperados[i].texto) << i;
    }
  }
}

// A two-page PDF with the barcode on its first page. The decoded boleto keeps the full barcode and
// the value of 15075 cents. Pages are numbered from 1, and both pages are read.
TEST_F(ArquivoConta, OQueOBoletoDizChegaInteiro) {
  const std::string c = caminho("conta.pdf");
  gravarPdf(c, {{{}, imagemBarras(kBarras), {}}}, 2);
  const auto r = abrir(c);
  ASSERT_EQ(r.codigos.size(), 1u);
  const auto& b = std::get<codigo::Boleto>(r.codigos[0].leitura);
  EXPECT_EQ(b.codigoBarras, kBarras);
  EXPECT_EQ(b.valor, Centavos(15075));
  EXPECT_EQ(r.codigos[0].pagina, 1);
  EXPECT_EQ(r.paginas, 2);
  EXPECT_EQ(r.paginasLidas, 2);
}

// A printed line or barcode with a wrong digit is no code: nothing is offered
// rather than a wrong amount.
TEST_F(ArquivoConta, CodigoComDigitoErradoNaoEOferecido) {
  const std::string c = caminho("errado.pdf");
  // Changes one digit of the typed line, so its check no longer holds and no code is offered.
  gravarPdf(c, {{{trocarDigito(kLinha, 20)}, {}, {}}});
  EXPECT_EQ(abrir(c).falha, Falha::sem_codigo);
}

// Each kind of unusable file must give its own reason and no codes. A text file holding a valid
// line is refused by format rather than read, and so is an empty file. A missing file and a folder
// both count as not opened.
TEST_F(ArquivoConta, ArquivosQueNaoServemTemMotivo) {
  struct Caso {
    std::string nome;
    std::function<void(const std::string&)> gravar;
    Falha falha;
  };
  const std::vector<Caso> casos = {
      {"danificado.pdf", [](const std::string& c) { gravarBytes(c, "%PDF-1.7\n1 0 obj\n<< /Type /Cat"); },
       Falha::danificado},
      {"lixo.pdf",
       [](const std::string& c) {
         std::string lixo = "%PDF-1.4\n";
         // Fills 50000 bytes after a valid PDF header, so the header alone is not enough to pass.
         for (int i = 0; i < 50000; ++i) lixo += static_cast<char>((i * 7919) % 251);
         gravarBytes(c, lixo);
       },
       Falha::danificado},
      {"com_senha.pdf", [](const std::string& c) { gravarPdfComSenha(c); }, Falha::protegido},
      {"imagem_cortada.png",
       [](const std::string& c) {
         QByteArray png;
         QBuffer b(&png);
         b.open(QIODevice::WriteOnly);
         imagemQr(kPix).save(&b, "PNG");
         // Keeps only the first third of a valid PNG.
         gravarBytes(c, png.left(png.size() / 3).toStdString());
       },
       Falha::danificado},
      {"anotacao.txt", [](const std::string& c) { gravarBytes(c, kLinha); }, Falha::formato},
      {"vazio.pdf", [](const std::string& c) { gravarBytes(c, ""); }, Falha::formato},
      {"sem_codigo.pdf", [](const std::string& c) { gravarPdf(c, {{{"Obrigado por ser nosso cliente"}, {}, {}}}); },
       Falha::sem_codigo},
      {"nao_existe.pdf", [](const std::string&) {}, Falha::nao_abriu},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::string c = caminho(caso.nome);
    caso.gravar(c);
    const auto r = abrir(c);
    EXPECT_EQ(r.falha, caso.falha) << nomeDaFalha(r.falha);
    EXPECT_TRUE(r.codigos.empty());
  }
  EXPECT_EQ(abrir(pasta_.texto()).falha, Falha::nao_abriu);  // a folder
}

// 500 pages: only the first ones are read, and the answer says so.
TEST_F(ArquivoConta, PdfDeMuitasPaginasLeSoAsPrimeiras) {
  const std::string c = caminho("500.pdf");
  std::vector<PaginaConta> paginas(500);
  paginas.back().texto = {kLinha};
  gravarPdf(c, paginas);
  const auto r = abrir(c);
  EXPECT_EQ(r.falha, Falha::sem_codigo);
  EXPECT_EQ(r.paginas, 500);
  EXPECT_EQ(r.paginasLidas, 10);
}

// With a limit of 100 bytes, the helper path does not exist, yet the failure is grande_demais, not
// leitor_ausente, so the size is checked before the helper would be needed.
TEST_F(ArquivoConta, ArquivoGrandeDemaisNemEAberto) {
  const std::string c = caminho("grande.pdf");
  gravarPdf(c, {{{kLinha}, {}, {}}});
  LimitesArquivo limites;
  limites.tamanhoMaximo = 100;
  // The helper is never started for it.
  const auto r = abrirArquivoDeConta(c, "/nao/existe", kHoje, limites);
  EXPECT_EQ(r.falha, Falha::grande_demais);
}

// What the helper does is judged, never trusted.
TEST_F(ArquivoConta, OLeitorEVigiado) {
  const std::string c = caminho("conta.pdf");
  gravarBytes(c, "%PDF-1.4\n");
  // Four codes: the line's digits, the barcode of that same bill, that barcode with one digit
  // changed, and text that is not a code. Only one survives, because the duplicate is removed and
  // the other two fail their checks.
  const std::string json =
      R"({"falha":"","paginas":1,"lidas":1,"codigos":[)"
      R"({"texto":")" + soDigitos(kLinha) + R"(","origem":"texto","pagina":1},)"
      R"({"texto":")" + kBarras + R"(","origem":"barras","pagina":1},)"
      R"({"texto":")" + trocarDigito(kBarras, 30) + R"(","origem":"barras","pagina":1},)"
      R"({"texto":"rm -rf ~","origem":"texto","pagina":1}]})";
  struct Caso {
    std::string nome;
    std::string corpo;
    Falha falha;
    std::size_t codigos;
  };
  const std::vector<Caso> casos = {
      {"confere cada código e tira os repetidos", "echo '" + json + "'", Falha::nenhuma, 1},
      {"não termina", "exec sleep 60", Falha::tempo, 0},
      {"cai", "kill -SEGV $$", Falha::danificado, 0},
      {"fala outra coisa", "echo 'Syntax Error'", Falha::danificado, 0},
      {"resposta sem campos", "echo '{}'", Falha::danificado, 0},
  };
  LimitesArquivo limites;
  limites.tempo = std::chrono::milliseconds(300);
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto r = abrirArquivoDeConta(c, leitorFalso(caso.corpo), kHoje, limites);
    EXPECT_EQ(r.falha, caso.falha) << nomeDaFalha(r.falha);
    EXPECT_EQ(r.codigos.size(), caso.codigos);
  }
  // A helper path with no file behind it gives leitor_ausente.
  EXPECT_EQ(abrirArquivoDeConta(c, caminho("nao_ha"), kHoje).falha, Falha::leitor_ausente);
  // The app closing stops a reader that would not end, long before its limit.
  std::atomic<bool> fechando{true};
  limites.tempo = std::chrono::minutes(10);
  EXPECT_EQ(abrirArquivoDeConta(c, leitorFalso("exec sleep 600"), kHoje, limites, &fechando).falha,
            Falha::tempo);
}

}  // namespace
}  // namespace lareo::arquivo_conta
