// The conflict rules, one test each, on two computers that changed the same
// thing before seeing each other's files.
#include "casa_teste.h"
#include "troca/sincronia/regras.h"

#include <tuple>

namespace lareo::sincronia::teste {
namespace {

// The fixture forms a household of two computers in SetUp, so a_ and b_ point at the helper's
// first and second computer before any test body runs. Each test writes on both before they see
// each other's files, then syncs them.
class Regras : public CasaTeste {
 protected:
  void SetUp() override {
    formarCasa(2);
    a_ = &computador(0);
    b_ = &computador(1);
  }
  // Turns each pending notice into "tipo: mensagem", so a test can match a rule's kind by
  // searching for its prefix or compare the whole text. An empty vector means nothing is pending,
  // and a notice marked seen drops out of it.
  std::vector<std::string> avisos(Computador& c) {
    std::vector<std::string> tipos;
    for (const auto& a : c.sinc->avisosPendentes()) tipos.push_back(a.tipo + ": " + a.mensagem);
    return tipos;
  }
  Computador* a_ = nullptr;
  Computador* b_ = nullptr;
};

// Calls regraPara directly on hand-built conflicts, with no databases involved. Each case gives
// the conflict kind, the operation, the table and, for configuracoes only, the key. A null regra
// means the conflict must get no rule; otherwise the rule returned is matched by its nome.
TEST(TabelaDeRegras, CadaConflitoTemSuaRegra) {
  struct Caso {
    host::TipoConflito tipo;
    host::Operacao operacao;
    const char* tabela;
    const char* chave;  // configuracoes only
    const char* regra;  // nullptr: refused
  };
  // The two tema cases show that a per-computer setting gets the appearance rule for both dados
  // and ausente. Other cases get rules by kind, operation and table: on restricao, lancamentos and
  // recorrentes_valores have rules but parcelas has none.
  const Caso casos[] = {
      {host::TipoConflito::dados, host::Operacao::atualizacao, "lancamentos", "", "edição contra edição"},
      {host::TipoConflito::conflito, host::Operacao::insercao, "configuracoes", "renda_esperada_centavos",
       "a mesma chave criada nos dois"},
      {host::TipoConflito::dados, host::Operacao::remocao, "lancamentos", "", "apagada lá, mudada aqui"},
      {host::TipoConflito::ausente, host::Operacao::atualizacao, "dividas", "", "mudada lá, apagada aqui"},
      {host::TipoConflito::ausente, host::Operacao::remocao, "lancamentos", "", "apagada nos dois"},
      {host::TipoConflito::restricao, host::Operacao::insercao, "lancamentos", "",
       "pagamento nos dois computadores"},
      {host::TipoConflito::restricao, host::Operacao::insercao, "recorrentes_valores", "",
       "a mesma chave única criada nos dois"},
      {host::TipoConflito::restricao, host::Operacao::atualizacao, "parcelas", "", nullptr},
      {host::TipoConflito::conflito, host::Operacao::atualizacao, "lancamentos", "", nullptr},
      {host::TipoConflito::chave_estrangeira, host::Operacao::insercao, "", "",
       "referência a uma linha apagada no outro"},
      {host::TipoConflito::dados, host::Operacao::atualizacao, "configuracoes", "tema",
       "aparência de cada computador"},
      {host::TipoConflito::ausente, host::Operacao::atualizacao, "configuracoes", "tema",
       "aparência de cada computador"},
  };
  // Several cases share a table, so the trace names both the table and the key.
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.tabela) + " " + caso.chave);
    host::Conflito c;
    c.tipo = caso.tipo;
    c.alteracao.tabela = caso.tabela;
    c.alteracao.operacao = caso.operacao;
    // The key shape is one primary-key column followed by a non-key one. antes carries the case's
    // configuracoes key in that first column and a null in the second, which is how chave reaches
    // regraPara.
    c.alteracao.chave = {true, false};
    c.alteracao.antes = {Valor(std::string(caso.chave)), Valor()};
    const auto* regra = regraPara(c);
    if (!caso.regra) {
      EXPECT_EQ(regra, nullptr);
    } else {
      ASSERT_NE(regra, nullptr);
      EXPECT_STREQ(regra->nome, caso.regra);
    }
  }
}

