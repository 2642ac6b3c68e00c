/*
 * Tests for the reader of payment codes: boleto lines and barcodes, arrecadação codes and Pix
 * payloads. Valid inputs are built by the helpers in apoio/codigos_conta.h, so a wrong check digit
 * here is always deliberate. Each input goes through lerCodigo with a fixed "today". The result is
 * then unpacked either as the expected accepted type or as a Recusa whose motivo, and where given
 * its bloco or quantidade, the test compares. A seeded random test ends the file and checks that
 * anything accepted reads back to the same code.
 */
#include "core/codigo_conta.h"

#include "apoio/codigos_conta.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace lareo::codigo {
namespace {

namespace cr = std::chrono;

// Codes are built with their check digits worked out the long way (apoio/codigos_conta.h).
using namespace teste;

// Adds a signed number of days to a "YYYY-MM-DD" text through the civil calendar and formats it
// back, for example dataMais("2025-02-21", 1) gives "2025-02-22". The year, month and day are
// taken from fixed offsets 0, 5 and 8, so the input must be zero-padded.
std::string dataMais(const std::string& data, int dias) {
  const cr::year_month_day d{cr::year{std::stoi(data.substr(0, 4))},
                             cr::month{static_cast<unsigned>(std::stoi(data.substr(5, 2)))},
                             cr::day{static_cast<unsigned>(std::stoi(data.substr(8, 2)))}};
  // Going through sys_days lets month and year ends and leap days carry over without hand
  // arithmetic.
  const cr::year_month_day r{cr::sys_days{d} + cr::days{dias}};
  char buf[16];
  // Ten characters plus the terminator fit the 16-byte buffer for any four-digit year.
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(r.year()),
                static_cast<unsigned>(r.month()), static_cast<unsigned>(r.day()));
  return buf;
}

// Days from 1997-10-07 to a date.
int diasDesdeBase(const std::string& data) {
  // Zero-padded dates compare as text in date order, which both loops rely on; a date before the
  // base leaves both loops idle and returns 0.
  int n = 0;
  std::string d = "1997-10-07";
  // Whole years first, then days: a plain walk keeps the test free of the rule.
  while (dataMais(d, 365) <= data) d = dataMais(d, 365), n += 365;
  while (d < data) d = dataMais(d, 1), ++n;
  return n;
}

// Unpacks an accepted reading. On a refusal the failure names its motivo and bloco, and std::get
// then throws std::bad_variant_access, which ends the current test.
template <typename T>
T como(const Leitura& l) {
  if (const auto* r = std::get_if<Recusa>(&l))
    ADD_FAILURE() << "recusado: " << nomeDoMotivo(r->motivo) << " bloco " << r->bloco;
  return std::get<T>(l);
}

// Returns the refusal, or a default Recusa after recording a failure, so the caller's comparisons
// still run and report the mismatch.
Recusa recusa(const Leitura& l) {
  if (!std::holds_alternative<Recusa>(l)) {
    ADD_FAILURE() << "deveria ter sido recusado";
    return {};
  }
  return std::get<Recusa>(l);
}

// A fixed "today" keeps due dates resolved from a fator independent of the clock.
constexpr const char* kHoje = "2026-12-13";

// ---- Boleto de cobrança ----

struct CasoBoleto {
  // Three-digit bank code; "999" has no known name, so its expected nomeBanco is empty.
  std::string banco;
  // Zero stands for no due date, hence the nullopt in that case.
  int fator;
  // Amount in centavos, for example 15075 is 150.75.
  long long valor;
  // The 25-digit free field that completes the 44-digit barcode.
  std::string livre;
  std::string nomeBanco;
  std::optional<std::string> vencimento;
};

