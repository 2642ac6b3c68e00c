#pragma once
// Bills' files made by the tests: pictures of barcodes and QR codes written by
// the barcode library, and PDFs written by Qt, with the code as text, as a
// picture, or both.
#include <QImage>
#include <string>
#include <vector>

namespace lareo::teste {

// A boleto's ITF barcode (44 digits) or a Pix QR code, black on white, each
// bar or cell `modulo` pixels wide, with a quiet zone around it.
QImage imagemBarras(const std::string& codigoBarras, int modulo = 3, int altura = 120);
QImage imagemQr(const std::string& payload, int modulo = 6);

// A page of a bill: lines of text, a barcode along the bottom, a QR code at
// the right (either may be absent).
struct PaginaConta {
  std::vector<std::string> texto;
  QImage barras;
  QImage qr;
};
// Writes an A4 PDF; `paginas` pages, the given ones first and blank ones after.
void gravarPdf(const std::string& caminho, const std::vector<PaginaConta>& conteudo,
               int paginas = 0);

// A PDF that asks for a password (the standard security handler, with a
// user password that is not empty).
void gravarPdfComSenha(const std::string& caminho);

// A photo of a bill: a white sheet with the barcode and QR code on it, of
// `largura` × `altura` pixels.
QImage fotoConta(const QImage& barras, const QImage& qr, int largura, int altura);

void gravarBytes(const std::string& caminho, const std::string& bytes);

}  // namespace lareo::teste
