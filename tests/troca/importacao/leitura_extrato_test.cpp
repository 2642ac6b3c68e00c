// The corpus of statements: what each one previews as on an empty database,
// read from the tables beside the files (arquivos.tsv for each file,
// linhas.tsv for each line) with what a second import adds (nothing), and
// why each broken one is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "troca/importacao/extrato.h"
#include "troca/importacao/importacao.h"
#include "store/conexao.h"

namespace lareo::importacao {
namespace {

// Every table and statement is read from the compile-time folder PASTA_EXTRATOS, so a name such as
// "arquivos.tsv" becomes PASTA_EXTRATOS + "/arquivos.tsv".
std::string extrato(const std::string& nome) {
  return std::string(PASTA_EXTRATOS) + "/" + nome;
}

class LeituraExtrato : public teste::AmbienteTeste {};

// One row of linhas.tsv after its first column, which names the file; the fields follow the row's
// columns 1 to 8 in order.
struct LinhaEsperada {
  int linha = 0;
  std::string data;
  std::int64_t centavos = 0;
  std::string tipo;
  bool marcada = true;
  std::string marca;    // "-", a duplicate mark or what the line is
  std::string parcela;  // "3/6" or "-"
  std::string descricao;
};

// One row of arquivos.tsv, plus the rows of linhas.tsv that name the same file.
struct ArquivoEsperado {
  std::string arquivo;
  std::string resultado;  // "previa" or the reason it is refused
  std::string conta;
  bool pergunta = false;
  bool invertido = false;
  std::vector<int> ignoradas;
  std::vector<LinhaEsperada> linhas;
};

// Splits each line on every tab and keeps empty fields, so "a\t\tb" gives {"a", "", "b"} and a
// trailing tab gives an empty last field; blank lines and lines starting with '#' are skipped.
std::vector<std::vector<std::string>> lerTabela(const std::string& nome) {
  std::ifstream entrada(extrato(nome));
  // A missing table is reported here but still yields an empty result, so the test goes on and
  // fails on the counts instead.
  EXPECT_TRUE(entrada.good()) << nome;
  std::vector<std::vector<std::string>> linhas;
  std::string linha;
  while (std::getline(entrada, linha)) {
    if (linha.empty() || linha[0] == '#') continue;
    std::vector<std::string> campos;
    std::size_t inicio = 0;
    while (true) {
      const auto fim = linha.find('\t', inicio);
      // When no tab is left, the length passed is npos, so the last field runs to the end of the
      // line.
      campos.push_back(linha.substr(inicio, fim == std::string::npos ? fim : fim - inicio));
      if (fim == std::string::npos) break;
      inicio = fim + 1;
    }
    linhas.push_back(std::move(campos));
  }
  return linhas;
}

// Reads arquivos.tsv before linhas.tsv, because each line row must find its file among those
// already read. Rows with the wrong number of columns are reported and skipped.
std::vector<ArquivoEsperado> corpus() {
  std::vector<ArquivoEsperado> arquivos;
  for (const auto& c : lerTabela("arquivos.tsv")) {
    EXPECT_EQ(c.size(), 5u);
    if (c.size() != 5) continue;
    ArquivoEsperado a;
    a.arquivo = c[0];
    a.resultado = c[1];
    a.conta = c[2];
    // "sim" sets only pergunta, "sim,invertido" sets both flags, and any other value sets neither.
    a.pergunta = c[3] == "sim" || c[3] == "sim,invertido";
    a.invertido = c[3] == "sim,invertido";
    // A comma-separated list in which "-" adds nothing: "-" gives {} and "12,15" gives {12, 15}.
    std::stringstream ignoradas(c[4]);
    for (std::string n; std::getline(ignoradas, n, ',');)
      if (n != "-") a.ignoradas.push_back(std::stoi(n));
    arquivos.push_back(std::move(a));
  }
  for (const auto& c : lerTabela("linhas.tsv")) {
    EXPECT_EQ(c.size(), 9u);
    if (c.size() != 9) continue;
    // The file is found by exact name, and lines are appended in table order, so linhas.tsv must
    // list each file's lines in preview order for the index comparison below.
    auto dono = std::find_if(arquivos.begin(), arquivos.end(),
                             [&](const ArquivoEsperado& a) { return a.arquivo == c[0]; });
    EXPECT_NE(dono, arquivos.end()) << c[0];
    if (dono == arquivos.end()) continue;
    dono->linhas.push_back(
        {std::stoi(c[1]), c[2], std::stoll(c[3]), c[4], c[5] == "1", c[6], c[7], c[8]});
  }
  return arquivos;
}

// A line's nature is shown before its duplicate mark, so a line that has both shows only the
// nature code; "-" means neither.
std::string marcaDe(const LinhaPrevia& l) {
  if (l.natureza != Natureza::comum) return codigo(l.natureza);
  if (l.duplicata != Duplicata::nenhuma) return codigo(l.duplicata);
  return "-";
}

// Files whose result is not "previa" must throw with that reason code. The others are compared
// field by field and their totals are checked. Each one is then imported and read again, which
// must count nothing new.
TEST_F(LeituraExtrato, CorpusDaPreviaEsperadaEReimportacao) {
  const auto arquivos = corpus();
  EXPECT_GE(arquivos.size(), 25u);
  for (const auto& a : arquivos) {
    SCOPED_TRACE(a.arquivo);
    if (a.resultado != "previa") {
      try {
        prepararImportacao(extrato(a.arquivo));
        ADD_FAILURE() << "deveria recusar";
      } catch (const ErroExtrato& e) {
        EXPECT_EQ(codigo(e.motivo()), a.resultado);
      }
      continue;
    }
    const Preparo r = prepararImportacao(extrato(a.arquivo));
    ASSERT_TRUE(r.previa.has_value());
    const Previa& p = *r.previa;
    EXPECT_EQ(p.nomeArquivo, a.arquivo);
    EXPECT_EQ(p.contaExtrato, a.conta);
    EXPECT_EQ(p.perguntarSinais, a.pergunta);
    EXPECT_EQ(p.sinaisInvertidos, a.invertido);
    EXPECT_EQ(p.linhasIgnoradas, a.ignoradas);
    ASSERT_EQ(p.linhas.size(), a.linhas.size());
    std::int64_t entram = 0, saem = 0;
    for (std::size_t i = 0; i < a.linhas.size(); ++i) {
      SCOPED_TRACE(i);
      const auto& e = a.linhas[i];
      const auto& l = p.linhas[i];
      EXPECT_EQ(l.linha, e.linha);
      EXPECT_EQ(l.data, e.data);
      EXPECT_EQ(l.valor.valor(), e.centavos);
      EXPECT_EQ(l.tipo, e.tipo);
      EXPECT_EQ(l.marcada, e.marcada);
      EXPECT_EQ(marcaDe(l), e.marca);
      // Builds "3/6" from the instalment, or "-" when there is none, matching linhas.tsv.
      EXPECT_EQ(l.parcela ? std::to_string(l.parcela->numero) + "/" +
                                std::to_string(l.parcela->total)
                          : "-",
                e.parcela);
      EXPECT_EQ(l.descricao, e.descricao);
      // The database starts empty, so no rule can have set a category.
      EXPECT_FALSE(l.categoria_id.has_value());
      // Only marked lines count toward the totals: "entrou" adds to the money in, and every other
      // type adds to the money out.
      if (e.marcada) (e.tipo == "entrou" ? entram : saem) += e.centavos;
    }
    const auto totais = totaisDaPrevia(p);
    EXPECT_EQ(totais.entradas.valor(), entram);
    EXPECT_EQ(totais.saidas.valor(), saem);

    // A second import of the same file adds nothing.
    if (totais.quantidade == 0) continue;
    importarPrevia(p);
    const Previa denovo = *prepararImportacao(extrato(a.arquivo)).previa;
    EXPECT_EQ(totaisDaPrevia(denovo).quantidade, 0);
    // Each file meets an empty household.
    store::obterBanco()->executar(
        "DELETE FROM lancamentos; DELETE FROM transacoes_importadas; DELETE FROM importacoes");
  }
}

// For each broken file, the reason, the line number (0 when no line applies) and the excerpt of
// the offending text are checked.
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
      // A null excerpt leaves the excerpt unchecked, while "" expects an empty one.
      if (c.trecho) {
        EXPECT_EQ(e.trecho(), c.trecho);
      }
    }
  }
}

