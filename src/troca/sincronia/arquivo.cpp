/*
 * Writes and reads the file for one committed set of changes. montarArquivo puts a signature line,
 * key-value header lines and a blank line before the raw changeset, with the changeset's size and
 * SHA-384 hex digest in the header. lerArquivo takes such bytes apart again and gives one of three
 * results: a complete, checked file; a prefix that may still be arriving (Incompleto); or a
 * refusal with a reason. The digest is only computed once the body has exactly the declared size.
 */
#include "troca/sincronia/arquivo.h"

#include <charconv>
#include <vector>

#include "host/migracoes.h"

namespace lareo::sincronia {
namespace {

constexpr std::string_view kAssinatura = "LAREO ALTERACOES 1";
// The header is a handful of short lines; a longer one is not ours.
constexpr std::size_t kMaiorCabecalho = 64 * 1024;

// Parses the whole view as a decimal integer. Empty text, trailing characters ("12a") or overflow
// give nothing. A leading minus is accepted, so callers reject negatives themselves.
std::optional<std::int64_t> numero(std::string_view texto) {
  std::int64_t n = 0;
  auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
  if (texto.empty() || erro != std::errc{} || fim != texto.data() + texto.size()) return {};
  return n;
}

// Splits on every separator and keeps empty pieces: "1=2,,3=4" gives three pieces with an empty
// middle one. An empty text gives a single empty piece, never an empty vector.
std::vector<std::string_view> partes(std::string_view texto, char separador) {
  std::vector<std::string_view> saida;
  std::size_t inicio = 0;
  while (true) {
    const auto fim = texto.find(separador, inicio);
    // When fim is npos, fim - inicio wraps around, and substr then takes the rest of the text.
    saida.push_back(texto.substr(inicio, fim - inicio));
    if (fim == std::string_view::npos) break;
    inicio = fim + 1;
  }
  return saida;
}

}  // namespace

std::string nomeDoArquivo(std::int64_t numero) {
  return std::to_string(numero) + ".changeset";
}

std::string montarArquivo(const CabecalhoAlteracoes& c, const std::string& changeset) {
  std::string depende;
  // Entries come out in ascending computer order, as the map keeps them: {2:10, 5:3} becomes
  // "2=10,5=3".
  for (const auto& [computador, n] : c.depende) {
    if (!depende.empty()) depende += ',';
    depende += std::to_string(computador) + '=' + std::to_string(n);
  }
  std::string saida(kAssinatura);
  // An empty dependency map is written as "-" because lerArquivo requires the depende line. The
  // blank line closes the header, and the changeset follows byte for byte.
  saida += "\ncasa " + c.casa + "\ncomputador " + std::to_string(c.computador) + "\nnumero " +
           std::to_string(c.numero) + "\nrelogio " + std::to_string(c.relogio) + "\ndepende " +
           (depende.empty() ? "-" : depende) + "\ntamanho " + std::to_string(changeset.size()) +
           "\nsha384 " + host::sha384Hex(changeset) + "\n\n";
  saida += changeset;
  return saida;
}

LeituraArquivo lerArquivo(std::string_view conteudo) {
  const auto fimCabecalho = conteudo.find("\n\n");
  // With no blank line yet, the text is waited for only if it starts like the signature and is
  // under the header limit. "LAREO AL" waits, while any other start is refused, and so is anything
  // reaching 64 KiB without a blank line.
  if (fimCabecalho == std::string_view::npos) {
    // Still arriving, as long as what is there is the start of a header.
    if (conteudo.size() < kMaiorCabecalho &&
        kAssinatura.substr(0, std::min(conteudo.size(), kAssinatura.size())) ==
            conteudo.substr(0, std::min(conteudo.size(), kAssinatura.size())))
      return Incompleto{};
    return Recusado{"não é um arquivo de alterações"};
  }
  if (fimCabecalho > kMaiorCabecalho) return Recusado{"cabeçalho grande demais"};
  const auto linhas = partes(conteudo.substr(0, fimCabecalho), '\n');
  if (linhas.empty() || linhas[0] != kAssinatura) return Recusado{"não é um arquivo de alterações"};
  ArquivoAlteracoes a;
  std::optional<std::int64_t> tamanho;
  std::string soma;
  bool temComputador = false, temNumero = false, temRelogio = false, temDepende = false;
  for (std::size_t i = 1; i < linhas.size(); ++i) {
    // Key and value are split at the first space only, so a value may contain spaces. A repeated
    // key overwrites the earlier value, except depende, whose pairs accumulate.
    const auto espaco = linhas[i].find(' ');
    if (espaco == std::string_view::npos) return Recusado{"cabeçalho ilegível"};
    const auto chave = linhas[i].substr(0, espaco);
    const auto valor = linhas[i].substr(espaco + 1);
    if (chave == "casa") {
      a.cabecalho.casa = std::string(valor);
    } else if (chave == "computador" || chave == "numero" || chave == "relogio" ||
               chave == "tamanho") {
      const auto n = numero(valor);
      if (!n || *n < 0) return Recusado{"cabeçalho ilegível: " + std::string(chave)};
      if (chave == "computador") a.cabecalho.computador = *n, temComputador = true;
      if (chave == "numero") a.cabecalho.numero = *n, temNumero = true;
      if (chave == "relogio") a.cabecalho.relogio = *n, temRelogio = true;
      if (chave == "tamanho") tamanho = n;
    } else if (chave == "depende") {
      temDepende = true;
      // "-" means no dependencies. An empty value instead fails to parse below and is refused.
      if (valor == "-") continue;
      for (auto par : partes(valor, ',')) {
        const auto igual = par.find('=');
        const auto c = numero(par.substr(0, igual));
        // A pair without "=" has no number after it and is refused.
        const auto n = igual == std::string_view::npos ? std::nullopt : numero(par.substr(igual + 1));
        if (!c || !n) return Recusado{"cabeçalho ilegível: depende"};
        a.cabecalho.depende[*c] = *n;
      }
    } else if (chave == "sha384") {
      soma = std::string(valor);
    }
    // Other keys are left for later versions of the format.
  }
  // 96 hex characters is the length of a 48-byte SHA-384 digest.
  if (a.cabecalho.casa.empty() || !temComputador || !temNumero || !temRelogio || !temDepende ||
      !tamanho || soma.size() != 96)
    return Recusado{"cabeçalho incompleto"};
  const auto corpo = conteudo.substr(fimCabecalho + 2);
  // Fewer body bytes than declared means the rest may still be on its way. More bytes are refused,
  // so trailing data never passes.
  if (corpo.size() < static_cast<std::size_t>(*tamanho)) return Incompleto{};
  if (corpo.size() > static_cast<std::size_t>(*tamanho)) return Recusado{"maior do que diz"};
  a.changeset = std::string(corpo);
  if (host::sha384Hex(a.changeset) != soma) return Recusado{"conteúdo não confere com o resumo"};
  return a;
}

}  // namespace lareo::sincronia
