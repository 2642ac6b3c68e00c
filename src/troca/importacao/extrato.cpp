/*
 * Turns a statement file's bytes into transactions. It reads the file with size and emptiness
 * checks and converts the text to UTF-8. It parses amounts into signed centavos and dates into
 * "AAAA-MM-DD" in the forms Brazilian banks write. lerExtrato sends the bytes to lerOfx or lerCsv
 * depending on pareceOfx, and cabecalhoDoCsv gives the header key a remembered CSV mapping is
 * stored under. The helpers in interno trim and collapse blanks, map byte offsets to line numbers,
 * and fold text for comparison through a per-thread cache that a Comparacoes object creates and
 * destroys. Every refusal is an ErroExtrato carrying a reason code, a line and a shortened
 * excerpt.
 */
#include "troca/importacao/extrato.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "core/datas.h"
#include "core/dinheiro.h"
#include "core/erros.h"
#include "store/categorias.h"
#include "troca/importacao/interno.h"

namespace lareo::importacao {

namespace interno {

// Returns a view into the caller's storage with leading and trailing ASCII blanks removed (space
// and \t through \r), so that storage must outlive the result.
std::string_view aparar(std::string_view s) {
  auto branco = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!s.empty() && branco(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && branco(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Collapses each run of ASCII blanks and UTF-8 no-break spaces into one space. Leading blanks are
// dropped because espaco is set only once output exists, and trailing ones because a space is
// written only before a following non-blank; "  A\xC2\xA0 B " gives "A B".
std::string limparDescricao(std::string_view s) {
  std::string saida;
  bool espaco = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    bool branco = c == ' ' || (c >= '\t' && c <= '\r');
    std::size_t largura = 1;
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) {
      branco = true;  // no-break space
      largura = 2;
    }
    if (branco) {
      espaco = !saida.empty();
      // Skips the second byte of a no-break space, so it is never copied as a stray byte.
      i += largura - 1;
      continue;
    }
    if (espaco) saida += ' ';
    espaco = false;
    saida += static_cast<char>(c);
  }
  return saida;
}

// Only A-Z change; bytes of multi-byte UTF-8 characters are left as they are.
std::string minusculasAscii(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

namespace {
// Per-thread memo from raw text to its folded form; null means paraComparar folds on every call.
thread_local std::unordered_map<std::string, std::string>* lembrados = nullptr;
}  // namespace

// Only the first Comparacoes on a thread creates the memo and owns it. A nested one, such as
// montarPrevia's inside prepararImportacaoDeBytes, returns before setting dono_, so both share the
// cache and only the outer one frees it.
Comparacoes::Comparacoes() {
  if (lembrados) return;
  lembrados = new std::unordered_map<std::string, std::string>();
  dono_ = true;
}

Comparacoes::~Comparacoes() {
  if (!dono_) return;
  delete lembrados;
  lembrados = nullptr;
}

// Keys the memo by the exact input bytes, so texts differing only in accents are folded and stored
// separately, then return equal strings.
std::string paraComparar(std::string_view s) {
  if (!lembrados) return store::nomeParaComparar(s);
  std::string chave(s);
  if (const auto it = lembrados->find(chave); it != lembrados->end()) return it->second;
  std::string dobrado = store::nomeParaComparar(s);
  lembrados->emplace(std::move(chave), dobrado);
  return dobrado;
}

// Records the byte offset where each line starts. In a CRLF pair the \r is skipped and the \n
// records the break, and a lone \r also breaks; "a\r\nb\nc" gives starts 0, 3, 5.
IndiceDeLinhas::IndiceDeLinhas(std::string_view texto) {
  inicios_.push_back(0);
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') continue;
    if (texto[i] == '\n' || texto[i] == '\r') inicios_.push_back(i + 1);
  }
}

int IndiceDeLinhas::linha(std::size_t posicao) const {
  return static_cast<int>(std::upper_bound(inicios_.begin(), inicios_.end(), posicao) -
                          inicios_.begin());
}

namespace {

bool digitos(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// Any date validarData rejects with ErroRegra becomes nothing instead of an exception, so callers
// can report it with their own line.
std::optional<std::string> dataDeExtrato(int ano, int mes, int dia) {
  // Statements are of real days: year 0000 or 9999 is a broken field.
  if (ano < 1900 || ano > 2199) return std::nullopt;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", ano, mes, dia);
  try {
    validarData(buf);
    return std::string(buf);
  } catch (const ErroRegra&) {
    return std::nullopt;
  }
}

// An OFX date is eight digits, optionally followed by a time and zone. A ninth digit with nothing
// after it is refused, so "202603051" fails while "20260305120000[-3:BRT]" reads as 2026-03-05;
// stoi cannot throw because the digits were checked first.
std::optional<std::string> lerDataOfx(std::string_view texto) {
  texto = aparar(texto);
  if (texto.size() < 8 || !digitos(texto.substr(0, 8))) return std::nullopt;
  if (texto.size() > 8 && texto[8] >= '0' && texto[8] <= '9' && texto.size() < 10)
    return std::nullopt;
  auto num = [&](std::size_t de, std::size_t n) {
    return std::stoi(std::string(texto.substr(de, n)));
  };
  return dataDeExtrato(num(0, 4), num(4, 2), num(6, 2));
}

}  // namespace interno

using namespace interno;

// Every value other than ofx maps to "csv".
const char* codigo(Formato f) {
  return f == Formato::ofx ? "ofx" : "csv";
}

const char* codigo(MotivoExtrato m) {
  switch (m) {
    case MotivoExtrato::arquivo_vazio:
      return "arquivo_vazio";
    case MotivoExtrato::arquivo_grande:
      return "arquivo_grande";
    case MotivoExtrato::nao_abriu:
      return "nao_abriu";
    case MotivoExtrato::formato_desconhecido:
      return "formato_desconhecido";
    case MotivoExtrato::ofx_incompleto:
      return "ofx_incompleto";
    case MotivoExtrato::ofx_invalido:
      return "ofx_invalido";
    case MotivoExtrato::colunas_misturadas:
      return "colunas_misturadas";
    case MotivoExtrato::data_ilegivel:
      return "data_ilegivel";
    case MotivoExtrato::valor_ilegivel:
      return "valor_ilegivel";
    case MotivoExtrato::sem_lancamentos:
      return "sem_lancamentos";
    case MotivoExtrato::mapeamento_invalido:
      return "mapeamento_invalido";
    case MotivoExtrato::investimentos:
      return "investimentos";
    case MotivoExtrato::tipo_desconhecido:
      return "tipo_desconhecido";
    case MotivoExtrato::demorado:
      return "demorado";
    case MotivoExtrato::cancelado:
      return "cancelado";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

namespace {

// At most kTrechoMaximo characters of outside text, on one line, never
// cutting a character in half; "…" says something was left out.
std::string cortarTrecho(std::string_view texto) {
  std::string saida;
  int caracteres = 0;
  for (std::size_t i = 0; i < texto.size();) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    // Width comes from the lead byte; a stray continuation byte counts as one character, and
    // substr clamps a sequence cut off at the end.
    const std::size_t largura = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // The ellipsis is added only when text remains after kTrechoMaximo characters, so a text of
    // exactly that length comes back whole.
    if (caracteres == kTrechoMaximo) {
      saida += "\xE2\x80\xA6";
      break;
    }
    // Control bytes, newlines included, become spaces so the excerpt stays on one line of the
    // message.
    if (c < 0x20 || c == 0x7F) {
      saida += ' ';
    } else {
      saida.append(texto.substr(i, largura));
    }
    i += largura;
    ++caracteres;
  }
  return saida;
}

}  // namespace

// The message reads like "valor_ilegivel na linha 12: abc"; the line part is left out when linha
// is 0, and the excerpt part when trecho is empty.
ErroExtrato::ErroExtrato(MotivoExtrato motivo, int linha, std::string trecho)
    : std::runtime_error(std::string(codigo(motivo)) +
                         (linha > 0 ? " na linha " + std::to_string(linha) : std::string()) +
                         (trecho.empty() ? std::string() : ": " + cortarTrecho(trecho))),
      motivo_(motivo),
      linha_(linha),
      trecho_(cortarTrecho(trecho)) {}

std::string lerArquivoDeExtrato(const std::string& caminho) {
  std::error_code erro;
  const auto tamanho = std::filesystem::file_size(caminho, erro);
  // The file-system error text becomes the excerpt, so the person sees why the file could not be
  // opened.
  if (erro) throw ErroExtrato(MotivoExtrato::nao_abriu, 0, erro.message());
  if (tamanho > static_cast<std::uintmax_t>(kTamanhoMaximoArquivo))
    throw ErroExtrato(MotivoExtrato::arquivo_grande);
  std::ifstream arquivo(caminho, std::ios::binary);
  if (!arquivo) throw ErroExtrato(MotivoExtrato::nao_abriu);
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(tamanho));
  arquivo.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Shrinks to the bytes actually read, in case the file got shorter after its size was taken.
  bytes.resize(static_cast<std::size_t>(arquivo.gcount()));
  if (arquivo.bad()) throw ErroExtrato(MotivoExtrato::nao_abriu);
  // A file of only blanks is treated as empty.
  if (aparar(bytes).empty()) throw ErroExtrato(MotivoExtrato::arquivo_vazio);
  return bytes;
}

std::string paraUtf8(std::string_view bytes, std::string_view declarada) {
  // A UTF-8 byte-order mark is removed and overrides any declared encoding.
  if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0) {
    bytes.remove_prefix(3);
    declarada = "UTF-8";
  }
  bool soAscii = true;
  for (unsigned char c : bytes)
    if (c >= 0x80) {
      soAscii = false;
      break;
    }
  // Pure ASCII reads the same in every supported encoding, so it is returned unconverted.
  if (soAscii) return std::string(bytes);

  UErrorCode status = U_ZERO_ERROR;
  int32_t tamanho = 0;
  // ICU preflight with no output buffer: valid input that would need space reports
  // U_BUFFER_OVERFLOW_ERROR, which counts as valid here.
  u_strFromUTF8(nullptr, 0, &tamanho, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  const bool utf8Valido = status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
  if (utf8Valido) return std::string(bytes);

  // Not UTF-8: a single-byte code page. Windows-1252 is a superset of the
  // printable ISO-8859-1 letters, which is what banks mean either way; the
  // ISO table is kept when it is declared so its control range stays as written.
  const std::string nome = minusculasAscii(declarada);
  // Only names containing "8859" or "latin", in any case, select ISO-8859-1; anything else,
  // including a "UTF-8" declaration on invalid bytes, falls back to windows-1252.
  const char* pagina =
      nome.find("8859") != std::string::npos || nome.find("latin") != std::string::npos
          ? "ISO-8859-1"
          : "windows-1252";
  status = U_ZERO_ERROR;
  const icu::UnicodeString texto(bytes.data(), static_cast<int32_t>(bytes.size()), pagina);
  std::string saida;
  texto.toUTF8String(saida);
  return saida;
}

// Strips a trailing D/C letter, then parentheses, then each sign, each step able to flip the sign.
// The remaining digits and separators are split at the decimal character. For example, "2.500,00
// C" with ',' keeps "2.500,00", the groups "2" and "500" join into 2500, and the result is 250000;
// "(45,90-)" flips twice and gives 4590.
std::optional<std::int64_t> lerValor(std::string_view texto, char decimal) {
  std::string s;
  bool negativo = false;
  // Keep digits and separators; note every sign of a negative amount.
  std::string_view t = aparar(texto);
  if (t.empty()) return std::nullopt;
  // Statements in Brazil often mark the kind by a letter: "45,90 D", "2.500,00 C".
  if (t.size() >= 2) {
    // OR-ing 0x20 lowercases an ASCII letter. The letter is taken only after a digit or a space,
    // so words ending in c or d are not cut.
    const char letra = static_cast<char>(t.back() | 0x20);
    const char antes = t[t.size() - 2];
    if ((letra == 'd' || letra == 'c') && ((antes >= '0' && antes <= '9') || antes == ' ')) {
      if (letra == 'd') negativo = true;
      t.remove_suffix(1);
    }
  }
  t = aparar(t);
  if (!t.empty() && t.front() == '(' && t.back() == ')') {
    negativo = !negativo;
    t = aparar(t.substr(1, t.size() - 2));
  }
  bool viuDigito = false;
  bool sinal = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      s += c;
      viuDigito = true;
    } else if (c == '.' || c == ',') {
      // A separator before any digit, as in ",50", is refused.
      if (!viuDigito) return std::nullopt;
      s += c;
    } else if (c == '-' || c == '+') {
      if (sinal) return std::nullopt;
      // A sign before the digits, or a minus after them ("45,90-").
      if (viuDigito && i + 1 != t.size()) return std::nullopt;
      if (viuDigito && c == '+') return std::nullopt;
      sinal = true;
      if (c == '-') negativo = !negativo;
    } else if (c == ' ') {
      continue;
    } else if (t.substr(i, 2) == "R$" && !viuDigito) {
      ++i;
    } else if (t.substr(i, 3) == "\xE2\x88\x92" && !viuDigito && !sinal) {  // U+2212 minus sign
      sinal = true;
      negativo = !negativo;
      i += 2;
    } else if (t.substr(i, 2) == "\xC2\xA0") {
      ++i;
    } else {
      return std::nullopt;
    }
  }
  if (!viuDigito) return std::nullopt;

  const char milhar = decimal == ',' ? '.' : ',';
  std::string inteira = s;
  std::string fracao;
  const auto posDecimal = s.rfind(decimal);
  if (posDecimal != std::string::npos) {
    // More than one decimal separator is refused.
    if (s.find(decimal) != posDecimal) return std::nullopt;
    inteira = s.substr(0, posDecimal);
    fracao = s.substr(posDecimal + 1);
    if (fracao.empty() || fracao.find(milhar) != std::string::npos) return std::nullopt;
    // Digits beyond the centavos are accepted only when they are zeros.
    for (std::size_t i = 2; i < fracao.size(); ++i)
      if (fracao[i] != '0') return std::nullopt;
    fracao = fracao.substr(0, 2);
    while (fracao.size() < 2) fracao += '0';
  } else {
    fracao = "00";
  }
  // Thousands groups: one to three digits, then groups of exactly three.
  std::string digitosInteiros;
  if (inteira.find(milhar) != std::string::npos) {
    std::size_t inicio = 0;
    bool primeiro = true;
    while (true) {
      const auto fim = inteira.find(milhar, inicio);
      const std::string grupo =
          inteira.substr(inicio, fim == std::string::npos ? fim : fim - inicio);
      // "1.234.567" is accepted while "12.34" and "1.2345" are refused when ',' is the decimal
      // separator.
      if (grupo.empty() || grupo.size() > 3 || (!primeiro && grupo.size() != 3))
        return std::nullopt;
      digitosInteiros += grupo;
      primeiro = false;
      if (fim == std::string::npos) break;
      inicio = fim + 1;
    }
  } else {
    digitosInteiros = inteira;
  }
  if (digitosInteiros.empty()) return std::nullopt;
  while (digitosInteiros.size() > 1 && digitosInteiros.front() == '0') digitosInteiros.erase(0, 1);
  // With at most 14 integer digits, multiplying by 100 stays well inside int64 before the range
  // check.
  if (digitosInteiros.size() > 14) return std::nullopt;
  const std::int64_t valor = std::stoll(digitosInteiros) * 100 + std::stoll(fracao);
  if (valor > kMaiorInteiroSeguro) return std::nullopt;
  return negativo ? -valor : valor;
}

std::optional<std::string> lerData(std::string_view texto) {
  std::string_view t = aparar(texto);
  // A time after the date is ignored ("2026-03-05 10:00", "05/03/2026 10:00:00").
  const auto corte = t.find_first_of(" T");
  // A space or 'T' at position 8 or later ends the date, and whatever follows is ignored.
  if (corte != std::string_view::npos && corte >= 8) t = t.substr(0, corte);
  // Accepts one to four ASCII digits; the explicit loop avoids the exceptions stoi can throw.
  auto num = [](std::string_view s) -> std::optional<int> {
    if (s.empty() || s.size() > 4) return std::nullopt;
    int v = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  // "20260305": year, month and day run together.
  if (t.size() == 8 && digitos(t)) return dataDeExtrato(*num(t.substr(0, 4)), *num(t.substr(4, 2)),
                                                        *num(t.substr(6, 2)));
  if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
    auto a = num(t.substr(0, 4)), m = num(t.substr(5, 2)), d = num(t.substr(8, 2));
    if (a && m && d) return dataDeExtrato(*a, *m, *d);
    return std::nullopt;
  }
  // Day first: "05/03/2026", "5/3/26", "05-03-2026", "05.03.2026".
  for (char barra : {'/', '-', '.'}) {
    const auto b1 = t.find(barra);
    const auto b2 = b1 == std::string_view::npos ? b1 : t.find(barra, b1 + 1);
    if (b1 == std::string_view::npos || b2 == std::string_view::npos || b1 < 1 || b1 > 2 ||
        b2 - b1 - 1 < 1 || b2 - b1 - 1 > 2)
      continue;
    const auto anoTexto = t.substr(b2 + 1);
    if (anoTexto.size() != 4 && anoTexto.size() != 2) continue;
    auto d = num(t.substr(0, b1)), m = num(t.substr(b1 + 1, b2 - b1 - 1)), a = num(anoTexto);
    if (!a || !m || !d) continue;
    // Two-digit years are this century's, as banks mean them.
    if (anoTexto.size() == 2) *a += 2000;
    return dataDeExtrato(*a, *m, *d);
  }
  return std::nullopt;
}

Leitura lerExtrato(std::string_view bytes, const std::optional<MapeamentoCsv>& escolhido,
                   const std::optional<MapeamentoCsv>& lembrado, const OpcoesLeitura& opcoes) {
  // The checks are repeated because the bytes may not have come through lerArquivoDeExtrato.
  if (aparar(bytes).empty()) throw ErroExtrato(MotivoExtrato::arquivo_vazio);
  if (static_cast<std::int64_t>(bytes.size()) > kTamanhoMaximoArquivo)
    throw ErroExtrato(MotivoExtrato::arquivo_grande);
  // OFX receives the options, so its limits, cancel flag and aoLer callback apply during parsing.
  if (pareceOfx(bytes)) return lerOfx(bytes, opcoes);
  // A CSV is read here, in a moment: its lines come in one batch.
  Leitura r = lerCsv(bytes, escolhido, lembrado);
  // A CSV calls aoLer once with every line, and only when it produced a statement, not when it
  // asks for a mapping.
  if (r.extrato && opcoes.aoLer) opcoes.aoLer(r.extrato->transacoes);
  return r;
}

std::optional<std::string> cabecalhoDoCsv(std::string_view bytes) {
  // Throws on empty input and returns nothing for OFX, so a mapping is looked up only for CSV
  // files.
  if (aparar(bytes).empty()) throw ErroExtrato(MotivoExtrato::arquivo_vazio);
  if (pareceOfx(bytes)) return std::nullopt;
  return lerTabelaCsv(bytes).chaveCabecalho;
}

}  // namespace lareo::importacao
