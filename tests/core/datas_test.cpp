/*
 * Tests the date and month helpers that work on "YYYY-MM-DD" and "YYYY-MM" texts. The shape checks
 * and calendar checks return booleans, while validarData, diasNoMes, diasRestantesNoMes,
 * mesDaData, somarMeses and dataCompleta throw on bad input. Those throws are checked through the
 * message they carry, compared in full. The last test brackets dataDeHoje between two readings of
 * the local clock.
 */
#include "core/datas.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "apoio/erros.h"
#include "core/erros.h"

namespace lareo {
namespace {

using teste::mensagemDe;

TEST(FormasDeData, ConferemSemLancar) {
  struct Caso {
    const char* texto;
    // A text can have the shape and still be no real date or month, as "2026-13" and "2023-02-29"
    // show.
    bool formaDeMes, mesValido, formaDeData, dataReal;
  } casos[] = {
      {"2026-03", true, true, false, false},
      {"2026-13", true, false, false, false},
      {"2026-00", true, false, false, false},
      {"2026-3", false, false, false, false},
      {"2024-02-29", false, false, true, true},
      {"2023-02-29", false, false, true, false},
      {"2100-02-29", false, false, true, false},
      {"2000-02-29", false, false, true, true},
      {"2026-04-31", false, false, true, false},
      {"2026-12-31", false, false, true, true},
      {"0000-01-01", false, false, true, true},
      {"2026-1a-01", false, false, false, false},
      {"2026/03/01", false, false, false, false},
      {"", false, false, false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(temFormaDeMes(c.texto), c.formaDeMes);
    EXPECT_EQ(ehMesValido(c.texto), c.mesValido);
    EXPECT_EQ(temFormaDeData(c.texto), c.formaDeData);
    EXPECT_EQ(ehDataReal(c.texto), c.dataReal);
  }
  EXPECT_EQ(diasDoMes(2024, 2), 29);
  EXPECT_EQ(diasDoMes(2100, 2), 28);
  EXPECT_EQ(diasDoMes(2026, 12), 31);
  // Consecutive months across a year boundary differ by exactly one index.
  EXPECT_EQ(indiceDoMes("2026-01") - indiceDoMes("2025-12"), 1);
}

TEST(ValidarData, DiasReaisDoCalendario) {
  for (std::string ok : {"2024-02-29", "2000-02-29", "2026-03-05", "2026-01-31", "2026-12-31",
                         "2026-04-30", "0000-01-01", "9999-12-31", "1900-02-28"}) {
    EXPECT_NO_THROW(validarData(ok)) << ok;
  }
  for (std::string ruim :
       {"2023-02-29",    "2100-02-29",  "1900-02-29",  "2026-4-05",  "2026-13-01",
        "2026-00-10",    "2026-04-31",  "2026-01-00",  "2026-01-32", "",
        "2026-03",       "2026-03-05 ", " 2026-03-05", "2026/03/05", "20260305",
        "2026-03-05T10", "2026-0a-05",  "+026-03-05",  "2026--3-05", "\u0662026-03-05"}) {
    SCOPED_TRACE(ruim);
    EXPECT_EQ(mensagemDe([&] { validarData(ruim); }), "Data inválida: " + ruim);
  }
}

TEST(Calendario, DiasDoMesEMesDaData) {
  struct Caso {
    std::string data;
    int diasNoMes;
    int restantes;
  };
  const std::vector<Caso> casos = {
      {"2026-02-28", 28, 1},  {"2024-02-01", 29, 29}, {"2024-02-29", 29, 1},
      {"2026-01-01", 31, 31}, {"2026-01-10", 31, 22}, {"2026-04-30", 30, 1},
      {"2026-04-01", 30, 30}, {"2100-02-15", 28, 14},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(diasNoMes(c.data), c.diasNoMes);
    EXPECT_EQ(diasRestantesNoMes(c.data), c.restantes);
    EXPECT_EQ(mesDaData(c.data), c.data.substr(0, 7));
  }
  for (std::string ruim : {"2026-02-30", "2026-2-01"}) {
    EXPECT_EQ(mensagemDe([&] { diasNoMes(ruim); }), "Data inválida: " + ruim);
    EXPECT_EQ(mensagemDe([&] { diasRestantesNoMes(ruim); }), "Data inválida: " + ruim);
    EXPECT_EQ(mensagemDe([&] { mesDaData(ruim); }), "Data inválida: " + ruim);
  }
}

TEST(SomarMeses, PassosParaFrenteEParaTras) {
  struct Caso {
    std::string mes;
    int n;
    std::string esperado;
  };
  const std::vector<Caso> casos = {
      {"2026-12", 1, "2027-01"},   {"2026-03", -15, "2024-12"}, {"2026-01", -1, "2025-12"},
      {"2026-05", 0, "2026-05"},   {"2026-01", 11, "2026-12"},  {"2026-01", 12, "2027-01"},
      {"2026-12", -12, "2025-12"}, {"2026-12", -11, "2026-01"}, {"2026-06", 240, "2046-06"},
      {"0001-01", -12, "0000-01"}, {"0000-01", -1, "-0001-12"}, {"9999-12", 1, "10000-01"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mes + " " + std::to_string(c.n));
    EXPECT_EQ(somarMeses(c.mes, c.n), c.esperado);
  }
  for (std::string ruim :
       {"2026-13", "2026-00", "2026-1", "2026-01-05", "", "26-01", "2026/01", "2026-1a"}) {
    SCOPED_TRACE(ruim);
    EXPECT_EQ(mensagemDe([&] { somarMeses(ruim, 1); }), "Mês inválido: " + ruim);
  }
}

TEST(CompararMeses, OrdemDoTexto) {
  EXPECT_EQ(compararMeses("2026-02", "2026-10"), -1);
  EXPECT_EQ(compararMeses("2026-10", "2026-02"), 1);
  EXPECT_EQ(compararMeses("2026-10", "2026-10"), 0);
  EXPECT_EQ(compararMeses("2025-12", "2026-01"), -1);
  // Comparison follows the text, so a month sorts before a full date that starts with it.
  EXPECT_EQ(compararMeses("2026-01", "2026-01-15"), -1);
}

TEST(DataCompleta, DiaMesAno) {
  EXPECT_EQ(dataCompleta("2026-03-05"), "05/03/2026");
  EXPECT_EQ(dataCompleta("2024-12-31"), "31/12/2024");
  EXPECT_EQ(mensagemDe([] { dataCompleta("2026-02-29"); }), "Data inválida: 2026-02-29");
}

std::string dataLocal(std::time_t t) {
  std::tm tm{};
  // Uses the POSIX localtime_r so the expected date uses the same local time zone as the code
  // under test.
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

TEST(DataDeHoje, DataLocalValida) {
  std::string antes = dataLocal(std::time(nullptr));
  std::string hoje = dataDeHoje();
  std::string depois = dataLocal(std::time(nullptr));
  EXPECT_NO_THROW(validarData(hoje));
  // Midnight may pass between the readings; today is one of the two.
  EXPECT_TRUE(hoje == antes || hoje == depois) << hoje;
}

}  // namespace
}  // namespace lareo
