/*
 * Tests category rules and storage, first name normalisation, comparison and validation on their
 * own, then listing, creating, renaming and deleting against a test database that already holds
 * ten built-in categories, eight saiu and two entrou. motivoDe runs an action and returns the
 * MotivoCategoria of any ErroCategoria it throws, after checking that the message matches that
 * reason, so cases name a reason instead of a text. The ApagarCategoria fixture gives one new
 * category six uses across four tables plus an unrelated row, and its tests cover destination
 * checks, moving the uses, a use that comes back, and a failure partway that a second call
 * finishes.
 */
#include "store/categorias.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "host/banco.h"
#include "store/conexao.h"

namespace lareo::store {
namespace {

// Returns nullopt when f throws nothing; any exception other than ErroCategoria passes through to
// the test.
template <class F>
std::optional<MotivoCategoria> motivoDe(F&& f) {
  try {
    f();
  } catch (const ErroCategoria& e) {
    EXPECT_EQ(std::string(e.what()), mensagemDoMotivo(e.motivo()));
    return e.motivo();
  }
  return std::nullopt;
}

// ---- Rules ----

TEST(RegrasCategoria, NormalizaSoOsBrancosDaLista) {
  // Only listed blanks count: they are trimmed at the ends and each run becomes one space,
  // including the no-break, Unicode space and trailing U+FEFF characters, while U+200B, U+0085 and
  // U+180E stay as part of the name.
  struct {
    std::string entrada, esperado;
  } casos[] = {
      {"  Farmácia   popular ", "Farmácia popular"},
      {"\t\n\v\f\rA\u00A0\u1680B\u2000\u200AC\u2028\u2029\u202F\u205F\u3000D\uFEFF", "A B C D"},
      {"\u2000\u2005\u200A", ""},
      {"", ""},
      // Not white space by this rule: zero-width space, next line, ideographic-ish marks stay.
      {"A\u200BB", "A\u200BB"},
      {"A\u0085B", "A\u0085B"},
      {"A\u180EB", "A\u180EB"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(normalizarNomeCategoria(c.entrada), c.esperado) << c.entrada;
}

// The compared form is trimmed, lower-cased, stripped of both precomposed and combining accents,
// and has inner blanks collapsed; a trailing digit keeps two names distinct.
TEST(RegrasCategoria, CompararIgnoraAcentosCaixaEBrancos) {
  const std::string saude = nomeParaComparar("Saúde");
  for (const char* igual : {"saude", "SAÚDE", "  Saúde ", "Sau\u0301de", "SAU\u0301DE"}) {
    EXPECT_EQ(nomeParaComparar(igual), saude) << igual;
  }
  EXPECT_NE(nomeParaComparar("Saude2"), saude);
  EXPECT_EQ(nomeParaComparar("Ação  Social"), "acao social");
  EXPECT_EQ(nomeParaComparar("ÍNDIO"), "indio");  // pt-BR rules: a dotless i would be Turkish
}

TEST(RegrasCategoria, ValidarNomeContaCodePointsEChecaRepetidos) {
  // Length counts code points of the normalised name up to 30: 29 a plus é is 30 and passes
  // despite 31 bytes, while e plus a combining accent makes 31. Repeats are checked against outros
  // in compared form.
  const std::string vinteNove(29, 'a');
  struct {
    std::string nome;
    std::optional<MotivoCategoria> motivo;
  } casos[] = {
      {"   \u00A0\t", MotivoCategoria::nome_vazio},
      {"", MotivoCategoria::nome_vazio},
      {vinteNove + "é", std::nullopt},           // 30 code points, 31 bytes
      {"  " + vinteNove + "é  ", std::nullopt},  // blanks around do not count
      {std::string(10, 'x') + "ããããããããããããããããããããã", MotivoCategoria::nome_longo},  // 31
      {vinteNove + "e\u0301", MotivoCategoria::nome_longo},  // combining accent counts as two
      {vinteNove + "ab", MotivoCategoria::nome_longo},
      {"mercado", MotivoCategoria::nome_repetido},
      {" MERCADO ", MotivoCategoria::nome_repetido},
      {"Mercado 2", std::nullopt},
  };
  const std::vector<std::string> outros = {"Mercado", "Saúde"};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(motivoDe([&] { validarNomeCategoria(c.nome, outros); }), c.motivo);
  }
  // On success the normalised name comes back with its own case and accents, not in compared form.
  EXPECT_EQ(validarNomeCategoria("  farmácia   POPULAR ", outros), "farmácia POPULAR");
  // The argument is how many have been created: 11 still allows one more, 12 does not.
  EXPECT_TRUE(podeCriarCategoria(0));
  EXPECT_TRUE(podeCriarCategoria(11));
  EXPECT_FALSE(podeCriarCategoria(12));
}

// Each reason has a fixed code and user text, and an ErroCategoria built from a reason uses that
// text as what().
TEST(RegrasCategoria, MotivosTemCodigoETexto) {
  struct {
    MotivoCategoria motivo;
    const char* codigo;
    const char* texto;
  } casos[] = {
      {MotivoCategoria::nome_vazio, "nome_vazio", "Escreva um nome."},
      {MotivoCategoria::nome_longo, "nome_longo", "Use um nome com até 30 letras."},
      {MotivoCategoria::nome_repetido, "nome_repetido",
       "Já existe um tipo com esse nome. Escolha outro."},
      {MotivoCategoria::limite_atingido, "limite_atingido",
       "Você já criou 12 tipos novos aqui. Apague um para criar outro."},
      {MotivoCategoria::categoria_padrao, "categoria_padrao",
       "Este tipo vem com o app e não pode ser mudado nem apagado."},
      {MotivoCategoria::nao_encontrada, "nao_encontrada",
       "Não encontrei esse tipo. Ele pode já ter sido apagado."},
      {MotivoCategoria::destino_obrigatorio, "destino_obrigatorio",
       "Escolha para onde levar os itens antes de apagar."},
      {MotivoCategoria::destino_invalido, "destino_invalido",
       "Escolha outro tipo para levar os itens."},
      {MotivoCategoria::uso_restante, "uso_restante", "Ainda há itens neste tipo. Tente de novo."},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(codigoDoMotivo(c.motivo), c.codigo);
    EXPECT_EQ(mensagemDoMotivo(c.motivo), c.texto);
    EXPECT_EQ(std::string(ErroCategoria(c.motivo).what()), c.texto);
  }
}

// ---- Store ----

class Categorias : public teste::AmbienteTeste {
 protected:
  // Reads column n of the first row, so each query must alias its single count as n.
  std::int64_t contar(const std::string& sql) {
    return *host::comoInteiro(host::campo(obterBanco()->selecionar(sql).front(), "n"));
  }
  std::int64_t linhas() { return contar("SELECT COUNT(*) AS n FROM categorias"); }
};

// Listing without a kind sorts by ordem and then id, so the first saiu and first entrou rows, both
// ordem 1, come before the rest.
TEST_F(Categorias, ListaAtivasPorTipoEOrdem) {
  const auto saida = listarCategorias("saiu");
  ASSERT_EQ(saida.size(), 8u);
  EXPECT_EQ(saida.front().nome, "Mercado");
  EXPECT_EQ(saida.back().nome, "Outros gastos");
  EXPECT_EQ(saida.front().padrao, 1);
  EXPECT_EQ(saida.front().icone, "mercado");
  const auto entrou = listarCategorias("entrou");
  ASSERT_EQ(entrou.size(), 2u);
  EXPECT_EQ(entrou[0].nome, "Salário");
  // Both kinds: by ordem, then id, so the two ordem-1 rows come first.
  const auto todas = listarCategorias();
  ASSERT_EQ(todas.size(), 10u);
  EXPECT_EQ(todas[0].nome, "Mercado");
  EXPECT_EQ(todas[1].nome, "Salário");

  // ativa = 0 hides id 2 from listings but buscarCategoria still returns it; leaving out id 1 as
  // well leaves six saiu names, starting with Transporte.
  obterBanco()->executar("UPDATE categorias SET ativa = 0 WHERE id = 2");
  EXPECT_EQ(listarCategorias("saiu").size(), 7u);
  const auto apagada = buscarCategoria(2);
  ASSERT_TRUE(apagada);
  EXPECT_EQ(apagada->ativa, 0);
  EXPECT_FALSE(buscarCategoria(999));
  const auto nomes = nomesDasOutrasCategorias("saiu", 1);
  EXPECT_EQ(nomes.size(), 6u);
  EXPECT_EQ(nomes.front(), "Transporte");
}

TEST_F(Categorias, CriarNormalizaERecusaRepetidoNoMesmoTipo) {
  // A new category is stored normalised, active, not built-in, with no icon, and with ordem 9, one
  // past the eight saiu rows, so it lists last.
  const auto nova = criarCategoria("  Farmácia   popular ", "saiu");
  EXPECT_EQ(nova.nome, "Farmácia popular");
  EXPECT_EQ(nova.tipo, "saiu");
  EXPECT_EQ(nova.ordem, 9);
  EXPECT_EQ(nova.ativa, 1);
  EXPECT_EQ(nova.padrao, 0);
  EXPECT_FALSE(nova.icone);
  EXPECT_EQ(listarCategorias("saiu").back().id, nova.id);

  // Repeats are found in compared form, also against built-in names such as Saúde, and no refused
  // create adds a row.
  const auto antes = linhas();
  EXPECT_EQ(motivoDe([] { criarCategoria("farmacia POPULAR", "saiu"); }),
            MotivoCategoria::nome_repetido);
  EXPECT_EQ(motivoDe([] { criarCategoria("Saude", "saiu"); }), MotivoCategoria::nome_repetido);
  EXPECT_EQ(motivoDe([] { criarCategoria(" \t ", "saiu"); }), MotivoCategoria::nome_vazio);
  EXPECT_EQ(motivoDe([] { criarCategoria(std::string(31, 'z'), "saiu"); }),
            MotivoCategoria::nome_longo);
  EXPECT_EQ(linhas(), antes);

  // Names clash only within one kind: the same name is accepted for entrou, with ordem 3 after its
  // two rows.
  const auto outroTipo = criarCategoria("farmacia POPULAR", "entrou");
  EXPECT_EQ(outroTipo.ordem, 3);
  EXPECT_EQ(outroTipo.nome, "farmacia POPULAR");
}

// The thirteenth saiu category is refused, but a repeated name is reported before the limit, and
// entrou keeps its own count.
TEST_F(Categorias, LimiteDeDozeCriadasPorTipo) {
  for (int i = 1; i <= 12; ++i) criarCategoria("Tipo " + std::to_string(i), "saiu");
  const auto antes = linhas();
  EXPECT_EQ(motivoDe([] { criarCategoria("Tipo 13", "saiu"); }), MotivoCategoria::limite_atingido);
  // A repeated name is reported before the limit.
  EXPECT_EQ(motivoDe([] { criarCategoria("tipo 1", "saiu"); }), MotivoCategoria::nome_repetido);
  EXPECT_EQ(linhas(), antes);
  EXPECT_NO_THROW(criarCategoria("Bico", "entrou"));

  // Index 8 is the first created row after the eight built-ins. With no uses it deletes without a
  // destination, after which creating is allowed again under the same name, and the new ordem is
  // 21 (8 + 12 + 1), past the deleted row rather than in its place.
  const auto tipo1 = listarCategorias("saiu")[8];
  ASSERT_EQ(tipo1.nome, "Tipo 1");
  EXPECT_EQ(apagarCategoria(tipo1.id, std::nullopt), 0);
  // The deleted name is free at once; the new row comes after every row of its kind.
  const auto reusada = criarCategoria("Tipo 1", "saiu");
  EXPECT_GT(reusada.id, tipo1.id);
  EXPECT_EQ(reusada.ordem, 8 + 12 + 1);
}

// Renaming normalises and may change the case or accents of the category's own name, but refuses a
// name held by another category of its kind, built-in ones included; built-in, missing and deleted
// ids are refused, leaving stored names unchanged.
TEST_F(Categorias, RenomearRespeitaPadraoApagadaERepetidos) {
  const auto farmacia = criarCategoria("Farmácia", "saiu");
  const auto outra = criarCategoria("Feira", "saiu");
  const auto renomeada = renomearCategoria(farmacia.id, "  farmácia ");
  EXPECT_EQ(renomeada.nome, "farmácia");
  EXPECT_EQ(buscarCategoria(farmacia.id)->nome, "farmácia");

  EXPECT_EQ(motivoDe([&] { renomearCategoria(outra.id, "FARMACIA"); }),
            MotivoCategoria::nome_repetido);
  EXPECT_EQ(motivoDe([&] { renomearCategoria(outra.id, "mercado"); }),
            MotivoCategoria::nome_repetido);
  EXPECT_EQ(motivoDe([&] { renomearCategoria(outra.id, ""); }), MotivoCategoria::nome_vazio);
  EXPECT_EQ(motivoDe([] { renomearCategoria(1, "Supermercado"); }),
            MotivoCategoria::categoria_padrao);
  EXPECT_EQ(motivoDe([] { renomearCategoria(999, "Qualquer"); }), MotivoCategoria::nao_encontrada);
  apagarCategoria(outra.id, std::nullopt);
  EXPECT_EQ(motivoDe([&] { renomearCategoria(outra.id, "Feira livre"); }),
            MotivoCategoria::nao_encontrada);
  EXPECT_EQ(buscarCategoria(outra.id)->nome, "Feira");
  EXPECT_EQ(buscarCategoria(1)->nome, "Mercado");
}

// Each test starts with Pets holding six uses (three entries, a recurring bill, and an instalment
// plan and a debt both inactive), plus one entry in Casa, id 2.
class ApagarCategoria : public Categorias {
 protected:
  void SetUp() override {
    Categorias::SetUp();
    alvo = criarCategoria("Pets", "saiu").id;
    const auto b = obterBanco();
    const auto id = std::to_string(alvo);
    for (int i = 0; i < 3; ++i) {
      b->executar(
          "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id) VALUES ('saiu', 100, "
          "'2026-03-0" +
          std::to_string(i + 1) + "', " + id + ")");
    }
    b->executar(
        "INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, categoria_id, mes_inicio) "
        "VALUES ('Ração', 5000, 5, " +
        id + ", '2026-01')");
    b->executar(
        "INSERT INTO parcelamentos (descricao, valor_parcela_centavos, quantidade, categoria_id, "
        "ativo) "
        "VALUES ('Casinha', 1000, 3, " +
        id + ", 0)");
    b->executar(
        "INSERT INTO dividas (nome, quanto_falta_centavos, data_base, categoria_id, ativo) "
        "VALUES ('Veterinário', 20000, '2026-01-10', " +
        id + ", 0)");
    // Something that must not move.
    b->executar(
        "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id) VALUES ('saiu', 1, "
        "'2026-03-01', 2)");
  }
  // Counts rows pointing at id in the four tables that hold a category, the same six uses
  // contarUsosDaCategoria reports.
  std::int64_t naCategoria(std::int64_t id) {
    const auto s = std::to_string(id);
    return contar("SELECT (SELECT COUNT(*) FROM lancamentos WHERE categoria_id = " + s +
                  ") + (SELECT COUNT(*) FROM recorrentes WHERE categoria_id = " + s +
                  ") + (SELECT COUNT(*) FROM parcelamentos WHERE categoria_id = " + s +
                  ") + (SELECT COUNT(*) FROM dividas WHERE categoria_id = " + s + ") AS n");
  }
  std::int64_t alvo = 0;
};

// No destination, one of the other kind, the category itself, a missing id or an inactive one is
// refused, and all six uses stay with the category, which stays active.
TEST_F(ApagarCategoria, DestinoFaltandoOuInvalidoNaoMoveNada) {
  EXPECT_EQ(contarUsosDaCategoria(alvo), 6);
  const auto inativa = criarCategoria("Velha", "saiu").id;
  apagarCategoria(inativa, std::nullopt);
  struct {
    std::optional<std::int64_t> destino;
    MotivoCategoria motivo;
  } casos[] = {
      {std::nullopt, MotivoCategoria::destino_obrigatorio},
      {9, MotivoCategoria::destino_invalido},     // Salário, the other kind
      {alvo, MotivoCategoria::destino_invalido},  // itself
      {999, MotivoCategoria::destino_invalido},   // no such row
      {inativa, MotivoCategoria::destino_invalido},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(motivoDe([&] { apagarCategoria(alvo, c.destino); }), c.motivo);
  }
  EXPECT_EQ(naCategoria(alvo), 6);
  EXPECT_EQ(buscarCategoria(alvo)->ativa, 1);
}

// Moving to Mercado carries all six uses, inactive rows included, and returns that count; the Casa
// entry stays, and the category becomes inactive and drops out of the listing.
TEST_F(ApagarCategoria, MoveAsQuatroTabelasInclusiveInativasEDesativa) {
  EXPECT_EQ(apagarCategoria(alvo, 1), 6);  // to "Mercado", which comes with the app
  EXPECT_EQ(naCategoria(alvo), 0);
  EXPECT_EQ(naCategoria(1), 6);
  EXPECT_EQ(naCategoria(2), 1);
  EXPECT_EQ(contarUsosDaCategoria(alvo), 0);
  const auto apagada = buscarCategoria(alvo);
  ASSERT_TRUE(apagada);
  EXPECT_EQ(apagada->ativa, 0);
  for (const auto& c : listarCategorias()) EXPECT_NE(c.id, alvo);
  // Deleting again: already deleted is no error and moves nothing.
  EXPECT_EQ(apagarCategoria(alvo, std::nullopt), 0);
}

// The trigger undoes the move on dividas, so one use remains after the moves; the call fails with
// uso_restante and the category stays active while the other five uses remain moved.
TEST_F(ApagarCategoria, UsoQueFicaImpedeADesativacao) {
  // A use that comes back after the moves keeps the category active.
  obterBanco()->executar(
      "CREATE TRIGGER volta AFTER UPDATE OF categoria_id ON dividas BEGIN "
      "UPDATE dividas SET categoria_id = OLD.categoria_id WHERE id = NEW.id; END");
  EXPECT_EQ(motivoDe([&] { apagarCategoria(alvo, 1); }), MotivoCategoria::uso_restante);
  EXPECT_EQ(naCategoria(alvo), 1);
  EXPECT_EQ(buscarCategoria(alvo)->ativa, 1);
}

// The trigger aborts updates on parcelamentos, so the database error reaches the caller with
// earlier moves kept and the category still active; once the trigger is dropped, a second call
// moves the remaining two and completes the delete.
TEST_F(ApagarCategoria, FalhaNoMeioDevolveOErroEUmNovoPedidoTerminaAsMudancas) {
  obterBanco()->executar(
      "CREATE TRIGGER trava BEFORE UPDATE OF categoria_id ON parcelamentos BEGIN "
      "SELECT RAISE(ABORT, 'parcelamentos travado'); END");
  EXPECT_THROW(apagarCategoria(alvo, 1), host::ErroBanco);
  EXPECT_EQ(naCategoria(alvo), 2);  // entries and the fixed bill already moved
  EXPECT_EQ(buscarCategoria(alvo)->ativa, 1);
  obterBanco()->executar("DROP TRIGGER trava");
  EXPECT_EQ(apagarCategoria(alvo, 1), 2);
  EXPECT_EQ(naCategoria(1), 6);
}

// A category with no uses is deactivated without its destination being checked, while built-in and
// missing ids are refused even with a valid destination.
TEST_F(ApagarCategoria, SemUsoNaoOlhaODestinoEPadraoOuInexistenteFalham) {
  const auto livre = criarCategoria("Livre", "saiu").id;
  EXPECT_EQ(apagarCategoria(livre, 9), 0);  // a wrong destination is not looked at
  EXPECT_EQ(buscarCategoria(livre)->ativa, 0);
  EXPECT_EQ(motivoDe([] { apagarCategoria(1, 2); }), MotivoCategoria::categoria_padrao);
  EXPECT_EQ(motivoDe([] { apagarCategoria(999, 1); }), MotivoCategoria::nao_encontrada);
  EXPECT_EQ(buscarCategoria(1)->ativa, 1);
}

}  // namespace
}  // namespace lareo::store
