#pragma once
// The bills of a month ("compromissos"): fixed bills, purchase instalments and
// debt instalments that fall due in it, whether each was paid, and recording a
// payment as a money-out entry linked to the bill.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bills/compras_parceladas.h"
#include "bills/contas_fixas.h"
#include "bills/dividas.h"
#include "core/dinheiro.h"

namespace lareo::bills {

enum class Origem { fixa, parcela, divida };
// "fixa", "parcela", "divida".
std::string_view nomeDaOrigem(Origem origem);

struct Compromisso {
  Origem origem = Origem::fixa;
  std::int64_t origemId = 0;
  std::optional<std::int64_t> recorrenteId;
  std::optional<std::int64_t> parcelaId;
  std::optional<std::int64_t> parcelamentoId;
  std::optional<std::int64_t> dividaId;
  std::string nome;
  std::string vencimento;
  Centavos valorEsperadoCentavos;
  std::optional<std::int64_t> categoriaId;
  std::optional<int> numeroParcela;
  std::optional<int> totalParcelas;
  bool pago = false;
  std::optional<Centavos> valorPagoCentavos;
};

struct Resumo {
  Centavos faltaPagarCentavos;
  Centavos jaPagoCentavos;
};

struct ContasDoMes {
  std::vector<Compromisso> compromissos;
  Resumo resumo;
};

// A payment entry as the list builder matches it against the bills.
struct PagamentoEncontrado {
  std::optional<std::int64_t> recorrenteId;
  std::optional<std::string> mesReferencia;
  std::optional<std::int64_t> parcelaId;
  std::optional<std::int64_t> dividaId;
  Centavos valorCentavos;
};

// The bills of month `mes` seen while the current month is `mesCorrente`.
// Throws ErroRegra for a malformed month; lets database errors through.
ContasDoMes contasDoMes(std::string_view mes, std::string_view mesCorrente);

std::vector<Compromisso> montarCompromissos(std::string_view mes,
                                            const std::vector<ContaFixa>& contasFixas,
                                            const std::vector<Parcela>& parcelas,
                                            const std::vector<ParcelaDeDivida>& parcelasDeDivida,
                                            const std::vector<PagamentoEncontrado>& pagamentos);

Resumo resumirCompromissos(const std::vector<Compromisso>& compromissos);

// Month -> amount still to pay, for each of the `quantos` months after `base`.
using FaltaPorMes = std::map<std::string, Centavos, std::less<>>;
FaltaPorMes faltaPagarNosProximosMeses(std::string_view base, int quantos,
                                       std::string_view mesCorrente);

struct MesSeguinte {
  std::string mes;
  Centavos faltaPagarCentavos;
  bool vazio = true;
};
std::vector<MesSeguinte> listaDosProximosMeses(std::string_view base, int quantos,
                                               const FaltaPorMes& faltas);

// What is written for a payment.
struct EntradaPagamento {
  Origem origem = Origem::fixa;
  std::optional<std::int64_t> recorrenteId;
  std::optional<std::int64_t> parcelaId;
  std::optional<std::int64_t> dividaId;
  std::optional<std::string> mesReferencia;
  Centavos valorCentavos;
  std::string data;
  std::optional<std::int64_t> categoriaId;
  std::string nota;
  std::optional<std::string> codigo = std::nullopt;  // the bill's code, kept with the payment
};

// From the bill chosen, the month the bills screen shows and the form's values.
EntradaPagamento prepararPagamento(const Compromisso& compromisso, std::string_view mesMostrado,
                                   Centavos valor, std::string_view data,
                                   std::optional<std::int64_t> categoriaId);

// The entry's note: at most 60 UTF-16 code units.
std::string notaDoPagamento(Origem origem, std::string_view nome, std::optional<int> numeroParcela,
                            std::optional<int> totalParcelas);

enum class MotivoPagamento { valorInvalido, naoExiste, semParcelaNoMes, jaPago, erro };
// "valorInvalido", "naoExiste", "semParcelaNoMes", "jaPago", "erro".
std::string_view nomeDoMotivo(MotivoPagamento motivo);

// Never throws: ok, or a reason with the failure's text.
struct ResultadoPagamento {
  bool ok = false;
  std::optional<MotivoPagamento> motivo;
  std::string detalhe;
};

// Payment of a fixed bill or a purchase instalment (a debt's input is handed on
// to registrarPagamentoDeDivida).
ResultadoPagamento registrarPagamentoDeConta(const EntradaPagamento& entrada);
ResultadoPagamento registrarPagamentoDeDivida(std::int64_t dividaId, std::string_view mesReferencia,
                                              Centavos valorCentavos, std::string_view dataISO,
                                              std::optional<std::int64_t> categoriaId,
                                              std::optional<std::string> codigo = std::nullopt);

// The unpaid fixed bill of `contas` that a bill's code with this amount and due
// date most likely pays: due within kDiasQueCombinam days of it and expecting
// an amount no more than kDiferencaQueCombina percent away. The nearest due
// date wins, then the nearest amount.
inline constexpr int kDiasQueCombinam = 7;
inline constexpr int kDiferencaQueCombina = 30;
std::optional<Compromisso> contaFixaQueCombina(const std::vector<Compromisso>& contas,
                                               Centavos valor, std::string_view vencimento);

}  // namespace lareo::bills