// Built once on first call and shared by the boleto tests by reference.
const std::vector<CasoBoleto>& casosBoleto() {
  static const std::vector<CasoBoleto> casos = {
      {"341", 1234, 15075, "1091234567800123456789000", "Itaú", "2025-10-14"},
      {"001", 9999, 100, "0000002345678901234567817", "Banco do Brasil", "2025-02-21"},
      {"104", 1000, 999999999, "1234567890123456789012345", "Caixa Econômica Federal",
       "2025-02-22"},
      {"237", 2700, 0, "3381260007470198340000000", "Bradesco", "2029-10-19"},
      {"999", 0, 4250, "5555555555555555555555555", "", std::nullopt},
  };
  return casos;
}

TEST(Boleto, LinhaEBarrasDaoBancoValorEVencimento) {
  for (const auto& c : casosBoleto()) {
    const std::string barras = barrasBoleto(c.banco, c.fator, c.valor, c.livre);
    SCOPED_TRACE(barras);
    // Each case is read in four forms: the formatted line, the same line with only its digits, the
    // bare barcode, and the line wrapped in blanks and a newline.
    for (const std::string& entrada : {linhaBoleto(barras), soDigitos(linhaBoleto(barras)), barras,
                                       "  " + linhaBoleto(barras) + "\n"}) {
      SCOPED_TRACE(entrada);
      const auto b = como<Boleto>(lerCodigo(entrada, kHoje));
      EXPECT_EQ(b.codigoBarras, barras);
      EXPECT_EQ(b.banco, c.banco);
      EXPECT_EQ(b.nomeBanco, c.nomeBanco);
      EXPECT_EQ(b.fator, c.fator);
      EXPECT_EQ(b.vencimento, c.vencimento);
      // Zero is "valor em aberto": the person gives the amount.
      if (c.valor == 0)
        EXPECT_FALSE(b.valor.has_value());
      else
        EXPECT_EQ(b.valor, Centavos(c.valor));
    }
    // The production formatter must produce the same line as the test helper.
    EXPECT_EQ(linhaDigitavel(barras), linhaBoleto(barras));
  }
}

TEST(Boleto, UmDigitoErradoENomeadoPeloSeuBloco) {
  // Digit positions of the 47: blocks 1 (0-9), 2 (10-20), 3 (21-31), 4 (32), 5 (33-46).
  struct Bloco {
    int primeiro, ultimo;
    Motivo motivo;
    int bloco;
  };
  // Positions 32 to 46 carry no block digit, so a change there can only be caught by the general
  // check digit and is reported with bloco 0.
  const Bloco blocos[] = {{0, 9, Motivo::bloco_nao_confere, 1},
                          {10, 20, Motivo::bloco_nao_confere, 2},
                          {21, 31, Motivo::bloco_nao_confere, 3},
                          {32, 32, Motivo::geral_nao_confere, 0},
                          {33, 46, Motivo::geral_nao_confere, 0}};
  for (const auto& c : casosBoleto()) {
    const std::string linha = linhaBoleto(barrasBoleto(c.banco, c.fator, c.valor, c.livre));
    for (const auto& b : blocos) {
      // The first, the last and a middle digit of each block.
      for (int pos : {b.primeiro, (b.primeiro + b.ultimo) / 2, b.ultimo}) {
        SCOPED_TRACE(linha + " posição " + std::to_string(pos));
        const auto r = recusa(lerCodigo(trocarDigito(linha, pos), kHoje));
        EXPECT_EQ(r.motivo, b.motivo);
        EXPECT_EQ(r.bloco, b.bloco);
      }
    }
  }
}

TEST(Boleto, CodigoDeBarrasComDigitoErrado) {
  const std::string barras = barrasBoleto("341", 1234, 15075, "1091234567800123456789000");
  // A barcode is checked as a whole, so a changed digit is reported as the barcode not matching,
  // with no block.
  for (int pos : {0, 4, 7, 15, 30, 43}) {
    SCOPED_TRACE(pos);
    EXPECT_EQ(recusa(lerCodigo(trocarDigito(barras, pos), kHoje)).motivo,
              Motivo::codigo_barras_nao_confere);
  }
}

