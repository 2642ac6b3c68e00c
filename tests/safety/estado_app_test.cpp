// The three JSON files of the data folder: exact bytes when written, and
// tolerant reading of whatever is found on disk.
#include "safety/estado_app.h"

#include <gtest/gtest.h>

#include "safety/agendamento.h"
#include "safety/rotina_inicio.h"

namespace lareo::safety {
namespace {

using std::nullopt;
using std::optional;
using std::string;

// Written compactly, with no whitespace, in a fixed key order. A missing field is written as null.
TEST(EstadoApp, GravaCompactoNaOrdemDasChaves) {
  EXPECT_EQ(serializarEstadoApp({"0.4.0", nullopt, nullopt}),
            R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":null,"ultimoLembreteISO":null})");
  EXPECT_EQ(
      serializarEstadoApp({nullopt, "2026-03-01", "2026-03-10"}),
      R"({"versaoUltimaExecucao":null,"ultimaCopiaISO":"2026-03-01","ultimoLembreteISO":"2026-03-10"})");
}

TEST(EstadoApp, LeituraTolerante) {
  struct Caso {
    const char* nome;
    optional<string> texto;
    EstadoApp esperado;
  };
  // Any text that is not a JSON object gives the default state. Inside an object, a bad value
  // clears only its own field. The version needs exactly three dot-separated numbers. A date needs
  // a zero-padded year-month-day that exists on the calendar, so a leap day in a leap year passes
  // and a thirtieth of February does not.
  const Caso casos[] = {
      {"arquivo ausente", nullopt, {}},
      {"vazio", "", {}},
      {"só brancos", " \n\t ", {}},
      {"null", "null", {}},
      {"lista", "[]", {}},
      {"número", "42", {}},
      {"texto json", R"("0.4.0")", {}},
      {"não é json", "{versao: 1", {}},
      {"objeto vazio", "{}", {}},
      {"completo",
       R"({"versaoUltimaExecucao":"10.20.30","ultimaCopiaISO":"2024-02-29","ultimoLembreteISO":"2026-01-31"})",
       {"10.20.30", "2024-02-29", "2026-01-31"}},
      {"chaves extras ignoradas",
       R"({"x":1,"versaoUltimaExecucao":"0.4.0","y":[1]})",
       {"0.4.0", nullopt, nullopt}},
      {"versão de duas partes", R"({"versaoUltimaExecucao":"1.2"})", {}},
      {"letra antes da versão", R"({"versaoUltimaExecucao":"v1.2.3"})", {}},
      {"versão com sobra", R"({"versaoUltimaExecucao":"1.2.3 "})", {}},
      {"versão numérica", R"({"versaoUltimaExecucao":1})", {}},
      {"data impossível só anula o campo",
       R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":"2025-02-30","ultimoLembreteISO":"2026-03-01"})",
       {"0.4.0", nullopt, "2026-03-01"}},
      {"mês 13", R"({"ultimoLembreteISO":"2026-13-01"})", {}},
      {"data sem zeros", R"({"ultimaCopiaISO":"2026-3-1"})", {}},
      {"data com hora", R"({"ultimaCopiaISO":"2026-03-01T10:00"})", {}},
      {"data de tipo errado", R"({"ultimaCopiaISO":20260301,"ultimoLembreteISO":null})", {}},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(interpretarEstadoApp(c.texto), c.esperado) << c.nome;
  }
}

TEST(EstadoApp, ReescritaDescartaChavesDesconhecidas) {
  // Reading keeps only the known fields, so writing back drops "extra" and fills the missing
  // fields with null.
  const auto lido = interpretarEstadoApp(R"({"ultimaCopiaISO":"2026-03-01","extra":true})");
  EXPECT_EQ(
      serializarEstadoApp(lido),
      R"({"versaoUltimaExecucao":null,"ultimaCopiaISO":"2026-03-01","ultimoLembreteISO":null})");
}

TEST(Agendamento, GravaComDoisEspacosNaOrdemDasChaves) {
  // Two-space indent, one key per line, and no newline after the closing brace.
  EXPECT_EQ(serializarAgendamento({"trabalho/recuperar-1773567000000.db", "2026-03-15"}),
            "{\n  \"arquivo\": \"trabalho/recuperar-1773567000000.db\",\n"
            "  \"agendadaEmISO\": \"2026-03-15\"\n}");
}

TEST(Agendamento, Classificacao) {
  struct Caso {
    const char* nome;
    optional<string> texto;
    TipoAgendamento tipo;
  };
  // No text at all is ausente, while any text that fails is invalido, including empty text.
  // arquivo must be a relative path under trabalho/ named recuperar- plus digits and .db, with no
  // "..", backslash or copia- prefix. agendadaEmISO is checked only for shape: month 99 still
  // classifies as valida.
  const Caso casos[] = {
      {"ausente", nullopt, TipoAgendamento::ausente},
      {"vazio", "", TipoAgendamento::invalido},
      {"brancos", "  \n", TipoAgendamento::invalido},
      {"não é json", "{", TipoAgendamento::invalido},
      {"lista", R"(["trabalho/recuperar-1.db"])", TipoAgendamento::invalido},
      {"válido", R"({"arquivo":"trabalho/recuperar-1.db","agendadaEmISO":"2026-03-15"})",
       TipoAgendamento::valido},
      {"chave extra",
       R"({"x":0,"arquivo":"trabalho/recuperar-12.db","agendadaEmISO":"2026-99-99"})",
       TipoAgendamento::valido},
      {"sem data", R"({"arquivo":"trabalho/recuperar-1.db"})", TipoAgendamento::invalido},
      {"data de outra forma",
       R"({"arquivo":"trabalho/recuperar-1.db","agendadaEmISO":"15/03/2026"})",
       TipoAgendamento::invalido},
      {"caminho que sai da pasta",
       R"({"arquivo":"trabalho/../app.db","agendadaEmISO":"2026-03-15"})",
       TipoAgendamento::invalido},
      {"caminho absoluto", R"({"arquivo":"/tmp/recuperar-1.db","agendadaEmISO":"2026-03-15"})",
       TipoAgendamento::invalido},
      {"barra invertida", R"({"arquivo":"trabalho\\recuperar-1.db","agendadaEmISO":"2026-03-15"})",
       TipoAgendamento::invalido},
      {"sem dígitos", R"({"arquivo":"trabalho/recuperar-.db","agendadaEmISO":"2026-03-15"})",
       TipoAgendamento::invalido},
      {"cópia de guardar", R"({"arquivo":"trabalho/copia-1.db","agendadaEmISO":"2026-03-15"})",
       TipoAgendamento::invalido},
      {"arquivo numérico", R"({"arquivo":1,"agendadaEmISO":"2026-03-15"})",
       TipoAgendamento::invalido},
  };
  for (const auto& c : casos) {
    const auto r = classificarAgendamento(c.texto);
    EXPECT_EQ(r.tipo, c.tipo) << c.nome;
    // The agendamento is present exactly when the type is valido.
    EXPECT_EQ(r.agendamento.has_value(), c.tipo == TipoAgendamento::valido) << c.nome;
  }
  // Writing and then classifying gives back the same agendamento.
  const auto lido =
      classificarAgendamento(serializarAgendamento({"trabalho/recuperar-7.db", "2026-03-15"}));
  ASSERT_TRUE(lido.agendamento);
  EXPECT_EQ(*lido.agendamento, (Agendamento{"trabalho/recuperar-7.db", "2026-03-15"}));
}

TEST(ResultadoRestauracaoArquivo, GravaComDoisEspacosNaOrdemDasChaves) {
  // A missing codigo or copiaSeguranca is written as null, and its key is kept.
  EXPECT_EQ(serializarResultado({"2026-03-15", "ok", nullopt, "2026-03-15_0930"}),
            "{\n  \"quandoISO\": \"2026-03-15\",\n  \"resultado\": \"ok\",\n"
            "  \"codigo\": null,\n  \"copiaSeguranca\": \"2026-03-15_0930\"\n}");
  EXPECT_EQ(serializarResultado({"2026-03-15", "falhou", "falha_ao_trocar", nullopt}),
            "{\n  \"quandoISO\": \"2026-03-15\",\n  \"resultado\": \"falhou\",\n"
            "  \"codigo\": \"falha_ao_trocar\",\n  \"copiaSeguranca\": null\n}");
}

TEST(ResultadoRestauracaoArquivo, Interpretacao) {
  struct Caso {
    const char* nome;
    string texto;
    optional<ResultadoRestauracao> esperado;
  };
  // Unlike the state file, empty text gives nullopt here. All four keys are required, even when
  // their value is null. An unknown resultado, a date of another form, a numeric codigo, or a
  // copiaSeguranca of the wrong form is rejected, while an empty copiaSeguranca is accepted.
  const Caso casos[] = {
      {"vazio", "", nullopt},
      {"brancos", "\n ", nullopt},
      {"null", "null", nullopt},
      {"ok com cópia",
       R"({"quandoISO":"2026-03-15","resultado":"ok","codigo":null,"copiaSeguranca":"2026-03-15_0930"})",
       ResultadoRestauracao{"2026-03-15", "ok", nullopt, "2026-03-15_0930"}},
      {"falhou sem cópia",
       R"({"quandoISO":"2026-03-15","resultado":"falhou","codigo":"falha_ao_trocar","copiaSeguranca":null})",
       ResultadoRestauracao{"2026-03-15", "falhou", "falha_ao_trocar", nullopt}},
      {"cópia de texto vazio aceita",
       R"({"quandoISO":"2026-03-15","resultado":"ok","codigo":null,"copiaSeguranca":""})",
       ResultadoRestauracao{"2026-03-15", "ok", nullopt, ""}},
      {"sem código", R"({"quandoISO":"2026-03-15","resultado":"ok","copiaSeguranca":null})",
       nullopt},
      {"sem cópia", R"({"quandoISO":"2026-03-15","resultado":"ok","codigo":null})", nullopt},
      {"resultado desconhecido",
       R"({"quandoISO":"2026-03-15","resultado":"talvez","codigo":null,"copiaSeguranca":null})",
       nullopt},
      {"data de outra forma",
       R"({"quandoISO":"15/03/2026","resultado":"ok","codigo":null,"copiaSeguranca":null})",
       nullopt},
      {"código numérico",
       R"({"quandoISO":"2026-03-15","resultado":"falhou","codigo":3,"copiaSeguranca":null})",
       nullopt},
      {"nome de cópia fora da forma",
       R"({"quandoISO":"2026-03-15","resultado":"ok","codigo":null,"copiaSeguranca":"ontem"})",
       nullopt},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(interpretarResultado(c.texto), c.esperado) << c.nome;
  }
}

}  // namespace
}  // namespace lareo::safety
