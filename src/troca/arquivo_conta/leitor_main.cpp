// lareo-leitor-conta FILE: the codes found on a bill's file, as one line of
// JSON on standard output. Started by the window under time and memory
// limits (see arquivo_conta.h); it reads nothing else and writes no file.
#include <QCoreApplication>
#include <cstdio>

#include "troca/arquivo_conta/leitura.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("uso: lareo-leitor-conta ARQUIVO\n", stderr);
    return 64;
  }
  // For the image format plugins (JPEG).
  QCoreApplication app(argc, argv);
  const auto achados =
      lareo::arquivo_conta::leitura::lerArquivo(QString::fromLocal8Bit(argv[1]));
  const std::string saida = lareo::arquivo_conta::leitura::paraJson(achados);
  std::fwrite(saida.data(), 1, saida.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
