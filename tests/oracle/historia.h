#pragma once
// A household's history as plain data: the actions a person takes, in order,
// each naming what it acts on by a number that is resolved when it is played
// (the k-th live item of its kind), so any sub-list of a history is still a
// history. Played once on the oracle and once on the application.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lareo::oraculo {

// A category choice: 0 none, otherwise the (n - 1)-th active category of the
// kind, counted modulo how many there are.
using EscolhaCategoria = std::uint32_t;

struct DefinirRenda {
  std::int64_t valor = 0;
};
struct NovoLancamento {
  bool entrou = false;
  std::int64_t valor = 0;
  std::string data;
  EscolhaCategoria categoria = 0;
};
struct ApagarLancamento {
  std::uint32_t ref = 0;
};
// Amount and date; the note, category and links stay.
struct EditarLancamento {
  std::uint32_t ref = 0;
  std::int64_t valor = 0;
  std::string data;
};
struct NovaContaFixa {
  std::string nome;
  std::int64_t valor = 0;
  int dia = 1;
  std::string mesInicio;
  EscolhaCategoria categoria = 0;
};
struct EditarContaFixa {
  std::uint32_t ref = 0;
  std::string nome;
  std::int64_t valor = 0;
  int dia = 1;
  std::string aPartirDe;
};
struct PararContaFixa {
  std::uint32_t ref = 0;
};
struct NovaCompra {
  std::string descricao;
  std::int64_t valor = 0;
  int quantidade = 1;
  std::string primeiroVencimento;
  EscolhaCategoria categoria = 0;
};
struct EditarCompra {
  std::uint32_t ref = 0;
  std::string descricao;
  std::int64_t valor = 0;
  int quantidade = 1;
};
struct ApagarCompra {
  std::uint32_t ref = 0;
};
struct NovaDivida {
  std::string nome;
  std::int64_t quantoFalta = 0;
  std::optional<std::int64_t> parcela;  // with it, `dia` and `mesInicio` count
  int dia = 1;
  std::string mesInicio;
  EscolhaCategoria categoria = 0;
};
struct AtualizarQuantoFalta {
  std::uint32_t ref = 0;
  std::int64_t valor = 0;
};
// Name, and the instalment's amount and day when the debt has one.
struct EditarDivida {
  std::uint32_t ref = 0;
  std::string nome;
  std::int64_t parcela = 0;
  int dia = 1;
};
struct ApagarDivida {
  std::uint32_t ref = 0;
};
enum class Origem { divida, fixa, parcela };  // in the text order of their names
// "Paguei" on a bill of month `mes`: for a purchase, `numero` picks its
// instalment (modulo the count).
struct Pagar {
  Origem origem = Origem::fixa;
  std::uint32_t ref = 0;
  int numero = 1;
  std::string mes;
  std::int64_t valor = 0;
  std::string data;
};
struct NovaCategoria {
  bool entrou = false;
  std::string nome;
};
// Only categories the person created; `destino` chooses among the active
// categories of the kind (it may fall on the category itself: refused).
struct ApagarCategoria {
  std::uint32_t ref = 0;
  std::uint32_t destino = 0;
  bool semDestino = false;
};
// Takes back the action just before it, when that one can be taken back.
struct Desfazer {};

using Acao = std::variant<DefinirRenda, NovoLancamento, ApagarLancamento, EditarLancamento,
                          NovaContaFixa, EditarContaFixa, PararContaFixa, NovaCompra, EditarCompra,
                          ApagarCompra, NovaDivida, AtualizarQuantoFalta, EditarDivida,
                          ApagarDivida, Pagar, NovaCategoria, ApagarCategoria, Desfazer>;

// The screens looked at afterwards: the home screen on day `dia`, and the
// bills screen showing month `mes` on that same day.
struct Vista {
  std::string dia;
  std::string mes;
};

struct Historia {
  std::string hoje;  // the day the actions are taken (payments are never later)
  std::vector<Acao> acoes;
  std::vector<Vista> vistas;
};

// One line per action, readable and replayable by hand.
std::string descrever(const Acao& acao);
std::string descrever(const Historia& historia);

}  // namespace lareo::oraculo
