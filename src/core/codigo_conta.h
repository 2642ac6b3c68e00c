#pragma once
// Reading the code of a bill: a boleto de cobrança (47-digit line or 44-digit
// barcode), an arrecadação code (48-digit line or 44-digit barcode starting
// with 8) or a Pix "copia e cola" payload. Pure reading and checking: nothing
// here is fetched, looked up or run. What a code lacks (an amount, a due
// date) is left empty for the person to give.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/dinheiro.h"

namespace lareo::codigo {

// Anything longer than this is not a bill's code: it is refused unread.
inline constexpr std::size_t kLimiteTexto = 1024;

// Why a text was refused. Screens turn each reason into a sentence of their
// catalogue; `bloco` names the printed block at fault, from 1.
enum class Motivo {
  vazio,
  longo_demais,
  caracteres_invalidos,       // something other than digits and separators
  tamanho_invalido,           // `quantidade` digits: not 44, 47 or 48
  bloco_nao_confere,          // a block's own digit is wrong (`bloco`)
  geral_nao_confere,          // boleto line: the general digit (4th block) or the 5th block
  codigo_barras_nao_confere,  // a 44-digit barcode whose general digit is wrong
  arrecadacao_nao_confere,    // arrecadação: blocks agree, the general digit does not
  moeda_desconhecida,         // boleto not in reais
  arrecadacao_sem_8,          // 48 digits that do not start with 8
  identificador_valor,        // arrecadação's third digit is not 6, 7, 8 or 9
  pix_incompleto,             // a field runs past the end, or the text stops mid-field
  pix_sem_crc,                // no checksum field at the end
  pix_crc_nao_confere,
  pix_nao_e_pix,              // no payload-format field, or no Pix account in it
  pix_sem_chave,              // neither a key nor a location
  pix_valor_invalido,
  pix_texto_invalido,         // not UTF-8, or control characters
};
// The snake-case code of a reason ("bloco_nao_confere").
std::string_view nomeDoMotivo(Motivo motivo);

struct Recusa {
  Motivo motivo = Motivo::vazio;
  int bloco = 0;       // for bloco_nao_confere
  int quantidade = 0;  // for tamanho_invalido: how many digits were given
};

// A boleto de cobrança.
struct Boleto {
  std::string codigoBarras;  // the 44 digits, whichever form was given
  std::string banco;         // 3-digit bank code
  std::string nomeBanco;     // empty when the code is not in the table
  std::optional<Centavos> valor;          // none: "valor em aberto", ask for it
  std::optional<std::string> vencimento;  // "AAAA-MM-DD"; none: ask for it
  int fator = 0;                          // the due-date factor as printed
};

enum class Segmento {
  prefeituras = 1,
  saneamento = 2,
  energia_gas = 3,
  telecomunicacoes = 4,
  orgaos_governamentais = 5,
  carnes = 6,
  multas_transito = 7,
  outro = 8,
  uso_do_banco = 9,
};

// An arrecadação code (utilities, taxes, phone bills).
struct Arrecadacao {
  std::string codigoBarras;  // the 44 digits
  Segmento segmento = Segmento::outro;
  int identificadorValor = 6;      // 6, 7 (mod 10), 8, 9 (mod 11)
  std::optional<Centavos> valor;   // only for 6 and 8, and not zero
  std::optional<Centavos> referencia;  // 7 and 9: a quantity, not an amount
};

// A Pix "copia e cola" (BR Code).
struct Pix {
  std::string payload;   // as given, without blanks around it
  std::string chave;     // static code: the receiver's key
  std::string localizacao;  // dynamic code: where the charge lives (shown, never fetched)
  std::string descricao;    // the account template's extra text, if any
  std::optional<Centavos> valor;
  std::string nome;
  std::string cidade;
  std::string txid;  // empty when the code carries "***"
  bool dinamico() const { return !localizacao.empty(); }
};

using Leitura = std::variant<Boleto, Arrecadacao, Pix, Recusa>;

// Reads any of the three. `hoje` ("AAAA-MM-DD") places a boleto's due-date
// factor in the cycle nearest to it.
Leitura lerCodigo(std::string_view texto, std::string_view hoje);

// The pieces, for callers that know what they hold.
std::variant<Boleto, Recusa> lerBoleto(std::string_view digitos, std::string_view hoje);
std::variant<Arrecadacao, Recusa> lerArrecadacao(std::string_view digitos);
std::variant<Pix, Recusa> lerPix(std::string_view texto);

// The due date of a factor: 1000 to 9999 count days from 1997-10-07, and the
// count restarted at 1000 on 2025-02-22 (every 9000 days); the cycle whose
// date is nearest to `hoje` wins. 0000, or a factor below 1000, has no date.
std::optional<std::string> vencimentoDoFator(int fator, std::string_view hoje);

// The 47-digit line of a boleto's 44-digit barcode, in printed blocks
// ("00190.00009 01234.567890 ...").
std::string linhaDigitavel(std::string_view codigoBarras);

// The bank's name for a 3-digit code of the common banks, else empty.
std::string_view nomeDoBanco(std::string_view codigo);

// CRC-16/CCITT (polynomial 0x1021, start 0xFFFF), as the Pix checksum uses it.
unsigned crc16(std::string_view dados);

}  // namespace lareo::codigo