TEST(ErroExtrato, TrechoDeForaEhCortadoNumaLinha) {
  // 5 MiB of '9' is cut to 40 characters plus an ellipsis, which keeps what() under 120 bytes.
  const ErroExtrato grande(MotivoExtrato::data_ilegivel, 3, std::string(5 << 20, '9'));
  EXPECT_EQ(grande.trecho(), std::string(40, '9') + "\u2026");
  EXPECT_LT(std::string(grande.what()).size(), 120u);
  // Characters stay whole; line breaks and controls become blanks.
  EXPECT_EQ(ErroExtrato(MotivoExtrato::valor_ilegivel, 1, "a\nb\tc").trecho(), "a b c");
  std::string longo;
  // Each "ç" is two bytes in UTF-8, so 50 of them make 100 bytes. The excerpt keeps 40 characters,
  // which is 80 bytes, and never splits one.
  for (int i = 0; i < 50; ++i) longo += "\u00e7";
  const ErroExtrato cedilhas(MotivoExtrato::valor_ilegivel, 1, longo);
  EXPECT_EQ(cedilhas.trecho(), longo.substr(0, 80) + "\u2026");
  EXPECT_EQ(ErroExtrato(MotivoExtrato::valor_ilegivel, 1, "12,3x").trecho(), "12,3x");
}

