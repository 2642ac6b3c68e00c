// The search, the twelve-month chart and the spreadsheet export as view-models
// against a real temporary database.
#include "registros/busca_vm.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <filesystem>

#include "apoio_ui/janela_teste.h"
#include "comum/assincrono.h"
#include "comum/exportar_planilha_vm.h"
#include "comum/relogio.h"
#include "host/arquivos.h"
#include "registros/grafico_ano_vm.h"
#include "store/conexao.h"
#include "store/lancamentos.h"

namespace lareo::ui {
namespace {

// The currency text puts a no-break space between "R$" and the amount, so every expected value
// below is built with this character to match exactly.
const QString nbsp = QString(QChar(0x00A0));

// Each test runs in AmbienteUi's temporary environment with the clock pinned to 2026-03-20, so
// month headings and the twelve-month window come out the same on every run.
class BuscaTela : public teste::AmbienteUi {
 protected:
  void SetUp() override {
    AmbienteUi::SetUp();
    definirRelogio([] { return std::string("2026-03-20"); });
  }
  void TearDown() override {
    // The clock goes back to its default before the base teardown, so the pinned date does not
    // carry over into later tests.
    definirRelogio({});
    AmbienteUi::TearDown();
  }
  // Writes one entry straight through the store, without any view-model, so the data exists before
  // the view-model under test is built.
  static void lancar(const std::string& tipo, std::int64_t centavos, const std::string& data,
                     std::optional<std::string> nota, std::optional<std::int64_t> categoria) {
    store::inserirLancamento({tipo, centavos, data, std::move(nota), categoria, std::nullopt});
  }
  // The spy exists before the action runs, so a signal sent synchronously inside it is still
  // counted. The wait of up to 10 s happens only when nothing has arrived yet. An ASSERT failure
  // here returns only from this helper, not from the test.
  static void esperar(QObject* vm, const char* sinal, const std::function<void()>& acao) {
    QSignalSpy spy(vm, sinal);
    acao();
    // Clearing the search answers at once, before any wait could start.
    if (spy.isEmpty()) {
      ASSERT_TRUE(spy.wait(10000));
    }
  }
  // Reads one role from column 0 of each row, in row order, as strings, so a whole column can be
  // compared in one check.
  static QStringList coluna(QAbstractItemModel* m, int papel) {
    QStringList r;
    for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, 0).data(papel).toString();
    return r;
  }
};

// Of the three entries, two contain "encanador" in mixed case and are found by the upper-case
// text, so the match ignores case. The "pão" entry never matches.
TEST_F(BuscaTela, DigitarBuscaEmTodosOsMesesComSubtotalPorMes) {
  lancar("saiu", 15000, "2026-03-02", "Encanador da pia", 2);
  lancar("saiu", 9000, "2025-11-30", "encanador de novo", std::nullopt);
  lancar("saiu", 500, "2026-03-03", "pão", 1);
  BuscaVM vm;
  // With Fatal reporting, any break of the item-model contract during the test, such as a bad row
  // count after an insert, stops the test at once.
  QAbstractItemModelTester tester(vm.resultados(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  // Before any text or filter is set, the search is not active.
  EXPECT_FALSE(vm.ativa());

  esperar(&vm, SIGNAL(carregado()), [&] { vm.definirTexto("ENCANADOR"); });
  EXPECT_TRUE(vm.ativa());
  auto* m = vm.resultados();
  EXPECT_EQ(coluna(m, ResultadosBusca::Nota),
            (QStringList{"Encanador da pia", "encanador de novo"}));
  // Category 2 shows as "Casa", and the entry with no category shows as "Sem tipo".
  EXPECT_EQ(coluna(m, ResultadosBusca::Categoria), (QStringList{"Casa", "Sem tipo"}));
  // Rows come newest first: March 2026 comes before November 2025, whatever the order of
  // insertion.
  EXPECT_EQ(coluna(m, ResultadosBusca::Quando), (QStringList{"02/03/2026", "30/11/2025"}));
  EXPECT_EQ(coluna(m, ResultadosBusca::Valor),
            (QStringList{"Saiu R$" + nbsp + "150,00", "Saiu R$" + nbsp + "90,00"}));
  // Each row carries its month's heading, with totals of the matching entries only. In March only
  // 15000 centavos matches, so the 500 of "pão" is left out and the heading reads 150,00, not
  // 155,00.
  EXPECT_EQ(coluna(m, ResultadosBusca::Secao),
            (QStringList{QString::fromUtf8("Março de 2026 · entrou R$") + nbsp +
                             QString::fromUtf8("0,00 · saiu R$") + nbsp + "150,00",
                         QString::fromUtf8("Novembro de 2025 · entrou R$") + nbsp +
                             QString::fromUtf8("0,00 · saiu R$") + nbsp + "90,00"}));
  EXPECT_EQ(vm.resumo(), "2 registros encontrados");
  EXPECT_FALSE(vm.semResultados());

  // The type filter is added on top of the text. None of the matching entries is "entrou", so the
  // list empties and the summary turns into the no-results message.
  esperar(&vm, SIGNAL(carregado()), [&] { vm.definirTipo("entrou"); });
  EXPECT_TRUE(vm.semResultados());
  EXPECT_EQ(vm.resumo(), "Nada encontrado.");

  // Clearing drops every row. semResultados goes back to false because no search is active, which
  // is not the same as a search that found nothing.
  esperar(&vm, SIGNAL(carregado()), [&] { vm.limpar(); });
  EXPECT_FALSE(vm.ativa());
  EXPECT_EQ(m->rowCount(), 0);
  EXPECT_FALSE(vm.semResultados());
}

// Two keystrokes in a row only restart the typing timer. Changing a filter searches at once with
// the latest text, so the older text "fe" is never asked for.
TEST_F(BuscaTela, SoABuscaMaisNovaMudaATelaEOTextoEsperaADigitacao) {
  lancar("saiu", 100, "2026-03-02", "feira", 1);
  lancar("saiu", 100, "2026-03-02", "farmácia", 1);
  BuscaVM vm;
  QSignalSpy carregou(&vm, &BuscaVM::carregado);
  vm.definirTexto("fe");
  vm.definirTexto("far");
  // The timer is looked up by object name, so the view-model must keep that name on its child
  // QTimer.
  auto* espera = vm.findChild<QTimer*>("esperaDigitacao");
  ASSERT_NE(espera, nullptr);
  EXPECT_TRUE(espera->isActive());
  EXPECT_EQ(espera->interval(), BuscaVM::kEsperaDigitacaoMs);
  EXPECT_EQ(vm.buscasIniciadas(), 0);  // nothing asked while typing
  vm.definirCategoria("Mercado");      // a filter searches at once, with the text typed so far
  ASSERT_TRUE(carregou.wait(10000));
  // Searching because of the filter stops the timer, so the typed text does not start a second
  // search later.
  EXPECT_FALSE(espera->isActive());
  // Both entries use category 1, which is Mercado, so only the text "far" tells them apart:
  // "feira" is left out.
  EXPECT_EQ(coluna(vm.resultados(), ResultadosBusca::Nota), QStringList{"farmácia"});
}

TEST_F(BuscaTela, ListaLeMaisPaginasAoRolar) {
  // The recursive query inserts 250 entries, each dated i days before 2026-03-01 and worth i
  // centavos. So "luz 1" is the newest and "luz 250" the oldest.
  store::obterBanco()->executar(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
      "INSERT INTO lancamentos (tipo, valor_centavos, data, nota) "
      "SELECT 'saiu', i, date('2026-03-01', '-' || i || ' days'), 'luz ' || i FROM n");
  BuscaVM vm;
  QAbstractItemModelTester tester(vm.resultados(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  esperar(&vm, SIGNAL(carregado()), [&] {
    vm.definirTexto("luz");
    // buscarAgora skips the typing delay, so a single carregado covers the whole first search.
    vm.buscarAgora();
  });
  auto* m = vm.resultados();
  // The first page holds only kLinhasPorPagina rows, yet the summary reports all 250. The total is
  // counted apart from the rows already loaded.
  EXPECT_EQ(m->rowCount(), BuscaVM::kLinhasPorPagina);
  EXPECT_EQ(vm.resumo(), "250 registros encontrados");
  // The model tester asks for more after every change, as a list view does;
  // a page already on its way is not asked for twice.
  for (int pagina = 0; pagina < 2; ++pagina) {
    esperar(&vm, SIGNAL(carregado()), [&] {
      // The model tester may already have asked for this page after the last change, so more is
      // requested only while canFetchMore still allows it.
      if (m->canFetchMore({})) m->fetchMore({});
    });
  }
  EXPECT_EQ(m->rowCount(), 250);
  EXPECT_FALSE(m->canFetchMore({}));
  // Newest first, across every page: row 0 is "luz 1" (2026-02-28) and row 249 is "luz 250".
  EXPECT_EQ(m->index(0, 0).data(ResultadosBusca::Nota).toString(), "luz 1");
  EXPECT_EQ(m->index(249, 0).data(ResultadosBusca::Nota).toString(), "luz 250");
}

TEST_F(BuscaTela, FalhaDaBuscaMostraErro) {
  OperacoesBusca ops = operacoesBuscaReais();
  // Only the search operation is replaced. The one here throws, so the exception raised during the
  // search must reach the view-model as an error text and not escape.
  ops.buscar = [](const store::FiltroBusca&, std::int64_t) -> store::ResultadoBusca {
    throw std::runtime_error("disk I/O error");
  };
  BuscaVM vm(ops);
  esperar(&vm, SIGNAL(carregado()), [&] { vm.definirTipo("saiu"); });
  EXPECT_EQ(vm.erro(), QString::fromUtf8("Não deu para buscar. Tente de novo."));
  // A failed search is not shown as an empty result: semResultados stays false and the summary
  // stays blank.
  EXPECT_FALSE(vm.semResultados());
  EXPECT_TRUE(vm.resumo().isEmpty());
}

TEST_F(BuscaTela, CategoriasDoFiltroIncluemSemTipo) {
  BuscaVM vm;
  // Categories load when iniciar is called and are announced by categoriasMudaram, not by
  // carregado.
  esperar(&vm, SIGNAL(categoriasMudaram()), [&] { vm.iniciar(); });
  EXPECT_EQ(vm.categorias().first(), "Mercado");
  EXPECT_EQ(vm.categorias().last(), "Sem tipo");
  // The list holds 11 names, beginning with "Mercado" and ending with "Sem tipo", which lets the
  // filter pick entries that have no category.
  EXPECT_EQ(vm.categorias().size(), 11);
}

// A plain TEST with no fixture: colunasDoGrafico is a pure function, so no database or clock is
// involved.
TEST(GraficoDoAno, ColunasComFracoesMesCorrenteETexto) {
  const std::vector<store::ResumoDoMes> meses = {
      {"2025-12", Centavos(0), Centavos(0)},
      {"2026-01", Centavos(200000), Centavos(50000)},
      {"2026-02", Centavos(0), Centavos(100000)},
  };
  // Fractions are relative to the single largest value across all months and both series. Here
  // that is 200000, so January's entrou is 1, its saiu is 50000/200000 = 0.25, and February's saiu
  // is 100000/200000 = 0.5.
  const auto c = colunasDoGrafico(meses, "2026-02");
  ASSERT_EQ(c.size(), 3u);
  // The column label is the month's lower-case short name, taken from the "YYYY-MM" key.
  EXPECT_EQ(c[0].rotulo, "dez");
  EXPECT_DOUBLE_EQ(c[0].fracaoEntrou, 0);
  EXPECT_DOUBLE_EQ(c[1].fracaoEntrou, 1);
  EXPECT_DOUBLE_EQ(c[1].fracaoSaiu, 0.25);
  EXPECT_DOUBLE_EQ(c[2].fracaoSaiu, 0.5);
  EXPECT_FALSE(c[1].atual);
  // Only the month equal to the second argument, "2026-02", is flagged as the current one.
  EXPECT_TRUE(c[2].atual);
  EXPECT_EQ(c[2].descricao, QString::fromUtf8("Fevereiro de 2026 (este mês): entrou R$") + nbsp +
                                QString::fromUtf8("0,00, saiu R$") + nbsp + "1.000,00");
  // A year with nothing draws no bar.
  for (const auto& z : colunasDoGrafico({{"2026-01", Centavos(0), Centavos(0)}}, "2026-01"))
    EXPECT_DOUBLE_EQ(z.fracaoEntrou + z.fracaoSaiu, 0);
}

TEST_F(BuscaTela, GraficoLeOsDozeMesesAteOMesDeHoje) {
  // With "today" in March 2026, the twelve months run from 2025-04 to 2026-03, so April 1st is
  // inside the window and March 31st is outside.
  lancar("saiu", 700, "2025-04-01", std::nullopt, 1);  // first of the twelve
  lancar("saiu", 900, "2025-03-31", std::nullopt, 1);  // before them
  GraficoAnoVM vm;
  esperar(&vm, SIGNAL(dadosMudaram()), [&] { vm.carregar(); });
  ASSERT_EQ(vm.meses().size(), 12);
  const auto primeiro = vm.meses().first().toMap();
  EXPECT_EQ(primeiro.value("mes").toString(), "2025-04");
  // April holds the only spending inside the window, so it is the largest value and its fraction
  // is exactly 1.0.
  EXPECT_DOUBLE_EQ(primeiro.value("fracaoSaiu").toDouble(), 1.0);
  EXPECT_TRUE(vm.meses().last().toMap().value("atual").toBool());
  EXPECT_TRUE(vm.temDados());
}

TEST_F(BuscaTela, ExportarMostraMensagemOuOErroCerto) {
  using R = exportacao::ResultadoExportar;
  // Each case pairs the result returned by the fake export function with the error and the message
  // the view-model should then show. Cancelling shows neither.
  struct Caso {
    R resultado;
    QString erro, mensagem;
  } casos[] = {
      {{R::Tipo::ok, std::nullopt, ""}, "", "Planilha exportada!"},
      {{R::Tipo::cancelado, std::nullopt, ""}, "", ""},
      {{R::Tipo::erro, exportacao::MotivoExportar::destino_dentro_da_pasta_do_app, ""},
       QString::fromUtf8(
           "Escolha uma pasta fora da pasta do Lareo, como Documentos ou um pendrive."),
       ""},
      {{R::Tipo::erro, exportacao::MotivoExportar::destino_nao_e_arquivo, ""},
       QString::fromUtf8("Esse nome não é de um arquivo comum, e não dá para gravar a planilha "
                         "nele. Escolha outro nome."),
       ""},
      {{R::Tipo::erro, exportacao::MotivoExportar::destino_somente_leitura, ""},
       QString::fromUtf8(
           "Esse arquivo está protegido contra mudanças. Escolha outro nome ou outra pasta."),
       ""},
      {{R::Tipo::erro, exportacao::MotivoExportar::falha_ao_gravar, "sem espaço"},
       QString::fromUtf8("Não consegui exportar a planilha. Tente escolher outra pasta."),
       ""},
  };
  // Each case builds a new view-model, so no error or message from an earlier case is left over.
  for (const auto& c : casos) {
    std::optional<store::FiltroBusca> recebido;
    std::optional<exportacao::FormatoPlanilha> formato;
    // The fake export records the filter and the format it is given, and returns the case's result
    // without writing any file.
    ExportarPlanilhaVM vm(
        [&](const std::optional<store::FiltroBusca>& f, exportacao::FormatoPlanilha fmt) {
          recebido = f;
          formato = fmt;
          return c.resultado;
        });
    // An empty type argument becomes an absent type in the filter, while text and category pass
    // through as given. A search export defaults to xlsx.
    esperar(&vm, SIGNAL(concluido()), [&] { vm.exportarBusca("pão", "Mercado", ""); });
    EXPECT_EQ(formato, exportacao::FormatoPlanilha::xlsx);
    EXPECT_EQ(vm.erro(), c.erro);
    EXPECT_EQ(vm.mensagem(), c.mensagem);
    // The busy flag is cleared by the time concluido arrives, whatever the outcome.
    EXPECT_FALSE(vm.exportando());
    ASSERT_TRUE(recebido.has_value());
    EXPECT_EQ(recebido->texto, "pão");
    EXPECT_EQ(recebido->categoria, std::optional<std::string>("Mercado"));
    EXPECT_FALSE(recebido->tipo.has_value());
  }
}

TEST_F(BuscaTela, ExportarTudoPeloDialogoGravaOArquivo) {
  lancar("saiu", 4590, "2026-03-05", "feira", 1);
  // A fake host dialog: opening is never expected, and saving checks that the title matches the
  // button used before returning the chosen path.
  struct Dialogo : host::Dialogos {
    std::string destino;
    std::optional<std::string> abrir(const host::OpcoesDialogo&) override { return {}; }
    std::string titulo = "Exportar para planilha";
    std::optional<std::string> salvar(const host::OpcoesDialogo& o) override {
      EXPECT_EQ(o.titulo, titulo);
      return destino;
    }
  };
  auto dialogo = std::make_shared<Dialogo>();
  // The path ends in ".csv", yet a workbook is written, as the "PK" check shows. The format
  // follows the call, not the file's extension.
  dialogo->destino = (temp_.caminho() / "planilha.csv").string();
  // The fake is put into the test host, so the view-model's save dialog reaches it instead of a
  // real window.
  host_->dialogos = dialogo;
  ExportarPlanilhaVM vm;
  // exportar() with no argument exports every entry, with no search filter, as a workbook.
  esperar(&vm, SIGNAL(concluido()), [&] { vm.exportar(); });
  EXPECT_EQ(vm.mensagem(), "Planilha exportada!");
  ASSERT_TRUE(std::filesystem::exists(dialogo->destino));
  EXPECT_EQ(host::arquivos::lerTexto(dialogo->destino).substr(0, 2), "PK");  // a workbook is a zip

  // As CSV: the same entries as text, from the CSV button's dialog.
  dialogo->titulo = "Exportar como CSV";
  // Here the name ends in ".txt" and the file is still CSV, for the same reason as above.
  dialogo->destino = (temp_.caminho() / "planilha.txt").string();
  esperar(&vm, SIGNAL(concluido()), [&] { vm.exportar(true); });
  EXPECT_EQ(vm.mensagem(), "CSV exportado!");
  // Each CSV line has a dd/mm/yyyy date, the type, and a signed amount with a decimal comma,
  // separated by semicolons. A spending of 4590 centavos is written as -45,90.
  EXPECT_NE(host::arquivos::lerTexto(dialogo->destino).find("05/03/2026;Saiu;-45,90;"),
            std::string::npos);
}

}  // namespace
}  // namespace lareo::ui