// The rule works column by column. A's clock moves by 1000 and B's by 5000, so B's edit is the
// later one. Both changed valor_centavos, so B's 222 wins; nota was changed only by B and data
// only by A, so each keeps its single writer's value, giving 222, "de B" and "2026-03-02" on both.
TEST_F(Regras, EdicaoContraEdicaoValeAMaisRecenteColunaPorColuna) {
  const auto id = a_->lancar(100, "original", "2026-03-01");
  sincronizarTodos();
  // A edits the amount and the date; B, later by the clock, the amount and the note.
  *a_->relogio += 1000;
  *b_->relogio += 5000;
  a_->exe("UPDATE lancamentos SET valor_centavos = 111, data = '2026-03-02' WHERE id = $1", {id});
  b_->exe("UPDATE lancamentos SET valor_centavos = 222, nota = 'de B' WHERE id = $1", {id});
  sincronizarTodos();
  for (auto* c : {a_, b_}) {
    const auto l = c->sel("SELECT valor_centavos, nota, data FROM lancamentos WHERE id = $1", {id});
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(inteiro(l[0], "valor_centavos"), 222);
    EXPECT_EQ(*host::comoTexto(host::campo(l[0], "nota")), "de B");
    EXPECT_EQ(*host::comoTexto(host::campo(l[0], "data")), "2026-03-02");
  }
  // Beyond the columns checked above, the full dumps must match, so no other column or table
  // drifted apart.
  EXPECT_EQ(a_->despejo(), b_->despejo());
}

// Both computers insert the same key before syncing. Only A's clock is moved, by 9000, so A's
// 500000 is the later write and ends up on both.
TEST_F(Regras, AMesmaConfiguracaoCriadaNosDoisValeAMaisRecente) {
  *a_->relogio += 9000;  // A sets it later
  a_->exe("INSERT INTO configuracoes (chave, valor) VALUES ('renda_esperada_centavos', '500000')");
  b_->exe("INSERT INTO configuracoes (chave, valor) VALUES ('renda_esperada_centavos', '300000')");
  sincronizarTodos();
  for (auto* c : {a_, b_})
    EXPECT_EQ(c->contar("SELECT CAST(valor AS INTEGER) AS n FROM configuracoes "
                        "WHERE chave = 'renda_esperada_centavos'"),
              500000);
}

// A deletes and B edits the same entry after a sync. The edited row survives with 150 on both.
// Each side gets one notice, whose kind names the conflict from its own side: mudado_e_apagado on
// A, apagado_e_mudado on B.
TEST_F(Regras, ApagadaNumEMudadaNoOutroFicaEOsDoisSabem) {
  const auto id = a_->lancar(100, "mercado");
  sincronizarTodos();
  a_->exe("DELETE FROM lancamentos WHERE id = $1", {id});
  b_->exe("UPDATE lancamentos SET valor_centavos = 150 WHERE id = $1", {id});
  sincronizarTodos();
  for (auto* c : {a_, b_})
    EXPECT_EQ(c->contar("SELECT valor_centavos AS n FROM lancamentos WHERE id = $1", {id}), 150);
  EXPECT_EQ(a_->despejo(), b_->despejo());
  ASSERT_EQ(avisos(*a_).size(), 1u);
  EXPECT_NE(avisos(*a_)[0].find("mudado_e_apagado: "), std::string::npos);
  ASSERT_EQ(avisos(*b_).size(), 1u);
  EXPECT_NE(avisos(*b_)[0].find("apagado_e_mudado: "), std::string::npos);
  // Once seen, a notice is no longer pending.
  b_->sinc->marcarAvisoVisto(b_->sinc->avisosPendentes()[0].id);
  EXPECT_TRUE(avisos(*b_).empty());
}

// Deleting on both sides is the ausente/remocao case of the table: the row is gone everywhere and
// neither computer is told anything.
TEST_F(Regras, ApagadaNosDoisSaiSemAviso) {
  const auto id = a_->lancar(100);
  sincronizarTodos();
  a_->exe("DELETE FROM lancamentos WHERE id = $1", {id});
  b_->exe("DELETE FROM lancamentos WHERE id = $1", {id});
  sincronizarTodos();
  for (auto* c : {a_, b_}) {
    EXPECT_EQ(c->contar("SELECT count(*) AS n FROM lancamentos"), 0);
    EXPECT_TRUE(avisos(*c).empty());
  }
}

