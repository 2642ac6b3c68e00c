#pragma once
// Debts ("dívidas"): the amount left as last stated, the balance after the
// payments recorded since, the monthly projection and the debt to finish first.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dinheiro.h"

namespace lareo::bills {

enum class MotivoDivida { validacao, naoEncontrado, erro };
// "validacao", "naoEncontrado", "erro".
std::string_view nomeDoMotivo(MotivoDivida motivo);

// Writing operations never throw: ok, or a reason with the failure's text.
struct ResultadoDivida {
  bool ok = false;
  std::optional<std::int64_t> id;  // the new debt's id after a creation
  std::optional<MotivoDivida> motivo;
  std::string detalhe;
};

// The amount stated minus the payments since, never below zero.
Centavos calcularSaldo(Centavos quantoFalta, const std::vector<Centavos>& pagamentosDesde);

struct SaldoDeDivida {
  std::int64_t id = 0;
  Centavos saldo;
};
// The open debt with the smallest balance (ties: smaller id), or none.
std::optional<SaldoDeDivida> escolherComecePor(const std::vector<SaldoDeDivida>& saldos);

struct NovaDivida {
  std::string nome;
  Centavos quantoFaltaCentavos;
  std::string dataBase;  // "AAAA-MM-DD"
  std::optional<Centavos> parcelaCentavos;
  std::optional<int> diaVencimento;
  std::optional<std::string> mesInicio;
  std::optional<std::int64_t> categoriaId;
};
ResultadoDivida criarDivida(const NovaDivida& divida);

struct Divida {
  std::int64_t id = 0;
  std::string nome;
  Centavos quantoFaltaCentavos;
  std::string dataBase;
  std::optional<Centavos> parcelaCentavos;
  std::optional<int> diaVencimento;
  std::optional<std::string> mesInicio;
  std::optional<std::int64_t> categoriaId;
  bool ativo = true;
  std::int64_t lancamentoBaseId = 0;
  std::string criadoEm;
  std::string atualizadoEm;
  Centavos saldoAtualCentavos;  // filled by the listing

  bool temParcela() const { return parcelaCentavos && diaVencimento && mesInicio; }
};

// Active debts by id with their current balance. Lets database errors and
// failed centavos checks through.
std::vector<Divida> listarDividasAtivas();
ResultadoDivida atualizarQuantoFalta(std::int64_t id, Centavos novoValor,
                                     std::string_view novaDataBase);
ResultadoDivida apagarDivida(std::int64_t id);

struct MesProjetado {
  std::string mes;
  Centavos valorEsperadoCentavos;
  std::optional<Centavos> valorPagoCentavos;
};

// Month "AAAA-MM" -> the amount of that month's payment.
using PagamentosPorMes = std::map<std::string, Centavos, std::less<>>;

// One month per month of the window [primeiroMes, primeiroMes + meses).
std::vector<MesProjetado> projetarDivida(const Divida& divida, Centavos saldo,
                                         std::string_view primeiroMes, int meses,
                                         const PagamentosPorMes& pagamentos);

struct ParcelaDeDivida {
  std::int64_t dividaId = 0;
  std::string nome;
  std::string mes;
  int diaVencimento = 1;
  std::string vencimentoISO;
  Centavos valorCentavos;  // expected, or the amount paid when paid
  bool pago = false;
  std::optional<Centavos> valorPagoCentavos;
  std::optional<std::int64_t> categoriaId;
};

std::vector<ParcelaDeDivida> parcelasDaDivida(const Divida& divida, Centavos saldo,
                                              std::string_view primeiroMes, int meses,
                                              const PagamentosPorMes& pagamentos);
// Instalments of every active debt in the window, by month then debt id.
std::vector<ParcelaDeDivida> parcelasDeDividas(std::string_view primeiroMes, int meses);

// Months from `de` to `ate`, both included (equal months give 1).
int contarMeses(std::string_view de, std::string_view ate);

struct ItemDivida {
  std::int64_t id = 0;
  std::string nome;
  Centavos faltaCentavos;
  std::optional<Centavos> parcelaCentavos;
  std::optional<int> diaVencimento;
  bool ehComecePor = false;
  bool quitada = false;
};

struct ListaDeDividas {
  std::vector<ItemDivida> itens;  // open debts (smallest first), then paid off
  std::optional<std::string> comecoPorNome;
};

ListaDeDividas montarListaDeDividas(const std::vector<Divida>& dividas);

}  // namespace lareo::bills
