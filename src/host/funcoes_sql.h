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

// NOME(chave, a, b) in SQL, an aggregate: for each distinct text key, the
// sums of the integers a and b and the number of rows, as a JSON array
// [[chave, soma_a, soma_b, linhas], ...] in descending key order ("[]"
// without rows). It groups in one pass over the rows, where GROUP BY on an
// expression would sort every row first. A NULL key is not counted; a NULL
// a or b adds nothing; a sum past 64 bits is an error. Registered as above.
void registrarSomasPorChaveSql(const std::string& nome);

}  // namespace lareo::host
