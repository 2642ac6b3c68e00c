/*
 * Tests the CSV writer. It checks campoDePlanilha's quoting and formula guard, valorDePlanilha's
 * amount text, and the exact bytes montarPlanilha gives for awkward rows. It also round-trips
 * through lerCsv, a reader written apart from the writer. The fixture tests fill the database and
 * check that planilhaDosRegistros writes the entries in date order, with category and linked
 * account names, both when filtered and across many reads.
 */
#include "troca/exportacao/planilha.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "store/conexao.h"
#include "store/lancamentos.h"

namespace lareo::exportacao {
namespace {

using namespace lareo::store;

using Registro = std::vector<std::string>;

// A reader written apart from the writer, by the usual CSV rules: fields
// between ";", a quoted field may hold ";", line breaks and doubled quotes.
std::vector<Registro> lerCsv(std::string_view texto) {
  // A small state machine: aspas is true inside a quoted field. ";" ends a field and CRLF ends a
  // record only outside quotes, so a bare "\n" or a quoted CRLF stays in the field. For example
  // "\"a\"\"b\";c\r\n" gives the record {a"b, c}.
  std::vector<Registro> linhas;
  Registro atual;
  std::string campo;
  bool aspas = false;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (aspas) {
      // A doubled quote inside quotes is one literal quote; a single quote closes the field.
      if (c == '"' && i + 1 < texto.size() && texto[i + 1] == '"') {
        campo += '"';
        ++i;
      } else if (c == '"') {
        aspas = false;
      } else {
        campo += c;
      }
    } else if (c == '"') {
      aspas = true;
    } else if (c == ';') {
      atual.push_back(std::move(campo));
      campo.clear();
    } else if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
      atual.push_back(std::move(campo));
      campo.clear();
      linhas.push_back(std::move(atual));
      atual.clear();
      ++i;
    } else {
      campo += c;
    }
  }
  // The text must end outside quotes and right after a CRLF, with no field or record pending.
  EXPECT_FALSE(aspas) << "aspas abertas no fim";
  EXPECT_TRUE(campo.empty() && atual.empty()) << "última linha sem CRLF";
  return linhas;
}

TEST(Planilha, CamposComAspasSoQuandoPrecisamEFormulasNeutralizadas) {
  struct Caso {
    std::string texto, campo;
  } casos[] = {
      {"Mercado", "Mercado"},
      {"", ""},
      {"pão; leite", "\"pão; leite\""},
      {"disse \"oi\"", "\"disse \"\"oi\"\"\""},
      {"linha 1\nlinha 2", "\"linha 1\nlinha 2\""},
      {"a\r\nb", "\"a\r\nb\""},
      {" espaço na frente", "\" espaço na frente\""},
      {"festa 🎉", "festa 🎉"},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+55 11", "'+55 11"},
      {"-5 de desconto", "'-5 de desconto"},
      {"@soma", "'@soma"},
      {"a=b", "a=b"},
  };
  // A field is quoted when it holds ";", a quote, CR or LF, or begins with a space. A leading "=",
  // "+", "-" or "@" gets a "'" in front, and the field is then quoted only if still needed. So
  // "+55 11" stays bare while "=HYPERLINK(\"x\")" is both prefixed and quoted, and an "=" further
  // in, as in "a=b", is left alone.
  for (const auto& c : casos) EXPECT_EQ(campoDePlanilha(c.texto), c.campo) << c.texto;
}

TEST(Planilha, ValorComVirgulaSemSeparadorDeMilhar) {
  struct Caso {
    std::int64_t centavos;
    std::string texto;
  } casos[] = {
      {0, "0,00"},
      {5, "0,05"},
      {50, "0,50"},
      {123456, "1234,56"},
      {100000000, "1000000,00"},
      {kMaiorInteiroSeguro, "90071992547409,91"},
  };
  // Two decimals after a comma and no thousands mark: 123456 cents reads 1234,56 and 5 reads 0,05.
  // The largest case splits into 90071992547409 and 91.
  for (const auto& c : casos) EXPECT_EQ(valorDePlanilha(Centavos(c.centavos)), c.texto);
}

