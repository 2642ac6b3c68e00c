// Importing a preview: duplicates, suggestions, one transaction, a second
// import of the same file, undo, and the remembered CSV mapping.
#include "troca/importacao/importacao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "core/erros.h"
#include "host/banco.h"
#include "store/conexao.h"
#include "store/correcoes.h"
#include "store/lancamentos.h"

namespace lareo::importacao {
namespace {

std::string extrato(const std::string& nome) {
  return std::string(PASTA_EXTRATOS) + "/" + nome;
}

class Importacao : public teste::AmbienteTeste {
 protected:
  std::int64_t contar(const std::string& sql) {
    return *host::comoInteiro(host::campo(store::obterBanco()->selecionar(sql).front(), "n"));
  }
  std::int64_t lancamentos() { return contar("SELECT COUNT(*) AS n FROM lancamentos"); }
  Previa previa(const std::string& nome) {
    auto r = prepararImportacao(extrato(nome));
    EXPECT_TRUE(r.previa.has_value());
    return r.previa.value_or(Previa{});
  }
  std::int64_t inserir(const std::string& tipo, std::int64_t valor, const std::string& data,
                       std::optional<std::string> nota,
                       std::optional<std::int64_t> categoria = std::nullopt) {
    return store::inserirLancamento({tipo, valor, data, nota, categoria, std::nullopt});
  }
  std::vector<Duplicata> marcas(const Previa& p) {
    std::vector<Duplicata> r;
    for (const auto& l : p.linhas) r.push_back(l.duplicata);
    return r;
  }
};

TEST_F(Importacao, ImportaAsLinhasMarcadasComConta_NotaECategoria) {
  Previa p = previa("banco_1252.ofx");
  ASSERT_EQ(p.linhas.size(), 3u);
  p.linhas[0].categoria_id = 1;  // Mercado
  p.linhas[1].marcada = false;
  const auto t = totaisDaPrevia(p);
  EXPECT_EQ(t.quantidade, 2);
  EXPECT_EQ(t.saidas.valor(), 4590 + 123456);
  EXPECT_EQ(t.entradas.valor(), 0);

  const auto r = importarPrevia(p);
  EXPECT_EQ(r.quantidade, 2);
  const auto linhas = store::obterBanco()->selecionar(
      "SELECT tipo, valor_centavos, data, nota, categoria_id, conta_id, importacao_id "
      "FROM lancamentos ORDER BY id");
  ASSERT_EQ(linhas.size(), 2u);
  auto texto = [](const host::Linha& l, const char* c) {
    return host::comoTexto(host::campo(l, c)).value_or("(nulo)");
  };
  auto inteiro = [](const host::Linha& l, const char* c) {
    return host::comoInteiro(host::campo(l, c)).value_or(-1);
  };
  EXPECT_EQ(texto(linhas[0], "tipo"), "saiu");
  EXPECT_EQ(inteiro(linhas[0], "valor_centavos"), 4590);
  EXPECT_EQ(texto(linhas[0], "data"), "2026-03-02");
  EXPECT_EQ(texto(linhas[0], "nota"), "Pão de Açúcar");
  EXPECT_EQ(inteiro(linhas[0], "categoria_id"), 1);
  EXPECT_EQ(inteiro(linhas[0], "conta_id"), 2);  // "Conta do banco"
  EXPECT_EQ(inteiro(linhas[0], "importacao_id"), r.importacaoId);
  EXPECT_EQ(texto(linhas[1], "data"), "2026-03-31");
  EXPECT_EQ(inteiro(linhas[1], "categoria_id"), -1);
}

TEST_F(Importacao, OMesmoArquivoDuasVezesNaoAcrescentaNada) {
  for (const char* arquivo : {"banco_xml.ofx", "debito_credito.csv", "virgula_ponto.csv"}) {
    SCOPED_TRACE(arquivo);
    importarPrevia(previa(arquivo));
    const auto antes = lancamentos();
    Previa segunda = previa(arquivo);
    for (const auto& l : segunda.linhas) {
      EXPECT_EQ(l.duplicata, Duplicata::mesmo_id);
      EXPECT_FALSE(l.marcada);
    }
    EXPECT_EQ(totaisDaPrevia(segunda).quantidade, 0);
    EXPECT_THROW(importarPrevia(segunda), ErroRegra);
    EXPECT_EQ(lancamentos(), antes);
  }
}

TEST_F(Importacao, RegrasDeDuplicata) {
  // Already recorded by hand: same day and amount with a similar note, and an
  // entry without note; a different amount or a different note is no match.
  inserir("saiu", 4590, "2026-03-02", "pao de acucar");
  inserir("saiu", 123456, "2026-03-31", std::nullopt);
  inserir("entrou", 250000, "2026-03-05", "Aluguel recebido");
  Previa p = previa("banco_1252.ofx");
  EXPECT_EQ(marcas(p),
            (std::vector<Duplicata>{Duplicata::parecida, Duplicata::nenhuma, Duplicata::parecida}));
  EXPECT_FALSE(p.linhas[0].marcada);
  EXPECT_TRUE(p.linhas[1].marcada);

  // The same id with the same date and amount is the same transaction listed
  // twice; reused for another amount it is another purchase.
  Previa r = previa("fitid_repetido.ofx");
  EXPECT_EQ(marcas(r), (std::vector<Duplicata>{Duplicata::nenhuma, Duplicata::repetida_no_arquivo,
                                               Duplicata::nenhuma}));
  EXPECT_EQ(r.linhas[2].idTransacao, "R1#3");
  r.linhas[1].marcada = true;  // the person may keep both anyway
  EXPECT_EQ(importarPrevia(r).quantidade, 3);
  for (const auto& l : previa("fitid_repetido.ofx").linhas) EXPECT_FALSE(l.marcada);
}

TEST_F(Importacao, UmaEntradaExistenteSoRespondePorUmaLinha) {
  inserir("saiu", 1000, "2026-03-20", "Café");
  const Previa p = previa("fitid_repetido.ofx");
  // Line two is already a repeat in the file; the one existing entry matches line one only.
  EXPECT_EQ(p.linhas[0].duplicata, Duplicata::parecida);
  EXPECT_EQ(p.linhas[1].duplicata, Duplicata::repetida_no_arquivo);
}

TEST(DescricoesParecidas, PalavrasEmComum) {
  EXPECT_TRUE(descricoesParecidas("COMPRA CARTAO PAO DE ACUCAR 1234", "Pão de Açúcar"));
  EXPECT_TRUE(descricoesParecidas("Uber *trip 12/03", "uber trip"));
  EXPECT_FALSE(descricoesParecidas("Posto Ipiranga", "Cinema"));
  EXPECT_FALSE(descricoesParecidas("1234", "1234"));  // only digits: nothing to compare
  EXPECT_FALSE(descricoesParecidas("", "Mercado"));
}

TEST_F(Importacao, CategoriaSugeridaEAMaisUsadaParaAMesmaDescricao) {
  inserir("saiu", 100, "2026-01-01", "Pão de Açúcar", 1);  // Mercado
  inserir("saiu", 100, "2026-01-02", "PAO DE ACUCAR", 1);
  inserir("saiu", 100, "2026-01-03", "Pão de Açúcar", 2);    // Casa, once
  inserir("entrou", 100, "2026-01-04", "Salário março", 9);  // Salário
  const Previa p = previa("banco_1252.ofx");
  EXPECT_EQ(p.linhas[0].categoria_id, 1);
  EXPECT_EQ(p.linhas[1].categoria_id, 9);
  EXPECT_FALSE(p.linhas[2].categoria_id.has_value());
}

TEST_F(Importacao, SinaisInvertidosMudamOTipoEASugestao) {
  inserir("saiu", 100, "2026-01-01", "Cinema", 6);     // Lazer
  inserir("entrou", 100, "2026-01-02", "Cinema", 10);  // Outras entradas
  Previa p = previa("cartao.ofx");
  ASSERT_TRUE(p.sinaisInvertidos);
  EXPECT_EQ(p.linhas[1].tipo, "saiu");
  EXPECT_EQ(p.linhas[1].categoria_id, 6);
  definirSinaisInvertidos(p, false);
  EXPECT_EQ(p.linhas[1].tipo, "entrou");
  EXPECT_EQ(p.linhas[1].categoria_id, 10);
  EXPECT_EQ(p.linhas[2].tipo, "saiu");
  EXPECT_EQ(totaisDaPrevia(p).entradas.valor(), 12000 + 3550);
}

TEST_F(Importacao, CategoriaQueNaoServeRecusaTudo) {
  Previa p = previa("banco_1252.ofx");
  p.linhas[0].categoria_id = 9;  // a money-in category on money out
  EXPECT_THROW(importarPrevia(p), ErroRegra);
  p.linhas[0].categoria_id = 999;
  EXPECT_THROW(importarPrevia(p), ErroRegra);
  EXPECT_EQ(lancamentos(), 0);
}

TEST_F(Importacao, UmaFalhaNoMeioNaoDeixaNadaGravado) {
  store::obterBanco()->executar(
      "CREATE TRIGGER falha_no_meio BEFORE INSERT ON lancamentos WHEN NEW.nota = 'Cinema' "
      "BEGIN SELECT RAISE(ABORT, 'falha de teste'); END");
  EXPECT_THROW(importarPrevia(previa("cartao.ofx")), host::ErroBanco);
  EXPECT_EQ(lancamentos(), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM importacoes"), 0);
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM transacoes_importadas"), 0);
}

TEST_F(Importacao, DesfazerRemoveExatamenteAsEntradasDaImportacao) {
  const auto manual = inserir("saiu", 4590, "2026-03-02", "outra coisa");
  const auto primeira = importarPrevia(previa("banco_xml.ofx"));
  const auto segunda = importarPrevia(previa("banco_1252.ofx"));
  EXPECT_EQ(lancamentos(), 1 + 2 + 3);

  EXPECT_EQ(desfazerImportacao(segunda.importacaoId), 3);
  EXPECT_EQ(lancamentos(), 1 + 2);
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos WHERE id = " + std::to_string(manual)),
            1);
  EXPECT_EQ(contar("SELECT desfeita AS n FROM importacoes WHERE id = " +
                   std::to_string(segunda.importacaoId)),
            1);
  // Undone twice removes nothing more; the other import is untouched.
  EXPECT_EQ(desfazerImportacao(segunda.importacaoId), 0);
  EXPECT_EQ(lancamentos(), 3);
  // After the undo the same file imports again.
  const Previa denovo = previa("banco_1252.ofx");
  EXPECT_EQ(totaisDaPrevia(denovo).quantidade, 3);
  EXPECT_EQ(primeira.quantidade, 2);
}

TEST_F(Importacao, EntradaApagadaEDevolvidaContinuaNaImportacao) {
  const auto r = importarPrevia(previa("banco_xml.ofx"));
  const auto id = *host::comoInteiro(host::campo(
      store::obterBanco()->selecionar("SELECT MIN(id) AS id FROM lancamentos").front(), "id"));
  const auto apagado = store::apagarLancamentoGuardando(id);
  ASSERT_TRUE(apagado.has_value());
  store::restaurarLancamento(*apagado);
  EXPECT_EQ(desfazerImportacao(r.importacaoId), 2);
  EXPECT_EQ(lancamentos(), 0);
}

TEST_F(Importacao, MapeamentoEscolhidoELembradoParaOMesmoCabecalho) {
  const std::string arquivo = extrato("colunas_desconhecidas.csv");
  ASSERT_TRUE(prepararImportacao(arquivo).pedido.has_value());
  MapeamentoCsv m;
  m.data = 0;
  m.descricao = 1;
  m.valor = 2;
  auto r = prepararImportacao(arquivo, m);
  ASSERT_TRUE(r.previa.has_value());
  // Nothing is remembered before the import.
  EXPECT_FALSE(mapeamentoLembrado(r.previa->cabecalhoCsv).has_value());
  importarPrevia(*r.previa);
  EXPECT_EQ(mapeamentoLembrado(r.previa->cabecalhoCsv), m);

  const auto depois = prepararImportacao(arquivo);
  ASSERT_TRUE(depois.previa.has_value());
  EXPECT_EQ(depois.previa->linhas.size(), 2u);
  EXPECT_FALSE(depois.previa->linhas[0].marcada);  // already imported
}

TEST(NotaDaDescricao, CortaNoLimiteSemPartirLetras) {
  EXPECT_EQ(notaDaDescricao("Mercado"), "Mercado");
  const std::string longa(100, 'a');
  EXPECT_EQ(notaDaDescricao(longa).size(), 80u);
  const std::string comEmoji = std::string(79, 'a') + "\xF0\x9F\x98\x80" + "bb";
  EXPECT_EQ(notaDaDescricao(comEmoji), std::string(79, 'a'));
}

}  // namespace
}  // namespace lareo::importacao
