// The workbook read back by a reader written apart from the writer (openpyxl)
// and, where it is installed, opened by LibreOffice: typed cells, signed
// amounts that sum to what the database holds, notes kept as the person
// typed them, the fixed header, the widths and the month totals.
#include "troca/exportacao/planilha_xlsx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "apoio/ambiente.h"
#include "host/arquivos.h"
#include "store/conexao.h"
#include "store/lancamentos.h"

namespace lareo::exportacao {
namespace {

using nlohmann::json;

// What a program prints, with its exit status.
std::pair<int, std::string> rodar(const std::string& comando) {
  std::string saida;
  // popen runs the command through the shell and the loop reads its standard output in 4096-byte
  // blocks until fread returns 0, so output of any length is kept whole.
  FILE* p = ::popen(comando.c_str(), "r");
  // If the shell cannot be started, the result is status -1 with empty output, which callers treat
  // like any other nonzero status.
  if (!p) return {-1, ""};
  char bloco[4096];
  std::size_t n;
  while ((n = std::fread(bloco, 1, sizeof bloco, p)) > 0) saida.append(bloco, n);
  // The status is whatever pclose returns, and callers only compare it with 0.
  return {::pclose(p), saida};
}

// The reader gives amounts as reais in a double. A value such as 45.9 may land just off 4590 after
// multiplying by 100, so rounding to the nearest integer, not truncation, recovers the exact
// cents, sign included.
std::int64_t centavos(const json& celula) {
  return std::llround(celula.at("valor").get<double>() * 100);
}

// The expected names show which categories the environment provides: 1 is Mercado, 2 is Casa, 3 is
// Transporte, 9 is Salário and 10 is Outras entradas. The SemRegistros test shows that each test
// starts with no entries.
class PlanilhaXlsxTest : public teste::AmbienteTeste {
 protected:
  // The workbook as openpyxl reads it.
  json ler(const std::string& bytes) {
    const std::string arquivo = temp_ / "lida.xlsx";
    // The bytes go to a real file because the reader script is given a path, not standard input.
    host::arquivos::escreverTexto(arquivo, bytes);
    // The script and file paths are wrapped in single quotes, so a path with spaces reaches the
    // reader as one argument.
    const auto [status, saida] =
        rodar(std::string(PYTHON) + " '" + LER_XLSX + "' '" + arquivo + "'");
    EXPECT_EQ(status, 0) << "o leitor de .xlsx falhou (python3-openpyxl instalado?)";
    // On failure the result is a workbook with no sheets, so the caller's ASSERT on two sheets
    // fails with a message instead of json::parse throwing on empty output.
    return status == 0 ? json::parse(saida) : json::object({{"abas", json::array()}});
  }

  // A household with notes a spreadsheet would take for numbers, dates or formulas.
  void casaDeTeste() {
    using store::inserirLancamento;
    // Each note would tempt a spreadsheet: a decimal comma, leading zeros, a day/month, a formula,
    // a leading apostrophe, scientific notation and a leading minus. The 03-05 entry is inserted
    // before the 03-01 one, so the sheet's date order is checked too.
    inserirLancamento({"saiu", 4590, "2026-03-05", std::string("3,50"), 1, std::nullopt});
    inserirLancamento({"entrou", 300000, "2026-03-01", std::nullopt, 9, std::nullopt});
    inserirLancamento({"saiu", 1234, "2026-03-20", std::string("000123456"), 1, std::nullopt});
    inserirLancamento({"saiu", 999, "2026-04-02", std::string("12/05"), 2, std::nullopt});
    // With no category, this entry appears as "Sem tipo" in both sheets.
    inserirLancamento({"saiu", 100, "2026-04-03", std::string("=1+1"), std::nullopt, std::nullopt});
    inserirLancamento(
        {"entrou", 5000, "2026-04-10", std::string("'com apóstrofo"), 10, std::nullopt});
    inserirLancamento({"saiu", 700, "2026-04-11", std::string("1e5"), 3, std::nullopt});
    inserirLancamento({"saiu", 250, "2026-04-12", std::string("-5 de desconto"), 3, std::nullopt});
  }

