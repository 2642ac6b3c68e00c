/*
 * Reads and writes estado-app.json with nlohmann::json. interpretarEstadoApp parses without
 * exceptions and keeps each field only when it is a string of its own form. serializarEstadoApp
 * writes all three keys, null when absent, in a fixed order. lerEstadoApp and gravarEstadoApp join
 * the data folder with the file name and go through the OperacoesArquivo callbacks; the reader
 * swallows failures, the writer lets them propagate.
 */
#include "safety/estado_app.h"

#include <nlohmann/json.hpp>

#include "core/datas.h"

namespace lareo::safety {
namespace {

bool digito(char c) {
  return c >= '0' && c <= '9';
}

std::optional<std::string> textoSe(const nlohmann::json& obj, const char* chave,
                                   bool (*aceita)(std::string_view)) {
  auto it = obj.find(chave);
  // A missing key, a non-string value or one aceita rejects each give null for this field only.
  if (it == obj.end() || !it->is_string()) return std::nullopt;
  const auto& valor = it->get_ref<const std::string&>();
  if (!aceita(valor)) return std::nullopt;
  return valor;
}

nlohmann::ordered_json textoOuNulo(const std::optional<std::string>& v) {
  if (!v) return nullptr;
  return *v;
}

}  // namespace

bool ehVersaoApp(std::string_view texto) {
  int partes = 0;
  std::size_t i = 0;
  while (true) {
    const std::size_t inicio = i;
    while (i < texto.size() && digito(texto[i])) ++i;
    if (i == inicio) return false;
    ++partes;
    // "1.2.3" ends after its third run and passes; "1.2" ends with two parts, "1..2" has an empty
    // run and "1.2.3." meets a dot after the third part, so all three fail.
    if (i == texto.size()) return partes == 3;
    if (texto[i] != '.' || partes == 3) return false;
    ++i;
  }
}

EstadoApp interpretarEstadoApp(const std::optional<std::string>& texto) {
  EstadoApp estado;
  if (!texto) return estado;
  // With exceptions off, bad text yields a discarded value instead of throwing.
  const auto json = nlohmann::json::parse(*texto, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return estado;
  estado.versaoUltimaExecucao = textoSe(json, "versaoUltimaExecucao", ehVersaoApp);
  estado.ultimaCopiaISO = textoSe(json, "ultimaCopiaISO", ehDataValida);
  estado.ultimoLembreteISO = textoSe(json, "ultimoLembreteISO", ehDataValida);
  return estado;
}

std::string serializarEstadoApp(const EstadoApp& estado) {
  // ordered_json keeps the keys in the order they are assigned, and dump() without an indent gives
  // one compact line.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["versaoUltimaExecucao"] = textoOuNulo(estado.versaoUltimaExecucao);
  json["ultimaCopiaISO"] = textoOuNulo(estado.ultimaCopiaISO);
  json["ultimoLembreteISO"] = textoOuNulo(estado.ultimoLembreteISO);
  return json.dump();
}

EstadoApp lerEstadoApp(const OperacoesArquivo& ops) {
  std::optional<std::string> texto;
  try {
    texto = ops.lerTexto(ops.juntar({ops.pastaDados, kArquivoEstadoApp}));
  } catch (...) {
    // A failed read counts as a missing file, giving all-null.
    texto.reset();
  }
  return interpretarEstadoApp(texto);
}

void gravarEstadoApp(const OperacoesArquivo& ops, const EstadoApp& estado) {
  ops.escreverTexto(ops.juntar({ops.pastaDados, kArquivoEstadoApp}), serializarEstadoApp(estado));
}

}  // namespace lareo::safety
