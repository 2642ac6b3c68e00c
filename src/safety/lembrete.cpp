/*
 * Decides when to remind the person to save a copy. lembreteDevido is the date rule alone;
 * verificarLembrete reads the app state file and turns the rule's answer into nunca or faz_tempo.
 * registrarLembrete reads that state, changes only ultimoLembreteISO and writes it back. The
 * overloads without operations bind the host's file operations with LeituraTexto::seExistir and
 * then call the versions that take operations.
 */
#include "safety/lembrete.h"

#include <chrono>

#include "core/aviso.h"
#include "core/datas.h"
#include "safety/estado_app.h"

namespace lareo::safety {
namespace {

constexpr const char* kTag = "lembrete-copia";

// validarData runs first, so the fixed layout "YYYY-MM-DD" can be read by position: "2024-03-05"
// gives year 2024, month 3 and day 5.
std::chrono::sys_days diaDe(std::string_view data) {
  validarData(data);
  const auto num = [&](std::size_t pos, std::size_t n) {
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) v = v * 10 + (data[i] - '0');
    return v;
  };
  return std::chrono::sys_days(std::chrono::year(num(0, 4)) /
                               std::chrono::month(static_cast<unsigned>(num(5, 2))) /
                               std::chrono::day(static_cast<unsigned>(num(8, 2))));
}

// A failed read must not pass for a missing file: writing back an all-null
// state would erase the date of the last saved copy.
EstadoApp lerEstado(const OperacoesArquivo& ops) {
  return interpretarEstadoApp(ops.lerTexto(ops.juntar({ops.pastaDados, kArquivoEstadoApp})));
}

}  // namespace

std::string_view codigoDoLembrete(TipoLembrete tipo) {
  return tipo == TipoLembrete::nunca ? "nunca" : "faz_tempo";
}

long long distanciaEmDias(std::string_view data, std::string_view hoje) {
  const auto de = diaDe(data);
  const auto ate = diaDe(hoje);
  // Subtracting sys_days counts whole days, leap days included: from 2024-02-28 to 2024-03-01
  // gives 2.
  return (ate - de).count();
}

bool lembreteDevido(bool temRegistros, std::string_view hojeISO,
                    const std::optional<std::string>& ultimoLembreteISO,
                    const std::optional<std::string>& ultimaCopiaISO) {
  // Every given date is checked, even those the answer would not need.
  validarData(hojeISO);
  if (ultimoLembreteISO) validarData(*ultimoLembreteISO);
  if (ultimaCopiaISO) validarData(*ultimaCopiaISO);
  if (!temRegistros) return false;
  // A reminder answered on 2024-03-01 stays quiet on 2024-03-07 (6 days) and can be due again on
  // 2024-03-08 (7 days).
  if (ultimoLembreteISO && distanciaEmDias(*ultimoLembreteISO, hojeISO) < 7) return false;
  if (!ultimaCopiaISO) return true;
  // A copy saved on 2024-03-01 makes the reminder due from 2024-03-31, 30 days later.
  return distanciaEmDias(*ultimaCopiaISO, hojeISO) >= 30;
}

std::optional<TipoLembrete> verificarLembrete(bool temRegistros, const std::string& hojeISO,
                                              const OperacoesArquivo& ops) {
  if (!temRegistros) return std::nullopt;
  try {
    const EstadoApp estado = lerEstado(ops);
    // true is passed because temRegistros was already checked on entry.
    if (!lembreteDevido(true, hojeISO, estado.ultimoLembreteISO, estado.ultimaCopiaISO))
      return std::nullopt;
    return estado.ultimaCopiaISO ? TipoLembrete::faz_tempo : TipoLembrete::nunca;
  } catch (const std::exception& e) {
    registrarAviso(kTag, e.what());
  } catch (...) {
    registrarAviso(kTag, "falha desconhecida");
  }
  return std::nullopt;
}

std::optional<TipoLembrete> verificarLembrete(bool temRegistros, const std::string& hojeISO) {
  if (!temRegistros) return std::nullopt;
  try {
    // The inner overload logs its own failures, so this catch handles only errors raised while
    // building the host operations.
    return verificarLembrete(temRegistros, hojeISO, operacoesDoHost(LeituraTexto::seExistir));
  } catch (const std::exception& e) {
    registrarAviso(kTag, e.what());
  }
  return std::nullopt;
}

bool registrarLembrete(const std::string& data, const OperacoesArquivo& ops) {
  try {
    // A failed read throws before anything is written, so the stored state stays as it was.
    EstadoApp estado = lerEstado(ops);
    estado.ultimoLembreteISO = data;
    gravarEstadoApp(ops, estado);
    return true;
  } catch (const std::exception& e) {
    registrarAviso(kTag, e.what());
  } catch (...) {
    registrarAviso(kTag, "falha desconhecida");
  }
  return false;
}

bool registrarLembrete(const std::string& data) {
  try {
    return registrarLembrete(data, operacoesDoHost(LeituraTexto::seExistir));
  } catch (const std::exception& e) {
    registrarAviso(kTag, e.what());
  }
  return false;
}

}  // namespace lareo::safety