TEST(Planilha, BytesExatosDeUmaTabelaDeRegistrosDificeis) {
  const std::vector<LinhaPlanilha> linhas = {
      {"2026-03-05", "saiu", "Mercado", Centavos(4590), "pão; leite", ""},
      {"2026-03-06", "entrou", "Salário", Centavos(kMaiorInteiroSeguro), "", ""},
      {"2026-12-31", "saiu", "Casa", Centavos(12000), "disse \"oi\"\nno fim", "Aluguel"},
      {"2027-01-01", "saiu", "Sem tipo", Centavos(1), "🎉", "Dívida do cartão"},
      // Dates that are not "AAAA-MM-DD" (only a copy made elsewhere holds
      // them) go out as text, never as a formula.
      {"=HYPERLINK(\"http://x\";\"y\")", "saiu", "Casa", Centavos(1), "", ""},
      {"@SUM(1)", "saiu", "Casa", Centavos(1), "", ""},
      {"2026-02-30", "saiu", "Casa", Centavos(1), "", ""},
  };
  // Valid dates become DD/MM/AAAA and "saiu" amounts turn negative. An impossible date such as
  // 2026-02-30 goes out unchanged, and an empty account still leaves its ";" before the CRLF.
  const std::string esperado =
      "\xEF\xBB\xBF"
      "Data;Tipo;Valor;Categoria;Anotação;Conta\r\n"
      "05/03/2026;Saiu;-45,90;Mercado;\"pão; leite\";\r\n"
      "06/03/2026;Entrou;90071992547409,91;Salário;;\r\n"
      "31/12/2026;Saiu;-120,00;Casa;\"disse \"\"oi\"\"\nno fim\";Aluguel\r\n"
      "01/01/2027;Saiu;-0,01;Sem tipo;🎉;Dívida do cartão\r\n"
      "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\";Saiu;-0,01;Casa;;\r\n"
      "'@SUM(1);Saiu;-0,01;Casa;;\r\n"
      "2026-02-30;Saiu;-0,01;Casa;;\r\n";
  EXPECT_EQ(montarPlanilha(linhas), esperado);
}

TEST(Planilha, IdaEVoltaPorUmLeitorDeCsv) {
  const std::vector<std::string> notas = {"a;b;c",      "\"",     "\"\"",       "x\ny",
                                          "x\r\ny\r\n", ";\";\n", "😀 emoji 🇧🇷", "  dois espaços  ",
                                          "fim;"};
  std::vector<LinhaPlanilha> linhas;
  // The same awkward text goes into category, note and account, so each column's quoting is read
  // back.
  for (const auto& n : notas) linhas.push_back({"2026-01-02", "saiu", n, Centavos(99), n, n});
  const std::string csv = montarPlanilha(linhas);
  // The output must begin with the UTF-8 byte order mark, which is cut off before reading.
  ASSERT_EQ(csv.rfind(kMarcaUtf8, 0), 0u);
  const auto lidas = lerCsv(std::string_view(csv).substr(kMarcaUtf8.size()));
  // One header record plus one per note: 10 records for the 9 notes.
  ASSERT_EQ(lidas.size(), notas.size() + 1);
  EXPECT_EQ(lidas[0], (Registro{"Data", "Tipo", "Valor", "Categoria", "Anotação", "Conta"}));
  for (std::size_t i = 0; i < notas.size(); ++i) {
    EXPECT_EQ(lidas[i + 1], (Registro{"02/01/2026", "Saiu", "-0,99", notas[i], notas[i], notas[i]}));
  }
}

class PlanilhaDoBanco : public teste::AmbienteTeste {};

