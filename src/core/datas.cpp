/*
 * Checks and steps fixed-shape date texts "AAAA-MM-DD" and month texts "AAAA-MM" using std::chrono
 * calendar types, and writes numbers back with zero padding. The throwing functions go through
 * dataValida, which raises ErroRegra for a wrong shape or an impossible day. The tem/eh checks
 * return false instead of throwing. diasDoMes and indiceDoMes check nothing and rely on their
 * caller.
 */
#include "core/datas.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include "core/erros.h"

namespace lareo {
namespace {

namespace cr = std::chrono;

// No bounds check: inicio + n must not pass the end; every caller tests the text's size first, and
// && stops before this runs.
bool digitos(std::string_view s, std::size_t inicio, std::size_t n) {
  for (std::size_t i = inicio; i < inicio + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Assumes the positions hold digits already checked; at most four are read here, so no overflow.
int numero(std::string_view s, std::size_t inicio, std::size_t n) {
  int v = 0;
  for (std::size_t i = inicio; i < inicio + n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

// The checked calendar day of "AAAA-MM-DD", or "Data inválida: {data}".
cr::year_month_day dataValida(std::string_view data) {
  // The shape is checked first so numero only ever sees digits.
  bool forma = data.size() == 10 && digitos(data, 0, 4) && data[4] == '-' && digitos(data, 5, 2) &&
               data[7] == '-' && digitos(data, 8, 2);
  if (forma) {
    cr::year_month_day d{cr::year(numero(data, 0, 4)),
                         cr::month(static_cast<unsigned>(numero(data, 5, 2))),
                         cr::day(static_cast<unsigned>(numero(data, 8, 2)))};
    // ok() rejects impossible days such as 2023-02-29, month 13 or day 00.
    if (d.ok()) return d;
  }
  throw ErroRegra("Data inválida: " + std::string(data));
}

// Pads the magnitude, then puts the sign in front: comZeros(-5, 4) gives "-0005".
std::string comZeros(long long v, int largura) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < largura)
    s.insert(0, static_cast<std::size_t>(largura) - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

// Leap years are taken into account: February 2024 gives 29.
unsigned ultimoDia(const cr::year_month_day& d) {
  return static_cast<unsigned>(
      cr::year_month_day_last(d.year(), cr::month_day_last(d.month())).day());
}

}  // namespace

std::string dataDeHoje() {
  std::time_t agora = std::time(nullptr);
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets below.
  localtime_r(&agora, &local);
  return comZeros(local.tm_year + 1900, 4) + "-" + comZeros(local.tm_mon + 1, 2) + "-" +
         comZeros(local.tm_mday, 2);
}

void validarData(std::string_view data) {
  dataValida(data);
}

int diasNoMes(std::string_view data) {
  return static_cast<int>(ultimoDia(dataValida(data)));
}

int diasRestantesNoMes(std::string_view data) {
  auto d = dataValida(data);
  // Today is counted: 2024-02-27 gives 29 - 27 + 1 = 3.
  return static_cast<int>(ultimoDia(d) - static_cast<unsigned>(d.day()) + 1);
}

std::string mesDaData(std::string_view data) {
  dataValida(data);
  return std::string(data.substr(0, 7));
}

std::string somarMeses(std::string_view mes, int n) {
  bool forma = mes.size() == 7 && digitos(mes, 0, 4) && mes[4] == '-' && digitos(mes, 5, 2);
  int m = forma ? numero(mes, 5, 2) : 0;
  if (!forma || m < 1 || m > 12) throw ErroRegra("Mês inválido: " + std::string(mes));
  // Works on a single month index: "2024-11" plus 3 gives 2024*12 + 10 + 3 = 24301, so ano 2025
  // and month 2, written "2025-02".
  long long t = static_cast<long long>(numero(mes, 0, 4)) * 12 + (m - 1) + n;
  // Floor division, so months before year 0 still step the right way.
  long long ano = t >= 0 ? t / 12 : -((-t + 11) / 12);
  // With t = -1, ano is -1 and novoMes is 12, giving "-0001-12".
  long long novoMes = t - ano * 12 + 1;
  return comZeros(ano, 4) + "-" + comZeros(novoMes, 2);
}

int compararMeses(std::string_view a, std::string_view b) {
  // Plain text order matches calendar order only because both texts share the fixed, zero-padded
  // AAAA-MM width; neither is checked.
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool temFormaDeMes(std::string_view t) {
  return t.size() == 7 && digitos(t, 0, 4) && t[4] == '-' && digitos(t, 5, 2);
}

bool ehMesValido(std::string_view t) {
  if (!temFormaDeMes(t)) return false;
  const int mes = numero(t, 5, 2);
  return mes >= 1 && mes <= 12;
}

bool temFormaDeData(std::string_view t) {
  return t.size() == 10 && temFormaDeMes(t.substr(0, 7)) && t[7] == '-' && digitos(t, 8, 2);
}

bool ehDataReal(std::string_view t) {
  if (!temFormaDeData(t)) return false;
  const cr::year_month_day d{cr::year(numero(t, 0, 4)),
                             cr::month(static_cast<unsigned>(numero(t, 5, 2))),
                             cr::day(static_cast<unsigned>(numero(t, 8, 2)))};
  return d.ok();
}

// Expects a month from 1 to 12, with February following leap years: (2023, 2) gives 28.
int diasDoMes(int ano, int mes) {
  return static_cast<int>(static_cast<unsigned>(
      cr::year_month_day_last(cr::year(ano), cr::month_day_last(cr::month(static_cast<unsigned>(mes))))
          .day()));
}

int indiceDoMes(std::string_view mes) {
  // Reads fixed positions unchecked: "2024-03" gives 24290.
  return numero(mes, 0, 4) * 12 + numero(mes, 5, 2) - 1;
}

std::string dataCompleta(std::string_view data) {
  dataValida(data);
  // "2024-03-05" becomes "05/03/2024".
  return std::string(data.substr(8, 2)) + "/" + std::string(data.substr(5, 2)) + "/" +
         std::string(data.substr(0, 4));
}

}  // namespace lareo
