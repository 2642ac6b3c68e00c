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

}  // namespace
}  // namespace lareo::host
