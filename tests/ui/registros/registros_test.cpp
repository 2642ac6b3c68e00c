// The records screen's view-model against a real temporary database.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTimer>
#include <future>

#include "apoio_ui/janela_teste.h"
#include "comum/assincrono.h"
#include "comum/relogio.h"
#include "registros/registros_vm.h"
#include "store/lancamentos.h"

namespace lareo::ui {
namespace {

// The clock is pinned to 2026-03-20, so the screen opens on March 2026, and it is reset on
// teardown, as in the search tests.
class Registros : public teste::AmbienteUi {
 protected:
  void SetUp() override {
    AmbienteUi::SetUp();
    definirRelogio([] { return std::string("2026-03-20"); });
  }
  void TearDown() override {
    definirRelogio({});
    AmbienteUi::TearDown();
  }

  // Returns the new entry's id, so a test can target that exact entry to delete it. Notes are
  // always left empty.
  static std::int64_t lancar(const std::string& tipo, std::int64_t centavos,
                             const std::string& data,
                             std::optional<std::int64_t> categoria = std::nullopt) {
    return store::inserirLancamento({tipo, centavos, data, std::nullopt, categoria, std::nullopt});
  }

  // Unlike a wait that skips when the signal already came, this always waits for a new carregado.
  // So the action must emit it later, from the finished background load, not synchronously.
  static void esperarCarga(RegistrosVM& m, const std::function<void()>& acao) {
    QSignalSpy spy(&m, &RegistrosVM::carregado);
    acao();
    ASSERT_TRUE(spy.wait(10000));
  }

  // The list's rows as "heading | category | amount", in order.
  static QStringList linhas(RegistrosVM& m) {
    QStringList saida;
    auto* modelo = m.linhas();
    for (int i = 0; i < modelo->rowCount(); ++i) {
      const auto ind = modelo->index(i);
      saida << modelo->data(ind, LinhasDoMes::Secao).toString() + " | " +
                   modelo->data(ind, LinhasDoMes::Categoria).toString() + " | " +
                   modelo->data(ind, LinhasDoMes::Valor).toString();
    }
    return saida;
  }
  // Reads one role of one row straight from the list's model.
  static QVariant papel(RegistrosVM& m, int linha, int papel) {
    return m.linhas()->data(m.linhas()->index(linha), papel);
  }

