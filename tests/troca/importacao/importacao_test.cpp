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
#include "bills/compromissos.h"
#include "bills/contas_fixas.h"
#include "core/dinheiro.h"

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
  // Every line keeps a key of its own: the id with what the line says.
  EXPECT_NE(r.linhas[0].idTransacao, r.linhas[1].idTransacao);
  EXPECT_NE(r.linhas[0].idTransacao, r.linhas[2].idTransacao);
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
  inserir("saiu", 100, "2026-01-01", "Netflix", 6);     // Lazer
  inserir("entrou", 100, "2026-01-02", "Netflix", 10);  // Outras entradas
  // One amount column and nothing else: most lines positive, so the preview
  // guesses a card's purchases and asks.
  Previa p = previa("cartao.csv");
  ASSERT_TRUE(p.perguntarSinais);
  ASSERT_TRUE(p.sinaisInvertidos);
  EXPECT_EQ(p.linhas[1].tipo, "saiu");
  EXPECT_EQ(p.linhas[1].categoria_id, 6);
  EXPECT_EQ(p.linhas[2].natureza, Natureza::pagamento_fatura);
  EXPECT_FALSE(p.linhas[2].marcada);
  definirSinaisInvertidos(p, false);
  EXPECT_EQ(p.linhas[1].tipo, "entrou");
  EXPECT_EQ(p.linhas[1].categoria_id, 10);
  // A bank's statement now: the negative line is money out, and ticked.
  EXPECT_EQ(p.linhas[2].tipo, "saiu");
  EXPECT_EQ(p.linhas[2].natureza, Natureza::comum);
  EXPECT_TRUE(p.linhas[2].marcada);
  EXPECT_EQ(totaisDaPrevia(p).entradas.valor(), 19990 + 3990);

  // Kinds the file gives are not turned: an OFX card statement says DEBIT
  // for its positive purchases.
  Previa cartao = previa("cartao.ofx");
  EXPECT_FALSE(cartao.perguntarSinais);
  definirSinaisInvertidos(cartao, !cartao.sinaisInvertidos);
  EXPECT_EQ(cartao.linhas[0].tipo, "saiu");
  EXPECT_EQ(cartao.linhas[2].tipo, "entrou");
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

