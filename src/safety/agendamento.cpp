/*
 * Reads and writes the schedule file, a JSON object naming a working copy under trabalho/ and the
 * time it was scheduled. classificarAgendamento sorts the file's text into absent, valid or
 * invalid. lerAgendamento and gravarAgendamento reach the file by joining the data folder with
 * kArquivoAgendamento through the given file operations.
 */
#include "safety/agendamento.h"

#include <nlohmann/json.hpp>

#include "safety/estado_app.h"
#include "safety/interno.h"

namespace lareo::safety {

bool ehNomeCopiaDeTrabalho(std::string_view r) {
  constexpr std::string_view prefixo = "trabalho/recuperar-";
  constexpr std::string_view sufixo = ".db";
  // Something must lie between prefix and suffix. trabalho/recuperar-.db is too short and refused;
  // in trabalho/recuperar-123.db, the middle 123 goes to interno::soDigitos.
  if (r.size() <= prefixo.size() + sufixo.size()) return false;
  if (r.substr(0, prefixo.size()) != prefixo) return false;
  if (r.substr(r.size() - sufixo.size()) != sufixo) return false;
  return interno::soDigitos(r.substr(prefixo.size(), r.size() - prefixo.size() - sufixo.size()));
}

std::optional<Agendamento> interpretarAgendamento(const std::string& texto) {
  // Parsed with exceptions off, so malformed text comes back discarded and yields no schedule.
  const auto json = nlohmann::json::parse(texto, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  auto arquivo = json.find("arquivo");
  auto data = json.find("agendadaEmISO");
  if (arquivo == json.end() || !arquivo->is_string()) return std::nullopt;
  if (data == json.end() || !data->is_string()) return std::nullopt;
  Agendamento a{arquivo->get<std::string>(), data->get<std::string>()};
  // Both fields must be strings and pass the name and date checks; extra fields are ignored.
  if (!ehNomeCopiaDeTrabalho(a.arquivo) || !temFormaDeData(a.agendadaEmISO)) return std::nullopt;
  return a;
}

ClassificacaoAgendamento classificarAgendamento(const std::optional<std::string>& texto) {
  // ausente means no text came back at all; text that fails any check is invalido.
  if (!texto) return {TipoAgendamento::ausente, std::nullopt};
  if (auto a = interpretarAgendamento(*texto)) return {TipoAgendamento::valido, std::move(a)};
  return {TipoAgendamento::invalido, std::nullopt};
}

std::string serializarAgendamento(const Agendamento& agendamento) {
  // ordered_json keeps arquivo before agendadaEmISO, and dump(2) indents by two spaces, so the
  // file always has the same layout; interpretarAgendamento reads it back.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["arquivo"] = agendamento.arquivo;
  json["agendadaEmISO"] = agendamento.agendadaEmISO;
  return json.dump(2);
}

ClassificacaoAgendamento lerAgendamento(const OperacoesArquivo& ops) {
  return classificarAgendamento(ops.lerTexto(ops.juntar({ops.pastaDados, kArquivoAgendamento})));
}

void gravarAgendamento(const OperacoesArquivo& ops, const Agendamento& agendamento) {
  ops.escreverTexto(ops.juntar({ops.pastaDados, kArquivoAgendamento}),
                    serializarAgendamento(agendamento));
}

}  // namespace lareo::safety
