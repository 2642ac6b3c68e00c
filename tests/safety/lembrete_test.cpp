/*
 * Tests the backup reminder at three levels. `lembreteDevido` is the pure date rule.
 * `verificarLembrete` reads `estado-app.json` in the data folder and answers `nunca`, `faz_tempo`
 * or nothing. `registrarLembrete` writes the day a reminder was answered back into that state.
 * Both file-level calls report failures as a `lembrete-copia:` warning instead of throwing, and
 * `registrarLembrete` leaves the stored state untouched when it fails.
 */
#include "safety/lembrete.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "apoio/avisos.h"
#include "apoio/erros.h"
#include "core/aviso.h"
#include "core/erros.h"
#include "safety/estado_app.h"

namespace lareo::safety {
namespace {

using std::nullopt;
using std::optional;
using std::string;

// The table shows that a reminder is due only with records, at least 7 days since the last answer
// or none, and at least 30 days since the last copy or none. Future dates count as recent until
// the gap is reached.
TEST(LembreteDevido, RegraComAsFronteirasDeDias) {
  struct {
    const char* nome;
    bool temRegistros;
    const char* hoje;
    // Read together with `devido`, the cases show the thresholds: 2025-12-28 to 2026-01-04 is 7
    // days across the new year. 2028-02-24 to 2028-03-01 is only 6, because 2028 has a 29
    // February.
    optional<string> ultimoLembrete, ultimaCopia;
    bool devido;
  } casos[] = {
      {"sem registros", false, "2026-03-31", nullopt, nullopt, false},
      {"sem registros, datas antigas", false, "2026-03-31", "2020-01-01", "2020-01-01", false},
      {"nunca guardou nem respondeu", true, "2026-03-31", nullopt, nullopt, true},
      {"respondeu há 6 dias", true, "2026-03-31", "2026-03-25", nullopt, false},
      {"respondeu há 7 dias", true, "2026-03-31", "2026-03-24", nullopt, true},
      {"respondeu hoje", true, "2026-03-31", "2026-03-31", nullopt, false},
      {"7 dias virando o ano", true, "2026-01-04", "2025-12-28", nullopt, true},
      {"6 dias virando fevereiro bissexto", true, "2028-03-01", "2028-02-24", nullopt, false},
      {"cópia há 29 dias", true, "2026-03-31", nullopt, "2026-03-02", false},
      {"cópia há 30 dias", true, "2026-03-31", nullopt, "2026-03-01", true},
      {"cópia há 30 dias, respondeu há 6", true, "2026-03-31", "2026-03-25", "2026-03-01", false},
      {"cópia há 30 dias, respondeu há 7", true, "2026-03-31", "2026-03-24", "2026-03-01", true},
      {"resposta no futuro", true, "2026-03-31", "2026-04-05", nullopt, false},
      {"6 dias após resposta futura", true, "2026-04-11", "2026-04-05", nullopt, false},
      {"7 dias após resposta futura", true, "2026-04-12", "2026-04-05", nullopt, true},
      {"cópia no futuro", true, "2026-03-31", nullopt, "2026-04-10", false},
      {"29 dias após cópia futura", true, "2026-05-09", nullopt, "2026-04-10", false},
      {"30 dias após cópia futura", true, "2026-05-10", nullopt, "2026-04-10", true},
  };
  // `c.nome` is streamed into each failure, so a broken case is named in the test output.
  for (const auto& c : casos) {
    EXPECT_EQ(lembreteDevido(c.temRegistros, c.hoje, c.ultimoLembrete, c.ultimaCopia), c.devido)
        << c.nome;
  }
}

// Any unparseable date throws, whichever argument holds it, and the message names the rejected
// text. This holds for an impossible day, a month without its leading zero, or a word.
TEST(LembreteDevido, DataInvalidaFalhaComAMensagemDeData) {
  EXPECT_EQ(teste::mensagemDe([] { lembreteDevido(true, "2026-02-30", nullopt, nullopt); }),
            "Data inválida: 2026-02-30");
  EXPECT_EQ(
      teste::mensagemDe([] { lembreteDevido(true, "2026-03-31", string("2026-3-01"), nullopt); }),
      "Data inválida: 2026-3-01");
  EXPECT_EQ(teste::mensagemDe([] { lembreteDevido(true, "2026-03-31", nullopt, string("ontem")); }),
            "Data inválida: ontem");
}

// `SetUp` creates the data folder so `gravar` can write the state file directly. `avisos_`
// collects every warning emitted during the test.
class Lembrete : public teste::AmbienteTeste {
 protected:
  void SetUp() override {
    AmbienteTeste::SetUp();
    std::filesystem::create_directories(dados());
  }
  // Binary mode keeps the bytes exact, so `ler` can compare the compact JSON `registrarLembrete`
  // writes character for character.
  void gravar(const string& texto) {
    std::ofstream(dados("estado-app.json"), std::ios::binary) << texto;
  }
  string ler() {
    std::ifstream f(dados("estado-app.json"), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  teste::CapturaAvisos avisos_;
};

TEST_F(Lembrete, VerificarLeOEstadoDoArquivo) {
  // A missing state file counts as never copied and never answered, so with records the result is
  // `nunca`.
  EXPECT_EQ(verificarLembrete(true, "2026-03-31"), TipoLembrete::nunca);  // no file yet
  gravar(
      R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":"2026-03-01","ultimoLembreteISO":null})");
  // Copy on 2026-03-01 and today 2026-03-31 is 30 days, so it is due as `faz_tempo`. One day
  // earlier is 29 days and nothing is due.
  EXPECT_EQ(verificarLembrete(true, "2026-03-31"), TipoLembrete::faz_tempo);
  EXPECT_EQ(verificarLembrete(true, "2026-03-30"), nullopt);
  gravar(R"({"ultimaCopiaISO":null,"ultimoLembreteISO":"2026-03-25"})");
  EXPECT_EQ(verificarLembrete(true, "2026-03-31"), nullopt);
  // No copy and an answer 7 days back gives `nunca`: the kind follows whether a copy exists, not
  // why the reminder is due.
  EXPECT_EQ(verificarLembrete(true, "2026-04-01"), TipoLembrete::nunca);
  gravar("{isto não é json");
  // Unparseable JSON is read as an empty state rather than an error; `avisos_` stays empty
  // afterwards.
  EXPECT_EQ(verificarLembrete(true, "2026-03-31"), TipoLembrete::nunca);
  EXPECT_EQ(verificarLembrete(false, "2026-03-31"), nullopt);
  EXPECT_TRUE(avisos_.linhas().empty());
  EXPECT_EQ(codigoDoLembrete(TipoLembrete::nunca), "nunca");
  EXPECT_EQ(codigoDoLembrete(TipoLembrete::faz_tempo), "faz_tempo");
}

// The injected reader counts calls and throws, which proves that without records the file is never
// read.
TEST_F(Lembrete, VerificarSemRegistrosNemLeEFalhasDaoNadaComAviso) {
  auto ops = operacoesNaPasta(dados());
  int leituras = 0;
  ops.lerTexto = [&](const string&) -> optional<string> {
    ++leituras;
    throw std::runtime_error("disco ilegível");
  };
  EXPECT_EQ(verificarLembrete(false, "2026-03-31", ops), nullopt);
  EXPECT_EQ(leituras, 0);
  EXPECT_TRUE(avisos_.linhas().empty());

  EXPECT_EQ(verificarLembrete(true, "2026-03-31", ops), nullopt);
  EXPECT_EQ(leituras, 1);
  ASSERT_EQ(avisos_.linhas().size(), 1u);
  EXPECT_EQ(avisos_.linhas()[0], "lembrete-copia: disco ilegível");

  // A bad date for today fails inside the rule and becomes a warning with the date message, not an
  // exception.
  EXPECT_EQ(verificarLembrete(true, "2026-31-03", operacoesNaPasta(dados())), nullopt);
  ASSERT_EQ(avisos_.linhas().size(), 2u);
  EXPECT_EQ(avisos_.linhas()[1], "lembrete-copia: Data inválida: 2026-31-03");

  // Without a host no data folder can be found; each of the two calls adds one warning, taking the
  // count from 2 to 4.
  host::instalarHost(nullptr);  // no data folder to be had
  EXPECT_EQ(verificarLembrete(true, "2026-03-31"), nullopt);
  EXPECT_FALSE(registrarLembrete("2026-03-31"));
  EXPECT_EQ(avisos_.linhas().size(), 4u);
  host::instalarHost(host_);
}

// `registrarLembrete` rewrites exactly three fields in a fixed order: `versaoUltimaExecucao`,
// `ultimaCopiaISO`, `ultimoLembreteISO`. Missing ones become null, and unknown ones such as
// `extra` are dropped.
TEST_F(Lembrete, RegistrarMantemOsOutrosCamposEGravaCompacto) {
  EXPECT_TRUE(registrarLembrete("2026-03-31"));
  EXPECT_EQ(
      ler(),
      R"({"versaoUltimaExecucao":null,"ultimaCopiaISO":null,"ultimoLembreteISO":"2026-03-31"})");
  EXPECT_EQ(verificarLembrete(true, "2026-04-06"),
            nullopt);  // "Agora não" keeps it away for 7 days
  EXPECT_EQ(verificarLembrete(true, "2026-04-07"), TipoLembrete::nunca);

  // Existing version and copy date must survive the rewrite; only the reminder date changes.
  gravar(
      R"({"versaoUltimaExecucao":"0.4.0","extra":1,"ultimaCopiaISO":"2026-01-02","ultimoLembreteISO":"2026-02-01"})");
  EXPECT_TRUE(registrarLembrete("2026-03-31"));
  EXPECT_EQ(
      ler(),
      R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":"2026-01-02","ultimoLembreteISO":"2026-03-31"})");
  EXPECT_TRUE(avisos_.linhas().empty());
}

TEST_F(Lembrete, RegistrarComFalhaDevolveFalsoSemApagarACopia) {
  const string original =
      R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":"2026-01-02","ultimoLembreteISO":null})";
  gravar(original);

  auto leituraFalha = operacoesNaPasta(dados());
  leituraFalha.lerTexto = [](const string&) -> optional<string> {
    throw std::runtime_error("sem permissão");
  };
  // The read fails before anything is written, so the file keeps its copy date instead of being
  // replaced by a state built from nothing.
  EXPECT_FALSE(registrarLembrete("2026-03-31", leituraFalha));
  EXPECT_EQ(ler(), original);  // a failed read must not write an all-null state

  auto escritaFalha = operacoesNaPasta(dados());
  escritaFalha.escreverTexto = [](const string&, const string&) {
    throw std::runtime_error("disco cheio");
  };
  EXPECT_FALSE(registrarLembrete("2026-03-31", escritaFalha));
  EXPECT_EQ(ler(), original);
  // Each failed call leaves exactly one warning carrying the thrown message.
  ASSERT_EQ(avisos_.linhas().size(), 2u);
  EXPECT_EQ(avisos_.linhas()[0], "lembrete-copia: sem permissão");
  EXPECT_EQ(avisos_.linhas()[1], "lembrete-copia: disco cheio");
}

}  // namespace
}  // namespace lareo::safety