TEST_F(PlanilhaDoBanco, TodosOsRegistrosDoMaisAntigoEONomeDaContaPaga) {
  const auto banco = obterBanco();
  inserirLancamento({"saiu", 4590, "2026-03-05", "feira", 1, 1});
  inserirLancamento({"entrou", 300000, "2026-03-01", std::nullopt, 9, 1});
  inserirLancamento({"saiu", 100, "2026-03-05", std::nullopt, std::nullopt, std::nullopt});
  // Links one entry each to a recurring bill, an installment and a debt, so the Conta column must
  // show Aluguel, Geladeira and Cartão.
  banco->executar(
      "INSERT INTO recorrentes (nome, valor_centavos, dia_vencimento, mes_inicio) "
      "VALUES ('Aluguel', 120000, 10, '2026-01');"
      "INSERT INTO parcelamentos (descricao, valor_parcela_centavos, quantidade) "
      "VALUES ('Geladeira', 50000, 10);"
      "INSERT INTO parcelas (parcelamento_id, numero, vencimento, valor_centavos) "
      "VALUES (1, 1, '2026-03-10', 50000);"
      "INSERT INTO dividas (nome, quanto_falta_centavos, data_base) "
      "VALUES ('Cartão', 90000, '2026-01-01');"
      "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id, recorrente_id, "
      "mes_referencia) VALUES ('saiu', 120000, '2026-03-10', 2, 1, '2026-03');"
      "INSERT INTO lancamentos (tipo, valor_centavos, data, parcela_id) "
      "VALUES ('saiu', 50000, '2026-03-11', 1);"
      "INSERT INTO lancamentos (tipo, valor_centavos, data, divida_id, mes_referencia) "
      "VALUES ('saiu', 30000, '2026-03-12', 1, '2026-03');");
  // Rows run by date, oldest first. The two on 05/03 keep insertion order, and a null category
  // prints as "Sem tipo".
  const std::string esperado =
      "\xEF\xBB\xBF"
      "Data;Tipo;Valor;Categoria;Anotação;Conta\r\n"
      "01/03/2026;Entrou;3000,00;Salário;;\r\n"
      "05/03/2026;Saiu;-45,90;Mercado;feira;\r\n"
      "05/03/2026;Saiu;-1,00;Sem tipo;;\r\n"
      "10/03/2026;Saiu;-1200,00;Casa;;Aluguel\r\n"
      "11/03/2026;Saiu;-500,00;Sem tipo;;Geladeira\r\n"
      "12/03/2026;Saiu;-300,00;Sem tipo;;Cartão\r\n";
  EXPECT_EQ(planilhaDosRegistros(), esperado);

  FiltroBusca filtro;
  filtro.texto = "feira";
  // Only the entry whose note holds "feira" remains, under the same header.
  EXPECT_EQ(planilhaDosRegistros(filtro),
            "\xEF\xBB\xBF"
            "Data;Tipo;Valor;Categoria;Anotação;Conta\r\n"
            "05/03/2026;Saiu;-45,90;Mercado;feira;\r\n");
}

TEST_F(PlanilhaDoBanco, MuitosRegistrosSaemTodosEmOrdemAtravesDasLeituras) {
  // More rows than one read takes, many on the same date.
  obterBanco()->executar(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4500) "
      "INSERT INTO lancamentos (tipo, valor_centavos, data, nota) "
      "SELECT 'saiu', i, printf('2026-%02d-01', 1 + i % 3), 'n' || i FROM n");
  const std::string csv = planilhaDosRegistros();
  const auto linhas = lerCsv(std::string_view(csv).substr(kMarcaUtf8.size()));
  ASSERT_EQ(linhas.size(), 4501u);
  // By date, then by id (ids follow i here).
  std::vector<std::string> esperadas;
  // i % 3 sets the month: i = 3, 6, … fall in January, 1, 4, … in February and 2, 5, … in March,
  // 1500 each. The expected notes are listed month by month in rising i.
  for (int mes = 1; mes <= 3; ++mes)
    for (int i = 1; i <= 4500; ++i)
      if (1 + i % 3 == mes) esperadas.push_back("n" + std::to_string(i));
  // Column 4 is the note, which carries i.
  for (std::size_t i = 1; i < linhas.size(); ++i) ASSERT_EQ(linhas[i][4], esperadas[i - 1]) << i;
}

}  // namespace
}  // namespace lareo::exportacao