TEST(Boleto, MoedaQueNaoEReal) {
  // Same boleto built with '0' passed as the last argument, and refused both as a barcode and as a
  // line.
  const std::string barras = barrasBoleto("341", 1234, 15075, "1091234567800123456789000", '0');
  EXPECT_EQ(recusa(lerCodigo(barras, kHoje)).motivo, Motivo::moeda_desconhecida);
  EXPECT_EQ(recusa(lerCodigo(linhaBoleto(barras), kHoje)).motivo, Motivo::moeda_desconhecida);
}

TEST(FatorDeVencimento, CiclosEPontas) {
  struct Caso {
    int fator;
    std::string hoje;
    std::optional<std::string> vencimento;
  };
  // Each case pairs a fator with the day it is read on, because the same fator maps to different
  // dates depending on today.
  const std::vector<Caso> casos = {
      {1000, "2001-01-01", "2000-07-03"},
      {9999, "2025-01-10", "2025-02-21"},
      // 9999 read after the restart is the last day of the old cycle.
      {9999, "2025-03-10", "2025-02-21"},
      // 1000 read before the restart is already the new cycle's first day.
      {1000, "2025-02-01", "2025-02-22"},
      {1000, "2025-02-22", "2025-02-22"},
      {1001, "2026-12-13", "2025-02-23"},
      {9999, "2026-12-13", "2025-02-21"},
      {9999, "2049-01-01", "2049-10-13"},
      {1000, "2049-12-01", "2049-10-14"},
      {0, "2026-12-13", std::nullopt},
      {999, "2026-12-13", std::nullopt},
      {10000, "2026-12-13", std::nullopt},
  };
  // Fatores outside 1000 to 9999 have no date, as the last three cases show.
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.fator) + " em " + c.hoje);
    EXPECT_EQ(vencimentoDoFator(c.fator, c.hoje), c.vencimento);
  }
}

TEST(FatorDeVencimento, HojeMaisOuMenosDezAnos) {
  for (const std::string hoje : {"2026-12-13", "2025-02-22", "2031-06-30"}) {
    for (int dias : {-3653, -1, 0, 1, 3653}) {
      const std::string alvo = dataMais(hoje, dias);
      // Maps the day count of the target into the cycle 1000 to 9999; a count of 10000 gives (9000
      // % 9000) + 1000 = 1000, and 10001 gives 1001.
      const int fator = (diasDesdeBase(alvo) - 1000) % 9000 + 1000;
      SCOPED_TRACE(hoje + " -> " + alvo + " fator " + std::to_string(fator));
      // Within ten years either side of today, each fator must resolve to exactly the target date,
      // in both directions.
      EXPECT_EQ(vencimentoDoFator(fator, hoje), alvo);
    }
  }
}

// ---- Arrecadação ----

TEST(Arrecadacao, CadaSegmentoECadaIdentificadorDeValor) {
  // With the amount this completes the barcode the helper builds.
  const std::string resto = "00481234567890123456789012345";  // 29 digits after the amount
  // Segment 8 is left out of the loop.
  for (int segmento : {1, 2, 3, 4, 5, 6, 7, 9}) {
    for (int id : {6, 7, 8, 9}) {
      const std::string barras = barrasArrecadacao(segmento, id, 12345, resto);
      SCOPED_TRACE(barras);
      // Read as the formatted line, its bare digits and the 44-digit barcode.
      for (const std::string& entrada : {linhaArrecadacao(barras), soDigitos(linhaArrecadacao(barras)), barras}) {
        SCOPED_TRACE(entrada);
        const auto a = como<Arrecadacao>(lerCodigo(entrada, kHoje));
        EXPECT_EQ(a.codigoBarras, barras);
        EXPECT_EQ(static_cast<int>(a.segmento), segmento);
        EXPECT_EQ(a.identificadorValor, id);
        // 6 and 8 carry the real amount; 7 and 9 a reference that is no amount.
        if (id == 6 || id == 8) {
          EXPECT_EQ(a.valor, Centavos(12345));
          EXPECT_FALSE(a.referencia.has_value());
        } else {
          EXPECT_FALSE(a.valor.has_value());
          EXPECT_EQ(a.referencia, Centavos(12345));
        }
      }
    }
  }
  // An amount of zero is asked for.
  EXPECT_FALSE(como<Arrecadacao>(lerCodigo(barrasArrecadacao(2, 6, 0, resto), kHoje)).valor);
}

