// The bills screen's view-model against a real temporary database.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <future>

#include "apoio_ui/janela_teste.h"
#include "comum/assincrono.h"
#include "bills/compras_parceladas.h"
#include "bills/contas_fixas.h"
#include "bills/dividas.h"
#include "contas/contas_vm.h"
#include "comum/relogio.h"
#include "store/conexao.h"

namespace lareo::ui {
namespace {

class Contas : public teste::AmbienteUi {
 protected:
  void SetUp() override {
    AmbienteUi::SetUp();
    // Pins today to 2026-03-20, so a view-model that is not told a month opens on 2026-03, as
    // MesVazio checks through mes().
    definirRelogio([] { return std::string("2026-03-20"); });
  }
  void TearDown() override {
    // Clears the fixed clock by passing an empty function, before the shared environment is torn
    // down; this is the reverse of SetUp's order.
    definirRelogio({});
    AmbienteUi::TearDown();
  }

  // Creates a fixed bill with category 1 and returns its id. The default start month 2026-01 means
  // the bill is already due by March.
  static std::int64_t contaFixa(const std::string& nome, std::int64_t centavos, int dia,
                                const std::string& inicio = "2026-01") {
    return bills::criarContaFixa({nome, Centavos(centavos), dia, 1, inicio});
  }
  // Records a payment of a fixed bill for the month mes, dated the 10th of that month. The
  // ASSERT_TRUE in a void helper only returns from the helper, so the calling test keeps running
  // after a failed payment.
  static void pagarFixa(std::int64_t id, const std::string& mes, std::int64_t centavos) {
    bills::EntradaPagamento e;
    e.origem = bills::Origem::fixa;
    e.recorrenteId = id;
    e.mesReferencia = mes;
    e.valorCentavos = Centavos(centavos);
    e.data = mes + "-10";
    e.nota = "pagamento";
    ASSERT_TRUE(bills::registrarPagamentoDeConta(e).ok);
  }
  // Waits for the month and its following months.
  static void esperarTudo(ContasVM& m, const std::function<void()>& acao) {
    // The spy is attached before the action so that a fast emission is not missed. These tests
    // treat proximosCarregados as the last signal of a load.
    QSignalSpy proximos(&m, &ContasVM::proximosCarregados);
    acao();
    ASSERT_TRUE(proximos.wait(10000));
  }
  // Finds the first row whose "nome" matches. A missing name yields an empty map, so later value()
  // calls give empty variants and the EXPECTs fail without crashing.
  static QVariantMap conta(const ContasVM& m, const QString& nome) {
    for (const auto& c : m.contas())
      if (c.toMap().value("nome").toString() == nome) return c.toMap();
    return {};
  }
};

TEST_F(Contas, MesVazio) {
  ContasVM m;
  esperarTudo(m, [&] { m.iniciar(); });
  EXPECT_EQ(m.mes(), "2026-03");
  EXPECT_EQ(m.titulo(), QString::fromUtf8("Março de 2026"));
  // Money is formatted as "R$", then a non-breaking space, then a comma decimal; zero shows as
  // 0,00.
  EXPECT_EQ(m.jaPago(), QString::fromUtf8("R$\u00a00,00"));
  EXPECT_EQ(m.faltaPagar(), QString::fromUtf8("R$\u00a00,00"));
  EXPECT_EQ(m.partePagaDoMes(), 0);
  EXPECT_TRUE(m.contas().isEmpty());
  // Even with no bills there are six following months, and each first entry reads "Nenhuma conta".
  ASSERT_EQ(m.proximos().size(), 6);
  EXPECT_EQ(m.proximos().at(0).toMap().value("valor").toString(), "Nenhuma conta");
}

TEST_F(Contas, ParteDoMesPagaELinhasDeVencimento) {
  // Builds one row of each kind: a paid fixed bill, an unpaid fixed bill, the third instalment of
  // a purchase and a debt instalment.
  const auto aluguel = contaFixa("Aluguel", 30000, 5);
  contaFixa("Internet", 10000, 20);
  pagarFixa(aluguel, "2026-03", 30000);
  // Third instalment of ten falls on 2026-03-15.
  bills::criarCompraParcelada({"Geladeira", Centavos(5000), 10, "2026-01-15", 1});
  // A debt of 100000 cents taken on 2026-03-01, paid at 2000 a month, due on day 10, starting
  // 2026-03.
  bills::NovaDivida divida{"Cartão", Centavos(100000), "2026-03-01", Centavos(2000), 10, "2026-03", std::nullopt};
  ASSERT_TRUE(bills::criarDivida(divida).ok);

  ContasVM m;
  esperarTudo(m, [&] { m.iniciar(); });
  ASSERT_EQ(m.contas().size(), 4);
  const auto a = conta(m, "Aluguel");
  EXPECT_EQ(a.value("linha").toString(), "vence dia 5");
  EXPECT_TRUE(a.value("pago").toBool());
  EXPECT_TRUE(a.value("podeApagar").toBool());
  EXPECT_EQ(conta(m, QString::fromUtf8("Cartão")).value("linha").toString(), QString::fromUtf8("Dívida · vence dia 10"));
  EXPECT_FALSE(conta(m, QString::fromUtf8("Cartão")).value("podeApagar").toBool());
  EXPECT_EQ(conta(m, "Geladeira").value("linha").toString(), QString::fromUtf8("parcela 3 de 10 · vence dia 15"));
  EXPECT_TRUE(conta(m, "Geladeira").value("podeApagar").toBool());
  // Only Aluguel's payment of 30000 cents is counted, which gives R$ 300,00; the unpaid rows add
  // nothing here.
  EXPECT_EQ(m.jaPago(), QString::fromUtf8("R$\u00a0300,00"));

  // A debt instalment cannot be deleted from here.
  for (int i = 0; i < m.contas().size(); ++i) {
    // pedirApagar on a row whose origem is "divida" opens no confirmation, so confirmando stays
    // false.
    if (m.contas().at(i).toMap().value("origem") == "divida") m.pedirApagar(i);
  }
  EXPECT_FALSE(m.confirmando());
}

TEST_F(Contas, TresQuartosPagos) {
  const auto a = contaFixa("Aluguel", 30000, 5);
  contaFixa("Luz", 10000, 8);
  pagarFixa(a, "2026-03", 30000);
  ContasVM m;
  esperarTudo(m, [&] { m.iniciar(); });
  // 30000 paid out of 40000 due gives 75 percent; the remaining 10000 shows as R$ 100,00 in
  // faltaPagar.
  EXPECT_EQ(m.partePagaDoMes(), 75);
  EXPECT_EQ(m.faltaPagar(), QString::fromUtf8("R$\u00a0100,00"));
  EXPECT_EQ(conta(m, "Aluguel").value("valor").toString(), QString::fromUtf8("R$\u00a0300,00"));
}

TEST_F(Contas, PararDeContarNumMesPassado) {
  const auto luz = contaFixa("Luz", 10000, 8, "2026-01");
  contaFixa("Água", 5000, 9, "2026-01");
  // Pays 12000 against Luz's expected 10000. jaPago reports what was paid (R$ 120,00), not what
  // was expected.
  pagarFixa(luz, "2026-02", 12000);

  ContasVM m;
  // Setting the month before iniciar makes the first load February rather than the clock's March.
  m.definirMes("2026-02");
  esperarTudo(m, [&] { m.iniciar(); });
  EXPECT_EQ(m.jaPago(), QString::fromUtf8("R$\u00a0120,00"));
  int indice = -1;
  for (int i = 0; i < m.contas().size(); ++i)
    if (m.contas().at(i).toMap().value("nome") == "Luz") indice = i;
  ASSERT_GE(indice, 0);

  m.pedirApagar(indice);
  ASSERT_TRUE(m.confirmando());
  EXPECT_EQ(m.tituloConfirmacao(), "Parar de contar esta conta?");
  EXPECT_EQ(m.textoConfirmacao(), QString::fromUtf8("Os pagamentos já registrados continuam em Registros."));

  bool carregandoVisto = false;
  // Records whether carregando was ever true while the deletion reloads; the test expects that the
  // refresh after a delete never shows the loading state.
  QObject::connect(&m, &ContasVM::estadoMudou, [&] { carregandoVisto |= m.carregando(); });
  esperarTudo(m, [&] { m.confirmarApagar(); });
  EXPECT_FALSE(m.confirmando());
  EXPECT_EQ(m.mensagem(), "Apagado.");
  EXPECT_FALSE(carregandoVisto);
  EXPECT_EQ(m.mes(), "2026-02");
  EXPECT_EQ(m.contas().size(), 1);
  // Once Luz stops counting, February lists only Água and jaPago drops to zero. The stored payment
  // stays, as the next query shows.
  EXPECT_EQ(m.jaPago(), QString::fromUtf8("R$\u00a00,00"));
  // The payment itself stays among the entries.
  const auto linhas = store::obterBanco()->selecionar("SELECT COUNT(*) AS n FROM lancamentos WHERE recorrente_id = $1",
                                                      {luz});
  EXPECT_EQ(host::comoInteiro(host::campo(linhas.at(0), "n")), 1);
}

TEST_F(Contas, ApagarCompraETratarFalha) {
  // 30000 cents in 3 instalments from 2026-03-10: one falls in March and the other two fall in
  // April and May.
  bills::criarCompraParcelada({"Celular", Centavos(30000), 3, "2026-03-10", 1});
  // Starts from the real operations and wraps only desativarCompraParcelada. The flag is captured
  // by reference so the test can flip it later, and the real function is captured by copy.
  auto operacoes = operacoesContasReais();
  bool falhar = true;
  auto desativar = operacoes.desativarCompraParcelada;
  operacoes.desativarCompraParcelada = [&falhar, desativar](std::int64_t id) {
    if (falhar) throw std::runtime_error("banco ocupado");
    desativar(id);
  };
  ContasVM m(operacoes);
  esperarTudo(m, [&] { m.iniciar(); });
  ASSERT_EQ(m.contas().size(), 1);
  m.pedirApagar(0);
  EXPECT_EQ(m.tituloConfirmacao(), "Apagar esta compra parcelada?");
  EXPECT_EQ(m.textoConfirmacao(), "As parcelas que faltam saem da lista.");

  // A failed delete does not reload, so the test waits for the message signal instead of
  // esperarTudo.
  QSignalSpy mensagens(&m, &ContasVM::mensagemMudou);
  m.confirmarApagar();
  ASSERT_TRUE(mensagens.wait(10000));
  EXPECT_EQ(m.mensagem(), QString::fromUtf8("Não deu para apagar. Tente de novo."));
  EXPECT_TRUE(m.confirmando());  // the dialog stays open

  falhar = false;
  esperarTudo(m, [&] { m.confirmarApagar(); });
  EXPECT_TRUE(m.contas().isEmpty());
  // Its later instalments left the following months too.
  EXPECT_EQ(m.proximos().at(0).toMap().value("valor").toString(), "Nenhuma conta");

  m.cancelarApagar();
  EXPECT_FALSE(m.confirmando());
}

TEST_F(Contas, MesesSeguintesDeDezembro) {
  contaFixa("Luz", 10000, 8, "2026-01");
  ContasVM m;
  m.definirMes("2026-12");
  esperarTudo(m, [&] { m.iniciar(); });
  ASSERT_EQ(m.proximos().size(), 6);
  // The following months of December roll over the year: January to June of 2027.
  EXPECT_EQ(m.proximos().at(0).toMap().value("titulo").toString(), "Janeiro de 2027");
  EXPECT_EQ(m.proximos().at(5).toMap().value("titulo").toString(), "Junho de 2027");
  EXPECT_EQ(m.proximos().at(0).toMap().value("valor").toString(), QString::fromUtf8("R$\u00a0100,00"));

  // Two emissions are expected: one from definirMes("2026-01") and one from mesAnterior, which
  // crosses back into December 2025.
  QSignalSpy mesMudou(&m, &ContasVM::mesMudou);
  m.definirMes("2026-01");
  esperarTudo(m, [&] { m.mesAnterior(); });
  EXPECT_EQ(m.titulo(), "Dezembro de 2025");
  EXPECT_EQ(mesMudou.count(), 2);
}

TEST_F(Contas, ResultadosVelhosDescartadosEmSeparado) {
  contaFixa("Luz", 10000, 8, "2026-01");
  // February's list and April's following months wait; the later month answers first.
  std::promise<void> soltarLista, soltarProximos;
  // The futures are made shared because the lambdas stored in std::function must be copyable, and
  // a plain std::future is move-only.
  auto lista = soltarLista.get_future().share();
  auto proximos = soltarProximos.get_future().share();
  auto operacoes = operacoesContasReais();
  auto ler = operacoes.contasDoMes;
  auto lerProximos = operacoes.proximosMeses;
  // Only February's list blocks, and it waits until soltarLista is set; every other month reads at
  // once.
  operacoes.contasDoMes = [ler, lista](const std::string& mes, const std::string& c) {
    if (mes == "2026-02") lista.wait();
    return ler(mes, c);
  };
  operacoes.proximosMeses = [lerProximos, proximos](const std::string& base, const std::string& c) {
    if (base == "2026-04") proximos.wait();
    return lerProximos(base, c);
  };
  ContasVM m(operacoes);
  esperarTudo(m, [&] { m.iniciar(); });

  // The load for February starts and hangs on the promise.
  m.mesAnterior();  // February: its list is held back
  {
    QSignalSpy carregado(&m, &ContasVM::carregado);
    m.mesAnterior();  // January answers at once
    ASSERT_TRUE(carregado.wait(10000));
  }
  QSignalSpy janeiro(&m, &ContasVM::proximosCarregados);
  ASSERT_TRUE(janeiro.wait(10000));
  EXPECT_EQ(m.titulo(), "Janeiro de 2026");
  // Releases February's list. After the workers finish and events are delivered, the month must
  // still be January, so the late February result was dropped.
  soltarLista.set_value();
  esperarTrabalhos();
  QCoreApplication::processEvents();
  EXPECT_EQ(m.mes(), "2026-01");
  // February 2026 is January's first following month, which shows January's data survived.
  EXPECT_EQ(m.proximos().at(0).toMap().value("titulo").toString(), "Fevereiro de 2026");
  EXPECT_FALSE(m.carregando());

  // April's following months are held back while May's arrive.
  m.definirMes("2026-04");
  {
    QSignalSpy carregado(&m, &ContasVM::carregado);
    ASSERT_TRUE(carregado.wait(10000));
  }
  esperarTudo(m, [&] { m.definirMes("2026-05"); });
  soltarProximos.set_value();
  esperarTrabalhos();
  QCoreApplication::processEvents();
  // June is May's first following month, so April's late following months were dropped separately
  // from the lists.
  EXPECT_EQ(m.proximos().at(0).toMap().value("titulo").toString(), "Junho de 2026");
}

TEST_F(Contas, FalhaAoCarregarGuardaOQueMostrava) {
  contaFixa("Luz", 10000, 8, "2026-01");
  auto operacoes = operacoesContasReais();
  bool falhar = false;
  auto ler = operacoes.contasDoMes;
  operacoes.contasDoMes = [&falhar, ler](const std::string& mes, const std::string& c) {
    if (falhar) throw std::runtime_error("falhou");
    return ler(mes, c);
  };
  // The following months always fail, yet esperarTudo still returns below; proximosCarregados is
  // therefore emitted on failure too, and the list stays empty.
  operacoes.proximosMeses = [](const std::string&, const std::string&) -> std::vector<bills::MesSeguinte> {
    throw std::runtime_error("falhou");
  };
  ContasVM m(operacoes);
  esperarTudo(m, [&] { m.iniciar(); });
  EXPECT_TRUE(m.proximos().isEmpty());
  falhar = true;
  QSignalSpy carregado(&m, &ContasVM::carregado);
  // The retry's list load throws; the view sets erro but keeps the single row it showed before.
  m.tentarDeNovo();
  ASSERT_TRUE(carregado.wait(10000));
  EXPECT_EQ(m.erro(), QString::fromUtf8("Não deu para abrir as contas. Tente de novo."));
  EXPECT_EQ(m.contas().size(), 1);
  EXPECT_FALSE(m.carregando());
}

}  // namespace
}  // namespace lareo::ui
