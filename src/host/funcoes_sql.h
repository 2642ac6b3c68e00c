#pragma once
// Pure SQL functions of our own, offered on every connection the process opens
// (through SQLite's automatic extensions), so a statement can test texts with
// rules that live outside SQL, such as accent- and case-free matching.
#include <string>
#include <string_view>

namespace lareo::host {

// NOME(texto, agulha) in SQL: 1 when the predicate holds, 0 otherwise; a NULL
// argument gives 0. The function is deterministic and direct-only: schema
// code (views, triggers) of a file from outside cannot call it.
using PredicadoTexto = bool (*)(std::string_view texto, std::string_view agulha);

// Connections opened after the call get the function; call it before the
// first connection opens. A second registration of a name changes nothing.
void registrarPredicadoSql(const std::string& nome, PredicadoTexto predicado);

}  // namespace lareo::host