TEST(Arrecadacao, UmDigitoErradoENomeadoPeloSeuBloco) {
  const std::string resto = "00481234567890123456789012345";
  for (int id : {6, 7, 8, 9}) {
    // Only the 48 digits of the line, four blocks of 12, so a block's digits start at (bloco - 1)
    // * 12.
    const std::string linha = soDigitos(linhaArrecadacao(barrasArrecadacao(3, id, 98765, resto)));
    for (int bloco = 1; bloco <= 4; ++bloco) {
      // Digits 1 and 3 say what the code is and which rule checks it: they
      // have refusals of their own, below.
      for (int dentro : {0, 5, 10, 11}) {
        // Block 3 with dentro 5 gives position 29; block 1 with dentro 0 gives position 0, which
        // is moved to 1.
        int pos = (bloco - 1) * 12 + dentro;
        if (pos == 0 || pos == 2) pos += 1;
        SCOPED_TRACE(linha + " id " + std::to_string(id) + " posição " + std::to_string(pos));
        const auto r = recusa(lerCodigo(trocarDigito(linha, pos), kHoje));
        EXPECT_EQ(r.motivo, Motivo::bloco_nao_confere);
        EXPECT_EQ(r.bloco, bloco);
      }
    }
  }
}

TEST(Arrecadacao, RecusasProprias) {
  const std::string resto = "00481234567890123456789012345";
  const std::string barras = barrasArrecadacao(4, 8, 5000, resto);
  std::string semOito = soDigitos(linhaArrecadacao(barras));
  // An arrecadação code must start with '8'; changing it to '7' gives its own refusal instead of a
  // block mismatch.
  semOito[0] = '7';
  EXPECT_EQ(recusa(lerCodigo(semOito, kHoje)).motivo, Motivo::arrecadacao_sem_8);
  std::string identificador = barras;
  // Position 2 of the barcode holds the value identifier, and 5 is outside the accepted 6 to 9.
  identificador[2] = '5';
  EXPECT_EQ(recusa(lerCodigo(identificador, kHoje)).motivo, Motivo::identificador_valor);
  // Changing position 20 of the bare barcode is reported for the barcode as a whole.
  EXPECT_EQ(recusa(lerCodigo(trocarDigito(barras, 20), kHoje)).motivo,
            Motivo::codigo_barras_nao_confere);
}

// ---- Pix ----

TEST(Pix, Crc16ValorDeConferencia) {
  // The check value of CRC-16/CCITT with start 0xFFFF over "123456789".
  EXPECT_EQ(crc16("123456789"), 0x29B1u);
}

TEST(Pix, ExemplosPublicados) {
  // From the README of the "rayanetenorios/pix-payload" package on packagist.org.
  const auto a = como<Pix>(lerCodigo(
      "00020126410014br.gov.bcb.pix0119rayane@alvoz.com.br5204000053039865802BR5901N6001C62070503"
      "***63043A81",
      kHoje));
  EXPECT_EQ(a.chave, "rayane@alvoz.com.br");
  EXPECT_EQ(a.nome, "N");
  EXPECT_EQ(a.cidade, "C");
  // The payload has no amount field 54.
  EXPECT_FALSE(a.valor);
  // A txid of "***" is read as empty, as in the third case of the next test.
  EXPECT_EQ(a.txid, "");
}

