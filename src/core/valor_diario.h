#pragma once
// The daily allowance: how much can be spent per day for the rest of the
// month, the state of the home card built from it, and the first-use test.
// All pure: same input, same result.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dinheiro.h"

namespace lareo {

// Raw numbers on purpose: they come from settings and sums and are checked here.
struct EntradaValorDiario {
  std::string hoje;                           // "AAAA-MM-DD"
  std::optional<std::int64_t> rendaEsperada;  // empty when none was saved
  std::int64_t entradasDoMes = 0;
  std::int64_t saidasDoMes = 0;
  std::int64_t reservadoDoMes = 0;
};

enum class Situacao { ok, no_limite, passou };
std::string_view codigoDaSituacao(Situacao s);  // "ok", "no_limite", "passou"

struct SituacaoDoMes {
  Situacao situacao = Situacao::no_limite;
  Centavos valorPorDia;
  Centavos sobraDoMes;
  Centavos faltouNoMes;
  int diasRestantes = 1;
  Centavos base;
  Centavos reservadoDoMes;
  std::int64_t sobraAposReservadoCentavos = 0;  // negative when short
  Centavos faltaCentavos;
};

enum class Tom { comecar, ok, atencao };
std::string_view codigoDoTom(Tom t);  // "comecar", "ok", "atencao"

struct CartaoInicio {
  Tom tom = Tom::comecar;
  std::string titulo;
  std::string valorGrande;  // empty: no large amount shown
  std::string apoio;
  Centavos reservadoCentavos;  // 0: the reserve is not mentioned
  bool situacaoFaltaDinheiro = false;
  Centavos faltaCentavos;
};

// Throws ErroRegra with the message of the first failed check.
SituacaoDoMes calcularValorPorDia(const EntradaValorDiario& entrada);
CartaoInicio montarCartaoInicio(const SituacaoDoMes& situacao, bool temBase);
bool mostrarBoasVindas(bool jaViu, bool temRenda, bool temRegistros);

}  // namespace lareo
