// The settings store over a real migrated database: typed readers that fall
// back to defaults, writers that check and normalise, and the upsert.
#include "store/configuracoes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "apoio/ambiente.h"
#include "core/erros.h"
#include "store/conexao.h"

namespace lareo::store {
namespace {

// Reads the raw row for a key so tests can check the stored value and update time directly.
class Configuracoes : public teste::AmbienteTeste {
 protected:
  std::vector<host::Linha> linhas(const std::string& chave) {
    return obterBanco()->selecionar(
        "SELECT valor, atualizado_em FROM configuracoes WHERE chave = $1", {chave});
  }
};

// An unset key reads as nullopt. A row written directly is then replaced in place: one row
// remains, with the new value and a changed update time.
TEST_F(Configuracoes, GravarDuasVezesMantemUmaLinhaEMoveADataDeAtualizacao) {
  EXPECT_EQ(lerConfiguracao("tema"), std::nullopt);
  obterBanco()->executar(
      "INSERT INTO configuracoes (chave, valor, atualizado_em) VALUES ($1, $2, $3)",
      {"tema", "claro", "2000-01-01 00:00:00"});
  gravarConfiguracao("tema", "escuro");
  const auto l = linhas("tema");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(host::comoTexto(host::campo(l[0], "valor")), "escuro");
  EXPECT_NE(host::comoTexto(host::campo(l[0], "atualizado_em")), "2000-01-01 00:00:00");

  // Values are bound, never spliced into the statement.
  const std::string estranho = "x'); DELETE FROM configuracoes; --";
  // A value shaped like SQL is stored and read back exactly, and the other key keeps its value.
  gravarConfiguracao("boas_vindas_vistas", estranho);
  EXPECT_EQ(lerConfiguracao("boas_vindas_vistas"), estranho);
  EXPECT_EQ(lerConfiguracao("tema"), "escuro");
}

// Only decimal digits with optional blanks around and leading zeros are read, up to
// 9007199254740991 (2^53 − 1); signs, separators, exponents, inner blanks, empty text and larger
// numbers read as nullopt, not as an error.
TEST_F(Configuracoes, RendaEsperadaLidaSoComoDigitosDeUmInteiroSeguro) {
  EXPECT_EQ(lerRendaEsperada(), std::nullopt);
  const std::pair<const char*, std::optional<std::int64_t>> casos[] = {
      {"250000", 250000},
      {"  250000 \t", 250000},
      {"0", 0},
      {"00012", 12},
      {"9007199254740991", 9007199254740991LL},
      {"9007199254740992", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"2500,00", std::nullopt},
      {"2500.00", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"1e5", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"12 34", std::nullopt},
  };
  for (const auto& [texto, esperado] : casos) {
    gravarConfiguracao("renda_esperada_centavos", texto);
    const auto lido = lerRendaEsperada();
    // Compares the raw integer so that an absent value and a zero stay distinct.
    EXPECT_EQ(lido ? std::optional(lido->valor()) : std::nullopt, esperado) << '"' << texto << '"';
  }
}

// Integers, Centavos and doubles are accepted; a fractional, negative, NaN or infinite double, or
// one of 2^53 or more, throws ErroRegra, as does negative Centavos, and no refused write changes
// the stored text.
TEST_F(Configuracoes, GravarRendaEsperadaAceitaInteirosSegurosNaoNegativos) {
  gravarRendaEsperada(0);
  EXPECT_EQ(lerConfiguracao("renda_esperada_centavos"), "0");
  EXPECT_EQ(lerRendaEsperada(), Centavos(0));
  gravarRendaEsperada(Centavos(250000));
  EXPECT_EQ(lerConfiguracao("renda_esperada_centavos"), "250000");
  gravarRendaEsperada(9007199254740991.0);
  EXPECT_EQ(lerConfiguracao("renda_esperada_centavos"), "9007199254740991");

  for (double invalido : {12.5, -1.0, 9007199254740992.0, std::nan(""), HUGE_VAL}) {
    try {
      gravarRendaEsperada(invalido);
      ADD_FAILURE() << invalido;
    } catch (const ErroRegra& e) {
      EXPECT_STREQ(e.what(),
                   "Renda esperada deve ser um inteiro seguro e não negativo em centavos.");
    }
  }
  EXPECT_THROW(gravarRendaEsperada(Centavos(-3)), ErroRegra);
  EXPECT_EQ(lerConfiguracao("renda_esperada_centavos"), "9007199254740991");
}

// Only the exact text 1 counts as seen, so values such as true, 01 or sim read as false.
TEST_F(Configuracoes, BoasVindasSoComOTexto1) {
  EXPECT_FALSE(lerBoasVindasVistas());
  for (const char* valor : {"true", "01", " 1", "sim"}) {
    gravarConfiguracao("boas_vindas_vistas", valor);
    EXPECT_FALSE(lerBoasVindasVistas()) << valor;
  }
  marcarBoasVindasVistas();
  EXPECT_EQ(lerConfiguracao("boas_vindas_vistas"), "1");
  EXPECT_TRUE(lerBoasVindasVistas());
}

// Only escuro, claro and automatico survive, after trimming and with case kept, so Escuro, dark
// and empty text all read and write as automatico.
TEST_F(Configuracoes, TemaNormalizadoNaLeituraENaGravacao) {
  EXPECT_EQ(lerTema(), "automatico");
  const std::pair<const char*, const char*> lidos[] = {
      {"  escuro ", "escuro"},  {"claro", "claro"},     {"automatico", "automatico"},
      {"Escuro", "automatico"}, {"dark", "automatico"}, {"", "automatico"},
  };
  for (const auto& [guardado, esperado] : lidos) {
    gravarConfiguracao("tema", guardado);
    EXPECT_EQ(lerTema(), esperado) << guardado;
  }
  gravarTema("dark");
  EXPECT_EQ(lerConfiguracao("tema"), "automatico");
  gravarTema(" claro\n");
  EXPECT_EQ(lerConfiguracao("tema"), "claro");
  EXPECT_EQ(normalizarTema(std::nullopt), "automatico");
}

// automatico follows the dark flag passed in, while an explicit theme ignores it.
TEST(TemaEfetivo, AutomaticoSegueOComputador) {
  EXPECT_EQ(temaEfetivo("automatico", true), "escuro");
  EXPECT_EQ(temaEfetivo("automatico", false), "claro");
  EXPECT_EQ(temaEfetivo("claro", true), "claro");
  EXPECT_EQ(temaEfetivo("escuro", false), "escuro");
}

// With a loader that throws, the typed readers and the writer pass ErroBanco on instead of falling
// back to a default.
TEST_F(Configuracoes, ErroDoBancoPassaPelosLeitoresTipados) {
  definirCarregador(
      []() -> std::shared_ptr<Banco> { throw host::ErroBanco("database is locked"); });
  EXPECT_THROW(lerTema(), host::ErroBanco);
  EXPECT_THROW(lerRendaEsperada(), host::ErroBanco);
  EXPECT_THROW(marcarBoasVindasVistas(), host::ErroBanco);
}

}  // namespace
}  // namespace lareo::store
