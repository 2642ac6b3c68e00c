#include "host/funcoes_sql.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "apoio/ambiente.h"
#include "host/banco.h"

namespace lareo::host {
namespace {

bool comecaCom(std::string_view texto, std::string_view agulha) {
  if (agulha == "!") throw std::runtime_error("agulha proibida");
  return texto.substr(0, agulha.size()) == agulha;
}

std::int64_t valor(ServicoBanco& banco, const std::string& sql) {
  return *comoInteiro(banco.selecionar("sqlite:t.db", sql).at(0).begin()->second);
}

TEST(FuncoesSql, ValemEmTodaConexaoSoEmComandosDiretos) {
  registrarPredicadoSql("teste_comeca", &comecaCom);
  registrarPredicadoSql("teste_comeca", nullptr);  // a second registration changes nothing
  teste::PastaTemporaria temp;
  ServicoBanco banco(temp.texto());
  banco.carregar("sqlite:t.db");

  EXPECT_EQ(valor(banco, "SELECT teste_comeca('abacaxi', 'aba') AS r"), 1);
  EXPECT_EQ(valor(banco, "SELECT teste_comeca('abacaxi', 'xi') AS r"), 0);
  EXPECT_EQ(valor(banco, "SELECT teste_comeca(NULL, 'a') AS r"), 0);
  EXPECT_THROW(valor(banco, "SELECT teste_comeca('a', '!') AS r"), ErroBanco);

  // Schema code (a view, as a crafted file could carry) may not call it.
  banco.executar("sqlite:t.db", "CREATE VIEW v AS SELECT teste_comeca('abc', 'a') AS r");
  EXPECT_THROW(valor(banco, "SELECT r FROM v"), ErroBanco);
}

std::string texto(ServicoBanco& banco, const std::string& sql) {
  return *comoTexto(banco.selecionar("sqlite:t.db", sql).at(0).begin()->second);
}

TEST(FuncoesSql, SomasPorChaveAgrupamNumaPassagem) {
  registrarSomasPorChaveSql("teste_somas");
  teste::PastaTemporaria temp;
  ServicoBanco banco(temp.texto());
  banco.carregar("sqlite:t.db");
  banco.executar("sqlite:t.db", "CREATE TABLE t (k TEXT, a INTEGER, b INTEGER)");

  EXPECT_EQ(texto(banco, "SELECT teste_somas(k, a, b) AS r FROM t"), "[]");

  // Keys out of order and interleaved; NULL amounts add nothing, a NULL key
  // is left out; quotes, backslashes and control characters survive the JSON.
  banco.executar("sqlite:t.db",
                 "INSERT INTO t VALUES ('2026-01', 5, NULL), ('2026-03', NULL, 7), "
                 "('2026-01', 10, 1), ('2025-12', 1, 1), ('2026-03', 2, NULL), "
                 "(NULL, 100, 100), ('a\"b' || char(10) || '\\', 3, 4)");
  EXPECT_EQ(texto(banco, "SELECT teste_somas(k, a, b) AS r FROM t"),
            "[[\"a\\\"b\\u000a\\\\\",3,4,1],[\"2026-03\",2,7,2],"
            "[\"2026-01\",15,1,2],[\"2025-12\",1,1,1]]");
  EXPECT_EQ(texto(banco,
                  "SELECT group_concat(json_extract(value, '$[0]'), '|') AS r FROM "
                  "json_each((SELECT teste_somas(k, a, b) FROM t WHERE k LIKE 'a%'))"),
            "a\"b\n\\");

  // Past 64 bits is an error, not a wrapped total.
  banco.executar("sqlite:t.db", "INSERT INTO t VALUES ('2026-01', 9223372036854775807, 0)");
  EXPECT_THROW(texto(banco, "SELECT teste_somas(k, a, b) AS r FROM t"), ErroBanco);

  banco.executar("sqlite:t.db", "CREATE VIEW v AS SELECT teste_somas(k, a, b) AS r FROM t");
  EXPECT_THROW(texto(banco, "SELECT r FROM v"), ErroBanco);
}

}  // namespace
}  // namespace lareo::host