// A bill is synced, then each computer records a payment of it for the same month. Both payments
// stay as two rows of 15000, but only one of them still has recorrente_id set to the bill, and
// each side gets exactly one pagamento_duplo notice with that exact text.
TEST_F(Regras, ContaPagaNosDoisComputadoresGuardaOsDoisPagamentos) {
  const auto conta =
      a_->exe("INSERT INTO recorrentes (id, nome, valor_centavos, dia_vencimento, mes_inicio) "
              "VALUES (novo_id('recorrentes'), 'Luz', 15000, 10, '2026-01')")
          .lastInsertId;
  sincronizarTodos();
  for (auto* c : {a_, b_}) {
    c->exe("INSERT INTO lancamentos (id, tipo, valor_centavos, data, recorrente_id, "
           "mes_referencia) VALUES (novo_id('lancamentos'), 'saiu', 15000, '2026-03-10', $1, "
           "'2026-03')",
           {conta});
  }
  sincronizarTodos();
  for (auto* c : {a_, b_}) {
    EXPECT_EQ(c->contar("SELECT count(*) AS n FROM lancamentos WHERE valor_centavos = 15000"), 2);
    EXPECT_EQ(c->contar("SELECT count(*) AS n FROM lancamentos WHERE recorrente_id = $1", {conta}),
              1);
    ASSERT_EQ(avisos(*c).size(), 1u);
    EXPECT_EQ(avisos(*c)[0],
              "pagamento_duplo: A conta de luz foi paga nos dois computadores. Os dois "
              "pagamentos ficaram.");
  }
  EXPECT_EQ(a_->despejo(), b_->despejo());
}

// tema is kept per computer. B sets claro and syncs; A then sets escuro and later automatico, yet
// B keeps claro through both syncs while A ends with automatico. renda_esperada_centavos belongs
// to the household, so A's 400000 reaches B, and B is given no notice for either key.
TEST_F(Regras, AparenciaEhDeCadaComputadorERendaEhDaCasa) {
  b_->exe("INSERT INTO configuracoes (chave, valor) VALUES ('tema', 'claro')");
  sincronizarTodos();
  a_->exe("INSERT INTO configuracoes (chave, valor) VALUES ('tema', 'escuro')");
  a_->exe("INSERT INTO configuracoes (chave, valor) VALUES ('renda_esperada_centavos', '400000')");
  sincronizarTodos();
  a_->exe("UPDATE configuracoes SET valor = 'automatico' WHERE chave = 'tema'");
  sincronizarTodos();
  // Returns "-" when the key has no row, so a missing setting fails the comparison with a readable
  // value instead of reading an empty result.
  auto valor = [](Computador& c, const char* chave) {
    const auto l = c.sel("SELECT valor FROM configuracoes WHERE chave = $1", {std::string(chave)});
    return l.empty() ? std::string("-") : *host::comoTexto(host::campo(l[0], "valor"));
  };
  EXPECT_EQ(valor(*a_, "tema"), "automatico");
  EXPECT_EQ(valor(*b_, "tema"), "claro");
  EXPECT_EQ(valor(*b_, "renda_esperada_centavos"), "400000");
  EXPECT_TRUE(avisos(*b_).empty());
  EXPECT_EQ(a_->despejo(), b_->despejo());
}

// A category deleted on one computer while the other filed an entry in it:
// the entry stays on both, without the category, whichever file comes first.
TEST_F(Regras, ReferenciaAUmaLinhaApagadaNoOutroFicaVaziaEOLancamentoFica) {
  const auto categoria =
      a_->exe("INSERT INTO categorias (id, nome, tipo) VALUES (novo_id('categorias'), 'Pets', "
              "'saiu')")
          .lastInsertId;
  const auto conta =
      a_->exe("INSERT INTO recorrentes (id, nome, valor_centavos, dia_vencimento, mes_inicio) "
              "VALUES (novo_id('recorrentes'), 'Água', 8000, 5, '2026-01')")
          .lastInsertId;
  sincronizarTodos();
  // Both deletions commit in one transaction on A, while B, not yet synced, is about to refer to
  // both rows.
  a_->exe("BEGIN; DELETE FROM categorias WHERE id = $1; DELETE FROM recorrentes WHERE id = $2; "
          "COMMIT;",
          {categoria, conta});
  const auto lancamento =
      b_->exe("INSERT INTO lancamentos (id, tipo, valor_centavos, data, categoria_id) VALUES "
              "(novo_id('lancamentos'), 'saiu', 7, '2026-03-01', $1)",
              {categoria})
          .lastInsertId;
  // A value of the bill from a month on must have its bill: it goes with it.
  b_->exe("INSERT INTO recorrentes_valores (id, recorrente_id, desde_mes, valor_centavos, "
          "dia_vencimento) VALUES (novo_id('recorrentes_valores'), $1, '2026-04', 9000, 5)",
          {conta});
  sincronizarTodos();
  // After syncing, the entry keeps its value of 7 with categoria_id emptied, and the category
  // stays gone. The bill value goes away with its deleted bill, and sincronia_saida holds no
  // change still waiting to be sent.
  for (auto* c : {a_, b_}) {
    EXPECT_EQ(c->contar("SELECT count(*) AS n FROM lancamentos WHERE id = $1 AND categoria_id IS "
                        "NULL AND valor_centavos = 7",
                        {lancamento}),
              1);
    EXPECT_EQ(c->contar("SELECT count(*) AS n FROM categorias WHERE id = $1", {categoria}), 0);
    EXPECT_EQ(c->contar("SELECT count(*) AS n FROM recorrentes_valores"), 0);
    EXPECT_EQ(c->contar("SELECT count(*) AS n FROM sincronia_saida"), 0);
  }
  EXPECT_EQ(a_->despejo(), b_->despejo());
  // A hears of it once for each of B's two files.
  ASSERT_EQ(avisos(*a_).size(), 2u);
  for (const auto& aviso : avisos(*a_))
    EXPECT_NE(aviso.find("referencia_apagada: "), std::string::npos);
}