  // This gives the signed balance in cents: entrou adds and every other kind subtracts. COALESCE
  // turns an empty match into 0. The onde argument is raw SQL pasted after WHERE, and the default
  // "1" matches every row. A missing value yields -1.
  std::int64_t somaNoBanco(const std::string& onde = "1") {
    return host::comoInteiro(
               host::campo(
                   store::obterBanco()
                       ->selecionar(
                           "SELECT COALESCE(SUM(CASE tipo WHEN 'entrou' THEN valor_centavos "
                           "ELSE -valor_centavos END), 0) AS s FROM lancamentos WHERE " +
                           onde)
                       .at(0),
                   "s"))
        .value_or(-1);
  }
};

TEST_F(PlanilhaXlsxTest, CelulasTipadasValoresComSinalENotasComoTexto) {
  casaDeTeste();
  const json livro = ler(planilhaXlsxDosRegistros());
  ASSERT_EQ(livro["abas"].size(), 2u);
  const json& aba = livro["abas"][0];
  EXPECT_EQ(aba["nome"], "Registros");
  EXPECT_EQ(aba["congelado"], "A2");  // the header stays in view
  // The filter covers six columns and nine rows, one header plus the eight entries of casaDeTeste.
  EXPECT_EQ(aba["filtro"], "A1:F9");
  for (const char* coluna : {"A", "B", "C", "D", "E", "F"})
    EXPECT_GT(aba["larguras"].value(coluna, 0.0), 8.0) << coluna;

  const json& linhas = aba["linhas"];
  ASSERT_EQ(linhas.size(), 9u);
  std::vector<std::string> cabecalho;
  for (const auto& c : linhas[0]) cabecalho.push_back(c["valor"]);
  EXPECT_EQ(cabecalho,
            (std::vector<std::string>{"Data", "Tipo", "Valor", "Categoria", "Anotação", "Conta"}));

  // The rows are listed in date order with expenses negative. A null nota stands for the salary
  // entry, which was saved without a note.
  struct Esperado {
    std::string data, tipo;
    std::int64_t valor;
    std::string categoria;
    json nota;
  } esperadas[] = {
      {"2026-03-01", "Entrou", 300000, "Salário", nullptr},
      {"2026-03-05", "Saiu", -4590, "Mercado", "3,50"},
      {"2026-03-20", "Saiu", -1234, "Mercado", "000123456"},
      {"2026-04-02", "Saiu", -999, "Casa", "12/05"},
      {"2026-04-03", "Saiu", -100, "Sem tipo", "=1+1"},
      {"2026-04-10", "Entrou", 5000, "Outras entradas", "'com apóstrofo"},
      {"2026-04-11", "Saiu", -700, "Transporte", "1e5"},
      {"2026-04-12", "Saiu", -250, "Transporte", "-5 de desconto"},
  };
  std::int64_t soma = 0;
  for (std::size_t i = 0; i < std::size(esperadas); ++i) {
    const auto& e = esperadas[i];
    const json& l = linhas[i + 1];
    SCOPED_TRACE(i);
    EXPECT_EQ(l[0]["tipo"], "d");
    // The reader reports a date cell as midnight of that day, which shows it is a real date and
    // not text.
    EXPECT_EQ(l[0]["valor"], e.data + "T00:00:00");
    EXPECT_EQ(l[0]["formato"], "dd/mm/yyyy");
    EXPECT_EQ(l[1]["tipo"], "s");
    EXPECT_EQ(l[1]["valor"], e.tipo);
    EXPECT_EQ(l[2]["tipo"], "n");
    EXPECT_EQ(centavos(l[2]), e.valor);
    EXPECT_NE(l[2]["formato"].get<std::string>().find("[$R$-416]"), std::string::npos);
    EXPECT_EQ(l[3]["tipo"], "s");
    EXPECT_EQ(l[3]["valor"], e.categoria);
    // A note is text exactly as typed: never a number, a date or a formula.
    EXPECT_EQ(l[4]["valor"], e.nota);
    // The cell type is only checked when a note exists, because an empty note cell reads back as
    // null with no string type. Its text format "@" is still required below.
    if (!e.nota.is_null()) {
      EXPECT_EQ(l[4]["tipo"], "s");
    }
    EXPECT_EQ(l[4]["formato"], "@");
    // Worked through: 300000 + 5000 − 4590 − 1234 − 999 − 100 − 700 − 250 = 297127, and the
    // database sum must match this.
    soma += centavos(l[2]);
  }
  // A plain sum of "Valor" is the balance the database holds.
  EXPECT_EQ(soma, somaNoBanco());
}

TEST_F(PlanilhaXlsxTest, TotaisDoMesPorCategoriaBatemComOBanco) {
  casaDeTeste();
  // The extra 1 cent on the month's last day joins April's Saiu/Transporte group (−700 − 250 − 1 =
  // −951), which checks that a month-end date stays in its own month.
  store::inserirLancamento({"saiu", 1, "2026-04-30", std::nullopt, 3, std::nullopt});
  const json livro = ler(planilhaXlsxDosRegistros());
  ASSERT_EQ(livro["abas"].size(), 2u);
  const json& aba = livro["abas"][1];
  EXPECT_EQ(aba["nome"], "Totais por mês");
  EXPECT_EQ(aba["congelado"], "A2");

  std::map<std::tuple<std::string, std::string, std::string>, std::int64_t> naPlanilha;
  const json& linhas = aba["linhas"];
  ASSERT_GE(linhas.size(), 2u);
  for (std::size_t i = 1; i < linhas.size(); ++i) {
    const json& l = linhas[i];
    EXPECT_EQ(l[0]["tipo"], "d");
    EXPECT_EQ(l[0]["formato"], "mm/yyyy");
    EXPECT_EQ(l[3]["tipo"], "n");
    // The first seven characters of the ISO date give the YYYY-MM key that the SQL substr below
    // builds too.
    const std::string mes = l[0]["valor"].get<std::string>().substr(0, 7);
    // emplace returns false for a key already present, so each month, type and category must
    // appear on exactly one row.
    EXPECT_TRUE(
        naPlanilha.emplace(std::tuple{mes, l[1]["valor"], l[2]["valor"]}, centavos(l[3])).second)
        << "repetido: " << l.dump();
  }
  std::map<std::tuple<std::string, std::string, std::string>, std::int64_t> noBanco;
  // This query builds the same keys as the sheet: the type mapped to the sheet's labels, a missing
  // category as "Sem tipo", and the sum signed like somaNoBanco.
  for (const auto& r : store::obterBanco()->selecionar(
           "SELECT substr(l.data, 1, 7) AS mes, CASE l.tipo WHEN 'entrou' THEN 'Entrou' ELSE "
           "'Saiu' END "
           "AS tipo, COALESCE(c.nome, 'Sem tipo') AS categoria, SUM(CASE l.tipo WHEN 'entrou' THEN "
           "l.valor_centavos ELSE -l.valor_centavos END) AS soma FROM lancamentos l LEFT JOIN "
           "categorias c ON c.id = l.categoria_id GROUP BY 1, 2, 3"))
    noBanco[{*host::comoTexto(host::campo(r, "mes")), *host::comoTexto(host::campo(r, "tipo")),
             *host::comoTexto(host::campo(r, "categoria"))}] =
        *host::comoInteiro(host::campo(r, "soma"));
  // Map equality compares keys and values, so a missing group, an extra group or a wrong total all
  // fail here.
  EXPECT_EQ(naPlanilha, noBanco);
  // Month by month, money in before money out.
  EXPECT_EQ(linhas[1][1]["valor"], "Entrou");
  EXPECT_EQ(linhas[1][0]["valor"], "2026-03-01T00:00:00");
}

TEST_F(PlanilhaXlsxTest, UmaBuscaLevaSoOQueAchouESeusTotais) {
  casaDeTeste();
  // Only the two Mercado entries (4590 and 1234) match, so the first sheet has a header plus two
  // rows and the totals sheet has one group: −5824.
  store::FiltroBusca filtro;
  filtro.categoria = "Mercado";
  const json livro = ler(planilhaXlsxDosRegistros(filtro));
  ASSERT_EQ(livro["abas"].size(), 2u);
  const json& linhas = livro["abas"][0]["linhas"];
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(linhas[1][4]["valor"], "3,50");
  EXPECT_EQ(linhas[2][4]["valor"], "000123456");
  const json& totais = livro["abas"][1]["linhas"];
  ASSERT_EQ(totais.size(), 2u);
  EXPECT_EQ(centavos(totais[1][3]), somaNoBanco("categoria_id = 1"));
}

// This test builds rows directly with montarPlanilhaXlsx, with no database involved.
TEST_F(PlanilhaXlsxTest, TextosDificeisChegamInteirosOuCortadosNoLimiteDaCelula) {
  // The 40000 characters exceed the 32767 a cell can hold, so the text must be cut.
  const std::string longa(40000, 'a');
  // The last three rows put values in the date column that are either out of a spreadsheet's date
  // range or not valid dates at all.
  const std::vector<LinhaPlanilha> linhas = {
      {"2026-01-02", "saiu", "Mercado", Centavos(1), "linha 1\nlinha 2\ttab", ""},
      {"2026-01-02", "saiu", "Mercado", Centavos(1), "<b>&amp;</b> \"aspas\"", "Aluguel"},
      {"2026-01-02", "saiu", "Mercado", Centavos(1), "festa 🎉 ação", ""},
      {"2026-01-02", "saiu", "Mercado", Centavos(1), "controle\x01\x1f", ""},
      {"2026-01-02", "saiu", "Mercado", Centavos(1), longa, ""},
      {"1899-12-31", "entrou", "Sem tipo", Centavos(kMaiorInteiroSeguro), "", ""},
      // Only a copy made elsewhere holds a date like these.
      {"=HYPERLINK(\"http://x\";\"y\")", "saiu", "Casa", Centavos(1), "", ""},
      {"2026-02-30", "saiu", "Casa", Centavos(1), "", ""},
  };
  const json livro = ler(montarPlanilhaXlsx(linhas));
  ASSERT_EQ(livro["abas"].size(), 2u);
  const json& l = livro["abas"][0]["linhas"];
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(l[1][4]["valor"], "linha 1\nlinha 2\ttab");
  // Markup and quotes come back literally, neither interpreted nor escaped twice.
  EXPECT_EQ(l[2][4]["valor"], "<b>&amp;</b> \"aspas\"");
  EXPECT_EQ(l[2][5]["valor"], "Aluguel");
  EXPECT_EQ(l[3][4]["valor"], "festa 🎉 ação");
  // Both \x01 and \x1f are dropped, and the rest of the text is kept.
  EXPECT_EQ(l[4][4]["valor"], "controle");  // invisible control characters left out
  EXPECT_EQ(l[5][4]["valor"].get<std::string>().size(), 32767u);  // the most a cell holds
  // A date a spreadsheet cannot hold goes out as its text.
  EXPECT_EQ(l[6][0]["tipo"], "s");
  EXPECT_EQ(l[6][0]["valor"], "1899-12-31");
  // The empty note on this row reads back as null, not as an empty string.
  EXPECT_EQ(l[6][4]["valor"], nullptr);
  // One that is not a date at all is a text cell too: never a formula, no apostrophe.
  EXPECT_EQ(l[7][0]["tipo"], "s");
  EXPECT_EQ(l[7][0]["valor"], "=HYPERLINK(\"http://x\";\"y\")");
  EXPECT_EQ(l[8][0]["tipo"], "s");
  EXPECT_EQ(l[8][0]["valor"], "2026-02-30");
}

// With no entries, each sheet holds only its header row.
TEST_F(PlanilhaXlsxTest, SemRegistrosSoOsCabecalhos) {
  const json livro = ler(planilhaXlsxDosRegistros());
  ASSERT_EQ(livro["abas"].size(), 2u);
  EXPECT_EQ(livro["abas"][0]["linhas"].size(), 1u);
  EXPECT_EQ(livro["abas"][1]["linhas"].size(), 1u);
}

// LibreOffice opening the file as a double-click would, then saving its
// first sheet as the cells show.
TEST_F(PlanilhaXlsxTest, LibreOfficeAbreComDatasETextosComoForam) {
  std::string soffice;
  // command -v prints the path on success, and only its first line is taken. soffice is tried
  // before libreoffice.
  for (const char* nome : {"soffice", "libreoffice"}) {
    const auto [status, caminho] = rodar(std::string("command -v ") + nome);
    if (status == 0 && !caminho.empty()) {
      soffice = caminho.substr(0, caminho.find('\n'));
      break;
    }
  }
  if (soffice.empty())
    GTEST_SKIP() << "LibreOffice não está instalado: a conversão fica sem teste aqui";

  casaDeTeste();
  const std::string arquivo = temp_ / "casa.xlsx";
  host::arquivos::escreverTexto(arquivo, planilhaXlsxDosRegistros());
  // A profile of its own, so a LibreOffice already open is left alone.
  const std::string comando = "'" + soffice + "' -env:UserInstallation=file://" + temp_.texto() +
                              "/perfil --headless --norestore --convert-to "
                              "'csv:Text - txt - csv (StarCalc):59,34,76,1,,1046,false,true,true' "
                              "--outdir '" +
                              temp_.texto() + "' '" + arquivo + "' 2>&1";
  const auto [status, saida] = rodar(comando);
  ASSERT_EQ(status, 0) << saida;
  // The output file is named after the input: casa.xlsx becomes casa.csv in temp_.
  const std::string csv = host::arquivos::lerTexto(temp_ / "casa.csv");
  // The entry dated 2026-03-05 must be shown as 05/03/2026, a day-first date rather than the ISO
  // text.
  EXPECT_NE(csv.find("05/03/2026;Saiu;"), std::string::npos) << csv;
  EXPECT_NE(csv.find(";000123456;"), std::string::npos) << csv;
  EXPECT_NE(csv.find(";3,50;"), std::string::npos) << csv;
  EXPECT_NE(csv.find(";12/05;"), std::string::npos) << csv;
  // The formula-like note stays as its text and is never evaluated.
  EXPECT_NE(csv.find(";=1+1;"), std::string::npos) << csv;
  EXPECT_NE(csv.find(";'com apóstrofo;"), std::string::npos) << csv;
  // No cell may show an error code of the form "Err:".
  EXPECT_EQ(csv.find("Err:"), std::string::npos) << csv;
}

}  // namespace
}  // namespace lareo::exportacao