TEST(Pix, EstaticoDinamicoEAcentos) {
  struct Caso {
    std::string payload;
    std::string chave, localizacao, nome, cidade, txid;
    std::optional<Centavos> valor;
  };
  // Name, city and txid at 25, 15 and 25 characters.
  const std::string nome25(25, 'N');
  const std::string cidade15(15, 'C');
  const std::string txid25(25, 'T');
  // A dynamic payload carries a location (sub-field 25) under template 26 and no key, and has
  // accented name and city.
  const std::string dinamico = fecharPix(
      campo("00", "01") + campo("01", "12") +
      campo("26", campo("00", "BR.GOV.BCB.PIX") +
                      campo("25", "pix.exemplo.com.br/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca25")) +
      campo("52", "0000") + campo("53", "986") + campo("54", "123.45") + campo("58", "BR") +
      campo("59", "Companhia de Água") + campo("60", "Brasília") + campo("62", campo("05", "***")));
  // "7" reads as 700 centavos and "0.00" as no amount.
  const std::vector<Caso> casos = {
      {pixEstatico("+5511912345678", "10.50", "Maria da Silva", "Sao Paulo", "CONTA123"),
       "+5511912345678", "", "Maria da Silva", "Sao Paulo", "CONTA123", Centavos(1050)},
      {pixEstatico("maria@exemplo.com", "", "Maria", "Recife"), "maria@exemplo.com", "", "Maria",
       "Recife", "", std::nullopt},
      {pixEstatico("12345678909", "7", "José Conceição", "São João", "***"), "12345678909", "",
       "José Conceição", "São João", "", Centavos(700)},
      {pixEstatico("chave", "0.00", nome25, cidade15, txid25), "chave", "", nome25, cidade15,
       txid25, std::nullopt},
      {dinamico, "", "pix.exemplo.com.br/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca25",
       "Companhia de Água", "Brasília", "", Centavos(12345)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.payload);
    // Blanks and a CRLF around the payload are dropped before the payload is stored and compared.
    const auto p = como<Pix>(lerCodigo(" " + c.payload + "\r\n", kHoje));
    EXPECT_EQ(p.payload, c.payload);
    EXPECT_EQ(p.chave, c.chave);
    EXPECT_EQ(p.localizacao, c.localizacao);
    EXPECT_EQ(p.dinamico(), !c.localizacao.empty());
    EXPECT_EQ(p.nome, c.nome);
    EXPECT_EQ(p.cidade, c.cidade);
    EXPECT_EQ(p.txid, c.txid);
    EXPECT_EQ(p.valor, c.valor);
  }
}

TEST(Pix, TamanhosEmBytesTambemSaoLidos) {
  // Some generators count the bytes of accented names.
  const std::string nome = "Conceição";
  const std::string corpo = campo("00", "01") +
                            campo("26", campo("00", "br.gov.bcb.pix") + campo("01", "chave")) +
                            campo("59", nome, static_cast<int>(nome.size())) + campo("60", "Rio");
  const auto p = como<Pix>(lerCodigo(fecharPix(corpo), kHoje));
  EXPECT_EQ(p.nome, nome);
  EXPECT_EQ(p.cidade, "Rio");
}

TEST(Pix, CamposDesconhecidosSaoPassados) {
  // Template 27 from another domain, sub-field 99, field 80 and the nested template under 62 are
  // all unknown and must be skipped without refusing the payload.
  const std::string corpo =
      campo("00", "01") + campo("27", campo("00", "br.com.outro") + campo("01", "x")) +
      campo("26", campo("00", "br.gov.bcb.pix") + campo("01", "chave") + campo("99", "novo")) +
      campo("54", "1.00") + campo("59", "Loja") + campo("60", "Natal") + campo("80", "futuro") +
      campo("62", campo("05", "ABC") + campo("50", campo("00", "br.gov.bcb.brcode")));
  const auto p = como<Pix>(lerCodigo(fecharPix(corpo), kHoje));
  EXPECT_EQ(p.chave, "chave");
  EXPECT_EQ(p.valor, Centavos(100));
  EXPECT_EQ(p.txid, "ABC");
}