// A fixed bill's value changed from the same month on both computers: the
// change made later stays on both.
TEST_F(Regras, AMesmaChaveUnicaNosDoisFicaAFeitaPorUltimo) {
  // Both computers insert a recorrentes_valores row for the same bill and month, 2026-05, each
  // under a new id, so the pair collides on its unique key rather than on the id. Of 11000 and
  // 12000, the later value is the one both keep.
  const auto conta =
      a_->exe("INSERT INTO recorrentes (id, nome, valor_centavos, dia_vencimento, mes_inicio) "
              "VALUES (novo_id('recorrentes'), 'Internet', 10000, 15, '2026-01')")
          .lastInsertId;
  sincronizarTodos();
  const std::string sql =
      "INSERT INTO recorrentes_valores (id, recorrente_id, desde_mes, valor_centavos, "
      "dia_vencimento) VALUES (novo_id('recorrentes_valores'), $1, '2026-05', $2, 15)";
  a_->exe(sql, {conta, std::int64_t{11000}});
  *b_->relogio += 60'000;  // B's change a minute later
  b_->exe(sql, {conta, std::int64_t{12000}});
  sincronizarTodos();
  for (auto* c : {a_, b_})
    EXPECT_EQ(c->contar("SELECT valor_centavos AS n FROM recorrentes_valores WHERE recorrente_id = "
                        "$1 AND desde_mes = '2026-05'",
                        {conta}),
              12000);
  EXPECT_EQ(a_->despejo(), b_->despejo());
}

