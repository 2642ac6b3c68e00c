#pragma once
// The helper program's own work: finding the candidate codes in a file. Uses
// the PDF library (poppler-qt6) and the barcode reader (zxing-cpp); it runs
// only in the helper process (see arquivo_conta.h), never in the window's.
#include <QString>
#include <string>
#include <vector>

namespace lareo::arquivo_conta::leitura {

// How much of a file is looked at: a bill is one or two pages.
inline constexpr int kPaginasTexto = 10;   // pages whose text is searched
inline constexpr int kPaginasImagem = 3;   // pages drawn to look for barcodes
inline constexpr double kDpi = 200.0;      // enough for a boleto's narrowest bar
inline constexpr double kPixelsPorPagina = 12e6;  // odd page sizes get a lower resolution
inline constexpr int kLadoRapido = 2000;         // a photo's first look
inline constexpr int kLadoMaximoImagem = 4000;   // larger photos are scaled down on load

struct Candidato {
  std::string texto;
  std::string origem;  // "texto", "barras", "qr"
  int pagina = 1;
};

struct Achados {
  std::string falha;  // empty, or "danificado", "protegido", "formato"
  int paginas = 0;
  int paginasLidas = 0;
  std::vector<Candidato> candidatos;
};

// Candidates in a page's text: printed boleto and arrecadação lines, and Pix
// "copia e cola" payloads. Unchecked: the caller checks each.
std::vector<std::string> codigosNoTexto(const QString& texto);

Achados lerArquivo(const QString& caminho);

// The answer the helper writes to its standard output.
std::string paraJson(const Achados& achados);

}  // namespace lareo::arquivo_conta::leitura
