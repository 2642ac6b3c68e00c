// The corpus of small statements: what each one previews as on an empty
// database, and why each broken one is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "troca/importacao/extrato.h"
#include "troca/importacao/importacao.h"

namespace lareo::importacao {
namespace {

std::string extrato(const std::string& nome) {
  return std::string(PASTA_EXTRATOS) + "/" + nome;
}

class LeituraExtrato : public teste::AmbienteTeste {};

struct Esperada {
  int linha;
  const char* data;
  std::int64_t valor;
  const char* tipo;
  const char* descricao;
};

struct Caso {
  const char* arquivo;
  Formato formato;
  const char* conta;
  bool invertido;
  std::vector<int> ignoradas;
  std::vector<Esperada> linhas;
};

TEST_F(LeituraExtrato, CorpusDaPreviaEsperada) {
  const Caso casos[] = {
      // OFX 1.x in Windows-1252: accents, a zero line, the bank's own day for
      // a purchase at 23:59:59 in its zone, name and memo together.
      {"banco_1252.ofx",
       Formato::ofx,
       "ofx:0341 12345-6",
       false,
       {18},
       {{16, "2026-03-02", 4590, "saiu", "Pão de Açúcar"},
        {17, "2026-03-05", 250000, "entrou", "Salário março"},
        {19, "2026-03-31", 123456, "saiu", "Farmácia - Drogaria São Paulo"}}},
      {"banco_xml.ofx",
       Formato::ofx,
       "ofx:260 9876",
       false,
       {},
       {{8, "2026-04-10", 8990, "saiu", "Padaria São João & Filhos"},
        {9, "2026-04-12", 15000, "entrou", "Pix recebido"}}},
      // A card statement with purchases written as positive amounts.
      {"cartao.ofx",
       Formato::ofx,
       "ofx:5555444433332222",
       true,
       {},
       {{16, "2026-03-03", 12000, "saiu", "Posto Ipiranga"},
        {17, "2026-03-04", 3550, "saiu", "Cinema"},
        {18, "2026-03-10", 50000, "entrou", "Pagamento recebido"}}},
      // ISO-8859-1, ";" and decimal comma, a line before the table, a balance
      // line without amount, a balance column left out.
      {"ponto_e_virgula.csv",
       Formato::csv,
       "csv:data;descricao;valor;saldo",
       false,
       {3},
       {{4, "2026-03-02", 123456, "saiu", "Compra Açougue Boi Bom"},
        {5, "2026-03-05", 250000, "entrou", "Salário"}}},
      // UTF-8 with a byte-order mark, "," and decimal point, a quoted comma.
      {"virgula_ponto.csv",
       Formato::csv,
       "csv:date;description;amount",
       false,
       {},
       {{2, "2026-03-07", 2340, "saiu", "Uber, viagem"},
        {3, "2026-03-08", 8000, "saiu", "Restaurante Sabor & Cia"},
        {4, "2026-03-09", 1550, "entrou", "Reembolso"}}},
      {"cartao.csv",
       Formato::csv,
       "csv:data;lancamento;valor",
       true,
       {},
       {{2, "2026-03-11", 19990, "saiu", "Mercado Livre"},
        {3, "2026-03-12", 3990, "saiu", "Netflix"},
        {4, "2026-03-15", 50000, "entrou", "Pagamento recebido"}}},
      {"debito_credito.csv",
       Formato::csv,
       "csv:data;historico;debito;credito",
       false,
       {},
       {{2, "2026-03-10", 15000, "saiu", "Conta de luz"},
        {3, "2026-03-11", 7500, "entrou", "Pix recebido Maria"}}},
      // No header: the columns are told apart by what they hold.
      {"sem_cabecalho.csv",
       Formato::csv,
       "csv:#3",
       false,
       {},
       {{1, "2026-03-12", 1250, "saiu", "Padaria do Zé"},
        {2, "2026-03-13", 3000, "saiu", "Farmácia Popular"}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arquivo);
    const Preparo r = prepararImportacao(extrato(c.arquivo));
    ASSERT_TRUE(r.previa.has_value());
    const Previa& p = *r.previa;
    EXPECT_EQ(p.formato, c.formato);
    EXPECT_EQ(p.nomeArquivo, c.arquivo);
    EXPECT_EQ(p.contaExtrato, c.conta);
    EXPECT_EQ(p.sinaisInvertidos, c.invertido);
    EXPECT_EQ(p.linhasIgnoradas, c.ignoradas);
    ASSERT_EQ(p.linhas.size(), c.linhas.size());
    for (std::size_t i = 0; i < c.linhas.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(p.linhas[i].linha, c.linhas[i].linha);
      EXPECT_EQ(p.linhas[i].data, c.linhas[i].data);
      EXPECT_EQ(p.linhas[i].valor.valor(), c.linhas[i].valor);
      EXPECT_EQ(p.linhas[i].tipo, c.linhas[i].tipo);
      EXPECT_EQ(p.linhas[i].descricao, c.linhas[i].descricao);
      EXPECT_EQ(p.linhas[i].duplicata, Duplicata::nenhuma);
      EXPECT_TRUE(p.linhas[i].marcada);
      EXPECT_FALSE(p.linhas[i].categoria_id.has_value());
    }
  }
}

TEST_F(LeituraExtrato, ArquivosRuinsDizemALinhaEOMotivo) {
  struct {
    const char* arquivo;
    MotivoExtrato motivo;
    int linha;
    const char* trecho;
  } casos[] = {
      {"truncado.ofx", MotivoExtrato::ofx_incompleto, 19, ""},
      {"valor_ruim.ofx", MotivoExtrato::valor_ilegivel, 17, "-1.234"},
      {"colunas_misturadas.csv", MotivoExtrato::colunas_misturadas, 3, ""},
      {"valor_ruim.csv", MotivoExtrato::valor_ilegivel, 3, "cento e dez"},
      {"data_ruim.csv", MotivoExtrato::data_ilegivel, 3, "31/02/2026"},
      {"vazio.csv", MotivoExtrato::arquivo_vazio, 0, ""},
      {"nao_e_extrato.txt", MotivoExtrato::formato_desconhecido, 0, ""},
      {"nao_existe.ofx", MotivoExtrato::nao_abriu, 0, nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arquivo);
    try {
      prepararImportacao(extrato(c.arquivo));
      ADD_FAILURE() << "deveria recusar";
    } catch (const ErroExtrato& e) {
      EXPECT_EQ(codigo(e.motivo()), std::string(codigo(c.motivo)));
      EXPECT_EQ(e.linha(), c.linha);
      if (c.trecho) {
        EXPECT_EQ(e.trecho(), c.trecho);
      }
    }
  }
}

TEST_F(LeituraExtrato, ArquivoGrandeERecusadoSemSerLido) {
  const std::string caminho = temp_ / "grande.ofx";
  { std::ofstream(caminho) << "OFXHEADER:100\n"; }
  std::filesystem::resize_file(caminho, 50 * 1024 * 1024);
  try {
    prepararImportacao(caminho);
    ADD_FAILURE() << "deveria recusar";
  } catch (const ErroExtrato& e) {
    EXPECT_EQ(e.motivo(), MotivoExtrato::arquivo_grande);
  }
}

TEST_F(LeituraExtrato, ColunasDesconhecidasPedemOMapeamentoEUsamOEscolhido) {
  const std::string arquivo = extrato("colunas_desconhecidas.csv");
  const Preparo pedido = prepararImportacao(arquivo);
  ASSERT_TRUE(pedido.pedido.has_value());
  EXPECT_FALSE(pedido.previa.has_value());
  EXPECT_EQ(pedido.pedido->cabecalho, "quando;o que;quanto;acumulado");
  EXPECT_EQ(pedido.pedido->colunas,
            (std::vector<std::string>{"Quando", "O quê", "Quanto", "Acumulado"}));
  ASSERT_EQ(pedido.pedido->exemplos.size(), 2u);
  EXPECT_EQ(pedido.pedido->exemplos[1][1], "Gás");

  MapeamentoCsv m;
  m.data = 0;
  m.descricao = 1;
  m.valor = 2;
  const Preparo r = prepararImportacao(arquivo, m);
  ASSERT_TRUE(r.previa.has_value());
  ASSERT_EQ(r.previa->linhas.size(), 2u);
  EXPECT_EQ(r.previa->linhas[1].descricao, "Gás");
  EXPECT_EQ(r.previa->linhas[1].valor.valor(), 11000);
  EXPECT_EQ(r.previa->mapeamentoEscolhido, m);

  // A mapping that names a column twice, or one the file lacks, is refused.
  MapeamentoCsv repetido = m;
  repetido.descricao = 0;
  MapeamentoCsv foraDoArquivo = m;
  foraDoArquivo.valor = 4;
  for (const auto& ruim : {repetido, foraDoArquivo}) {
    try {
      prepararImportacao(arquivo, ruim);
      ADD_FAILURE() << "deveria recusar";
    } catch (const ErroExtrato& e) {
      EXPECT_EQ(e.motivo(), MotivoExtrato::mapeamento_invalido);
    }
  }
}

TEST(LerValor, FormasDeValor) {
  struct {
    const char* texto;
    char decimal;
    std::optional<std::int64_t> esperado;
  } casos[] = {
      {"45,90", ',', 4590},
      {"-1.234,56", ',', -123456},
      {"R$ 10", ',', 1000},
      {"-R$ 10,5", ',', -1050},
      {"(3,00)", ',', -300},
      {"12,00 D", ',', -1200},
      {"12,00 C", ',', 1200},
      {"45,90-", ',', -4590},
      {"1,234.56", '.', 123456},
      {"-23.40", '.', -2340},
      {"10.500", '.', 1050},
      {"1.234", '.', std::nullopt},  // three decimals that are not zeros
      {"1.23.4", ',', std::nullopt},
      {"12,345", ',', std::nullopt},
      {"abc", ',', std::nullopt},
      {"", ',', std::nullopt},
      {"--5", ',', std::nullopt},
      {"99999999999999999", ',', std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(lerValor(c.texto, c.decimal), c.esperado);
  }
}

TEST(LerData, FormasDeData) {
  struct {
    const char* texto;
    std::optional<std::string> esperado;
  } casos[] = {
      {"05/03/2026", "2026-03-05"}, {"5/3/2026", "2026-03-05"},
      {"2026-03-05", "2026-03-05"}, {"2026-03-05 10:00:00", "2026-03-05"},
      {"29/02/2026", std::nullopt}, {"2026-13-01", std::nullopt},
      {"05/03/26", std::nullopt},   {"ontem", std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(lerData(c.texto), c.esperado);
  }
}

TEST(ParaUtf8, CodificacoesDeclaradasEAsQueOsBancosErram) {
  EXPECT_EQ(paraUtf8("P\xE3o", "windows-1252"), "Pão");
  EXPECT_EQ(paraUtf8("P\xE3o \x80", "windows-1252"), "Pão €");
  EXPECT_EQ(paraUtf8("P\xE3o", "ISO-8859-1"), "Pão");
  // Declared 1252 but written in UTF-8: read as UTF-8.
  EXPECT_EQ(paraUtf8("P\xC3\xA3o", "windows-1252"), "Pão");
  // Declared UTF-8 but not valid UTF-8: a single-byte page.
  EXPECT_EQ(paraUtf8("P\xE3o", "UTF-8"), "Pão");
  EXPECT_EQ(paraUtf8("\xEF\xBB\xBFok", "windows-1252"), "ok");
}

}  // namespace
}  // namespace lareo::importacao
