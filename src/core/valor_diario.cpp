/*
 * Computes the month's daily spending allowance from expected income, money in, money out and the
 * reserve, then turns that result into the tone and texts of the home card. calcularValorPorDia
 * checks its raw input and returns a SituacaoDoMes. montarCartaoInicio reads only that struct, so
 * it must receive that call's result, except when temBase is false and the struct is ignored. The
 * two code helpers map the enums to fixed text identifiers.
 */
#include "core/valor_diario.h"

#include <algorithm>

#include "core/datas.h"
#include "core/erros.h"

namespace lareo {
namespace {

// Accepts 0 through kMaiorInteiroSeguro, so every check below also rejects a negative amount.
bool ehCentavos(std::int64_t v) {
  return v >= 0 && v <= kMaiorInteiroSeguro;
}

void exigirCentavos(std::int64_t v, const char* prefixo) {
  if (!ehCentavos(v)) throw ErroRegra(std::string(prefixo) + std::to_string(v));
}

// A count of 1 gets its own sentence instead of the plural form.
std::string contandoHoje(int dias) {
  if (dias == 1) return "Hoje é o último dia do mês.";
  return "Faltam " + std::to_string(dias) + " dias neste mês, contando hoje.";
}

}  // namespace

std::string_view codigoDaSituacao(Situacao s) {
  switch (s) {
    case Situacao::ok:
      return "ok";
    case Situacao::no_limite:
      return "no_limite";
    case Situacao::passou:
      return "passou";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

std::string_view codigoDoTom(Tom t) {
  switch (t) {
    case Tom::comecar:
      return "comecar";
    case Tom::ok:
      return "ok";
    case Tom::atencao:
      return "atencao";
  }
  return "";
}

SituacaoDoMes calcularValorPorDia(const EntradaValorDiario& e) {
  validarData(e.hoje);
  if (e.rendaEsperada) exigirCentavos(*e.rendaEsperada, "Renda esperada inválida: ");
  exigirCentavos(e.entradasDoMes, "Entradas do mês inválidas: ");
  exigirCentavos(e.saidasDoMes, "Saídas do mês inválidas: ");
  exigirCentavos(e.reservadoDoMes, "Reservado do mês inválido: ");

  SituacaoDoMes r;
  // The base is the larger of expected income and actual entries, so earning more than planned
  // raises the allowance. With no saved income the base is just the entries. For example, expected
  // 300000 and entries 350000 give a base of 350000.
  const std::int64_t base = std::max(e.rendaEsperada.value_or(0), e.entradasDoMes);
  // Each term is at most 2^53 - 1, so the difference cannot overflow 64 bits.
  const std::int64_t s = base - e.saidasDoMes - e.reservadoDoMes;
  // Clamped to at least 1 so the division below never divides by zero.
  r.diasRestantes = std::max(1, diasRestantesNoMes(e.hoje));
  r.base = Centavos(base);
  r.reservadoDoMes = Centavos(e.reservadoDoMes);
  r.sobraAposReservadoCentavos = s;
  if (s > 0) {
    r.situacao = Situacao::ok;
    // Integer division truncates: s = 10000 over 3 days gives 3333, and sobraDoMes keeps the whole
    // 10000. A positive s smaller than the day count gives 0, which the card treats as the limit.
    r.valorPorDia = Centavos(s / r.diasRestantes);
    r.sobraDoMes = Centavos(s);
  } else if (s == 0) {
    r.situacao = Situacao::no_limite;
  } else {
    r.situacao = Situacao::passou;
    r.faltouNoMes = Centavos(-s);
    // Both shortfall fields hold the same positive amount.
    r.faltaCentavos = Centavos(-s);
  }
  return r;
}

CartaoInicio montarCartaoInicio(const SituacaoDoMes& sit, bool temBase) {
  CartaoInicio c;
  if (!temBase) {
    c.tom = Tom::comecar;
    c.titulo = "Vamos começar?";
    c.apoio =
        "Conte quanto a casa recebe por mês, mais ou menos. Com isso eu calculo quanto você "
        "pode gastar por dia.";
    return c;
  }
  const int dias = sit.diasRestantes;
  const std::int64_t s = sit.sobraAposReservadoCentavos;
  const std::int64_t r = sit.reservadoDoMes.valor();
  const std::int64_t a = r + s;  // base minus money out, before the reserve
  c.reservadoCentavos = sit.reservadoDoMes;

  // Shared by the no_limite case and the ok case that rounds to zero per day.
  const auto limite = [&] {
    c.tom = Tom::atencao;
    c.titulo = "O dinheiro do mês chegou ao fim";
    c.apoio = "Por hoje, o ideal é não gastar. " + contandoHoje(dias);
  };

  // Tested before the general ok branch, because a small positive remainder can still give zero
  // per day.
  if (sit.situacao == Situacao::ok && sit.valorPorDia.valor() == 0) {
    limite();
  } else if (sit.situacao == Situacao::ok) {
    c.tom = Tom::ok;
    c.titulo = "Hoje você pode gastar";
    c.valorGrande = formatarMoeda(sit.valorPorDia);
    const std::string sobra = formatarMoeda(sit.sobraDoMes);
    c.apoio = dias == 1 ? "Hoje é o último dia do mês. Ainda sobram " + sobra + "."
                        : contandoHoje(dias) + " Ainda sobram " + sobra + " no mês.";
  } else if (sit.situacao == Situacao::no_limite) {
    limite();
  } else if (r > 0 && a >= 0) {
    c.tom = Tom::atencao;
    c.titulo = "Hoje não sobra para gastar";
    c.valorGrande = "0";
    c.apoio = "Este mês faltam " + formatarMoeda(sit.faltaCentavos) +
              " para as contas. Vamos com calma: dá para ajustar. " + contandoHoje(dias);
    c.situacaoFaltaDinheiro = true;
    c.faltaCentavos = sit.faltaCentavos;
  } else {
    c.tom = Tom::atencao;
    c.titulo = "Este mês já saiu mais do que entrou";
    // a < 0 here; when situacao says passou with a >= 0 and no reserve the
    // record is inconsistent, and the shortfall is the best amount to show.
    const std::int64_t passou = a < 0 ? -a : sit.faltaCentavos.valor();
    c.apoio = "Passou " + formatarMoeda(Centavos(passou)) +
              " do que estava previsto. Sem pressão: vá com calma e evite o que pode esperar. " +
              contandoHoje(dias);
  }
  return c;
}

bool mostrarBoasVindas(bool jaViu, bool temRenda, bool temRegistros) {
  return !jaViu && !temRenda && !temRegistros;
}

}  // namespace lareo
