// Editing an entry, deleting it so it can come back, and taking a category
// delete back, against a real temporary database.
#include "store/correcoes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "apoio/erros.h"
#include "core/erros.h"
#include "core/erros_recusa.h"
#include "host/banco.h"
#include "store/categorias.h"
#include "store/categorias_desfazer.h"
#include "store/conexao.h"
#include "store/lancamentos.h"

namespace lareo::store {
namespace {

using teste::mensagemDe;

// The fixed "today" passed to every edit. Payments may not be dated after it, so "2026-03-17" is
// the first refused date.
constexpr const char* kHoje = "2026-03-16";
// Category ids already present in the test database. The listings in these tests name id 1
// "Mercado" and id 2 "Casa".
constexpr std::int64_t kMercado = 1;
constexpr std::int64_t kCasa = 2;

// Its helpers read and write the database directly, so checks can compare whole rows without going
// through the store's own readers.
class Correcoes : public teste::AmbienteTeste {
 protected:
  // Returns every column of the row, or an empty Linha when the id is absent, which lets tests
  // check a deletion with empty(). The table name goes into the SQL text as given, while the id is
  // bound as $1.
  host::Linha linha(const std::string& tabela, std::int64_t id) {
    const auto l = obterBanco()->selecionar("SELECT * FROM " + tabela + " WHERE id = $1", {id});
    return l.empty() ? host::Linha{} : l.front();
  }
  // The query must return a row with an integer column named n, which is read without a check.
  std::int64_t contar(const std::string& sql) {
    return *host::comoInteiro(host::campo(obterBanco()->selecionar(sql).front(), "n"));
  }
  // An outgoing entry with note "feira" in account 1, in kMercado unless another category is
  // given. It returns the new id.
  std::int64_t saiu(std::int64_t valor, const std::string& data,
                    std::int64_t categoria = kMercado) {
    return inserirLancamento({"saiu", valor, data, std::string("feira"), categoria, 1});
  }
  // A payment of fixed bill 1 for a month, written as the payment operations write it.
  std::int64_t pagamento(const std::string& mes, std::int64_t valor = 15000) {
    // The date is the tenth of the given month: "2026-02" gives data "2026-02-10" and
    // mes_referencia "2026-02". Tests call contaFixa first, so recorrente_id 1 points at an
    // existing bill.
    return obterBanco()
        ->executar(
            "INSERT INTO lancamentos (tipo, valor_centavos, data, nota, categoria_id, conta_id, "
            "recorrente_id, mes_referencia) VALUES ('saiu', $1, $2, 'Luz', 2, 1, 1, $3)",
            {valor, mes + "-10", mes})
        .lastInsertId;
  }
  // In a fresh database this is the first row in recorrentes, which the later tests read as id 1.
  void contaFixa() {
    obterBanco()->executar(
        "INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, categoria_id, mes_inicio) "
        "VALUES ('Luz', 15000, 10, 2, '2026-01')");
  }
};

// Edited fields must take their new values, while tipo, conta_id and criado_em stay. The monthly
// totals and the month listing must follow the new date and category.
TEST_F(Correcoes, EdicaoMudaValorDataNotaETipoEMantemOResto) {
  struct Caso {
    const char* nome;
    EdicaoLancamento edicao;
    std::int64_t saidasMarco, saidasFevereiro;
    const char* categoriaListada;
  };
  // In "data noutro mês", the 5000 entry moves to 2026-02-27, so March's outgoing total drops to 0
  // and February's becomes 5000. A missing category lists as "Sem tipo".
  const Caso casos[] = {
      {"valor", {Centavos(9000), "2026-03-02", std::string("feira"), kMercado}, 9000, 0, "Mercado"},
      {"data noutro mês",
       {Centavos(5000), "2026-02-27", std::string("feira"), kMercado},
       0,
       5000,
       "Mercado"},
      {"tipo e sem nota", {Centavos(5000), "2026-03-02", std::nullopt, kCasa}, 5000, 0, "Casa"},
      {"sem tipo",
       {Centavos(5000), "2026-03-02", std::string("feira"), std::nullopt},
       5000,
       0,
       "Sem tipo"},
  };
  // Each case creates its own entry and deletes it at the end, so the totals and the one-row
  // listing see only that case.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto id = saiu(5000, "2026-03-02");
    const auto antes = *buscarLancamento(id);
    const auto salvo = editarLancamento(id, c.edicao, kHoje);
    // What editarLancamento returns must equal what a fresh read finds.
    EXPECT_EQ(salvo, *buscarLancamento(id));
    EXPECT_EQ(salvo.valor_centavos, c.edicao.valor_centavos);
    EXPECT_EQ(salvo.data, c.edicao.data);
    EXPECT_EQ(salvo.nota, c.edicao.nota);
    EXPECT_EQ(salvo.categoria_id, c.edicao.categoria_id);
    EXPECT_EQ(salvo.tipo, antes.tipo);
    EXPECT_EQ(salvo.conta_id, antes.conta_id);
    EXPECT_EQ(salvo.criado_em, antes.criado_em);
    EXPECT_EQ(totaisDoMes("2026-03").saidas.valor(), c.saidasMarco);
    EXPECT_EQ(totaisDoMes("2026-02").saidas.valor(), c.saidasFevereiro);
    // The first seven characters of the new date give its month, so "2026-02-27" lists "2026-02".
    const auto mes = listarLancamentosDoMes(c.edicao.data.substr(0, 7));
    ASSERT_EQ(mes.size(), 1u);
    EXPECT_EQ(mes[0].categoria_nome, c.categoriaListada);
    apagarLancamento(id);
  }
}

// A payment's edit may move its date into another month, but it keeps its bill link and the month
// it pays.
TEST_F(Correcoes, EdicaoDePagamentoMantemVinculoEMesENaoPassaDeHoje) {
  contaFixa();
  const auto id = pagamento("2026-02");
  const auto antes = *buscarLancamento(id);
  ASSERT_TRUE(antes.ehPagamento());

  // The February payment moves to kHoje, in March, and mes_referencia still says "2026-02".
  const auto salvo =
      editarLancamento(id, {Centavos(16000), kHoje, std::string("Luz de fevereiro"), kCasa}, kHoje);
  EXPECT_EQ(salvo.valor_centavos, Centavos(16000));
  EXPECT_EQ(salvo.data, kHoje);
  EXPECT_EQ(salvo.recorrente_id, antes.recorrente_id);
  EXPECT_EQ(salvo.mes_referencia, "2026-02");

  // One day after kHoje is refused, and the reread row still equals the last saved version.
  EXPECT_EQ(mensagemDe<Recusa>([&] {
              editarLancamento(id, {Centavos(16000), "2026-03-17", std::nullopt, kCasa}, kHoje);
            }),
            "Um pagamento não pode ter data depois de hoje.");
  EXPECT_EQ(*buscarLancamento(id), salvo);
  // A plain entry may be dated in any month, as when it is first recorded.
  const auto comum = saiu(100, "2026-03-01");
  // The same date limit does not apply to a plain entry: 2026-04-01 is after kHoje and is
  // accepted.
  EXPECT_EQ(
      editarLancamento(comum, {Centavos(100), "2026-04-01", std::nullopt, kMercado}, kHoje).data,
      "2026-04-01");
}

// The first three cases fail validation with exact messages. A missing id is refused with Recusa.
// A category that passes validation but does not exist fails only at the database. After each
// refusal, the row is compared column by column.
TEST_F(Correcoes, EdicaoRecusadaNaoMudaNada) {
  const auto id = saiu(5000, "2026-03-02");
  const auto antes = linha("lancamentos", id);
  struct Caso {
    EdicaoLancamento edicao;
    const char* mensagem;
  };
  const Caso casos[] = {
      {{Centavos(0), "2026-03-02", std::nullopt, kMercado},
       "Valor inválido: 0. Deve ser inteiro seguro maior que zero."},
      {{Centavos(100), "2026-02-30", std::nullopt, kMercado}, "Data inválida: 2026-02-30"},
      {{Centavos(100), "2026-03-02", std::nullopt, 0},
       "categoria_id inválido: 0. Deve ser inteiro positivo."},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(mensagemDe([&] { editarLancamento(id, c.edicao, kHoje); }), c.mensagem);
  }
  EXPECT_EQ(linha("lancamentos", id), antes);
  // Only one entry exists, so id + 1 has no row.
  EXPECT_EQ(
      mensagemDe<Recusa>([&] {
        editarLancamento(id + 1, {Centavos(100), "2026-03-02", std::nullopt, kMercado}, kHoje);
      }),
      "Não encontrei esse registro. Ele pode já ter sido apagado.");
  // A category that does not exist is refused by the database.
  EXPECT_THROW(editarLancamento(id, {Centavos(100), "2026-03-02", std::nullopt, 999}, kHoje),
               host::ErroBanco);
  EXPECT_EQ(linha("lancamentos", id), antes);
}

// The deleted row comes back with its own id and every column, for a plain entry and for a payment
// alike. The later entry makes each restored id lower than the highest id in the table.
TEST_F(Correcoes, ApagarEDesfazerDevolveALinhaInteira) {
  contaFixa();
  const auto comum = saiu(5000, "2026-03-02");
  const auto paga = pagamento("2026-03");
  saiu(700, "2026-03-03");  // a later entry: the restored ids lie below it
  for (const auto id : {comum, paga}) {
    SCOPED_TRACE(id);
    const auto antes = linha("lancamentos", id);
    const auto totais = totaisDoMes("2026-03");
    const auto apagado = apagarLancamentoGuardando(id);
    ASSERT_TRUE(apagado);
    EXPECT_EQ(apagado->id, id);
    EXPECT_TRUE(linha("lancamentos", id).empty());
    restaurarLancamento(*apagado);
    EXPECT_EQ(linha("lancamentos", id), antes);  // every column, timestamps included
    // The restored row counts toward the month's outgoing total again, as before the delete.
    EXPECT_EQ(totaisDoMes("2026-03").saidas, totais.saidas);
  }
  // Guarded deletion of an absent id returns an empty result instead of failing.
  EXPECT_FALSE(apagarLancamentoGuardando(999));
}

// The March payment is deleted and kept, then the same bill is paid again for March. Restoring the
// kept payment is refused, and the new payment stays as the only row.
TEST_F(Correcoes, DesfazerRecusadoQuandoAContaFoiPagaDeNovo) {
  contaFixa();
  const auto apagado = apagarLancamentoGuardando(pagamento("2026-03"));
  const auto outro = pagamento("2026-03", 15500);  // paid again meanwhile
  EXPECT_EQ(mensagemDe<Recusa>([&] { restaurarLancamento(*apagado); }),
            "Essa conta já recebeu outro pagamento. Não deu para desfazer.");
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos"), 1);
  EXPECT_FALSE(linha("lancamentos", outro).empty());

  // The same id taken, or a category that no longer exists: not as it was.
  auto mesmoId = *apagado;
  mesmoId.id = outro;
  mesmoId.recorrente_id.reset();
  mesmoId.mes_referencia.reset();
  auto semTipo = *apagado;
  semTipo.recorrente_id.reset();
  semTipo.mes_referencia.reset();
  semTipo.categoria_id = 999;
  for (const auto& l : {mesmoId, semTipo}) {
    EXPECT_EQ(mensagemDe<Recusa>([&] { restaurarLancamento(l); }),
              "Esse registro não pode voltar como era. Não deu para desfazer.");
  }
  // Neither refused restore added a row.
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos"), 1);
}

// Undoing a new entry deletes it and removes its 5000 from March's totals. A second undo of the
// same id is refused, while apagarLancamento accepts an absent id.
TEST_F(Correcoes, DesfazerNovoRegistroOApaga) {
  const auto id = saiu(5000, "2026-03-02");
  desfazerNovoLancamento(id);
  EXPECT_FALSE(buscarLancamento(id));
  EXPECT_EQ(totaisDoMes("2026-03").saidas, Centavos(0));
  EXPECT_EQ(mensagemDe<Recusa>([&] { desfazerNovoLancamento(id); }),
            "Esse registro já foi apagado. Não há o que desfazer.");
}

class DesfazerCategoria : public Correcoes {
 protected:
  // The row without the time of its last change, which the schema's triggers
  // stamp on every update.
  host::Linha semAtualizacao(const std::string& tabela, std::int64_t id) {
    auto l = linha(tabela, id);
    l.erase("atualizado_em");
    return l;
  }
};

// Farmácia is used by two entries, an inactive fixed bill and a debt. Deleting it moves those uses
// to kCasa. The undo must bring back the category and every moved row, except e2, which was moved
// again in between.
TEST_F(DesfazerCategoria, ApagarComItensLevadosEDesfazerTrazTudoDeVolta) {
  const auto farmacia = criarCategoria("Farmácia", "saiu").id;
  const auto e1 = saiu(1000, "2026-03-01", farmacia);
  const auto e2 = saiu(2000, "2026-03-02", farmacia);
  const auto outro = saiu(3000, "2026-03-03", kMercado);
  // The bill is inactive (ativo 0), yet it still counts as a use and is moved back.
  obterBanco()->executar(
      "INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, categoria_id, mes_inicio, "
      "ativo) VALUES ('Remédio', 9000, 5, $1, '2026-01', 0)",
      {farmacia});
  obterBanco()->executar(
      "INSERT INTO dividas (nome, quanto_falta_centavos, data_base, categoria_id) "
      "VALUES ('Farmácia do bairro', 5000, '2026-03-01', $1)",
      {farmacia});
  // The snapshots are taken before the delete. The fixed bill and the debt are the first rows in
  // their tables, so both have id 1.
  const auto categoria = semAtualizacao("categorias", farmacia);
  const auto linhas =
      std::vector<host::Linha>{semAtualizacao("lancamentos", e1), semAtualizacao("lancamentos", e2),
                               semAtualizacao("recorrentes", 1), semAtualizacao("dividas", 1)};
  const auto intocada = linha("lancamentos", outro);

  const auto apagada = apagarCategoriaGuardando(farmacia, kCasa);
  // 4 = e1 + e2 + the bill + the debt. The entry in kMercado is not counted. Moved rows are
  // grouped into three tables, and the entries come first with their ids in order.
  EXPECT_EQ(apagada.usos, 4);
  EXPECT_TRUE(apagada.desativou);
  ASSERT_EQ(apagada.movidos.size(), 3u);
  EXPECT_EQ(apagada.movidos[0].tabela, "lancamentos");
  EXPECT_EQ(apagada.movidos[0].ids, (std::vector<std::int64_t>{e1, e2}));
  EXPECT_EQ(contarUsosDaCategoria(farmacia), 0);

  // An entry moved again since then stays where the person put it.
  obterBanco()->executar("UPDATE lancamentos SET categoria_id = 3 WHERE id = $1", {e2});
  desfazerApagarCategoria(apagada);
  EXPECT_EQ(semAtualizacao("categorias", farmacia), categoria);
  EXPECT_EQ(semAtualizacao("lancamentos", e1), linhas[0]);
  // e2 is not compared with its snapshot, because its category was changed by hand to 3 and must
  // stay there.
  EXPECT_EQ(host::comoInteiro(linha("lancamentos", e2)["categoria_id"]), 3);
  EXPECT_EQ(semAtualizacao("recorrentes", 1), linhas[2]);
  EXPECT_EQ(semAtualizacao("dividas", 1), linhas[3]);
  EXPECT_EQ(linha("lancamentos", outro), intocada);
  // Every row moved into kCasa has left it again: e1, the bill and the debt went back to Farmácia,
  // and e2 had already gone to 3.
  EXPECT_EQ(contarUsosDaCategoria(kCasa), 0);
}

// The undo is refused while another category holds the same name, and again once the limit of
// created categories is reached.
TEST_F(DesfazerCategoria, RecusadoQuandoONomeFoiTomadoOuNaoHaVaga) {
  const auto farmacia = criarCategoria("Farmácia", "saiu").id;
  saiu(1000, "2026-03-01", farmacia);
  auto apagada = apagarCategoriaGuardando(farmacia, kCasa);
  // "farmacia" differs from "Farmácia" only in case and accent, and that is enough to block the
  // undo.
  const auto nova = criarCategoria("farmacia", "saiu").id;
  EXPECT_EQ(mensagemDe<Recusa>([&] { desfazerApagarCategoria(apagada); }),
            "Já existe outro tipo com esse nome. Não deu para desfazer.");
  // The refused undo moved nothing back: the entry is still in kCasa.
  EXPECT_EQ(contarUsosDaCategoria(kCasa), 1);  // nothing moved back

  apagarCategoria(nova, std::nullopt);
  // The clashing category is deleted with no destination, and then kLimiteCategoriasCriadas new
  // categories leave no room for Farmácia to return.
  for (int i = 0; i < kLimiteCategoriasCriadas; ++i)
    criarCategoria("Tipo " + std::to_string(i), "saiu");
  EXPECT_EQ(mensagemDe<Recusa>([&] { desfazerApagarCategoria(apagada); }),
            "Você já tem 12 tipos novos aqui. Não deu para desfazer.");
  // Both refusals leave Farmácia in place but inactive.
  EXPECT_EQ(buscarCategoria(farmacia)->ativa, 0);
}

}  // namespace
}  // namespace lareo::store
