#pragma once
// The figures the home, bills-of-the-month and debts screens show, as plain
// values both the oracle and the application are read into. Ids are the
// oracle's: the application's are translated before comparing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "historia.h"

namespace lareo::oraculo {

struct FigurasInicio {
  std::int64_t entradas = 0;
  std::int64_t saidas = 0;
  std::int64_t reservado = 0;
  // The daily allowance.
  std::string situacao;  // "ok", "no_limite", "passou"
  std::int64_t valorPorDia = 0;
  std::int64_t sobraDoMes = 0;
  std::int64_t faltouNoMes = 0;
  int diasRestantes = 0;
  std::int64_t base = 0;
  std::int64_t sobraAposReservado = 0;
  // The card.
  std::string tom;  // "comecar", "ok", "atencao"
  std::string titulo;
  std::string valorGrande;
  std::string apoio;
  std::int64_t reservadoNoCartao = 0;
  bool faltaDinheiro = false;
  std::int64_t faltaNoCartao = 0;
  bool operator==(const FigurasInicio&) const = default;
};

struct Conta {
  Origem origem = Origem::fixa;
  std::int64_t id = 0;  // fixed bill, purchase or debt
  int numero = 0;       // instalment number (0 unless a purchase's)
  int total = 0;
  std::string nome;
  std::string vencimento;
  std::int64_t esperado = 0;
  std::optional<std::int64_t> categoria;
  bool pago = false;
  std::optional<std::int64_t> valorPago;
  bool operator==(const Conta&) const = default;
};

struct FigurasContas {
  std::vector<Conta> contas;
  std::int64_t faltaPagar = 0;
  std::int64_t jaPago = 0;
  std::vector<std::pair<std::string, std::int64_t>> proximos;  // six months: month, still to pay
  bool operator==(const FigurasContas&) const = default;
};

struct ItemDivida {
  std::int64_t id = 0;
  std::string nome;
  std::int64_t falta = 0;
  std::optional<std::int64_t> parcela;
  std::optional<int> dia;
  bool comecePor = false;
  bool quitada = false;
  bool operator==(const ItemDivida&) const = default;
};

struct FigurasDividas {
  std::vector<ItemDivida> itens;
  std::optional<std::string> comecoPor;
  bool operator==(const FigurasDividas&) const = default;
};

// Whether an action was offered on the screens (a bill to pay was in the list,
// something to undo was just done, the item exists) and whether it was taken.
struct Desfecho {
  bool oferecida = false;
  bool aceita = false;
};

std::string descrever(const FigurasInicio& f);
std::string descrever(const FigurasContas& f);
std::string descrever(const FigurasDividas& f);

}  // namespace lareo::oraculo