TEST_F(LeituraExtrato, ArquivoGrandeERecusadoSemSerLido) {
  const std::string caminho = temp_ / "grande.ofx";
  { std::ofstream(caminho) << "OFXHEADER:100\n"; }
  // Only the header is real; the rest of the 50 MiB is zero bytes, and the file must be refused
  // for its size alone.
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
  // The header key is lower-case and without accents, while colunas keeps the file's own spelling.
  EXPECT_EQ(pedido.pedido->cabecalho, "quando;o que;quanto;acumulado");
  EXPECT_EQ(pedido.pedido->colunas,
            (std::vector<std::string>{"Quando", "O quê", "Quanto", "Acumulado"}));
  ASSERT_EQ(pedido.pedido->exemplos.size(), 2u);
  // exemplos holds sample rows: [1][1] is the second row's second column.
  EXPECT_EQ(pedido.pedido->exemplos[1][1], "Gás");

  // Indexes count columns from 0; the "Acumulado" column at index 3 is left unmapped.
  MapeamentoCsv m;
  m.data = 0;
  m.descricao = 1;
  m.valor = 2;
  const Preparo r = prepararImportacao(arquivo, m);
  ASSERT_TRUE(r.previa.has_value());
  ASSERT_EQ(r.previa->linhas.size(), 2u);
  EXPECT_EQ(r.previa->linhas[1].descricao, "Gás");
  // "Gás" is read as 110.00, which is 11000 cents.
  EXPECT_EQ(r.previa->linhas[1].valor.valor(), 11000);
  EXPECT_EQ(r.previa->mapeamentoEscolhido, m);

  // A mapping that names a column twice, or one the file lacks, is refused.
  MapeamentoCsv repetido = m;
  // The date and the description now both point at column 0.
  repetido.descricao = 0;
  MapeamentoCsv foraDoArquivo = m;
  // The file has columns 0 to 3, so index 4 does not exist.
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

// The caller says which character is the decimal separator. Parentheses, a leading or trailing
// minus and a "D" suffix make the value negative. "10.500" with '.' is 10.50 because its third
// decimal is zero. "99999999999999999" would be about 9.99e18 cents, which is above the int64
// maximum, so it is refused.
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

// Output is always YYYY-MM-DD, and any time of day is dropped. "26" becomes 2026, so 29/02/2026 is
// refused because 2026 is not a leap year. Years 0000 and 9999 and three-digit years are refused.
TEST(LerData, FormasDeData) {
  struct {
    const char* texto;
    std::optional<std::string> esperado;
  } casos[] = {
      {"05/03/2026", "2026-03-05"}, {"5/3/2026", "2026-03-05"},
      {"2026-03-05", "2026-03-05"}, {"2026-03-05 10:00:00", "2026-03-05"},
      {"29/02/2026", std::nullopt}, {"2026-13-01", std::nullopt},
      {"05/03/26", "2026-03-05"},   {"20260305", "2026-03-05"},
      {"05-03-2026", "2026-03-05"}, {"05.03.2026", "2026-03-05"},
      {"00000101", std::nullopt},   {"01/01/0000", std::nullopt},
      {"0000-01-01", std::nullopt}, {"31/12/9999", std::nullopt},
      {"5/3/202", std::nullopt},    {"ontem", std::nullopt},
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
  // The UTF-8 byte-order mark EF BB BF is dropped whatever encoding is declared.
  EXPECT_EQ(paraUtf8("\xEF\xBB\xBFok", "windows-1252"), "ok");
}

}  // namespace
}  // namespace lareo::importacao
