/*
 * Checks the entry store against a real temporary database, using its public calls and writing
 * rows with raw SQL where a case needs state those calls cannot create, such as a bill payment or
 * a stored value that is out of range. The Lancamentos fixture supplies a counting helper and a
 * short insert, and ids reduces a listing to its ids so an expected order can be compared in one
 * step. Inserts check their inputs in a fixed order and write nothing on failure. Month queries
 * accept only AAAA-MM and select the month as a text range on the date column, which the date
 * index serves.
 */
#include "store/lancamentos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "apoio/erros.h"
#include "core/erros.h"
#include "host/banco.h"
#include "store/conexao.h"

namespace lareo::store {
namespace {

using teste::mensagemDe;

class Lancamentos : public teste::AmbienteTeste {
 protected:
  // The query must return at least one row with an integer column named n, which is read without a
  // check; the default counts every entry.
  std::int64_t contar(const std::string& sql = "SELECT COUNT(*) AS n FROM lancamentos") {
    return *host::comoInteiro(host::campo(obterBanco()->selecionar(sql).front(), "n"));
  }
  // Writes an entry with no note and no account, so only the category varies between tests.
  std::int64_t inserir(const std::string& tipo, std::int64_t valor, const std::string& data,
                       std::optional<std::int64_t> categoria = std::nullopt) {
    return inserirLancamento({tipo, valor, data, std::nullopt, categoria, std::nullopt});
  }
};

// Keeps the listing's order, so comparing the vectors checks both membership and sort order.
std::vector<std::int64_t> ids(const std::vector<LancamentoListado>& lista) {
  std::vector<std::int64_t> r;
  for (const auto& l : lista) r.push_back(l.id);
  return r;
}

// Several cases are wrong in more than one field, and the message tells which check ran first:
// type, then value, then date, then category, then account. The first case has a bad type, a zero
// value, an impossible date and zero ids, yet only the type is reported. The empty type and "Saiu"
// show that the type must match exactly, case included. grande is one above kMaiorInteiroSeguro,
// and the message prints it as 9007199254740992.
TEST_F(Lancamentos, EntradaInvalidaFalhaNaOrdemDasChecagensENaoGravaNada) {
  const std::int64_t grande = kMaiorInteiroSeguro + 1;
  struct {
    NovoLancamento novo;
    std::string mensagem;
  } casos[] = {
      {{"gasto", 0, "2026-02-30", {}, 0, 0},
       "Tipo de lançamento inválido: gasto. Use 'entrou' ou 'saiu'."},
      {{"", 100, "2026-03-01", {}, {}, {}},
       "Tipo de lançamento inválido: . Use 'entrou' ou 'saiu'."},
      {{"Saiu", 100, "2026-03-01", {}, {}, {}},
       "Tipo de lançamento inválido: Saiu. Use 'entrou' ou 'saiu'."},
      {{"saiu", 0, "2026-02-30", {}, 0, 0},
       "Valor inválido: 0. Deve ser inteiro seguro maior que zero."},
      {{"saiu", -5, "2026-03-01", {}, {}, {}},
       "Valor inválido: -5. Deve ser inteiro seguro maior que zero."},
      {{"entrou", grande, "2026-03-01", {}, {}, {}},
       "Valor inválido: 9007199254740992. Deve ser inteiro seguro maior que zero."},
      {{"saiu", 100, "2026-02-30", {}, 0, 0}, "Data inválida: 2026-02-30"},
      {{"saiu", 100, "2026-3-01", {}, {}, {}}, "Data inválida: 2026-3-01"},
      {{"saiu", 100, "2026-03-01", {}, 0, 0},
       "categoria_id inválido: 0. Deve ser inteiro positivo."},
      {{"saiu", 100, "2026-03-01", {}, grande, {}},
       "categoria_id inválido: 9007199254740992. Deve ser inteiro positivo."},
      {{"saiu", 100, "2026-03-01", {}, 1, -1}, "conta_id inválido: -1. Deve ser inteiro positivo."},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(mensagemDe([&] { inserirLancamento(c.novo); }), c.mensagem);
  }
  // No failed insert left a row behind, including those that failed on a later check.
  EXPECT_EQ(contar(), 0);
}

// Row a fills every optional column. Row b fills none of them and uses the largest accepted value
// on a leap day, which must count as a valid date.
TEST_F(Lancamentos, InsereSoAsColunasDadasComNulosNosAusentes) {
  const auto a = inserirLancamento({"saiu", 1250, "2026-03-05", std::string("pão"), 1, 1});
  const auto b = inserirLancamento(
      {"entrou", kMaiorInteiroSeguro, "2024-02-29", std::nullopt, std::nullopt, std::nullopt});
  EXPECT_GT(b, a);
  const auto linhas = obterBanco()->selecionar(
      "SELECT id, tipo, valor_centavos, data, nota, categoria_id, conta_id, recorrente_id, "
      "mes_referencia, "
      "parcela_id, divida_id FROM lancamentos ORDER BY id");
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(host::comoTexto(host::campo(linhas[0], "nota")), "pão");
  EXPECT_EQ(host::comoInteiro(host::campo(linhas[0], "categoria_id")), 1);
  EXPECT_EQ(host::comoInteiro(host::campo(linhas[1], "valor_centavos")), kMaiorInteiroSeguro);
  // The link columns are never passed to inserirLancamento, so they must stay null along with the
  // optional ones left empty.
  for (const char* coluna : {"nota", "categoria_id", "conta_id", "recorrente_id", "mes_referencia",
                             "parcela_id", "divida_id"}) {
    EXPECT_TRUE(host::ehNulo(host::campo(linhas[1], coluna))) << coluna;
  }
  // The note is stored as given: trimming belongs to the form.
  inserirLancamento({"saiu", 1, "2026-03-05", std::string("  "), std::nullopt, std::nullopt});
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos WHERE nota = '  '"), 1);
}

// Category 999 passes validation because it is positive, and only the database's foreign key
// refuses it. An inactive category is still accepted. The count of 1 confirms that the failed
// insert wrote nothing.
TEST_F(Lancamentos, CategoriaInexistenteFalhaNoBancoEDesativadaEhAceita) {
  EXPECT_THROW(inserir("saiu", 100, "2026-03-05", 999), host::ErroBanco);
  obterBanco()->executar("UPDATE categorias SET ativa = 0 WHERE id = 3");
  EXPECT_GT(inserir("saiu", 100, "2026-03-05", 3), 0);
  EXPECT_EQ(contar(), 1);
}

// The accepted range is 1 to 100, and each refusal echoes the given limit. Both ends of the range
// work on an empty table and return empty lists rather than failing.
TEST_F(Lancamentos, LimiteForaDaFaixaFalhaComOLimiteNaMensagem) {
  for (std::int64_t limite : {0, 101, -1}) {
    EXPECT_EQ(mensagemDe([&] { listarUltimosLancamentos(limite); }),
              "Limite inválido: " + std::to_string(limite) + ". Deve ser inteiro entre 1 e 100.");
  }
  EXPECT_TRUE(listarUltimosLancamentos(1).empty());
  EXPECT_TRUE(listarUltimosLancamentos(100).empty());
}

// The sort is by date descending, then by id descending, and dates after today are kept. marco2
// shares a date with marco1 but was inserted later, so it comes first. An entry without a category
// lists an empty name here, while the month listing shows "Sem tipo".
TEST_F(Lancamentos, UltimosOrdenadosPorDataDepoisIdComFuturosPrimeiro) {
  const auto marco1 = inserir("saiu", 100, "2026-03-10", 1);
  const auto fevereiro = inserir("entrou", 200, "2026-02-28", 9);
  const auto futuro = inserir("saiu", 300, "2027-01-01");
  const auto marco2 = inserir("saiu", 400, "2026-03-10");
  const auto lista = listarUltimosLancamentos(100);
  EXPECT_EQ(ids(lista), (std::vector<std::int64_t>{futuro, marco2, marco1, fevereiro}));
  EXPECT_EQ(lista[0].categoria_nome, "");  // no "Sem tipo" here
  EXPECT_EQ(lista[0].nota, "");
  EXPECT_EQ(lista[2].categoria_nome, "Mercado");
  EXPECT_EQ(lista[3].tipo, "entrou");
  EXPECT_EQ(lista[3].valor_centavos.valor(), 200);
  // A limit of 2 keeps the first two rows of that same order.
  EXPECT_EQ(ids(listarUltimosLancamentos(2)), (std::vector<std::int64_t>{futuro, marco2}));
}

// Each string breaks the format in a different way: month out of range, a one-digit month, a
// two-digit year, a full date, the wrong separator, letters, or nothing at all. Both month queries
// give the same message.
TEST_F(Lancamentos, MesMalFormadoFalhaNasDuasConsultas) {
  for (const char* mes :
       {"2026-13", "2026-00", "2026-3", "26-03", "2026-03-01", "2026/03", "abcd-03", ""}) {
    const std::string esperado = std::string("Mês inválido: ") + mes + ". Use formato AAAA-MM.";
    EXPECT_EQ(mensagemDe([&] { totaisDoMes(mes); }), esperado);
    EXPECT_EQ(mensagemDe([&] { listarLancamentosDoMes(mes); }), esperado);
  }
}

TEST_F(Lancamentos, TotaisEListaDoMesPegamSoOMesComPagamentosIncluidos) {
  // Neighbours on both sides of each month, so the range bound cannot leak.
  inserir("saiu", 1, "2026-08-31");
  const auto set1 = inserir("saiu", 1000, "2026-09-01", 1);
  const auto set2 = inserir("entrou", 50000, "2026-09-30");
  const auto set3 = inserir("saiu", 250, "2026-09-30", 2);
  inserir("saiu", 7, "2026-10-01");
  inserir("entrou", 9, "2026-12-31");
  inserir("saiu", 11, "2027-01-01");
  // A bill payment carries link columns and counts as money out like any other.
  obterBanco()->executar(
      "INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, mes_inicio) VALUES ('Luz', "
      "9000, 10, '2026-01')");
  obterBanco()->executar(
      "INSERT INTO lancamentos (tipo, valor_centavos, data, recorrente_id, mes_referencia) "
      "VALUES ('saiu', 9000, '2026-09-10', 1, '2026-09')");
  // The raw insert does not return an id, and since the payment is the newest row, it holds the
  // largest id.
  const std::int64_t pagamento = contar("SELECT MAX(id) AS n FROM lancamentos");

  struct {
    const char* mes;
    std::int64_t entradas, saidas;
    std::size_t linhas;
  } casos[] = {
      {"2026-09", 50000, 1000 + 250 + 9000, 4},
      {"2026-08", 0, 1, 1},
      {"2026-10", 0, 7, 1},
      {"2026-12", 9, 0, 1},
      {"2027-01", 0, 11, 1},
      {"2026-11", 0, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mes);
    const auto t = totaisDoMes(c.mes);
    EXPECT_EQ(t.entradas.valor(), c.entradas);
    EXPECT_EQ(t.saidas.valor(), c.saidas);
    EXPECT_EQ(listarLancamentosDoMes(c.mes).size(), c.linhas);
  }
  const auto setembro = listarLancamentosDoMes("2026-09");
  // Two rows are dated 09-30, so set3, inserted after set2, comes first. The payment, dated 09-10,
  // follows them, and set1, dated 09-01, is last.
  EXPECT_EQ(ids(setembro), (std::vector<std::int64_t>{set3, set2, pagamento, set1}));
  EXPECT_EQ(setembro[0].categoria_nome, "Casa");
  // Without a category, both the plain entry and the payment list as "Sem tipo".
  EXPECT_EQ(setembro[1].categoria_nome, "Sem tipo");
  EXPECT_EQ(setembro[2].categoria_nome, "Sem tipo");
  EXPECT_EQ(setembro[3].categoria_nome, "Mercado");
}

// The query plans are asked for with the same two parameters the real queries bind: the month and
// its upper bound. Each plan must use idx_lancamentos_data and must not scan the alias l.
TEST_F(Lancamentos, ConsultasDoMesUsamOIndiceDeData) {
  for (const char* sql : {kSqlTotaisDoMes, kSqlLancamentosDoMes}) {
    SCOPED_TRACE(sql);
    const auto plano =
        obterBanco()->selecionar(std::string("EXPLAIN QUERY PLAN ") + sql,
                                 {std::string("2026-09"), limiteSuperiorDoMes("2026-09")});
    std::string detalhes;
    for (const auto& l : plano)
      detalhes += host::comoTexto(host::campo(l, "detail")).value_or("") + "\n";
    EXPECT_NE(detalhes.find("USING INDEX idx_lancamentos_data"), std::string::npos) << detalhes;
    EXPECT_EQ(detalhes.find("SCAN l\n"), std::string::npos) << detalhes;
  }
  // The bound raises the last character by one. ':' follows '9', so "2026-09" gives "2026-0:", and
  // every "2026-09-DD" sorts below it while "2026-10-01" sorts above. For December, "2026-13" sits
  // above "2026-12-31". The month itself works as the lower bound, since "2026-09-01" sorts after
  // "2026-09".
  EXPECT_EQ(limiteSuperiorDoMes("2026-09"), "2026-0:");
  EXPECT_EQ(limiteSuperiorDoMes("2026-12"), "2026-13");
}

// Deleting an id that is absent is not an error, unlike desfazerNovoLancamento, which refuses that
// case.
TEST_F(Lancamentos, ApagarRemoveSoALinhaEIdInexistenteNaoEhErro) {
  const auto a = inserir("saiu", 100, "2026-03-05");
  const auto b = inserir("saiu", 200, "2026-03-05");
  apagarLancamento(a);
  EXPECT_EQ(ids(listarUltimosLancamentos(10)), std::vector<std::int64_t>{b});
  EXPECT_NO_THROW(apagarLancamento(12345));
  EXPECT_EQ(contar(), 1);
  // Ids are never reused after a delete.
  EXPECT_GT(inserir("saiu", 300, "2026-03-05"), b);
}

// The value is one above the largest accepted value and is written straight to the table, past
// validation. Each of the three read paths must throw ErroRegra rather than hand it on as
// Centavos.
TEST_F(Lancamentos, ValorCorrompidoNoBancoNaoPassaComoCentavos) {
  obterBanco()->executar(
      "INSERT INTO lancamentos (tipo, valor_centavos, data) VALUES ('saiu', 9007199254740992, "
      "'2026-03-05')");
  EXPECT_THROW(listarUltimosLancamentos(5), ErroRegra);
  EXPECT_THROW(listarLancamentosDoMes("2026-03"), ErroRegra);
  EXPECT_THROW(totaisDoMes("2026-03"), ErroRegra);
}

// The database starts with two active accounts. Poupança is given ordem 1 and is still listed
// after account 1. Deactivating account 2 removes it from the list, and deactivating every account
// leaves the list empty.
TEST_F(Lancamentos, ContasAtivasPorOrdemDepoisId) {
  auto contas = listarContasAtivas();
  ASSERT_EQ(contas.size(), 2u);
  EXPECT_EQ(contas[0].nome, "Dinheiro na carteira");
  EXPECT_EQ(contas[0].tipo, "carteira");
  EXPECT_EQ(contas[1].nome, "Conta do banco");
  EXPECT_EQ(contas[1].ordem, 2);
  EXPECT_FALSE(contas[0].criado_em.empty());

  obterBanco()->executar(
      "INSERT INTO contas (nome, tipo, ordem) VALUES ('Poupança', 'poupanca', 1)");
  obterBanco()->executar("UPDATE contas SET ativa = 0 WHERE id = 2");
  contas = listarContasAtivas();
  ASSERT_EQ(contas.size(), 2u);
  EXPECT_EQ(contas[0].id, 1);
  EXPECT_EQ(contas[1].nome, "Poupança");

  obterBanco()->executar("UPDATE contas SET ativa = 0");
  EXPECT_TRUE(listarContasAtivas().empty());
}

}  // namespace
}  // namespace lareo::store