// A pure check of juncoesDeCategorias, where each tuple is (fica, juntada, desativar). Rows join
// only when both tipo and name match, ignoring case, accents and surrounding spaces. The keeper is
// the lowest active id; an inactive lower id is neither kept nor joined, and an inactive higher id
// is joined without being deactivated. Results come in juntada order, 20 before 30.
TEST(JuncaoDeCategorias, AAtivaDeMenorIdFicaEAsDeIdMaiorDoMesmoNomeSeJuntamAEla) {
  struct Caso {
    const char* nome;
    std::vector<CategoriaExistente> categorias;
    std::vector<std::tuple<std::int64_t, std::int64_t, bool>> juncoes;  // fica, juntada, desativar
  };
  const Caso casos[] = {
      {"duas ativas", {{20, "saiu", "Pets", true}, {10, "saiu", "Pets", true}}, {{10, 20, true}}},
      {"maiúsculas e acentos não contam",
       {{10, "saiu", "Farmácia", true},
        {30, "saiu", " farmacia ", true},
        {20, "saiu", "FARMÁCIA", true}},
       {{10, 20, true}, {10, 30, true}}},
      {"tipos diferentes ficam", {{10, "saiu", "Pets", true}, {20, "entrou", "Pets", true}}, {}},
      {"nomes diferentes ficam", {{10, "saiu", "Pets", true}, {20, "saiu", "Pet", true}}, {}},
      {"a inativa mais antiga não é juntada",
       {{10, "saiu", "Pets", false}, {20, "saiu", "Pets", true}},
       {}},
      {"a inativa mais nova ainda recebe o que a usa",
       {{10, "saiu", "Pets", true}, {20, "saiu", "Pets", false}},
       {{10, 20, false}}},
      {"a de menor id inativa: fica a ativa seguinte",
       {{10, "saiu", "Pets", false}, {20, "saiu", "Pets", true}, {30, "saiu", "pets", true}},
       {{20, 30, true}}},
      {"nenhuma ativa: nada", {{10, "saiu", "Pets", false}, {20, "saiu", "Pets", false}}, {}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::vector<std::tuple<std::int64_t, std::int64_t, bool>> obtidas;
    for (const auto& j : juncoesDeCategorias(caso.categorias))
      obtidas.emplace_back(j.fica, j.juntada, j.desativar);
    EXPECT_EQ(obtidas, caso.juncoes);
  }
}

// A and B each create the same category, spelled in a different case, and file an entry under it;
// B's id is the larger. After the join, all three entries point at A's pets on both sides, one
// active Pets remains, and the categorias_juntadas notice is checked on A.
TEST_F(Regras, OMesmoTipoCriadoNosDoisViraUmSoComOsLancamentosDosDois) {
  const auto categoria = [](Computador& c, const std::string& nome) {
    return c
        .exe(
            "INSERT INTO categorias (id, nome, tipo) VALUES (novo_id('categorias'), $1, "
            "'saiu')",
            {nome})
        .lastInsertId;
  };
  const auto lancar = [](Computador& c, std::int64_t categoria) {
    return c
        .exe(
            "INSERT INTO lancamentos (id, tipo, valor_centavos, data, categoria_id) VALUES "
            "(novo_id('lancamentos'), 'saiu', 100, '2026-03-10', $1)",
            {categoria})
        .lastInsertId;
  };
  const auto pets = categoria(*a_, "Pets");
  const auto doA = lancar(*a_, pets);
  *b_->relogio += 1000;
  const auto petsB = categoria(*b_, "pets");
  ASSERT_GT(petsB, pets);
  const auto doB = lancar(*b_, petsB);
  // A joins the two before B has heard of it, while B keeps recording with its own.
  a_->sinc->sincronizar();
  b_->sinc->publicar();
  a_->sinc->receber();
  // Confirms that the join has already made B's category inactive on A before B writes the third
  // entry, which still points at it.
  ASSERT_EQ(a_->contar("SELECT ativa AS n FROM categorias WHERE id = $1", {petsB}), 0);
  const auto depois = lancar(*b_, petsB);
  sincronizarTodos();
  for (auto* c : {a_, b_}) {
    EXPECT_EQ(c->contar("SELECT count(*) AS n FROM categorias WHERE ativa = 1 AND nome IN "
                        "('Pets', 'pets')"),
              1);
    for (const auto id : {doA, doB, depois})
      EXPECT_EQ(c->contar("SELECT categoria_id AS n FROM lancamentos WHERE id = $1", {id}), pets);
    EXPECT_EQ(c->contar("SELECT count(*) AS n FROM sincronia_saida"), 0);
  }
  // Only A's notices are compared in full here; B's are left unchecked.
  EXPECT_EQ(avisos(*a_), std::vector<std::string>{
                             "categorias_juntadas: O tipo “Pets” foi criado nos dois computadores. "
                             "Ficou um só, com os lançamentos dos dois."});
  EXPECT_EQ(a_->despejo(), b_->despejo());
}

// A creates 12 custom saiu categories and B creates one more. After syncing, each computer has 13
// active ones, one over the limit of 12 that the message names, and exactly one limite_categorias
// notice with that count.
TEST_F(Regras, PassarDoLimiteDeTiposAoJuntarOsComputadoresMantemTodosEAvisaUmaVez) {
  for (int i = 1; i <= 12; ++i)
    a_->exe("INSERT INTO categorias (id, nome, tipo) VALUES (novo_id('categorias'), $1, 'saiu')",
            {"Tipo " + std::to_string(i)});
  b_->exe("INSERT INTO categorias (id, nome, tipo) VALUES (novo_id('categorias'), 'Pets', 'saiu')");
  sincronizarTodos();
  sincronizarTodos();
  const auto limite = [](Computador& c) {
    std::vector<std::string> saida;
    for (const auto& a : c.sinc->avisosPendentes())
      if (a.tipo == "limite_categorias") saida.push_back(a.mensagem);
    return saida;
  };
  for (auto* c : {a_, b_}) {
    EXPECT_EQ(c->contar("SELECT count(*) AS n FROM categorias WHERE ativa = 1 AND padrao = 0 AND "
                        "tipo = 'saiu'"),
              13);
    EXPECT_EQ(limite(*c), std::vector<std::string>{
                              "Com os tipos dos outros computadores, agora há 13 tipos criados "
                              "para \"Saiu\", mais que o limite de 12. Todos foram mantidos."});
  }
  // Below the limit again nothing more is said.
  a_->exe("UPDATE categorias SET ativa = 0 WHERE nome = 'Tipo 1'");
  sincronizarTodos();
  // Deactivating Tipo 1 brings the count back to 12, and each computer still holds one limite
  // notice, so the drop added none.
  for (auto* c : {a_, b_}) EXPECT_EQ(limite(*c).size(), 1u);
  EXPECT_EQ(a_->despejo(), b_->despejo());
}

}  // namespace
}  // namespace lareo::sincronia::teste
