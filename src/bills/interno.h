#pragma once
// Small helpers shared by the bills sources: reading columns, text shapes and
// result texts. Not part of the public interface.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datas.h"
#include "core/dinheiro.h"
#include "host/banco.h"

namespace lareo::bills {
struct ContaFixa;
struct Divida;
}  // namespace lareo::bills

namespace lareo::bills::interno {

// A column read as centavos, through the centavos check.
Centavos centavosDe(const host::Valor& valor);
std::int64_t inteiroDe(const host::Valor& valor);
std::optional<std::int64_t> inteiroOpcional(const host::Valor& valor);
std::string textoDe(const host::Valor& valor);
std::optional<std::string> textoOpcional(const host::Valor& valor);

host::Valor valorDe(const std::optional<std::int64_t>& v);
host::Valor valorDe(const std::optional<std::string>& v);


bool ehInteiroSeguro(std::int64_t v);

// The execution result as JSON, for "rowsAffected inesperado: ...".
std::string execucaoEmJson(const host::ResultadoExecucao& r);

// Trimmed of ASCII white space and of the no-break space that pasted names carry.
std::string aparado(std::string_view texto);

// A row of `recorrentes` / `dividas` read with every column of the listings.
ContaFixa lerContaFixa(const host::Linha& linha);
Divida lerDivida(const host::Linha& linha);
// The fixed bills that meet a WHERE condition over `recorrentes r` (written by
// the caller, never from outside input), each with its changes, by name.
std::vector<ContaFixa> lerContasFixas(std::string_view condicao,
                                      const std::vector<host::Valor>& valores);

}  // namespace lareo::bills::interno
