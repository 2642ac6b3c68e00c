#include "troca/arquivo_conta/leitura.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <poppler-qt6.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace lareo::arquivo_conta::leitura {
namespace {

enum class Tipo { pdf, imagem, outro };

// By the file's first bytes, never by its name: a bill saved as "boleto"
// with no extension still opens, and a renamed file is not misread.
Tipo tipoDoArquivo(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return Tipo::outro;
  const QByteArray inicio = f.read(1024);
  if (inicio.startsWith("\x89PNG\r\n\x1a\n") || inicio.startsWith("\xff\xd8\xff"))
    return Tipo::imagem;
  // PDF readers accept the header anywhere in the first kilobyte.
  if (inicio.contains("%PDF-")) return Tipo::pdf;
  return Tipo::outro;
}

std::string semSeparadores(const QString& t) {
  std::string d;
  for (QChar c : t)
    if (c.isDigit()) d.push_back(static_cast<char>(c.unicode()));
  return d;
}

void procurarCodigos(const QImage& imagem, int pagina, std::vector<Candidato>& saida) {
  const QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView vista(cinza.constBits(), cinza.width(), cinza.height(),
                               ZXing::ImageFormat::Lum, static_cast<int>(cinza.bytesPerLine()));
  auto dicas = [](ZXing::BarcodeFormat formato) {
    return ZXing::DecodeHints().setFormats(formato).setTryHarder(true).setTryRotate(true).setTryDownscale(true);
  };
  // The barcode on its own pass for one symbol: a page holds one boleto, and
  // the library's search for several bars on one image can stop the program
  // (an assertion of zxing-cpp 1.4 when merging the lines of one barcode).
  const auto barras = ZXing::ReadBarcode(vista, dicas(ZXing::BarcodeFormat::ITF));
  if (barras.isValid()) saida.push_back({barras.text(), "barras", pagina});
  for (const auto& r : ZXing::ReadBarcodes(vista, dicas(ZXing::BarcodeFormat::QRCode).setMaxNumberOfSymbols(8)))
    if (r.isValid()) saida.push_back({r.text(), "qr", pagina});
}

QImage lerImagemAte(const QString& caminho, const QSize& tamanho, int lado) {
  QImageReader leitor(caminho);
  leitor.setAutoTransform(true);  // a phone photo's orientation tag
  if (std::max(tamanho.width(), tamanho.height()) > lado)
    leitor.setScaledSize(tamanho.scaled(lado, lado, Qt::KeepAspectRatio));
  return leitor.read();
}

void lerImagem(const QString& caminho, Achados& a) {
  const QSize tamanho = QImageReader(caminho).size();
  if (!tamanho.isValid() || tamanho.isEmpty()) {
    a.falha = "danificado";
    return;
  }
  // A phone photo first at a modest size (decoding a JPEG smaller is much
  // faster); the full size, up to the limit, only when that found no
  // barcode (its bars are what a smaller picture loses first).
  QImage imagem = lerImagemAte(caminho, tamanho, kLadoRapido);
  if (imagem.isNull()) {
    a.falha = "danificado";
    return;
  }
  a.paginas = a.paginasLidas = 1;
  procurarCodigos(imagem, 1, a.candidatos);
  const auto temBarras = [&] {
    return std::any_of(a.candidatos.begin(), a.candidatos.end(),
                       [](const Candidato& c) { return c.origem == "barras"; });
  };
  if (!temBarras() && std::max(tamanho.width(), tamanho.height()) > kLadoRapido) {
    imagem = lerImagemAte(caminho, tamanho, kLadoMaximoImagem);
    if (!imagem.isNull()) procurarCodigos(imagem, 1, a.candidatos);
  }
  // A small scan or a photo from afar: bars one pixel wide read better
  // when drawn twice as large.
  if (!temBarras() && std::max(imagem.width(), imagem.height()) < kLadoRapido)
    procurarCodigos(imagem.scaled(imagem.size() * 2, Qt::KeepAspectRatio, Qt::FastTransformation), 1,
                    a.candidatos);
}

void lerPdf(const QString& caminho, Achados& a) {
  const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(caminho);
  if (!doc) {
    a.falha = "danificado";
    return;
  }
  if (doc->isLocked()) {
    a.falha = "protegido";
    return;
  }
  a.paginas = doc->numPages();
  if (a.paginas <= 0) {
    a.falha = "danificado";
    return;
  }
  const int paginas = std::min(a.paginas, kPaginasTexto);
  for (int i = 0; i < paginas; ++i) {
    const std::unique_ptr<Poppler::Page> pagina = doc->page(i);
    if (!pagina) continue;
    a.paginasLidas = i + 1;
    for (auto& c : codigosNoTexto(pagina->text(QRectF()))) a.candidatos.push_back({c, "texto", i + 1});
    if (i >= kPaginasImagem) continue;
    const QSizeF pontos = pagina->pageSizeF();
    const double polegadas = (pontos.width() / 72.0) * (pontos.height() / 72.0);
    if (polegadas <= 0) continue;
    const double dpi = std::min(kDpi, std::sqrt(kPixelsPorPagina / polegadas));
    const QImage imagem = pagina->renderToImage(dpi, dpi);
    if (!imagem.isNull()) procurarCodigos(imagem, i + 1, a.candidatos);
  }
}

}  // namespace