  // The chart's category names, in the order the chart shows them.
  static QStringList nomesDoGrafico(const RegistrosVM& m) {
    QStringList nomes;
    for (const auto& item : m.grafico()) nomes << item.toMap().value("nome").toString();
    return nomes;
  }
};

TEST_F(Registros, MesComTotaisGraficoEGruposDoDia) {
  // Seeded spending categories 1..8: Mercado is 1.
  lancar("saiu", 4590, "2026-03-05", 1);
  lancar("saiu", 1000, "2026-03-05");
  lancar("saiu", 2000, "2026-03-03", 2);
  lancar("entrou", 300000, "2026-03-01", 9);
  lancar("saiu", 999, "2026-02-28", 1);  // another month

  RegistrosVM m;
  esperarCarga(m, [&] { m.iniciar(); });
  EXPECT_EQ(m.titulo(), "Março de 2026");
  EXPECT_FALSE(m.carregandoInicial());
  EXPECT_EQ(m.entradas(), QString::fromUtf8("R$\u00a03.000,00"));
  EXPECT_EQ(m.saidas(), QString::fromUtf8("R$\u00a075,90"));
  // The chart is ordered by sum: Mercado 4590, Casa 2000, Sem tipo 1000.
  EXPECT_EQ(nomesDoGrafico(m), (QStringList{"Mercado", "Casa", "Sem tipo"}));
  const auto primeiro = m.grafico().at(0).toMap();
  // 4590/7590 is 60.47%, 2000/7590 is 26.35% and 1000/7590 is 13.18%. The floors sum to 99, and
  // Mercado's 0.47 is the largest remainder, so it gets 61%. It is also the first row, so its
  // width is 100.
  EXPECT_EQ(primeiro.value("valor").toString(), QString::fromUtf8("R$\u00a045,90 (61%)"));
  EXPECT_EQ(primeiro.value("largura").toInt(), 100);

  // One row per entry, newest first (the entry without category was inserted
  // last), each under its day's heading.
  EXPECT_EQ(linhas(m),
            (QStringList{QString::fromUtf8("5 de março | Sem tipo | Saiu R$\u00a010,00"),
                         QString::fromUtf8("5 de março | Mercado | Saiu R$\u00a045,90"),
                         QString::fromUtf8("3 de março | Casa | Saiu R$\u00a020,00"),
                         QString::fromUtf8("1 de março | Salário | Entrou R$\u00a03.000,00")}));
  EXPECT_EQ(papel(m, 0, LinhasDoMes::Letra).toString(), "S");
  EXPECT_EQ(papel(m, 1, LinhasDoMes::Descricao).toString(),
            QString::fromUtf8("R$\u00a045,90 em 05/03/2026"));
  EXPECT_EQ(papel(m, 1, LinhasDoMes::Data).toString(), "2026-03-05");
  // Row 3, the income, is the only row flagged as entrou.
  EXPECT_TRUE(papel(m, 3, LinhasDoMes::Entrou).toBool());
  EXPECT_FALSE(papel(m, 2, LinhasDoMes::Entrou).toBool());
  EXPECT_FALSE(m.vazio());
}

// With income alone the chart is empty, but the list still shows the entry and the spending total
// reads zero.
TEST_F(Registros, SoEntradasNaoTemGrafico) {
  lancar("entrou", 5000, "2026-03-02", 9);
  RegistrosVM m;
  esperarCarga(m, [&] { m.iniciar(); });
  EXPECT_EQ(m.saidas(), QString::fromUtf8("R$\u00a00,00"));
  EXPECT_TRUE(m.grafico().isEmpty());
  EXPECT_EQ(m.linhas()->rowCount(), 1);
}

// Month steps cross the year boundary both ways. January 2027 has no entries, so the screen is
// empty.
TEST_F(Registros, PassosDeMesAtravessamOAno) {
  definirRelogio([] { return std::string("2026-01-10"); });
  RegistrosVM m;
  esperarCarga(m, [&] { m.iniciar(); });
  esperarCarga(m, [&] { m.mesAnterior(); });
  EXPECT_EQ(m.titulo(), "Dezembro de 2025");
  EXPECT_EQ(m.mesAtual(), "2025-12");

  definirRelogio([] { return std::string("2026-12-10"); });
  RegistrosVM n;
  esperarCarga(n, [&] { n.iniciar(); });
  esperarCarga(n, [&] { n.proximoMes(); });
  EXPECT_EQ(n.titulo(), "Janeiro de 2027");
  EXPECT_TRUE(n.vazio());
}

TEST_F(Registros, ApagarAtualizaSemMostrarCarregando) {
  const auto mercado = lancar("saiu", 4590, "2026-03-05", 1);
  lancar("saiu", 1000, "2026-03-04", 2);
  lancar("entrou", 9000, "2026-03-04", 9);

  RegistrosVM m;
  esperarCarga(m, [&] { m.iniciar(); });
  bool carregandoVisto = false;
  // Records whether the loading state is ever shown while the delete is handled. A delete must
  // refresh the screen without it.
  QObject::connect(&m, &RegistrosVM::estadoMudou,
                   [&] { carregandoVisto |= m.carregandoInicial(); });

  // "Não, manter" changes nothing.
  m.pedirApagar(mercado);
  // Asking only opens the confirmation; nothing is written to the store until confirmarApagar.
  EXPECT_TRUE(m.confirmando());
  EXPECT_EQ(m.textoConfirmacao(), QString::fromUtf8("R$\u00a045,90 em 05/03/2026 (Mercado)."));
  m.cancelarApagar();
  EXPECT_FALSE(m.confirmando());
  EXPECT_EQ(store::listarLancamentosDoMes("2026-03").size(), 3u);

  // The delete takes exactly its own row out of the list; the others stay.
  QSignalSpy removidas(m.linhas(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy inseridas(m.linhas(), &QAbstractItemModel::rowsInserted);
  QSignalSpy mudadas(m.linhas(), &QAbstractItemModel::dataChanged);
  QSignalSpy refeitas(m.linhas(), &QAbstractItemModel::modelReset);
  QSignalSpy mensagens(&m, &RegistrosVM::mensagemMudou);
  // The Mercado entry, dated the 5th, is the newest, so it is row 0.
  ASSERT_EQ(papel(m, 0, LinhasDoMes::Registro).toLongLong(), mercado);
  m.pedirApagar(mercado);
  m.confirmarApagar();
  EXPECT_FALSE(m.confirmando());
  // A delete reports through the message, so the test waits on mensagemMudou.
  ASSERT_TRUE(mensagens.wait(10000));
  ASSERT_EQ(removidas.size(), 1);
  // rowsRemoved carries parent, first and last; both first and last are 0, so exactly one row, row
  // 0, was taken out.
  EXPECT_EQ(removidas.at(0).at(1).toInt(), 0);
  EXPECT_EQ(removidas.at(0).at(2).toInt(), 0);
  // The list is updated in place, with no inserts, data changes or reset, so the cards left on
  // screen are kept.
  EXPECT_EQ(inseridas.size(), 0);
  EXPECT_EQ(mudadas.size(), 0);
  EXPECT_EQ(refeitas.size(), 0);
  EXPECT_EQ(m.mensagem(), "Registro apagado.");
  EXPECT_FALSE(carregandoVisto);
  // Only the 1000-centavo Casa spending remains.
  EXPECT_EQ(m.saidas(), QString::fromUtf8("R$\u00a010,00"));
  // the 5th lost its only entry, so its heading went with it
  EXPECT_EQ(linhas(m),
            (QStringList{QString::fromUtf8("4 de março | Salário | Entrou R$\u00a090,00"),
                         QString::fromUtf8("4 de março | Casa | Saiu R$\u00a010,00")}));
  EXPECT_EQ(nomesDoGrafico(m), QStringList{"Casa"});

  // The message goes away 1500 ms after it was shown.
  auto* temporizador = m.findChild<QTimer*>("temporizadorMensagem");
  ASSERT_NE(temporizador, nullptr);
  EXPECT_TRUE(temporizador->isActive());
  EXPECT_EQ(temporizador->interval(), 1500);
}

TEST_F(Registros, ApagarOUnicoGastoTiraOGrafico) {
  // Deleting the month's only spending must clear the chart, not leave a bar at zero.
  const auto id = lancar("saiu", 100, "2026-03-05", 1);
  RegistrosVM m;
  esperarCarga(m, [&] { m.iniciar(); });
  ASSERT_EQ(m.grafico().size(), 1);
  QSignalSpy mensagens(&m, &RegistrosVM::mensagemMudou);
  m.pedirApagar(id);
  m.confirmarApagar();
  ASSERT_TRUE(mensagens.wait(10000));
  EXPECT_TRUE(m.grafico().isEmpty());
  EXPECT_TRUE(m.vazio());
}

TEST_F(Registros, FalhasDeApagarEDeCarregarGuardamOConteudo) {
  lancar("saiu", 100, "2026-03-05", 1);
  auto operacoes = operacoesRegistrosReais();
  // The delete always throws. Listing is wrapped around the real function, copied in, so that
  // later loads fail only while falharLeitura is true.
  operacoes.apagarLancamento = [](std::int64_t) -> std::optional<store::LancamentoCompleto> {
    throw std::runtime_error("disco cheio");
  };
  bool falharLeitura = false;
  auto listar = operacoes.listarLancamentosDoMes;
  operacoes.listarLancamentosDoMes = [&falharLeitura, listar](const std::string& mes) {
    if (falharLeitura) throw std::runtime_error("banco travado");
    return listar(mes);
  };
  RegistrosVM m(operacoes);
  esperarCarga(m, [&] { m.iniciar(); });
  const auto id = papel(m, 0, LinhasDoMes::Registro).toLongLong();

  QSignalSpy mensagens(&m, &RegistrosVM::mensagemMudou);
  m.pedirApagar(id);
  m.confirmarApagar();
  ASSERT_TRUE(mensagens.wait(10000));
  // A failed delete shows a message and leaves the row on screen.
  EXPECT_EQ(m.mensagem(), QString::fromUtf8("Não deu para apagar. Tente de novo."));
  EXPECT_EQ(m.linhas()->rowCount(), 1);

  falharLeitura = true;
  esperarCarga(m, [&] { m.recarregar(true); });
  // A failed reload sets erro but keeps the rows already shown. It does not fall back to the
  // loading or empty states.
  EXPECT_EQ(m.erro(), QString::fromUtf8("Não deu para abrir os registros. Tente de novo."));
  EXPECT_EQ(m.linhas()->rowCount(), 1);
  EXPECT_FALSE(m.carregandoInicial());
  EXPECT_FALSE(m.vazio());

  falharLeitura = false;
  esperarCarga(m, [&] { m.recarregar(true); });
  // A successful reload clears the earlier error.
  EXPECT_TRUE(m.erro().isEmpty());
}

TEST_F(Registros, SoACargaMaisNovaMudaATela) {
  lancar("saiu", 100, "2026-02-10", 1);
  lancar("saiu", 700, "2026-01-10", 2);
  // The read of February waits until the test lets it go, so January's answer arrives first.
  std::promise<void> soltar;
  // A shared future, so every copy of the listing lambda can wait on the same release.
  auto liberado = soltar.get_future().share();
  auto operacoes = operacoesRegistrosReais();
  auto listar = operacoes.listarLancamentosDoMes;
  // Only February's read blocks; March and January answer right away.
  operacoes.listarLancamentosDoMes = [listar, liberado](const std::string& mes) {
    if (mes == "2026-02") liberado.wait();
    return listar(mes);
  };
  RegistrosVM m(operacoes);
  esperarCarga(m, [&] { m.iniciar(); });
  // No wait here: February's carregado cannot come before January's.
  m.mesAnterior();                            // February, held back
  esperarCarga(m, [&] { m.mesAnterior(); });  // January answers
  EXPECT_EQ(m.titulo(), "Janeiro de 2026");
  EXPECT_EQ(m.saidas(), QString::fromUtf8("R$\u00a07,00"));
  soltar.set_value();
  // February is released and the background work drained, then queued results are given the chance
  // to reach the view-model. The totals stay January's, so the late answer was ignored.
  esperarTrabalhos();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(m.saidas(), QString::fromUtf8("R$\u00a07,00"));
  // Three loads were started: March, February and January.
  EXPECT_EQ(m.cargasIniciadas(), 3);
}

// Reloading the same month changes only the rows that changed.
TEST(LinhasDoMesTeste, AtualizarMexeSoNoQueMudou) {
  // Builds a Mercado spending; the amount defaults to 100 centavos, so only the cases that need it
  // pass a value.
  const auto r = [](std::int64_t id, const char* data, std::int64_t centavos = 100) {
    return RegistroDoMes{id, "saiu", Centavos(centavos), data, "", "Mercado"};
  };
  // Each case gives the list before and after, and how many of each model signal atualizar should
  // send.
  struct Caso {
    const char* nome;
    std::vector<RegistroDoMes> antes, depois;
    int removidas, inseridas, mudadas, refeitas;
  };
  // A moved date becomes one removal plus one insertion. A new list that is not newest first
  // cannot be reached step by step, so it falls back to a single reset.
  const std::vector<Caso> casos = {
      {"apagar no meio",
       {r(5, "2026-03-05"), r(4, "2026-03-05"), r(2, "2026-03-01")},
       {r(5, "2026-03-05"), r(2, "2026-03-01")},
       1,
       0,
       0,
       0},
      {"novo no topo e no meio",
       {r(5, "2026-03-05"), r(2, "2026-03-01")},
       {r(9, "2026-03-09"), r(5, "2026-03-05"), r(7, "2026-03-03"), r(2, "2026-03-01")},
       0,
       2,
       0,
       0},
      {"valor mudado",
       {r(5, "2026-03-05"), r(2, "2026-03-01")},
       {r(5, "2026-03-05", 999), r(2, "2026-03-01")},
       0,
       0,
       1,
       0},
      {"data mudada muda de lugar",
       {r(5, "2026-03-05"), r(2, "2026-03-01")},
       {r(2, "2026-03-07"), r(5, "2026-03-05")},
       1,
       1,
       0,
       0},
      {"tudo igual", {r(5, "2026-03-05")}, {r(5, "2026-03-05")}, 0, 0, 0, 0},
      {"lista vazia", {r(5, "2026-03-05"), r(2, "2026-03-01")}, {}, 2, 0, 0, 0},
      {"fora de ordem: troca tudo",
       {r(5, "2026-03-05")},
       {r(1, "2026-03-01"), r(5, "2026-03-05")},
       0,
       0,
       0,
       1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    LinhasDoMes modelo;
    QAbstractItemModelTester verificador(&modelo,
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The initial rows are set before the spies exist, so substituir's own signals are not
    // counted.
    modelo.substituir(c.antes);
    QSignalSpy removidas(&modelo, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inseridas(&modelo, &QAbstractItemModel::rowsInserted);
    QSignalSpy mudadas(&modelo, &QAbstractItemModel::dataChanged);
    QSignalSpy refeitas(&modelo, &QAbstractItemModel::modelReset);
    // atualizar compares the new list with the current rows and sends only the signals counted by
    // the spies.
    modelo.atualizar(c.depois);
    EXPECT_EQ(removidas.size(), c.removidas);
    EXPECT_EQ(inseridas.size(), c.inseridas);
    EXPECT_EQ(mudadas.size(), c.mudadas);
    EXPECT_EQ(refeitas.size(), c.refeitas);
    // Whatever the path, the rows end as the new list, in its order.
    ASSERT_EQ(modelo.rowCount(), static_cast<int>(c.depois.size()));
    for (int i = 0; i < modelo.rowCount(); ++i) {
      const auto& esperado = c.depois[static_cast<std::size_t>(i)];
      EXPECT_EQ(modelo.data(modelo.index(i), LinhasDoMes::Registro).toLongLong(), esperado.id);
      EXPECT_EQ(modelo.registros()[static_cast<std::size_t>(i)].valor, esperado.valor);
      EXPECT_EQ(modelo.data(modelo.index(i), LinhasDoMes::Data).toString().toStdString(),
                esperado.data);
    }
  }
}

// Another month replaces every row at once, and the old month's rows are gone
// from the list as soon as the new month's arrive.
TEST_F(Registros, OutroMesTrocaTodasAsLinhas) {
  // March has one entry and February two, so the month change has rows on both sides to swap.
  lancar("saiu", 100, "2026-03-05", 1);
  lancar("saiu", 200, "2026-02-10", 2);
  lancar("saiu", 300, "2026-02-11", 3);
  RegistrosVM m;
  esperarCarga(m, [&] { m.iniciar(); });
  QSignalSpy refeitas(m.linhas(), &QAbstractItemModel::modelReset);
  esperarCarga(m, [&] { m.mesAnterior(); });
  // A different month replaces the rows with exactly one reset, not a row-by-row update.
  EXPECT_EQ(refeitas.size(), 1);
  ASSERT_EQ(m.linhas()->rowCount(), 2);
  // February's rows come newest first: the 11th, then the 10th.
  EXPECT_EQ(papel(m, 0, LinhasDoMes::Secao).toString(), QString::fromUtf8("11 de fevereiro"));
  EXPECT_EQ(papel(m, 1, LinhasDoMes::Secao).toString(), QString::fromUtf8("10 de fevereiro"));
}

}  // namespace
}  // namespace lareo::ui
