#pragma once
// Reading a bank or card statement (OFX 1.x SGML, OFX 2.x XML or CSV) into
// plain transactions: dates "AAAA-MM-DD", signed amounts in centavos and
// UTF-8 descriptions. Nothing here touches the database.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "troca/importacao/isolamento.h"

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
  investimentos,       // an investment statement: no household entries in it
  tipo_desconhecido,   // OFX without a bank or card statement
  demorado,            // the reading went past its time or memory limit
  cancelado,           // the person stopped the reading
};
const char* codigo(MotivoExtrato m);

inline constexpr int kTrechoMaximo = 40;

class ErroExtrato : public std::runtime_error {
 public:
  ErroExtrato(MotivoExtrato motivo, int linha = 0, std::string trecho = {});
  MotivoExtrato motivo() const { return motivo_; }
  int linha() const { return linha_; }
  // The text that could not be read (a date, an amount), when there is one;
  // cut to kTrechoMaximo characters, since it comes from outside and ends up
  // in a sentence on the screen.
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
  // Money out of the account, when the file says so (OFX TRNTYPE, a debit
  // column, a D/C column); nothing when only the sign tells.
  std::optional<bool> saida;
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
  bool cartao = false;  // a credit-card statement (OFX CCSTMTRS)
  std::vector<TransacaoLida> transacoes;
  // Lines left out: an amount of zero (notices), balances and totals.
  std::vector<int> linhasIgnoradas;
  std::optional<MapeamentoCsv> mapeamento;  // CSV: the columns used
  std::string cabecalhoCsv;                 // CSV: the header key
};

// Reads the file's bytes; refuses empty, too large or unreadable files.
std::string lerArquivoDeExtrato(const std::string& caminho);

// How a reading may run: the OFX library's limits, a flag the person's
// "Cancelar" sets, and who sees the lines as they are read.
struct OpcoesLeitura {
  LimitesLeitura limites;
  const std::atomic<bool>* cancelar = nullptr;
  // Called on the reading's thread with each batch of lines as soon as it is
  // read, in the file's order: together, the batches are the statement's
  // lines as the finished reading gives them. A file found bad after some
  // batches still ends in ErroExtrato.
  std::function<void(const std::vector<TransacaoLida>& lidas)> aoLer;
};

// The result of reading: a statement, or a CSV that needs its columns chosen.
struct Leitura {
  std::optional<ExtratoLido> extrato;
  std::optional<PedidoMapeamento> pedido;
};

// Reads OFX or CSV bytes. A CSV uses `escolhido` (the person's choice; one
// that does not fit the file is refused), else `lembrado` when it fits the
// file, else its header's names or its contents; without any, the result is
// a PedidoMapeamento. Throws ErroExtrato.
Leitura lerExtrato(std::string_view bytes, const std::optional<MapeamentoCsv>& escolhido = {},
                   const std::optional<MapeamentoCsv>& lembrado = {},
                   const OpcoesLeitura& opcoes = {});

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
// "05/03/2026", "05/03/26", "2026-03-05", "20260305" -> "2026-03-05";
// nothing when the text is not a real date of a statement (years 1900-2199).
std::optional<std::string> lerData(std::string_view texto);

}  // namespace lareo::importacao