std::vector<std::string> codigosNoTexto(const QString& texto) {
  // The lines as banks print them: a boleto's five blocks
  // ("00190.00009 01234.567890 …"), an arrecadação's four blocks of eleven
  // digits and their own digit, and the bare 44-digit barcode number.
  static const QRegularExpression linhas(
      QStringLiteral(R"((?<!\d)(?:)"
                     R"(\d{5}[.\s]?\d{5}\s*\d{5}[.\s]?\d{6}\s*\d{5}[.\s]?\d{6}\s*\d\s*\d{14})"
                     R"(|8\d{10}[-\s]?\d\s*\d{11}[-\s]?\d\s*\d{11}[-\s]?\d\s*\d{11}[-\s]?\d)"
                     R"(|\d{44})"
                     R"()(?!\d))"));
  std::vector<std::string> achados;
  for (auto it = linhas.globalMatch(texto); it.hasNext();) achados.push_back(semSeparadores(it.next().captured()));

  // A Pix "copia e cola" printed under its QR code, often broken over lines:
  // from each start of a payload, every checksum field within reach (the
  // checksum itself tells which one ends it).
  QString corrido = texto;
  corrido.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
  static const QRegularExpression fim(QStringLiteral("6304[0-9A-Fa-f]{4}"));
  constexpr qsizetype kPixMaximo = 512;
  for (qsizetype inicio = corrido.indexOf(QLatin1String("000201")); inicio >= 0;
       inicio = corrido.indexOf(QLatin1String("000201"), inicio + 1)) {
    const QString trecho = corrido.mid(inicio, kPixMaximo);
    for (auto it = fim.globalMatch(trecho); it.hasNext();) {
      const auto m = it.next();
      achados.push_back(trecho.left(m.capturedEnd()).toStdString());
    }
  }
  return achados;
}

Achados lerArquivo(const QString& caminho) {
  Achados a;
  switch (tipoDoArquivo(caminho)) {
    case Tipo::pdf: lerPdf(caminho, a); break;
    case Tipo::imagem: lerImagem(caminho, a); break;
    case Tipo::outro: a.falha = "formato"; break;
  }
  return a;
}

std::string paraJson(const Achados& a) {
  nlohmann::json j = {{"falha", a.falha}, {"paginas", a.paginas}, {"lidas", a.paginasLidas}};
  auto& lista = j["codigos"] = nlohmann::json::array();
  for (const auto& c : a.candidatos)
    lista.push_back({{"texto", c.texto}, {"origem", c.origem}, {"pagina", c.pagina}});
  // Text from a file may be any bytes: replaced, never refused by the writer.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace lareo::arquivo_conta::leitura
