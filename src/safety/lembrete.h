#pragma once
// The reminder to save a copy: due when entries exist, the last answer is at
// least seven days old and no copy was saved in the last thirty days.
#include <optional>
#include <string>
#include <string_view>

#include "safety/operacoes.h"

namespace lareo::safety {

enum class TipoLembrete { nunca, faz_tempo };
std::string_view codigoDoLembrete(TipoLembrete tipo);  // "nunca", "faz_tempo"

// Whole calendar days from `data` to `hoje` (negative when `data` is later).
// Throws ErroRegra "Data inválida: {data}" for a date that is not real.
long long distanciaEmDias(std::string_view data, std::string_view hoje);

// Throws ErroRegra only when a given date is not a valid date.
bool lembreteDevido(bool temRegistros, std::string_view hojeISO,
                    const std::optional<std::string>& ultimoLembreteISO,
                    const std::optional<std::string>& ultimaCopiaISO);

// Never throws: any failure is logged under "lembrete-copia" and gives nothing.
std::optional<TipoLembrete> verificarLembrete(bool temRegistros, const std::string& hojeISO,
                                              const OperacoesArquivo& ops);
std::optional<TipoLembrete> verificarLembrete(bool temRegistros, const std::string& hojeISO);

// Records `data` as the last answer, keeping the other fields. Never throws:
// false (and a logged warning) when the file could not be read or written.
bool registrarLembrete(const std::string& data, const OperacoesArquivo& ops);
bool registrarLembrete(const std::string& data);

}  // namespace lareo::safety