TEST(Pix, Recusas) {
  const std::string bom = pixEstatico("chave", "10.00", "Loja", "Natal");
  std::string crcErrado = bom;
  // Flips only the last hex digit of the CRC between '0' and '1'.
  crcErrado.back() = crcErrado.back() == '0' ? '1' : '0';
  std::string letraTrocada = bom;
  // Changes one letter of the name, so the stored CRC no longer matches the text.
  letraTrocada[bom.find("Loja")] = 'M';
  // No template 26 at all means the payload is no Pix.
  const std::string semConta = fecharPix(campo("00", "01") + campo("59", "Loja"));
  const std::string semChave =
      fecharPix(campo("00", "01") + campo("26", campo("00", "br.gov.bcb.pix")));
  const std::string valorRuim =
      fecharPix(campo("00", "01") + campo("26", campo("00", "br.gov.bcb.pix") + campo("01", "k")) +
                campo("54", "10,50"));
  const std::string valorLongo =
      fecharPix(campo("00", "01") + campo("26", campo("00", "br.gov.bcb.pix") + campo("01", "k")) +
                campo("54", "12345678901.00"));
  const std::string subCampoCortado =
      fecharPix(campo("00", "01") + campo("26", "0014br.gov.bcb.pix0120curta"));
  const std::string controle =
      fecharPix(campo("00", "01") + campo("26", campo("00", "br.gov.bcb.pix") + campo("01", "k")) +
                campo("59", "Lo\x01ja"));
  struct Caso {
    std::string nome, texto;
    Motivo motivo;
  };
  // Each case names itself in the trace, since several share a motivo.
  const std::vector<Caso> casos = {
      {"crc errado", crcErrado, Motivo::pix_crc_nao_confere},
      {"letra trocada", letraTrocada, Motivo::pix_crc_nao_confere},
      {"crc minúsculo errado", bom.substr(0, bom.size() - 4) + "zzzz", Motivo::pix_crc_nao_confere},
      {"cortado no meio", bom.substr(0, bom.size() / 2), Motivo::pix_incompleto},
      {"cortado no crc", bom.substr(0, bom.size() - 2), Motivo::pix_incompleto},
      {"tamanho além do fim", "000201" + campo("26", "") .substr(0, 2) + "99abc",
       Motivo::pix_incompleto},
      {"sem crc", bom.substr(0, bom.size() - 8), Motivo::pix_sem_crc},
      {"algo depois do crc", bom + "0000", Motivo::pix_sem_crc},
      {"sem conta Pix", semConta, Motivo::pix_nao_e_pix},
      {"sem chave", semChave, Motivo::pix_sem_chave},
      {"valor com vírgula", valorRuim, Motivo::pix_valor_invalido},
      {"valor longo demais", valorLongo, Motivo::pix_valor_invalido},
      {"sub-campo cortado", subCampoCortado, Motivo::pix_incompleto},
      {"caractere de controle", controle, Motivo::pix_texto_invalido},
      {"utf-8 quebrado", "000201" + std::string("\xC3"), Motivo::pix_texto_invalido},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(recusa(lerCodigo(c.texto, kHoje)).motivo, c.motivo);
  }
}

// ---- What any text gets ----

TEST(LerCodigo, RecusasGerais) {
  struct Caso {
    std::string texto;
    Motivo motivo;
    int quantidade;
  };
  // quantidade is the count of digits for tamanho_invalido and 0 for the other refusals.
  const std::vector<Caso> casos = {
      {"", Motivo::vazio, 0},
      {" \n\t ", Motivo::vazio, 0},
      {std::string(kLimiteTexto + 1, '1'), Motivo::longo_demais, 0},
      {"34191.09008 boleto", Motivo::caracteres_invalidos, 0},
      {"34191/09008", Motivo::caracteres_invalidos, 0},
      {"12345", Motivo::tamanho_invalido, 5},
      {std::string(46, '1'), Motivo::tamanho_invalido, 46},
      {std::string(49, '1'), Motivo::tamanho_invalido, 49},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    const auto r = recusa(lerCodigo(c.texto, kHoje));
    EXPECT_EQ(r.motivo, c.motivo);
    EXPECT_EQ(r.quantidade, c.quantidade);
  }
  // A no-break space between blocks, as PDFs copy it, is a blank.
  const std::string barras = barrasBoleto("341", 1234, 15075, "1091234567800123456789000");
  std::string linha = linhaBoleto(barras);
  // Replaces the first ASCII blank of the line with the two UTF-8 bytes of the no-break space.
  linha.replace(linha.find(' '), 1, "\xC2\xA0");
  EXPECT_EQ(como<Boleto>(lerCodigo(linha, kHoje)).codigoBarras, barras);
}

