#pragma once
// Reading a bank or card statement (OFX 1.x SGML, OFX 2.x XML or CSV) into
// plain transactions: dates "AAAA-MM-DD", signed amounts in centavos and
// UTF-8 descriptions. Nothing here touches the database.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lareo::importacao {

// Larger files are refused before they are read: a year of a busy account is
// about 1 MB of OFX.
inline constexpr std::int64_t kTamanhoMaximoArquivo = 10 * 1024 * 1024;

enum class Formato { ofx, csv };
const char* codigo(Formato f);

// Why a statement cannot be read. `linha` is the 1-based line of the file the
// problem was found on, 0 when it concerns the whole file.
enum class MotivoExtrato {
  arquivo_vazio,
  arquivo_grande,
  nao_abriu,
  formato_desconhecido,
  ofx_incompleto,
  ofx_invalido,
  colunas_misturadas,
  data_ilegivel,
  valor_ilegivel,
  sem_lancamentos,
  mapeamento_invalido,
};
const char* codigo(MotivoExtrato m);

class ErroExtrato : public std::runtime_error {
 public:
  ErroExtrato(MotivoExtrato motivo, int linha = 0, std::string trecho = {});
  MotivoExtrato motivo() const { return motivo_; }
  int linha() const { return linha_; }
  // The text that could not be read (a date, an amount), when there is one.
  const std::string& trecho() const { return trecho_; }

 private:
  MotivoExtrato motivo_;
  int linha_;
  std::string trecho_;
};

struct TransacaoLida {
  int linha = 0;            // where the transaction starts in the file
  std::string data;         // "AAAA-MM-DD"
  std::int64_t valor = 0;   // signed centavos as the file writes them; never 0
  std::string descricao;    // UTF-8, blanks trimmed and collapsed
  std::string idTransacao;  // the bank's id (OFX FITID); empty in CSV files
};

// Which column holds what, counted from 0. Either `valor` alone or both
// `debito` and `credito`.
struct MapeamentoCsv {
  int data = -1;
  int descricao = -1;
  std::optional<int> valor;
  std::optional<int> debito;
  std::optional<int> credito;
  friend bool operator==(const MapeamentoCsv&, const MapeamentoCsv&) = default;
};

// A CSV file whose columns could not be recognised: what the mapping step shows.
struct PedidoMapeamento {
  std::string cabecalho;             // the key a chosen mapping is remembered by
  std::vector<std::string> colunas;  // header texts, or "1", "2", ... without a header
  std::vector<std::vector<std::string>> exemplos;  // up to three data rows
};

struct ExtratoLido {
  Formato formato = Formato::ofx;
  // The account the statement belongs to: bank ids kept per account, so the
  // same transaction id of two accounts never collides.
  std::string contaExtrato;
  bool cartao = false;  // an OFX credit-card statement
  std::vector<TransacaoLida> transacoes;
  std::vector<int> linhasIgnoradas;         // lines with an amount of zero (balances, notices)
  std::optional<MapeamentoCsv> mapeamento;  // CSV: the columns used
  std::string cabecalhoCsv;                 // CSV: the header key
};

// Reads the file's bytes; refuses empty, too large or unreadable files.
std::string lerArquivoDeExtrato(const std::string& caminho);

// The result of reading: a statement, or a CSV that needs its columns chosen.
struct Leitura {
  std::optional<ExtratoLido> extrato;
  std::optional<PedidoMapeamento> pedido;
};

// Reads OFX or CSV bytes. For a CSV whose columns are not recognised by their
// header, `mapeamento` (chosen by the person, or remembered for the header)
// is used; without one the result is a PedidoMapeamento. Throws ErroExtrato.
Leitura lerExtrato(std::string_view bytes, const std::optional<MapeamentoCsv>& mapeamento = {});

// The header key of a CSV file (what a mapping is remembered by), or nothing
// for a file that is not CSV. Throws ErroExtrato like lerExtrato.
std::optional<std::string> cabecalhoDoCsv(std::string_view bytes);

// Text helpers shared by the readers, exposed for their tests.
// Converts bytes to UTF-8: `declarada` names the encoding the file states
// ("UTF-8", "windows-1252", "ISO-8859-1"); bytes that are valid UTF-8 with
// accented letters are read as UTF-8 whatever the declaration says (banks
// often label UTF-8 files as 1252), and invalid UTF-8 falls back to
// windows-1252.
std::string paraUtf8(std::string_view bytes, std::string_view declarada);
// "45,90", "-1.234,56", "R$ 10", "(3,00)", "12,00 D" -> signed centavos.
// `decimal` is ',' or '.'. Nothing when the text is not an amount.
std::optional<std::int64_t> lerValor(std::string_view texto, char decimal);
// "05/03/2026", "2026-03-05", "20260305..." (OFX) -> "2026-03-05"; nothing when
// the text is not a real date.
std::optional<std::string> lerData(std::string_view texto);

}  // namespace lareo::importacao
