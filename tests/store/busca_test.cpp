/*
 * Tests the free-text search over entries, first through the word matcher contemPalavra and the
 * splitter palavrasDaBusca alone, then through buscarLancamentos and continuarBusca against a
 * seeded database. The fixture's povoar inserts nine entries across several months and categories,
 * and each case compares the notes of the returned page, newest first. A search succeeds only when
 * every word is found in the note or in the category name, ignoring accents and case, while
 * pattern and quote characters match literally. Paging is checked by passing the last item's date
 * and id back to continuarBusca until haMais is false, alongside the month subtotals the first
 * call returns.
 */
#include "store/busca.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "apoio/erros.h"
#include "store/categorias.h"
#include "store/conexao.h"

namespace lareo::store {
namespace {

using teste::mensagemDe;

// Builds a FiltroBusca from text plus an optional category name and entry kind; both default to no
// filter, so f("x") searches by text only.
FiltroBusca f(std::string texto, std::optional<std::string> categoria = std::nullopt,
              std::optional<std::string> tipo = std::nullopt) {
  return {std::move(texto), std::move(categoria), std::move(tipo)};
}

// Keeps the order of the results, so each expected list also pins the newest-first sort.
std::vector<std::string> notas(const std::vector<LancamentoListado>& itens) {
  std::vector<std::string> r;
  for (const auto& l : itens) r.push_back(l.nota);
  return r;
}

// Only the text side is folded, so an accented word fails against unaccented text. A prefix such
// as queij matches, a longer word does not, and an empty word matches anything.
TEST(ContemPalavra, IgnoraAcentosEMaiusculasComoOsNomesDeCategoria) {
  struct Caso {
    std::string texto, palavra;
    bool contem;
  } casos[] = {
      {"Farmácia", "farmacia", true},
      {"FARMACIA popular", "farmacia", true},
      {"farmacia", "farmácia", false},  // the word comes in already compared form
      {"Açougue do Zé", "acougue", true},
      {"Açougue do Zé", "ze", true},
      {"pão de queijo", "queij", true},
      {"ENCANADOR", "encan", true},
      {"encanador", "encanadora", false},
      {"Saúde", "saude", true},
      {"São João 🎉", "joao", true},
      {"café ☕", "☕", true},
      {"", "a", false},
      {"qualquer", "", true},
      {"Straße", "straße", true},
      {"İstanbul", "istanbul", true},
  };
  for (const auto& c : casos)
    EXPECT_EQ(contemPalavra(c.texto, c.palavra), c.contem) << c.texto << " / " << c.palavra;
}

// The last word of each folded text (coracao for the long one) must be found, which ties the
// matcher to nomeParaComparar for a long text and a combining accent as well as short precomposed
// ones.
TEST(ContemPalavra, DaOMesmoQueACategoriaParaTextosCurtosELongos) {
  // The fast paths must agree with the general comparison of names.
  const std::string longo = std::string(300, 'x') + " CORAÇÃO";
  for (const std::string& texto :
       std::vector<std::string>{"Maçã", "ÁGUA", "Cafe\u0301 com leite", longo}) {
    const std::string esperado = nomeParaComparar(texto);
    // When there is no space, rfind returns npos and npos + 1 wraps to zero, so a one-word text
    // keeps the whole folded string.
    const std::string ultima = esperado.substr(esperado.rfind(' ') + 1);
    EXPECT_TRUE(contemPalavra(texto, ultima)) << texto;
  }
  EXPECT_TRUE(contemPalavra(longo, "coracao"));
  EXPECT_FALSE(contemPalavra(longo, "coracoes"));
}

// Words split on any blank including the no-break space, come out folded, keep a repeat such as
// the second pão only once, and the count is capped at kMaxPalavrasBusca.
TEST(PalavrasDaBusca, SeparaPorBrancosDobraERepeteUmaVez) {
  EXPECT_EQ(palavrasDaBusca("  Pão\u00A0de   QUEIJO pão "),
            (std::vector<std::string>{"pao", "de", "queijo"}));
  EXPECT_TRUE(palavrasDaBusca(" \t ").empty());
  EXPECT_EQ(palavrasDaBusca("a b c d e f g h i j k l").size(), kMaxPalavrasBusca);
}

class Busca : public teste::AmbienteTeste {
 protected:
  // nota and categoria may be null, which lets povoar add an entry with no note and one with no
  // category.
  std::int64_t inserir(const std::string& tipo, std::int64_t valor, const std::string& data,
                       std::optional<std::string> nota, std::optional<std::int64_t> categoria) {
    return inserirLancamento({tipo, valor, data, std::move(nota), categoria, std::nullopt});
  }
  // Reads only the first page at kMaxLinhasPorPagina, so each case expects every match on that one
  // page.
  std::vector<std::string> notasDe(const FiltroBusca& filtro) {
    return notas(buscarLancamentos(filtro, kMaxLinhasPorPagina).pagina.itens);
  }
  // Seeded ids: 1 Mercado, 2 Casa, 4 Saúde (saiu); 9 Salário (entrou).
  void povoar() {
    // The nine rows mix months, accents and case in notes, one entrou with no note, one entry with
    // no category, and notes holding %, _ and quotes.
    inserir("saiu", 1000, "2026-03-10", "Encanador da pia", 2);
    inserir("saiu", 2000, "2026-03-12", "farmácia do bairro", 4);
    inserir("saiu", 500, "2026-02-01", "PÃO de queijo", 1);
    inserir("entrou", 300000, "2026-02-05", std::nullopt, 9);
    inserir("saiu", 700, "2025-12-31", "pao frances", std::nullopt);
    inserir("saiu", 900, "2026-01-15", "100% algodão", 1);
    inserir("saiu", 800, "2026-01-16", "a_b", 1);
    // aXb is here so that _ acting as a one-character wildcard would show up as an extra match for
    // a_b.
    inserir("saiu", 600, "2026-01-17", "aXb", 1);
    inserir("saiu", 400, "2026-01-18", "it's \"ok\"", 1);
  }
};

// The entrou entry has no note and appears as an empty string when found through its category name
// Salário.
TEST_F(Busca, AchaPorNotaOuTipoSemAcentoNemMaiuscula) {
  povoar();
  struct Caso {
    FiltroBusca filtro;
    std::vector<std::string> notas;  // newest first
  } casos[] = {
      {f("encanador"), {"Encanador da pia"}},
      {f("ENCAN"), {"Encanador da pia"}},
      {f("pao"), {"PÃO de queijo", "pao frances"}},
      {f("pão"), {"PÃO de queijo", "pao frances"}},
      {f("farmacia"), {"farmácia do bairro"}},
      // Category names: "saude" finds the Saúde entry; "casa" the Casa one.
      {f("SAUDE"), {"farmácia do bairro"}},
      {f("casa"), {"Encanador da pia"}},
      {f("salario"), {""}},
      // Entries without a category are listed as "Sem tipo" and found by it.
      {f("sem tipo"), {"pao frances"}},
      // Every word must be found, in the note or in the category name.
      {f("pao mercado"), {"PÃO de queijo"}},
      {f("queijo frances"), {}},
      {f("nada disso"), {}},
  };
  for (const auto& c : casos) EXPECT_EQ(notasDe(c.filtro), c.notas) << c.filtro.texto;
}

// Search text is used as plain characters: % and _ find only notes that contain them, quotes do
// not break the query, and * or brackets match nothing.
TEST_F(Busca, CaracteresDePadraoEAspasSaoLiterais) {
  povoar();
  struct Caso {
    std::string texto;
    std::vector<std::string> notas;
  } casos[] = {
      {"%", {"100% algodão"}},     {"_", {"a_b"}},       {"a_b", {"a_b"}}, {"'", {"it's \"ok\""}},
      {"\"ok\"", {"it's \"ok\""}}, {"') OR 1=1 --", {}}, {"*", {}},        {"[a]", {}},
  };
  for (const auto& c : casos) EXPECT_EQ(notasDe(f(c.texto)), c.notas) << c.texto;
}

// The category filter matches by folded name, kSemTipo selects entries without a category, an
// unknown name returns nothing rather than dropping the filter, and the kind filter combines with
// the others.
TEST_F(Busca, FiltraPorTipoDeCategoriaEPorEntrouOuSaiu) {
  povoar();
  struct Caso {
    FiltroBusca filtro;
    std::vector<std::string> notas;
  } casos[] = {
      {f("", "Mercado"), {"PÃO de queijo", "it's \"ok\"", "aXb", "a_b", "100% algodão"}},
      {f("pao", "mercado"), {"PÃO de queijo"}},
      {f("", kSemTipo), {"pao frances"}},
      {f("", "Não existe"), {}},
      {f("", std::nullopt, "entrou"), {""}},
      {f("pao", std::nullopt, "entrou"), {}},
      {f("", "Saúde", "saiu"), {"farmácia do bairro"}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(notasDe(c.filtro), c.notas)
        << c.filtro.texto << "/" << c.filtro.categoria.value_or("");
}

// After the delete moves x to Saúde (id 4), the inactive Farmácia is still found by name: only y,
// attached to it again by direct SQL, matches both by text and by category filter.
TEST_F(Busca, UmTipoApagadoAindaServeParaAcharSeusRegistros) {
  const auto farmacia = criarCategoria("Farmácia", "saiu");
  inserir("saiu", 100, "2026-03-01", "x", farmacia.id);
  apagarCategoria(farmacia.id, 4);  // its uses move to Saúde
  inserir("saiu", 200, "2026-03-02", "y", std::nullopt);
  obterBanco()->executar("UPDATE lancamentos SET categoria_id = $1 WHERE nota = 'y'",
                         {farmacia.id});
  EXPECT_EQ(notasDe(f("farmacia")), (std::vector<std::string>{"y"}));
  EXPECT_EQ(notasDe(f("", "Farmácia")), (std::vector<std::string>{"y"}));
}

// With limit 2 the Mercado subtotals still cover every match, newest month first: one item of 500,
// then four summing 900 + 800 + 600 + 400 = 2700, so meses is not limited to the page.
TEST_F(Busca, SubtotaisPorMesBatemComAsSomasAMao) {
  povoar();
  const auto r = buscarLancamentos(f("", "Mercado"), 2);
  ASSERT_EQ(r.meses.size(), 2u);
  EXPECT_EQ(r.meses[0].mes, "2026-02");
  EXPECT_EQ(r.meses[0].saidas, Centavos(500));
  EXPECT_EQ(r.meses[0].entradas, Centavos(0));
  EXPECT_EQ(r.meses[0].quantidade, 1);
  EXPECT_EQ(r.meses[1].mes, "2026-01");
  EXPECT_EQ(r.meses[1].saidas, Centavos(900 + 800 + 600 + 400));
  EXPECT_EQ(r.meses[1].quantidade, 4);

  // All entries span four months, and the second newest holds the single entrou of 300000, counted
  // in entradas apart from saidas.
  const auto todos = buscarLancamentos(f(""), 10);
  std::set<std::string> meses;
  for (const auto& m : todos.meses) meses.insert(m.mes);
  EXPECT_EQ(meses, (std::set<std::string>{"2025-12", "2026-01", "2026-02", "2026-03"}));
  EXPECT_EQ(todos.meses[1].entradas, Centavos(300000));
}

// Eight matches share days and months and are inserted out of date order, so ids do not follow
// dates; the expected order comes from SQL sorting by date, then id, both descending.
TEST_F(Busca, PaginasSeguemDoMaisNovoAoMaisAntigoSemRepetirNemPular) {
  // Several per day and per month, ids out of date order.
  std::vector<std::int64_t> esperado;
  for (const char* data : {"2026-03-05", "2025-11-20", "2026-03-05", "2026-01-01", "2025-11-20",
                           "2026-03-31", "2024-02-29", "2026-01-01"})
    inserir("saiu", 100, data, "conta de luz", 1);
  // A non-matching row dated among the matches checks that the filter still applies on later
  // pages.
  inserir("saiu", 100, "2026-03-06", "outra coisa", 1);
  const auto linhas = obterBanco()->selecionar(
      "SELECT id FROM lancamentos WHERE nota = 'conta de luz' ORDER BY data DESC, id DESC");
  for (const auto& l : linhas) esperado.push_back(*host::comoInteiro(host::campo(l, "id")));

  // Limits 1 to 3 make many pages with uneven last pages, 8 equals the match count and 9 exceeds
  // it; the pages joined must equal the full order with nothing repeated or skipped.
  for (std::int64_t limite : {1, 2, 3, 8, 9}) {
    const FiltroBusca filtro = f("luz");
    auto r = buscarLancamentos(filtro, limite);
    std::vector<std::int64_t> vistos;
    auto pagina = r.pagina;
    for (;;) {
      ASSERT_LE(static_cast<std::int64_t>(pagina.itens.size()), limite);
      for (const auto& l : pagina.itens) vistos.push_back(l.id);
      if (!pagina.haMais) break;
      const auto& ultimo = pagina.itens.back();
      // The cursor is the last item's date and id, and the month subtotals from the first call are
      // passed back unchanged.
      pagina = continuarBusca(filtro, r.meses, {ultimo.data, ultimo.id}, limite);
    }
    EXPECT_EQ(vistos, esperado) << "limite " << limite;
  }
}

// An empty database gives no months, no items and haMais false; blank text alone is an empty
// filter, a kind filter alone is not.
TEST_F(Busca, SemNadaRegistradoOuSemAchadoDaVazio) {
  auto r = buscarLancamentos(f("qualquer"), 10);
  EXPECT_TRUE(r.meses.empty());
  EXPECT_TRUE(r.pagina.itens.empty());
  EXPECT_FALSE(r.pagina.haMais);
  EXPECT_TRUE(filtroVazio(f("  ")));
  EXPECT_FALSE(filtroVazio(f("", std::nullopt, "saiu")));
}

// Limits outside 1 to 500 and any kind other than entrou or saiu are refused with the exact
// messages shown.
TEST_F(Busca, LimiteETipoInvalidosSaoRecusados) {
  EXPECT_EQ(mensagemDe([] { buscarLancamentos(f("x"), 0); }),
            "Limite inválido: 0. Deve ser inteiro entre 1 e 500.");
  EXPECT_EQ(mensagemDe([] { buscarLancamentos(f("x"), 501); }),
            "Limite inválido: 501. Deve ser inteiro entre 1 e 500.");
  EXPECT_EQ(mensagemDe([] { buscarLancamentos(f("", std::nullopt, "gasto"), 10); }),
            "Tipo de lançamento inválido: gasto. Use 'entrou' ou 'saiu'.");
}

}  // namespace
}  // namespace lareo::store