TEST(LerCodigo, EntradasAoAcasoNuncaQuebramEOQueEAceitoSeSustenta) {
  // A fixed seed makes every run feed the same 20000 inputs, so a failure can be reproduced.
  std::mt19937 gerador(20261213);
  const std::string barras = barrasBoleto("237", 3000, 12345, "3381260007470198340000000");
  const std::string arrec = barrasArrecadacao(2, 8, 4321, "00481234567890123456789012345");
  const std::string pix = pixEstatico("chave", "10.00", "Loja", "Natal");
  const std::vector<std::string> sementes = {linhaBoleto(barras), barras,
                                             linhaArrecadacao(arrec), arrec, pix};
  const std::string alfabeto = "0123456789 .-\n\t0000201abcXYZ\xC3\xA9\x01*";
  int aceitos = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string t;
    // Cycles through three kinds of input: noise, changed real codes and random bytes after a Pix
    // start.
    const int tipo = i % 3;
    if (tipo == 0) {
      // Noise of the characters codes are made of.
      const int n = static_cast<int>(gerador() % 120);
      for (int k = 0; k < n; ++k) t += alfabeto[gerador() % alfabeto.size()];
    } else if (tipo == 1) {
      // A real code with a few bytes changed, cut or added.
      t = sementes[gerador() % sementes.size()];
      // Zero to three edits; with none the seed is read unchanged, which is why at least one
      // acceptance is expected.
      for (int k = 0, m = static_cast<int>(gerador() % 4); k < m && !t.empty(); ++k) {
        const std::size_t pos = gerador() % t.size();
        switch (gerador() % 3) {
          // Overwrites a byte, erases 1 to 5 bytes or inserts a digit, chosen at random.
          case 0: t[pos] = static_cast<char>(gerador() % 256); break;
          case 1: t.erase(pos, 1 + gerador() % 5); break;
          default: t.insert(pos, 1, static_cast<char>('0' + gerador() % 10));
        }
      }
    } else {
      // A valid first field followed by up to 199 random bytes drives the Pix parser past its
      // start.
      t = "000201";
      const int n = static_cast<int>(gerador() % 200);
      for (int k = 0; k < n; ++k) t += static_cast<char>(gerador() % 256);
    }
    const Leitura l = lerCodigo(t, kHoje);
    // Whatever is accepted reads back the same from its own barcode or payload.
    if (const auto* b = std::get_if<Boleto>(&l)) {
      ++aceitos;
      // ASSERT stops at the first bad input and prints it, so the loop does not flood the log.
      ASSERT_EQ(b->codigoBarras.size(), 44u) << t;
      // std::get throws if the barcode alone is refused, which fails the test.
      ASSERT_EQ(std::get<Boleto>(lerCodigo(b->codigoBarras, kHoje)).codigoBarras, b->codigoBarras);
    } else if (const auto* a = std::get_if<Arrecadacao>(&l)) {
      ++aceitos;
      ASSERT_EQ(a->codigoBarras.size(), 44u) << t;
      ASSERT_EQ(a->codigoBarras[0], '8') << t;
    } else if (const auto* p = std::get_if<Pix>(&l)) {
      ++aceitos;
      // An accepted Pix must have a key or a location.
      ASSERT_FALSE(p->chave.empty() && p->localizacao.empty()) << t;
    }
  }
  // The unchanged seeds among the mutations are read.
  EXPECT_GT(aceitos, 0);
}

}  // namespace
}  // namespace lareo::codigo
