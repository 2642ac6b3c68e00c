#pragma once
// Importing a statement: the preview (kind, suggested category, marks on what
// looks already recorded), the import of the ticked lines in one transaction
// with their origin kept, and its undo.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bills/compromissos.h"
#include "core/dinheiro.h"
#include "troca/importacao/extrato.h"
#include "troca/importacao/natureza.h"

namespace lareo::importacao {

// Notes of imported entries are cut like the record form's (UTF-16 code units).
inline constexpr int kLimiteNotaImportada = 80;

enum class Duplicata {
  nenhuma,
  mesmo_id,             // the bank's id of this account was imported before
  parecida,             // an entry with the same date, amount and a similar description
  repetida_no_arquivo,  // the same id, date, amount and description earlier in this file
};
const char* codigo(Duplicata d);

// A bill of the month a line can pay instead of becoming an entry of its own.
struct ContaOferecida {
  bills::Compromisso compromisso;
  std::string mes;  // "AAAA-MM", the month of the bills it was found in
};

struct LinhaPrevia {
  int linha = 0;
  std::string data;
  std::string descricao;
  std::int64_t valorLido = 0;  // signed, as the file has it
  Centavos valor;              // the entry's amount
  std::string tipo;            // "entrou" or "saiu"
  // The kind came from the file (OFX TRNTYPE, debit and credit columns, a
  // D/C column); otherwise from the sign, which the person may turn.
  bool tipoDoArquivo = false;
  Natureza natureza = Natureza::comum;  // bill payments and transfers start unticked
  std::optional<ParcelaDaLinha> parcela;
  std::optional<std::int64_t> sugestaoEntrou;  // most used category for this description, by kind
  std::optional<std::int64_t> sugestaoSaiu;
  std::optional<std::int64_t> categoria_id;  // starts as the suggestion of the line's kind
  Duplicata duplicata = Duplicata::nenhuma;
  bool marcada = true;      // duplicates, bill payments and transfers start unticked
  std::string idTransacao;  // the origin key kept for this line, unique in the file
  std::optional<ContaOferecida> contaOferecida;
  // Accepted: the line is recorded as that bill's payment, not as an entry
  // of its own beside the bill.
  bool pagarConta = false;
};

struct Previa {
  Formato formato = Formato::ofx;
  std::string nomeArquivo;
  std::string contaExtrato;
  // A CSV with one amount column and nothing else telling the kinds: the
  // preview asks whether purchases are written as positive amounts
  // (`sinaisInvertidos`: the answer given for this bank's files before, else
  // a guess from most lines). The answer is remembered when the import is made.
  bool perguntarSinais = false;
  bool sinaisInvertidos = false;
  // The file is a card's (OFX CCSTMTRS), or the person said purchases are
  // positive: its money in is then the bill's payment.
  bool cartao = false;
  std::vector<LinhaPrevia> linhas;
  std::vector<int> linhasIgnoradas;
  std::string cabecalhoCsv;
  std::optional<MapeamentoCsv> mapeamentoEscolhido;  // remembered when the import is made
};

struct TotaisPrevia {
  std::int64_t quantidade = 0;
  Centavos entradas;
  Centavos saidas;
};
TotaisPrevia totaisDaPrevia(const Previa& p);

// Sets the kinds of the lines the file does not type from their signs,
// turned or not, and resets those lines' categories to the suggestion of
// their new kind.
void definirSinaisInvertidos(Previa& p, bool invertidos);

// Similar descriptions: at least half of the shorter one's words (digits and
// one-letter words left out) appear in the other, accents and case ignored,
// and they name no different instalments ("Parcela 3/6" and "Parcela 4/6").
bool descricoesParecidas(std::string_view a, std::string_view b);
// The note an imported line gets: the description cut to the note limit.
std::string notaDaDescricao(std::string_view descricao);

struct Preparo {
  std::optional<Previa> previa;
  std::optional<PedidoMapeamento> pedido;  // a CSV whose columns must be chosen
};

// Reads the file and builds its preview; a CSV uses `escolhido`, else the
// mapping remembered for its header, else its header's names or its contents.
// Throws ErroExtrato for a statement that cannot be read (nothing written);
// database failures come through unchanged.
Preparo prepararImportacao(const std::string& caminho,
                           const std::optional<MapeamentoCsv>& escolhido = {},
                           const OpcoesLeitura& opcoes = {});
Preparo prepararImportacaoDeBytes(std::string_view bytes, const std::string& nomeArquivo,
                                  const std::optional<MapeamentoCsv>& escolhido = {},
                                  const OpcoesLeitura& opcoes = {});
// The preview of a statement already read: suggestions and duplicate marks
// from the database.
Previa montarPrevia(const ExtratoLido& extrato, const std::string& nomeArquivo);
// A line as read, before the rules that need the whole file and the database
// (the kinds a CSV's signs say, suggestions, duplicates, bills): what the
// preview shows while the rest of the file is read.
LinhaPrevia linhaLida(const TransacaoLida& t);

// The mapping remembered for a CSV header; nothing when none is, or when the
// stored row is not one this app could have written (a column beyond
// kColunasMaximas, amount columns that do not go together).
std::optional<MapeamentoCsv> mapeamentoLembrado(const std::string& cabecalho);
inline constexpr int kColunasMaximas = 1000;

struct ResultadoImportacao {
  std::int64_t importacaoId = 0;
  std::int64_t quantidade = 0;
};
// Writes every ticked line as an entry, in one transaction, with its origin;
// a line whose bill payment was accepted becomes that bill's payment.
// Throws ErroRegra when nothing is ticked or a line's category does not suit it.
ResultadoImportacao importarPrevia(const Previa& p);
// Removes exactly the entries of that import and forgets its bank ids; returns
// how many entries were removed (0 for an import already undone).
std::int64_t desfazerImportacao(std::int64_t importacaoId);

}  // namespace lareo::importacao
