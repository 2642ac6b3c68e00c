#pragma once
// Opening a bill's file (a PDF, or a PNG/JPEG photo or scan) to find the codes
// printed on it: the linha digitável in a PDF's text, the boleto's barcode and
// the Pix QR code on the page or picture. The reading itself runs in a helper
// program (lareo-leitor-conta) under time and memory limits: a damaged or
// hostile PDF can keep the PDF library busy for minutes, and the window's
// process never loads that library or the barcode reader at all.
//
// Qt-free: this side only starts the helper, reads its answer, checks every
// code it reports with the code rules (core/codigo_conta.h) and keeps the
// ones that hold, once each.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "core/codigo_conta.h"

namespace lareo::arquivo_conta {

struct LimitesArquivo {
  std::uintmax_t tamanhoMaximo = 40u << 20;  // a bill's PDF or a phone photo is far smaller
  std::chrono::milliseconds tempo{20000};
  std::size_t memoria = std::size_t{3} << 29;  // the helper's address space (1.5 GB)
};

// Why nothing could be offered.
enum class Falha {
  nenhuma,
  nao_abriu,        // missing, unreadable, not a regular file
  grande_demais,    // over `tamanhoMaximo`
  formato,          // neither PDF, PNG nor JPEG
  danificado,       // the file could not be read as what it claims to be
  protegido,        // a PDF that needs a password
  tempo,            // the reading took longer than the limit
  sem_codigo,       // read, and no valid code on it
  leitor_ausente,   // the helper program is missing or could not start
};
std::string_view nomeDaFalha(Falha falha);

// Where a code was found on the file.
enum class Origem { texto, codigo_barras, qr };

struct CodigoAchado {
  std::string texto;  // what goes to the code field (a boleto as its printed line)
  codigo::Leitura leitura;  // never a Recusa
  Origem origem = Origem::texto;
  int pagina = 1;  // from 1; images are page 1
};

struct ResultadoArquivo {
  Falha falha = Falha::nenhuma;
  std::vector<CodigoAchado> codigos;  // in page order, a page's boleto before its Pix; each once
  int paginas = 0;       // a PDF's page count (1 for an image)
  int paginasLidas = 0;  // how many were looked at
};

// Reads `caminho` with the helper program at `programa`. `hoje` places a
// boleto's due-date factor. Never throws: every end is a `falha` or codes.
ResultadoArquivo abrirArquivoDeConta(const std::string& caminho, const std::string& programa,
                                     std::string_view hoje, const LimitesArquivo& limites = {},
                                     const std::atomic<bool>* cancelar = nullptr);

}  // namespace lareo::arquivo_conta
