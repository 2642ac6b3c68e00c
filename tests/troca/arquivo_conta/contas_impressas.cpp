/*
 * Builds the bill pictures and files the tests use. daMatriz turns a barcode-library bit matrix
 * into a black-on-white grayscale picture, and imagemBarras and imagemQr feed it with an ITF
 * barcode or a UTF-8 QR code. gravarPdf places text lines and those pictures on A4 pages through
 * Qt. gravarPdfComSenha assembles a one-page encrypted PDF byte by byte, fotoConta lays the
 * pictures on a tinted sheet, and gravarBytes writes raw bytes and throws when the stream fails.
 */
#include "contas_impressas.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <fstream>
#include <stdexcept>

namespace lareo::teste {
namespace {

QImage daMatriz(const ZXing::BitMatrix& m, int modulo, int altura) {
  // A positive altura marks a one-row barcode: only matrix row 0 is read, stretched to altura
  // pixels. With altura 0 each cell becomes a modulo × modulo square, so a 33-cell matrix at
  // modulo 6 gives 198 × 198 pixels.
  const int linhas = altura > 0 ? 1 : m.height();
  QImage img(m.width() * modulo, altura > 0 ? altura : m.height() * modulo, QImage::Format_Grayscale8);
  // Starts all white (255); only set modules are painted black (0).
  img.fill(255);
  for (int y = 0; y < img.height(); ++y) {
    uchar* linha = img.scanLine(y);
    const int my = linhas == 1 ? 0 : y / modulo;
    // Pixel x falls in module x / modulo: with modulo 3, pixels 0 to 2 read module 0.
    for (int x = 0; x < img.width(); ++x)
      if (m.get(x / modulo, my)) linha[x] = 0;
  }
  return img;
}

}  // namespace

QImage imagemBarras(const std::string& codigoBarras, int modulo, int altura) {
  // Width 0: the barcode's own size, one pixel a module, with its quiet zone.
  const auto m = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::ITF).setMargin(10).encode(codigoBarras, 0, 1);
  return daMatriz(m, modulo, altura);
}

QImage imagemQr(const std::string& payload, int modulo) {
  const auto m = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                     .setMargin(4)
                     .setEncoding(ZXing::CharacterSet::UTF8)
                     .encode(payload, 0, 0);
  return daMatriz(m, modulo, 0);
}

void gravarPdf(const std::string& caminho, const std::vector<PaginaConta>& conteudo, int paginas) {
  QPdfWriter pdf(QString::fromStdString(caminho));
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setResolution(300);
  QPainter p(&pdf);
  const QRect area = p.viewport();  // in dots of 1/300 inch
  // Pages past the given contents stay blank, so paginas 3 with one PaginaConta gives one drawn
  // page and two empty ones. A paginas below the number of contents is ignored.
  const int total = std::max<int>(paginas, static_cast<int>(conteudo.size()));
  for (int i = 0; i < total; ++i) {
    // The writer already holds a first page, so a new one is opened only from the second page on.
    if (i > 0) pdf.newPage();
    if (i >= static_cast<int>(conteudo.size())) continue;
    const PaginaConta& c = conteudo[static_cast<std::size_t>(i)];
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPointSizeF(11);
    p.setFont(fonte);
    // Text starts 200 dots down and 150 in, one line every 80 dots, about 6.8 mm at 300 dpi.
    int y = 200;
    for (const auto& linha : c.texto) {
      p.drawText(QPoint(150, y), QString::fromStdString(linha));
      y += 80;
    }
    // A boleto's barcode is 103 mm by 13 mm; the QR code some 3 cm across.
    if (!c.barras.isNull()) p.drawImage(QRect(150, area.height() - 600, 1216, 154), c.barras);
    // At 300 dpi the barcode's 1216 × 154 dots are 103 × 13 mm, and this 420-dot square is about
    // 35.6 mm, set 600 dots from the right edge and 800 from the bottom.
    if (!c.qr.isNull()) p.drawImage(QRect(area.width() - 600, area.height() - 800, 420, 420), c.qr);
  }
  p.end();
}

void gravarPdfComSenha(const std::string& caminho) {
  // Written by hand: Qt writes no encrypted PDF. The owner and user
  // entries match no empty password, so a reader cannot open it without one.
  std::vector<std::string> objetos = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
      "<< /Filter /Standard /V 1 /R 2 /P -44 /O <" + std::string(64, 'a') + "> /U <" +
          std::string(64, 'b') + "> >>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> posicoes;
  for (std::size_t i = 0; i < objetos.size(); ++i) {
    // Each object's byte offset is recorded before it is appended, for the cross-reference table.
    posicoes.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // Entry 0 is the free-list head the format requires, so the table and /Size count one more than
  // the objects: 5 here.
  pdf += "xref\n0 " + std::to_string(objetos.size() + 1) + "\n0000000000 65535 f \n";
  for (auto p : posicoes) {
    char linha[24];
    // Each entry must be exactly 20 bytes: a 10-digit offset, generation 00000, "n" and a newline.
    // The 24-byte buffer holds that and the terminator.
    std::snprintf(linha, sizeof linha, "%010zu 00000 n \n", p);
    pdf += linha;
  }
  // startxref gives the byte offset where the table begins; /Encrypt names object 4, the security
  // dictionary.
  pdf += "trailer\n<< /Size " + std::to_string(objetos.size() + 1) +
         " /Root 1 0 R /Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> "
         "<0123456789abcdef0123456789abcdef>] >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  gravarBytes(caminho, pdf);
}

QImage fotoConta(const QImage& barras, const QImage& qr, int largura, int altura) {
  QImage foto(largura, altura, QImage::Format_RGB32);
  foto.fill(QColor(236, 232, 224));  // paper under a lamp, not pure white
  QPainter p(&foto);
  // With largura 1000: margin 50; the barcode is 600 wide at 70% of the height with its aspect
  // kept; the QR is 250 wide from x 700, a third of the way down.
  const int margem = largura / 20;
  if (!barras.isNull()) {
    const int w = largura * 6 / 10;
    p.drawImage(QRect(margem, altura * 7 / 10, w, w * barras.height() / barras.width()), barras);
  }
  if (!qr.isNull()) {
    const int lado = largura / 4;
    p.drawImage(QRect(largura - lado - margem, altura / 3, lado, lado), qr);
  }
  p.end();
  return foto;
}

void gravarBytes(const std::string& caminho, const std::string& bytes) {
  std::ofstream f(caminho, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream failed as well, so this one check covers both opening and
  // writing.
  if (!f) throw std::runtime_error("não gravou " + caminho);
}

}  // namespace lareo::teste
