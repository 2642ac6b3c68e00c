/*
 * Checks the money helpers that turn typed Brazilian amounts into whole cents and back.
 * interpretarValor reads text into Centavos, and the three formatters write Centavos out as text.
 * validarCentavos and exigirPositivo guard the range before a value is stored; the parser does not
 * bound size, so a huge input is refused only by those guards. Failures are compared by their full
 * message through mensagemDe. kMaiorInteiroSeguro, the bound every check measures against, is
 * 9007199254740991 (2^53 − 1), the largest integer a double holds exactly.
 */
#include "core/dinheiro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "apoio/erros.h"
#include "core/erros.h"

namespace lareo {
namespace {

// The no-break space that formatarMoeda puts after "R$". The parser treats it as a blank at the
// ends of the text, but not inside the number.
const std::string NBSP = "\u00A0";

using teste::mensagemDe;

// With a comma, the comma is the decimal mark and every point groups thousands. With no comma, a
// single point is the decimal mark, so "1.250" is 125 cents, not 125000. A missing integer part, a
// trailing comma and leading zeros are accepted. Blanks and an "R$" prefix in either case are
// stripped only at the ends. Digits past the second decimal are rounded, so "0,001" falls to 0.
TEST(InterpretarValor, LeOQueAsPessoasDigitam) {
  struct Caso {
    std::string texto;
    std::int64_t centavos;
  };
  // The cases near the end sit at the bound: "90071992547409,91" is exactly kMaiorInteiroSeguro
  // cents.
  const std::vector<Caso> casos = {
      {"12,50", 1250},
      {"R$ 1.250,00", 125000},
      {"r$12", 1200},
      {"12.5", 1250},
      {"12.50", 1250},
      {"1.250", 125},
      {"1.234.567,89", 123456789},
      {"12,", 1200},
      {",5", 50},
      {"+7", 700},
      {"0,001", 0},
      {"0", 0},
      {"0,00", 0},
      {"1,005", 100},  // 1.005 × 100 is 100.4999... in double precision
      {"0,125", 13},   // 12.5 exactly: halves go up
      {"0,015", 2},
      {"2,675", 268},
      {"R$" + NBSP + "1.250,00", 125000},  // copied from a currency text
      {" \t12,50\n ", 1250},
      {NBSP + "R$" + NBSP + " 7,10" + NBSP, 710},
      {"\u2009R$\u202F3\u3000", 300},  // thin, narrow no-break and ideographic spaces
      {"R$\n5", 500},
      {"1.2.3,4", 12340},  // with a comma every point is a thousands separator
      {"90071992547409,91", 9007199254740991},
      {"0000012,30", 1230},
  };
  for (const auto& c : casos) {
    // SCOPED_TRACE tags each report with the input text, and EXPECT keeps going, so one bad case
    // does not hide the others.
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(interpretarValor(c.texto).valor(), c.centavos);
  }
}

// Each "inválido" message quotes the raw input exactly. Input with nothing but blanks and the
// prefix gives "Valor vazio". A minus at the start, after the prefix, is reported as negative
// before the rest is read, so "-0" and "-abc" report the sign, not the format. Points without a
// comma, a blank inside the number, exponents, hex, words, a doubled sign or prefix, other
// currency symbols and non-ASCII digits are all plain invalid.
TEST(InterpretarValor, FalhasDizemOMotivo) {
  struct Caso {
    std::string texto;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {"1.234.567", "Valor inválido: \"1.234.567\""},
      {"1 250,00", "Valor inválido: \"1 250,00\""},
      {"12,50,3", "Valor inválido: \"12,50,3\""},
      {" 12a ", "Valor inválido: \" 12a \""},  // the input untouched, blanks included
      {"R$ 1" + NBSP + "250", "Valor inválido: \"R$ 1" + NBSP + "250\""},
      {"R$R$5", "Valor inválido: \"R$R$5\""},
      {"1e3", "Valor inválido: \"1e3\""},
      {"0x10", "Valor inválido: \"0x10\""},
      {"Infinity", "Valor inválido: \"Infinity\""},
      {"nan", "Valor inválido: \"nan\""},
      {".", "Valor inválido: \".\""},
      {",", "Valor inválido: \",\""},
      {"+", "Valor inválido: \"+\""},
      {"++5", "Valor inválido: \"++5\""},
      {"+-5", "Valor inválido: \"+-5\""},
      {"5-", "Valor inválido: \"5-\""},
      {"US$ 5", "Valor inválido: \"US$ 5\""},
      {"$5", "Valor inválido: \"$5\""},
      {"\u0661\u0662", "Valor inválido: \"\u0661\u0662\""},  // non-ASCII digits
      {"", "Valor vazio"},
      {"   ", "Valor vazio"},
      {" \t\n" + NBSP, "Valor vazio"},
      {"R$", "Valor vazio"},
      {"r$ " + NBSP, "Valor vazio"},
      {"-5", "Valores negativos não são permitidos"},
      {"R$ -5", "Valores negativos não são permitidos"},
      {"-0", "Valores negativos não são permitidos"},
      {"-abc", "Valores negativos não são permitidos"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    // mensagemDe runs the lambda and returns the text of the error it raises; the parsed value is
    // discarded.
    EXPECT_EQ(mensagemDe([&] { interpretarValor(c.texto); }), c.mensagem);
  }
}

// "90071992547409,92" is one cent over the bound, and the other two inputs exceed what int64
// holds. Whatever number comes back, it stays above kMaiorInteiroSeguro, so both guards throw
// ErroRegra.
TEST(InterpretarValor, ValorEnormeNuncaPassaPelaChecagem) {
  // The parser does not check size; what it gives must still be refused by
  // the checks that run before anything is stored.
  for (const std::string& texto : std::vector<std::string>{
           "90071992547409,92", "99999999999999999999", std::string(400, '9')}) {
    SCOPED_TRACE(texto);
    Centavos c = interpretarValor(texto);
    EXPECT_GT(c.valor(), kMaiorInteiroSeguro);
    EXPECT_THROW(exigirPositivo(c.valor()), ErroRegra);
    EXPECT_THROW(validarCentavos(c.valor()), ErroRegra);
  }
  // With 400 zeros before the 1, the digit lies far past the cents, so it rounds to 0 instead of
  // failing.
  EXPECT_EQ(interpretarValor("0," + std::string(400, '0') + "1").valor(), 0);
}

// Each amount is written in three forms: decimal text, currency with a no-break space, and
// currency with an ordinary space. The cents always take two digits and the integer part groups by
// threes, e.g. 123456789 becomes "1.234.567,89".
TEST(Formatar, TresFormas) {
  struct Caso {
    std::int64_t centavos;
    std::string decimal;
  };
  const std::vector<Caso> casos = {
      {0, "0,00"},
      {5, "0,05"},
      {50, "0,50"},
      {99, "0,99"},
      {100, "1,00"},
      {99999, "999,99"},
      {100000, "1.000,00"},
      {125000, "1.250,00"},
      {123456789, "1.234.567,89"},
      {100000000, "1.000.000,00"},
      {kMaiorInteiroSeguro, "90.071.992.547.409,91"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.centavos);
    EXPECT_EQ(formatarDecimal(Centavos(c.centavos)), c.decimal);
    EXPECT_EQ(formatarMoeda(Centavos(c.centavos)), "R$" + NBSP + c.decimal);
    EXPECT_EQ(formatarMoedaEspacoSimples(Centavos(c.centavos)), "R$ " + c.decimal);
  }
}

TEST(Formatar, DecimalLidoDeVoltaDaOMesmoValor) {
  std::vector<std::int64_t> valores = {0,
                                       1,
                                       9,
                                       10,
                                       99,
                                       100,
                                       101,
                                       999,
                                       1000,
                                       99999,
                                       100000,
                                       100001,
                                       123456789,
                                       kMaiorInteiroSeguro,
                                       kMaiorInteiroSeguro - 1};
  // A fixed seed draws the same values on every run, so a failure repeats.
  std::mt19937_64 gerador(20260313);
  std::uniform_int_distribution<std::int64_t> qualquer(0, kMaiorInteiroSeguro);
  // Besides the whole safe range, amounts up to 10'000'000 cents (R$ 100.000,00) are drawn, so
  // short numbers with few groups get many cases.
  std::uniform_int_distribution<std::int64_t> pequeno(0, 10'000'000);
  for (int i = 0; i < 5000; ++i) {
    valores.push_back(qualquer(gerador));
    valores.push_back(pequeno(gerador));
  }
  // Formatting then parsing must give back the exact cents for both the decimal and the currency
  // text. ASSERT stops at the first mismatch instead of reporting thousands, and the streamed text
  // shows what was parsed.
  for (std::int64_t v : valores) {
    ASSERT_EQ(interpretarValor(formatarDecimal(Centavos(v))).valor(), v)
        << formatarDecimal(Centavos(v));
    ASSERT_EQ(interpretarValor(formatarMoeda(Centavos(v))).valor(), v)
        << formatarMoeda(Centavos(v));
  }
}

// Both the int64 and the double overloads return Centavos for whole values from 0 to the bound;
// -0.0 comes back as 0.
TEST(ValidarCentavos, LimitesDoInteiroSeguro) {
  EXPECT_EQ(validarCentavos(std::int64_t{0}).valor(), 0);
  EXPECT_EQ(validarCentavos(kMaiorInteiroSeguro).valor(), kMaiorInteiroSeguro);
  EXPECT_EQ(validarCentavos(9007199254740991.0).valor(), kMaiorInteiroSeguro);
  EXPECT_EQ(validarCentavos(1250.0).valor(), 1250);
  EXPECT_EQ(validarCentavos(-0.0).valor(), 0);

  struct Caso {
    double valor;
    std::string mensagem;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // A double that is fractional, NaN, infinite or past the bound is "não é um inteiro seguro";
  // only a whole negative within the range is "é negativo". Numbers print in their shortest form,
  // with exponent notation from 1e21 up and below 1e-6: 0.000001 stays plain, 1e-7 does not.
  const std::vector<Caso> casos = {
      {9007199254740992.0, "Centavos inválido: 9007199254740992 não é um inteiro seguro"},
      {1.5, "Centavos inválido: 1.5 não é um inteiro seguro"},
      {-1.5, "Centavos inválido: -1.5 não é um inteiro seguro"},
      {0.1, "Centavos inválido: 0.1 não é um inteiro seguro"},
      {std::nan(""), "Centavos inválido: NaN não é um inteiro seguro"},
      {inf, "Centavos inválido: Infinity não é um inteiro seguro"},
      {-inf, "Centavos inválido: -Infinity não é um inteiro seguro"},
      {1e21, "Centavos inválido: 1e+21 não é um inteiro seguro"},
      {1.5e300, "Centavos inválido: 1.5e+300 não é um inteiro seguro"},
      {1e-7, "Centavos inválido: 1e-7 não é um inteiro seguro"},
      {0.000001, "Centavos inválido: 0.000001 não é um inteiro seguro"},
      {-1.0, "Centavos inválido: -1 é negativo"},
      {-9007199254740991.0, "Centavos inválido: -9007199254740991 é negativo"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    EXPECT_EQ(mensagemDe([&] { validarCentavos(c.valor); }), c.mensagem);
  }
  // The int64 overload checks in the same order. int64 min lies beyond the safe range, so it is
  // reported as not safe before its sign is looked at, while -1 is only negative.
  EXPECT_EQ(mensagemDe([] { validarCentavos(std::int64_t{9007199254740992}); }),
            "Centavos inválido: 9007199254740992 não é um inteiro seguro");
  EXPECT_EQ(mensagemDe([] { validarCentavos(std::int64_t{-1}); }),
            "Centavos inválido: -1 é negativo");
  EXPECT_EQ(mensagemDe([] { validarCentavos(std::numeric_limits<std::int64_t>::min()); }),
            "Centavos inválido: -9223372036854775808 não é um inteiro seguro");
}

TEST(ExigirPositivo, SoInteiroSeguroAcimaDeZero) {
  // The smallest accepted amount is 1 cent, and the bound itself is still accepted.
  for (double ok : {1.0, 250.0, 9007199254740991.0}) EXPECT_NO_THROW(exigirPositivo(ok)) << ok;
  for (std::int64_t ok : {std::int64_t{1}, kMaiorInteiroSeguro})
    EXPECT_NO_THROW(exigirPositivo(ok)) << ok;
  // Zero, negative zero, fractions, values past the bound, NaN and infinity all give the same
  // message, in both overloads.
  for (double ruim : {0.0, -0.0, -1.0, 0.5, 9007199254740992.0, std::nan(""),
                      std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(ruim);
    EXPECT_EQ(mensagemDe([&] { exigirPositivo(ruim); }), "O valor deve ser maior que zero");
  }
  for (std::int64_t ruim : {std::int64_t{0}, std::int64_t{-5}, kMaiorInteiroSeguro + 1}) {
    SCOPED_TRACE(ruim);
    EXPECT_EQ(mensagemDe([&] { exigirPositivo(ruim); }), "O valor deve ser maior que zero");
  }
}

TEST(SomarCentavos, SomaNaOrdem) {
  // An empty list sums to 0, and the sum follows the list order: 1 + 99 + 125000 = 125100.
  EXPECT_EQ(somarCentavos({}).valor(), 0);
  EXPECT_EQ(somarCentavos({Centavos(1250)}).valor(), 1250);
  EXPECT_EQ(somarCentavos({Centavos(1), Centavos(99), Centavos(125000)}).valor(), 125100);
}

}  // namespace
}  // namespace lareo