TEST_F(Importacao, RespostaSobreOsSinaisELembradaParaOMesmoBanco) {
  // A bank account's month with more money in than out: the guess says
  // "purchases positive", the person says no.
  const std::string mes1 =
      "Data,Descrição,Valor\n2026-03-05,Salário,3000.00\n2026-03-06,Pix recebido,150.00\n"
      "2026-03-08,Mercado,-420.00\n";
  auto primeira = prepararImportacaoDeBytes(mes1, "conta-marco.csv").previa.value();
  ASSERT_TRUE(primeira.perguntarSinais);
  EXPECT_TRUE(primeira.sinaisInvertidos);
  definirSinaisInvertidos(primeira, false);
  importarPrevia(primeira);

  // Next month from the same bank (same header), again mostly money in:
  // the answer, not the guess. A file the person did not answer for keeps
  // the guess.
  const std::string mes2 =
      "Data,Descrição,Valor\n2026-04-05,Salário,3000.00\n2026-04-07,Farmácia,-80.00\n"
      "2026-04-09,Pix recebido,60.00\n";
  const auto segunda = prepararImportacaoDeBytes(mes2, "conta-abril.csv").previa.value();
  ASSERT_TRUE(segunda.perguntarSinais);
  EXPECT_FALSE(segunda.sinaisInvertidos);
  EXPECT_EQ(segunda.linhas[0].tipo, "entrou");
  EXPECT_EQ(segunda.linhas[1].tipo, "saiu");
  EXPECT_TRUE(previa("cartao.csv").sinaisInvertidos);

  // A changed answer replaces the remembered one.
  auto outra = segunda;
  definirSinaisInvertidos(outra, true);
  importarPrevia(outra);
  const std::string mes3 = "Data,Descrição,Valor\n2026-05-05,Salário,-3000.00\n"
                           "2026-05-07,Farmácia,-80.00\n2026-05-09,Padaria,12.00\n";
  const auto terceira = prepararImportacaoDeBytes(mes3, "conta-maio.csv").previa.value();
  EXPECT_TRUE(terceira.sinaisInvertidos);
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM sinais_extrato"), 1);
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

TEST_F(Importacao, ParcelasComOMesmoIdSaoLinhasDiferentesEmCadaMes) {
  // One purchase id for every instalment: 3/6 and 4/6 in March, 5/6 in April.
  const Previa marco = previa("cartao_parcelas.ofx");
  ASSERT_GE(marco.linhas.size(), 2u);
  EXPECT_EQ(marcas(marco)[0], Duplicata::nenhuma);
  EXPECT_EQ(marcas(marco)[1], Duplicata::nenhuma);
  EXPECT_TRUE(marco.linhas[1].marcada);
  importarPrevia(marco);
  const Previa abril = previa("cartao_parcelas_abril.ofx");
  ASSERT_EQ(abril.linhas.size(), 2u);
  EXPECT_EQ(abril.linhas[0].duplicata, Duplicata::nenhuma);
  EXPECT_TRUE(abril.linhas[0].marcada);
  EXPECT_EQ(abril.linhas[0].parcela, (ParcelaDaLinha{5, 6}));
  // An instalment typed by hand is not the next instalment of the same purchase.
  EXPECT_FALSE(descricoesParecidas("LOJA MOVEIS PARC 04/06", "LOJA MOVEIS PARC 05/06"));
  EXPECT_TRUE(descricoesParecidas("LOJA MOVEIS PARC 05/06", "Loja Moveis 5/6"));
}

TEST_F(Importacao, PagamentoDaFaturaETransferenciaNaoContamComoEntradaOuSaida) {
  Previa cartao = previa("cartao_parcelas.ofx");
  const auto& pagamento = cartao.linhas[4];
  EXPECT_EQ(pagamento.descricao, "PAGAMENTO RECEBIDO");
  EXPECT_EQ(pagamento.natureza, Natureza::pagamento_fatura);
  EXPECT_FALSE(pagamento.marcada);
  const auto totais = totaisDaPrevia(cartao);
  EXPECT_EQ(totais.entradas.valor(), 2500);  // the refund only
  // Ticked by the person, it is imported as they chose.
  cartao.linhas[4].marcada = true;
  EXPECT_EQ(totaisDaPrevia(cartao).entradas.valor(), 2500 + 98000);

  const Previa banco = previa("banco_fatura_luz.ofx");
  EXPECT_EQ(banco.linhas[0].natureza, Natureza::pagamento_fatura);
  EXPECT_EQ(banco.linhas[1].natureza, Natureza::transferencia);
  EXPECT_EQ(totaisDaPrevia(banco).saidas.valor(), 18745 + 6430);
}

TEST_F(Importacao, LinhaQuePagaAContaDoMesViraOPagamentoDela) {
  const auto luz = bills::criarContaFixa({"Luz", validarCentavos(std::int64_t{18000}), 10, std::nullopt,
                                          "2026-01"});
  bills::criarContaFixa({"Internet", validarCentavos(std::int64_t{9990}), 20, std::nullopt, "2026-01"});
  Previa p = previa("banco_fatura_luz.ofx");
  ASSERT_EQ(p.linhas.size(), 4u);
  // "PAGTO CONTA ENERGIA", R$ 187,45 two days after Luz's due day.
  auto& energia = p.linhas[2];
  ASSERT_TRUE(energia.contaOferecida.has_value());
  EXPECT_EQ(energia.contaOferecida->compromisso.nome, "Luz");
  EXPECT_EQ(energia.contaOferecida->mes, "2026-04");
  EXPECT_FALSE(energia.pagarConta);  // offered, not taken
  for (const auto& l : p.linhas)
    if (&l != &energia) {
      EXPECT_FALSE(l.contaOferecida.has_value()) << l.descricao;
    }

  energia.pagarConta = true;
  const auto r = importarPrevia(p);
  const auto abril = bills::contasDoMes("2026-04", "2026-04");
  const auto conta = std::find_if(abril.compromissos.begin(), abril.compromissos.end(),
                                  [&](const bills::Compromisso& c) { return c.origemId == luz; });
  ASSERT_NE(conta, abril.compromissos.end());
  EXPECT_TRUE(conta->pago);
  EXPECT_EQ(conta->valorPagoCentavos->valor(), 18745);
  // One entry for the line: the bill's payment, on the bank's day.
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos WHERE valor_centavos = 18745"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) AS n FROM lancamentos WHERE recorrente_id = " +
                   std::to_string(luz) + " AND data = '2026-04-12'"),
            1);
  // A paid bill is offered no more, and the undo unpays it.
  EXPECT_FALSE(previa("banco_fatura_luz.ofx").linhas[2].contaOferecida.has_value());
  desfazerImportacao(r.importacaoId);
  for (const auto& c : bills::contasDoMes("2026-04", "2026-04").compromissos)
    EXPECT_FALSE(c.pago) << c.nome;
}

TEST_F(Importacao, MapeamentoLembradoQueNaoServeVoltaAPerguntar) {
  const std::string arquivo = extrato("colunas_desconhecidas.csv");
  const auto pedido = prepararImportacao(arquivo);
  ASSERT_TRUE(pedido.pedido.has_value());
  // Rows a restored copy may hold: a column far beyond the file, one beyond
  // anything this app writes, and a valid mapping that does not fit this file.
  for (const char* coluna : {"900000", "5", "9223372036854775807"}) {
    SCOPED_TRACE(coluna);
    store::obterBanco()->executar("DELETE FROM mapeamentos_csv");
    store::obterBanco()->executar(
        std::string("INSERT INTO mapeamentos_csv (cabecalho, coluna_data, coluna_descricao, "
                    "coluna_valor) VALUES ($1, 0, 1, ") +
            coluna + ")",
        {pedido.pedido->cabecalho});
    const auto r = prepararImportacao(arquivo);
    EXPECT_TRUE(r.pedido.has_value());
  }
  // Read back, a row this app could not have written is no mapping at all.
  EXPECT_FALSE(mapeamentoLembrado(pedido.pedido->cabecalho).has_value());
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
