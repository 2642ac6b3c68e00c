// The schema of app.db: frozen migration texts, the final shape, seeds and
// the constraints, indexes and triggers the stores rely on.
#include <cstdio>

#include "apoio_banco.h"

namespace lareo::host::teste {
namespace {

// Writes each byte as two lowercase hex digits, so the output is always twice as long as the input
// and empty input gives an empty string; reading through unsigned char keeps bytes above 0x7f from
// sign-extending, e.g. byte 0xAB gives "ab".
std::string hex(const std::string& bytes) {
  std::string saida;
  char par[3];
  for (unsigned char c : bytes) {
    std::snprintf(par, sizeof par, "%02x", c);
    saida += par;
  }
  return saida;
}

// Published vectors and the lengths where the padding moves to a second block
// (111/112 bytes) or the message fills a block (127/128).
TEST(Sha384, VetoresConhecidos) {
  // The texto field is a std::string because several inputs are built as runs of one letter, e.g.
  // std::string(128, 'a').
  const struct {
    std::string texto;
    const char* soma;
  } casos[] = {
      {"", "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
      {"abc", "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "3391fdddfc8dc7393707a65b1b4709397cf8b1d162af05abfe8f450de5f36bc6b0455a8520bc4e6f5fe95b1fe3c8452b"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopq"
       "rsmnopqrstnopqrstu",
       "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
      {std::string(111, 'a'), "3c37955051cb5c3026f94d551d5b5e2ac38d572ae4e07172085fed81f8466b8f90dc23a8ffcdea0b8d8e58e8fdacc80a"},
      {std::string(112, 'a'), "187d4e07cb306103c69967bf544d0dfbe9042577599c73c330abc0cb64c61236d5ed565ee19119d8c31779a38f791fcd"},
      {std::string(127, 'a'), "9bd06b1763c2cf7aef40e795dc65bc96d59c41b537f3ad72ebdefd485476b5717c1aeb37c327fe9c1831b12b9efd08ae"},
      {std::string(128, 'a'), "edb12730a366098b3b2beac75a3bef1b0969b15c48e2163c23d96994f8d1bef760c7e27f3c464d3829f56c0d53808b0b"},
      {std::string(1000, 'a'), "f54480689c6b0b11d0303285d9a81b21a93bca6ba5a1b4472765dca4da45ee328082d469c650cd3b61b16d3266ab8ced"},
  };
  // Each input is checked through both the raw-byte digest (turned to hex here) and sha384Hex, so
  // the two functions must agree; the trace prints the input's length, which identifies a case
  // even when its text is a long run of 'a'.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto.size());
    EXPECT_EQ(hex(sha384(c.texto)), c.soma);
    EXPECT_EQ(sha384Hex(c.texto), c.soma);
  }
}

// Every database records these digests: a changed text (even a comment or a
// line end) would stop those databases from loading.
TEST(Migracoes, TextosCongelados) {
  // One expected entry per migration: its version, its description and the digest of its SQL text.
  struct Caso {
    std::int64_t versao;
    const char* descricao;
    const char* sha384;
  };
  const Caso casos[] = {
      {1, "cria tabela de lançamentos",
       "fbbbae7770286117054ed73d115f628a9f1f08bf0cf531fbae940044765334b91393ae74d065d411943df948a57"
       "553d8"},
      {2, "cria tabelas de categorias, contas e configurações",
       "692bc3a8aa3c3c64e82f7135a0c9bfd8fed58eac784e742a13d61e2ad9bd8a90a8b95860bc6e4497b577507e3ab"
       "15550"},
      {3, "cria tabelas de contas fixas, compras parceladas e parcelas",
       "d20d6da8d14c1994bcfd5b6821b27a787ccb0ec5a5368d4e7234eb593de86c42c95a756f9b1798a40b2e1887936"
       "a2c2f"},
      {4, "cria tabela de dividas e adiciona divida_id em lancamentos",
       "4a366ea482cfd655d67101a4b624ee7c9a38dc5f9f2062cabbe6b6b80209cb84adade6f4c7c62188f96bdc28135"
       "2cc06"},
      {5, "marca as categorias que vêm com o app como padrão",
       "43a65c853c7f56033f74c15fdb68c085e8e879633a0688d41699c4bc3c1f1a7d7a254c8ebd550725fa615cb96f8"
       "d13ec"},
      {6, "guarda a origem dos lançamentos importados de extratos",
       "0c5f3ceb07ffd9d6eaba0ffd47bfe33e55d08bc68bd9184936b7bfc0cff33b5fc761628c53a793e44cf7864aa4c"
       "0db56"},
      {7, "guarda o valor e o dia das contas fixas a partir de um mês",
       "be487b39ffa6428caad265f4689cc9e5f97b1bfd07a67eba387bc64a835df7b23a5fc3399ba0f6ce7f6730f1950"
       "4ee43"},
      {8, "guarda o código do boleto ou do Pix com o pagamento",
       "7b717cad3d40f1988fd58f6aafe7ebb5f32c410d4bd148b8ba9af904bb5f9979c94dd89b426064dedd940c0ab16"
       "d9cce"},
      {9, "guarda o que a sincronia entre computadores precisa",
       "3acdc6ca18ec1c8ac7873d7704d943adaab14ee9ee33096ec313ae16c1d14618ad442259ca4801d3f1def5a6103"
       "dc2d1"},
      {10, "lembra, por banco, se as compras vêm positivas no extrato",
       "f9e2338d2f91dcb11b03b46cb18e53c4b116effbe4c86d462b924329d540c7c98de006ac688eb34b4ae84621dc8"
       "61b97"},
      {11, "guarda o que cada computador da casa já tinha visto dos outros",
       "4b07330e6ee85bd209ae7438932620d22470960a57f2ac246c2388b5b66edc41e8d5e23e166f0367446083968f3"
       "ff083"},
  };
  // The list is compared by position, so migracoesDoApp must return the migrations in version
  // order 1 to 11 with nothing missing or added.
  const auto& lista = migracoesDoApp();
  // ASSERT rather than EXPECT: with a different size the loop below would read past the end of
  // casos.
  ASSERT_EQ(lista.size(), std::size(casos));
  for (std::size_t i = 0; i < lista.size(); ++i) {
    SCOPED_TRACE(casos[i].versao);
    EXPECT_EQ(lista[i].versao, casos[i].versao);
    EXPECT_EQ(lista[i].descricao, casos[i].descricao);
    EXPECT_EQ(hex(sha384(lista[i].sql)), casos[i].sha384);
    // rfind(prefix, 0) == 0 is a starts-with test: the first line of the SQL must read, for
    // version 3, "-- Migração 3: cria tabelas de contas fixas, compras parceladas e parcelas"
    // followed by a newline.
    const auto cabecalho = "-- Migração " + std::to_string(casos[i].versao) + ": ";
    EXPECT_EQ(lista[i].sql.rfind(cabecalho + casos[i].descricao + "\n", 0), 0u);
    // The text must also contain a "-- Versão: N" line somewhere, with N equal to the migration's
    // version.
    EXPECT_NE(lista[i].sql.find("-- Versão: " + std::to_string(casos[i].versao) + "\n"),
              std::string::npos);
  }
}

// Each test on this fixture starts from the database prepararBancoDoApp leaves, with every
// migration and seed applied.
class Esquema : public BancoTeste {
 protected:
  void SetUp() override { prepararBancoDoApp(); }

  // Collects the "name" column of each returned row in the query's own order, which is why every
  // query passed to it has an ORDER BY.
  std::vector<std::string> nomes(const std::string& sql) {
    std::vector<std::string> saida;
    for (const auto& linha : sel(sql)) saida.push_back(texto(linha, "name"));
    return saida;
  }
  // Reads column "n" of the first row, so callers alias their value AS n; at(0) throws when the
  // query returns no row.
  std::int64_t contar(const std::string& sql, const std::vector<Valor>& valores = {}) {
    return inteiro(sel(sql, valores).at(0), "n");
  }
};

TEST_F(Esquema, FormaFinal) {
  // sqlite_sequence appears because at least one table uses AUTOINCREMENT; SQLite creates it by
  // itself.
  EXPECT_EQ(nomes("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"),
            (std::vector<std::string>{"_schema_migrations", "categorias", "configuracoes", "contas",
                                      "dividas", "importacoes", "lancamentos", "mapeamentos_csv",
                                      "parcelamentos", "parcelas", "recorrentes",
                                      "recorrentes_valores", "sinais_extrato", "sincronia_apagados",
                                      "sincronia_aplicados", "sincronia_avisos", "sincronia_local",
                                      "sincronia_saida", "sincronia_versoes", "sincronia_vistos",
                                      "sqlite_sequence", "transacoes_importadas"}));
  // ORDER BY cid lists columns in declaration order, so the test fixes the column order as well as
  // the set of names.
  EXPECT_EQ(nomes("SELECT name FROM pragma_table_info('recorrentes_valores') ORDER BY cid"),
            (std::vector<std::string>{"id", "recorrente_id", "desde_mes", "valor_centavos",
                                      "dia_vencimento", "criado_em", "atualizado_em"}));
  // The bill and month pair is unique, which also indexes the lookups by bill.
  EXPECT_EQ(contar("SELECT count(*) AS n FROM pragma_index_list('recorrentes_valores') "
                   "WHERE \"unique\" = 1"),
            1);
  EXPECT_EQ(
      nomes("SELECT name FROM pragma_table_info('lancamentos') ORDER BY cid"),
      (std::vector<std::string>{"id", "tipo", "valor_centavos", "data", "nota", "criado_em",
                                "atualizado_em", "categoria_id", "conta_id", "recorrente_id",
                                "mes_referencia", "parcela_id", "divida_id", "importacao_id",
                                "codigo_pagamento"}));
  EXPECT_EQ(nomes("SELECT name FROM pragma_table_info('categorias') ORDER BY cid"),
            (std::vector<std::string>{"id", "nome", "tipo", "icone", "ordem", "ativa", "criado_em",
                                      "atualizado_em", "padrao"}));
  EXPECT_EQ(
      nomes("SELECT name FROM pragma_table_info('dividas') ORDER BY cid"),
      (std::vector<std::string>{"id", "nome", "quanto_falta_centavos", "data_base",
                                "parcela_centavos", "dia_vencimento", "mes_inicio", "categoria_id",
                                "ativo", "lancamento_base_id", "criado_em", "atualizado_em"}));
  // sql IS NOT NULL keeps only indexes created by CREATE INDEX; the automatic sqlite_autoindex_
  // indexes behind UNIQUE and PRIMARY KEY constraints have a null sql and are left out.
  EXPECT_EQ(
      nomes("SELECT name FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL "
            "ORDER BY name"),
      (std::vector<std::string>{"idx_dividas_data_base", "idx_lancamentos_codigo_pagamento",
                                "idx_lancamentos_data",
                                "idx_lancamentos_importacao", "idx_parcelas_vencimento",
                                "idx_transacoes_importadas_importacao", "ux_lancamentos_divida_mes",
                                "ux_lancamentos_parcela", "ux_lancamentos_recorrente_mes"}));
  // Twelve triggers, one per table with an atualizado_em column; the sincronia_ tables and
  // sinais_extrato have none in this list.
  EXPECT_EQ(nomes("SELECT name FROM sqlite_schema WHERE type = 'trigger' ORDER BY name"),
            (std::vector<std::string>{
                "trigger_categorias_atualizado_em", "trigger_configuracoes_atualizado_em",
                "trigger_contas_atualizado_em", "trigger_dividas_atualizado_em",
                "trigger_importacoes_atualizado_em", "trigger_lancamentos_atualizado_em",
                "trigger_mapeamentos_csv_atualizado_em", "trigger_parcelamentos_atualizado_em",
                "trigger_parcelas_atualizado_em", "trigger_recorrentes_atualizado_em",
                "trigger_recorrentes_valores_atualizado_em",
                "trigger_transacoes_importadas_atualizado_em"}));
  // The bookkeeping table keeps its English column names; checksum is where each database records
  // the digests pinned by TextosCongelados.
  EXPECT_EQ(nomes("SELECT name FROM pragma_table_info('_schema_migrations') ORDER BY cid"),
            (std::vector<std::string>{"version", "description", "installed_on", "success",
                                      "checksum", "execution_time"}));
}

TEST_F(Esquema, LinhasIniciais) {
  struct Categoria {
    const char* nome;
    const char* tipo;
    const char* icone;
    std::int64_t ordem;
  };
  // Expected rows in id order: expenses take ordem 1 to 8, then the incomes start again at 1, so
  // ordem counts within each kind.
  const Categoria esperadas[] = {
      {"Mercado", "saiu", "mercado", 1},       {"Casa", "saiu", "casa", 2},
      {"Transporte", "saiu", "transporte", 3}, {"Saúde", "saiu", "saude", 4},
      {"Escola", "saiu", "escola", 5},         {"Lazer", "saiu", "lazer", 6},
      {"Roupas", "saiu", "roupas", 7},         {"Outros gastos", "saiu", "outros", 8},
      {"Salário", "entrou", "salario", 1},     {"Outras entradas", "entrou", "outras_entradas", 2},
  };
  auto categorias = sel("SELECT * FROM categorias ORDER BY id");
  ASSERT_EQ(categorias.size(), std::size(esperadas));
  for (std::size_t i = 0; i < categorias.size(); ++i) {
    SCOPED_TRACE(esperadas[i].nome);
    // The seeds must occupy ids 1 to 10 in this order; Aplicacao::esvaziar keeps exactly those ids
    // and maps them one to one.
    EXPECT_EQ(inteiro(categorias[i], "id"), static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(texto(categorias[i], "nome"), esperadas[i].nome);
    EXPECT_EQ(texto(categorias[i], "tipo"), esperadas[i].tipo);
    EXPECT_EQ(texto(categorias[i], "icone"), esperadas[i].icone);
    EXPECT_EQ(inteiro(categorias[i], "ordem"), esperadas[i].ordem);
    EXPECT_EQ(inteiro(categorias[i], "ativa"), 1);
    EXPECT_EQ(inteiro(categorias[i], "padrao"), 1);
  }
  // Two accounts are seeded; only the second one's ordem is checked.
  auto contas = sel("SELECT id, nome, tipo, ordem, ativa FROM contas ORDER BY id");
  ASSERT_EQ(contas.size(), 2u);
  EXPECT_EQ(texto(contas[0], "nome"), "Dinheiro na carteira");
  EXPECT_EQ(texto(contas[0], "tipo"), "carteira");
  EXPECT_EQ(texto(contas[1], "nome"), "Conta do banco");
  EXPECT_EQ(texto(contas[1], "tipo"), "banco");
  EXPECT_EQ(inteiro(contas[1], "ordem"), 2);
  // No setting is seeded, so a fresh database has no row in configuracoes.
  EXPECT_EQ(contar("SELECT count(*) AS n FROM configuracoes"), 0);
  // A new category is not one that comes with the app.
  exec("INSERT INTO categorias (nome, tipo) VALUES ('Pet', 'saiu')");
  // padrao defaults to 0 for rows added later; contar reads it through the alias n.
  EXPECT_EQ(contar("SELECT padrao AS n FROM categorias WHERE nome = 'Pet'"), 0);
}

// Migration 5 picks the app's categories by kind and exact name, not by id.
TEST_F(BancoTeste, Migracao5MarcaPadraoPorTipoENome) {
  {
    // The inner block builds a database at version 4 and releases v4 at its closing brace;
    // prepararBancoDoApp then brings that same database up to date, so migration 5 runs over the
    // rows edited here.
    auto v4 = novaExecucao(primeirasMigracoes(4));
    v4->carregar(kEnderecoApp);
    // The edits cover each rule: a renamed seed loses the mark, an inactive seed keeps it, and the
    // same name with the other kind or different case gets none.
    v4->executar(kEnderecoApp, "UPDATE categorias SET nome = 'Moradia' WHERE nome = 'Casa'");
    v4->executar(kEnderecoApp, "UPDATE categorias SET ativa = 0 WHERE nome = 'Lazer'");
    v4->executar(kEnderecoApp, "INSERT INTO categorias (nome, tipo) VALUES ('Mercado', 'entrou')");
    v4->executar(kEnderecoApp, "INSERT INTO categorias (nome, tipo) VALUES ('mercado', 'saiu')");
  }
  prepararBancoDoApp();
  struct Caso {
    const char* nome;
    const char* tipo;
    std::int64_t padrao;
  };
  const Caso casos[] = {
      {"Moradia", "saiu", 0},   {"Lazer", "saiu", 1},   {"Mercado", "saiu", 1},
      {"Mercado", "entrou", 0}, {"mercado", "saiu", 0}, {"Salário", "entrou", 1},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.nome) + "/" + caso.tipo);
    auto linhas = sel("SELECT padrao FROM categorias WHERE nome = $1 AND tipo = $2",
                      {std::string(caso.nome), std::string(caso.tipo)});
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(inteiro(linhas[0], "padrao"), caso.padrao);
  }
  // 9 = the 10 seeds minus the renamed Casa; neither added Mercado variant counts.
  EXPECT_EQ(inteiro(sel("SELECT count(*) AS n FROM categorias WHERE padrao = 1").at(0), "n"), 9);
}

TEST_F(Esquema, RestricoesEIndicesUnicos) {
  struct Passo {
    const char* sql;
    const char* erro;  // nullptr: accepted
  };
  // The steps run in order on one database, and later ones use ids made by earlier ones: Luz is
  // recorrente 1, the accepted 120-instalment TV is parcelamento 1 (the rejected 121 leaves no
  // row) and Cartão is divida 1. Limits shown: day 32 and months without two digits fail CHECK,
  // 120 instalments pass and 121 fail, a debt may owe 0 but not -1, and recorrentes_valores
  // accepts day 31 but not a zero amount. Debt payments without mes_referencia may repeat, like
  // those of fixed bills.
  const Passo passos[] = {
      {"INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, mes_inicio) "
       "VALUES ('Luz', 9000, 10, '2026-01')",
       nullptr},
      {"INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, mes_inicio) "
       "VALUES ('Água', 9000, 32, '2026-01')",
       "CHECK"},
      {"INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, mes_inicio) "
       "VALUES ('Água', 9000, 10, '2026-1')",
       "CHECK"},
      {"INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, mes_inicio, ativo) "
       "VALUES ('Água', 9000, 10, '2026-01', 2)",
       "CHECK"},
      // One payment per fixed bill and month; a null month is never a duplicate.
      {"INSERT INTO lancamentos (tipo, valor_centavos, data, recorrente_id, mes_referencia) "
       "VALUES ('saiu', 9000, '2026-01-10', 1, '2026-01')",
       nullptr},
      {"INSERT INTO lancamentos (tipo, valor_centavos, data, recorrente_id, mes_referencia) "
       "VALUES ('saiu', 9000, '2026-01-11', 1, '2026-01')",
       "UNIQUE"},
      {"INSERT INTO lancamentos (tipo, valor_centavos, data, recorrente_id, mes_referencia) "
       "VALUES ('saiu', 9000, '2026-02-10', 1, '2026-02')",
       nullptr},
      {"INSERT INTO lancamentos (tipo, valor_centavos, data, recorrente_id) "
       "VALUES ('saiu', 9000, '2026-01-10', 1)",
       nullptr},
      {"INSERT INTO lancamentos (tipo, valor_centavos, data, recorrente_id) "
       "VALUES ('saiu', 9000, '2026-01-10', 1)",
       nullptr},
      // Instalment purchases.
      {"INSERT INTO parcelamentos (descricao, valor_parcela_centavos, quantidade) "
       "VALUES ('TV', 10000, 121)",
       "CHECK"},
      {"INSERT INTO parcelamentos (descricao, valor_parcela_centavos, quantidade) "
       "VALUES ('TV', 10000, 120)",
       nullptr},
      {"INSERT INTO parcelas (parcelamento_id, numero, vencimento, valor_centavos) "
       "VALUES (1, 1, '2026-01-05', 10000)",
       nullptr},
      {"INSERT INTO parcelas (parcelamento_id, numero, vencimento, valor_centavos) "
       "VALUES (1, 1, '2026-02-05', 10000)",
       "UNIQUE"},
      {"INSERT INTO parcelas (parcelamento_id, numero, vencimento, valor_centavos) "
       "VALUES (1, 2, '2026-2-5', 10000)",
       "CHECK"},
      {"INSERT INTO parcelas (parcelamento_id, numero, vencimento, valor_centavos) "
       "VALUES (99, 1, '2026-02-05', 10000)",
       "FOREIGN KEY"},
      {"INSERT INTO lancamentos (tipo, valor_centavos, data, parcela_id) "
       "VALUES ('saiu', 10000, '2026-01-05', 1)",
       nullptr},
      {"INSERT INTO lancamentos (tipo, valor_centavos, data, parcela_id) "
       "VALUES ('saiu', 10000, '2026-01-06', 1)",
       "UNIQUE"},
      // Debts: instalment fields all set or all null; one payment per debt and month.
      {"INSERT INTO dividas (nome, quanto_falta_centavos, data_base, parcela_centavos, "
       "dia_vencimento, mes_inicio) VALUES ('Cartão', 50000, '2026-01-01', 5000, 10, '2026-01')",
       nullptr},
      {"INSERT INTO dividas (nome, quanto_falta_centavos, data_base, parcela_centavos) "
       "VALUES ('Loja', 50000, '2026-01-01', 5000)",
       "CHECK"},
      {"INSERT INTO dividas (nome, quanto_falta_centavos, data_base) "
       "VALUES ('Loja', -1, '2026-01-01')",
       "CHECK"},
      {"INSERT INTO dividas (nome, quanto_falta_centavos, data_base) "
       "VALUES ('Amigo', 0, '2026-01-01')",
       nullptr},
      {"INSERT INTO lancamentos (tipo, valor_centavos, data, divida_id) "
       "VALUES ('saiu', 5000, '2026-01-10', 1)",
       nullptr},
      {"INSERT INTO lancamentos (tipo, valor_centavos, data, divida_id) "
       "VALUES ('saiu', 5000, '2026-01-10', 1)",
       nullptr},
      {"INSERT INTO lancamentos (tipo, valor_centavos, data, divida_id, mes_referencia) "
       "VALUES ('saiu', 5000, '2026-01-10', 1, '2026-01')",
       nullptr},
      {"INSERT INTO lancamentos (tipo, valor_centavos, data, divida_id, mes_referencia) "
       "VALUES ('saiu', 5000, '2026-01-12', 1, '2026-01')",
       "UNIQUE"},
      // Amount and day of a fixed bill from a month on: one row per bill and month.
      {"INSERT INTO recorrentes_valores (recorrente_id, desde_mes, valor_centavos, "
       "dia_vencimento) VALUES (1, '2026-03', 9500, 31)",
       nullptr},
      {"INSERT INTO recorrentes_valores (recorrente_id, desde_mes, valor_centavos, "
       "dia_vencimento) VALUES (1, '2026-03', 9900, 5)",
       "UNIQUE"},
      {"INSERT INTO recorrentes_valores (recorrente_id, desde_mes, valor_centavos, "
       "dia_vencimento) VALUES (1, '2026-4', 9500, 5)",
       "CHECK"},
      {"INSERT INTO recorrentes_valores (recorrente_id, desde_mes, valor_centavos, "
       "dia_vencimento) VALUES (1, '2026-04', 0, 5)",
       "CHECK"},
      {"INSERT INTO recorrentes_valores (recorrente_id, desde_mes, valor_centavos, "
       "dia_vencimento) VALUES (1, '2026-04', 9500, 32)",
       "CHECK"},
      {"INSERT INTO recorrentes_valores (recorrente_id, desde_mes, valor_centavos, "
       "dia_vencimento) VALUES (99, '2026-04', 9500, 5)",
       "FOREIGN KEY"},
      // Kinds of the other tables.
      {"INSERT INTO contas (nome, tipo) VALUES ('Cartão', 'cartao')", "CHECK"},
      {"INSERT INTO categorias (nome, tipo) VALUES ('X', 'gasto')", "CHECK"},
      {"INSERT INTO categorias (nome, tipo, padrao) VALUES ('X', 'saiu', 2)", "CHECK"},
      {"INSERT INTO configuracoes (chave, valor) VALUES ('renda', NULL)", "NOT NULL"},
  };
  // A step with no expected error must run without throwing; any other step must throw.
  for (const auto& passo : passos) {
    SCOPED_TRACE(passo.sql);
    if (!passo.erro) {
      EXPECT_NO_THROW(exec(passo.sql));
      continue;
    }
    // Only the kind of constraint is checked, as a substring of the message, so the constraint's
    // name or column does not matter; the FOREIGN KEY steps also show that foreign keys are
    // enforced on this connection.
    const auto erro = erroDe([&] { exec(passo.sql); });
    EXPECT_NE(erro.find(passo.erro), std::string::npos) << erro;
  }
}

TEST_F(Esquema, CascataEChavesEstrangeiras) {
  exec(
      "INSERT INTO parcelamentos (descricao, valor_parcela_centavos, quantidade) "
      "VALUES ('Geladeira', 30000, 3)");
  // All three instalments share one date; only the purchase and number pair has to be unique. $1
  // is bound to n.
  for (int n = 1; n <= 3; ++n) {
    exec(
        "INSERT INTO parcelas (parcelamento_id, numero, vencimento, valor_centavos) "
        "VALUES (1, $1, '2026-01-05', 30000)",
        {std::int64_t{n}});
  }
  EXPECT_EQ(contar("SELECT count(*) AS n FROM parcelas"), 3);
  // rowsAffected counts only the purchase itself, 1, even though the cascade also removes its
  // three instalments.
  EXPECT_EQ(exec("DELETE FROM parcelamentos WHERE id = 1").rowsAffected, 1);
  EXPECT_EQ(contar("SELECT count(*) AS n FROM parcelas"), 0);

  // A payment that points at category 1 blocks deleting it: this foreign key does not cascade, and
  // the failed DELETE leaves the category in place.
  exec(
      "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id) "
      "VALUES ('saiu', 500, '2026-01-01', 1)");
  const auto erro = erroDe([&] { exec("DELETE FROM categorias WHERE id = 1"); });
  EXPECT_NE(erro.find("FOREIGN KEY constraint failed"), std::string::npos) << erro;
  EXPECT_EQ(contar("SELECT count(*) AS n FROM categorias WHERE id = 1"), 1);
}

TEST_F(Esquema, AtualizacaoRenovaAtualizadoEm) {
  struct Caso {
    const char* tabela;
    const char* inserir;  // with old dates
    const char* atualizar;
    const char* onde;
  };
  // Every insert dates both columns to 2000, so a recent atualizado_em after the update can only
  // come from the table's trigger. The cases run in order: the recorrentes_valores row points at
  // the Luz bill and the parcelas row at the TV purchase inserted by earlier cases. onde is "1"
  // where the table has only the new row, and filters by name or kind where seeded rows exist.
  const Caso casos[] = {
      {"lancamentos",
       "INSERT INTO lancamentos (tipo, valor_centavos, data, criado_em, atualizado_em) "
       "VALUES ('saiu', 1, '2026-01-01', '2000-01-01 00:00:00', '2000-01-01 00:00:00')",
       "UPDATE lancamentos SET nota = 'x'", "1"},
      {"categorias",
       "INSERT INTO categorias (nome, tipo, criado_em, atualizado_em) "
       "VALUES ('Pet', 'saiu', '2000-01-01 00:00:00', '2000-01-01 00:00:00')",
       "UPDATE categorias SET ativa = 0 WHERE nome = 'Pet'", "nome = 'Pet'"},
      {"contas",
       "INSERT INTO contas (nome, tipo, criado_em, atualizado_em) "
       "VALUES ('Poupança', 'poupanca', '2000-01-01 00:00:00', '2000-01-01 00:00:00')",
       "UPDATE contas SET ordem = 3 WHERE tipo = 'poupanca'", "tipo = 'poupanca'"},
      {"configuracoes",
       "INSERT INTO configuracoes (chave, valor, atualizado_em) "
       "VALUES ('tema', 'claro', '2000-01-01 00:00:00')",
       "UPDATE configuracoes SET valor = 'escuro'", "1"},
      {"recorrentes",
       "INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, mes_inicio, criado_em, "
       "atualizado_em) VALUES ('Luz', 1, 5, '2026-01', '2000-01-01 00:00:00', "
       "'2000-01-01 00:00:00')",
       "UPDATE recorrentes SET ativo = 0", "1"},
      {"recorrentes_valores",
       "INSERT INTO recorrentes_valores (recorrente_id, desde_mes, valor_centavos, "
       "dia_vencimento, criado_em, atualizado_em) VALUES (1, '2026-02', 2, 6, "
       "'2000-01-01 00:00:00', '2000-01-01 00:00:00')",
       "UPDATE recorrentes_valores SET valor_centavos = 3", "1"},
      {"parcelamentos",
       "INSERT INTO parcelamentos (descricao, valor_parcela_centavos, quantidade, criado_em, "
       "atualizado_em) VALUES ('TV', 1, 2, '2000-01-01 00:00:00', '2000-01-01 00:00:00')",
       "UPDATE parcelamentos SET descricao = 'TV nova'", "1"},
      {"parcelas",
       "INSERT INTO parcelas (parcelamento_id, numero, vencimento, valor_centavos, criado_em, "
       "atualizado_em) VALUES (1, 1, '2026-01-05', 1, '2000-01-01 00:00:00', "
       "'2000-01-01 00:00:00')",
       "UPDATE parcelas SET valor_centavos = 2", "1"},
      {"dividas",
       "INSERT INTO dividas (nome, quanto_falta_centavos, data_base, criado_em, atualizado_em) "
       "VALUES ('Amigo', 10, '2026-01-01', '2000-01-01 00:00:00', '2000-01-01 00:00:00')",
       "UPDATE dividas SET quanto_falta_centavos = 5", "1"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.tabela);
    exec(caso.inserir);
    exec(caso.atualizar);
    // The stored time must be within the last minute and not later than datetime('now'), which
    // SQLite gives in UTC, so the trigger must write UTC too.
    const std::string consulta = std::string("SELECT atualizado_em, ") +
                                 "atualizado_em >= datetime('now', '-1 minute') AS recente, " +
                                 "atualizado_em <= datetime('now') AS ate_agora FROM " +
                                 caso.tabela + " WHERE " + caso.onde;
    auto linha = sel(consulta).at(0);
    EXPECT_EQ(inteiro(linha, "recente"), 1) << texto(linha, "atualizado_em");
    EXPECT_EQ(inteiro(linha, "ate_agora"), 1) << texto(linha, "atualizado_em");
    // The sample date matters only for its length, 19 characters: the format YYYY-MM-DD HH:MM:SS,
    // with no fractions of a second or zone.
    EXPECT_EQ(texto(linha, "atualizado_em").size(), std::string("2026-03-15 12:30:00").size());
  }
  // The insert's own moment stays as it was.
  EXPECT_EQ(texto(sel("SELECT criado_em FROM lancamentos").at(0), "criado_em"),
            "2000-01-01 00:00:00");
}

TEST_F(Esquema, IdsNuncaSaoReaproveitados) {
  const auto primeiro = exec("INSERT INTO categorias (nome, tipo) VALUES ('Pet', 'saiu')");
  // 11 because the seeds hold ids 1 to 10.
  EXPECT_EQ(primeiro.lastInsertId, 11);
  exec("DELETE FROM categorias WHERE id = $1", {primeiro.lastInsertId});
  const auto segundo = exec("INSERT INTO categorias (nome, tipo) VALUES ('Pet', 'saiu')");
  // 12, not 11: with AUTOINCREMENT, sqlite_sequence keeps the highest id ever given, so the
  // deleted 11 is never handed out again.
  EXPECT_EQ(segundo.lastInsertId, 12);
}

}  // namespace
}  // namespace lareo::host::teste
