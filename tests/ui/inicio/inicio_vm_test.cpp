// The home screen's view-model: card states from a real temporary database,
// the load counter dropping stale loads, failures keeping the last card.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "apoio_ui/janela_teste.h"
#include "comum/assincrono.h"
#include "bills/contas_fixas.h"
#include "comum/datas_ui.h"
#include "inicio/inicio_vm.h"
#include "comum/relogio.h"
#include "store/categorias.h"
#include "store/configuracoes.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

// The currency text puts a non-breaking space between "R$" and the amount, so moeda builds
// expected values with this character; a plain space would not compare equal.
const QString nbsp = QString(QChar(0x00A0));

// Every test here starts with the clock fixed on 2026-03-10, which leaves 22 days of March counted
// (10 to 31) and puts the day at 10 of 31, so every per-day figure below is fixed.
class InicioTeste : public AmbienteUi {
 protected:
  void SetUp() override {
    AmbienteUi::SetUp();
    ui::definirRelogio([] { return std::string("2026-03-10"); });
  }
  // A null nota leaves the note unset, so the entry is stored with no note.
  static void lancar(const char* tipo, std::int64_t valor, const char* data, const char* nota = nullptr) {
    store::NovoLancamento n;
    n.tipo = tipo;
    n.valor_centavos = valor;
    n.data = data;
    if (nota) n.nota = nota;
    store::inserirLancamento(n);
  }
  // The fixed bill is always named "Luz", starts in March 2026 and falls due on the given day, so
  // it counts toward this month's reserve.
  static void contaFixa(std::int64_t valor, int dia) {
    bills::NovaContaFixa c;
    c.nome = "Luz";
    c.valorCentavos = Centavos(valor);
    c.diaVencimento = dia;
    c.mesInicio = "2026-03";
    bills::criarContaFixa(c);
  }
  // The loading flag must show only when no card is yet on screen, so a first load reads true and
  // a reload reads false. It then waits for a new delivery and for loading to end, because a
  // delivery alone could be an older, discarded load.
  static void carregar(ui::InicioVM& vm) {
    const int antes = vm.entregas();
    vm.carregar();
    EXPECT_EQ(vm.carregando(), !vm.temCartao());
    ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.entregas() > antes && !vm.carregando(); }));
  }
  static QString moeda(const char* valor) { return QStringLiteral("R$") + nbsp + QString::fromUtf8(valor); }
};

// Income 300000 less 50000 spent less the 100000 bill leaves 150000 (the 1.500,00 in apoio).
// 150000 / 22 days = 6818 cents, shown as 68,18. Progress 32 comes from day 10 of 31.
TEST_F(InicioTeste, CartaoComRendaSaidasEContasDoMes) {
  store::gravarRendaEsperada(Centavos(300000));
  lancar("saiu", 50000, "2026-03-02");
  contaFixa(100000, 20);
  ui::InicioVM vm;
  carregar(vm);
  EXPECT_EQ(vm.erro(), "");
  EXPECT_EQ(vm.tom(), "ok");
  EXPECT_EQ(vm.titulo(), "Hoje você pode gastar");
  EXPECT_EQ(vm.valorGrande(), moeda("68,18"));
  EXPECT_TRUE(vm.apoio().contains(moeda("1.500,00")));
  EXPECT_EQ(vm.reservado(), "Já separado para as contas do mês: " + moeda("1.000,00"));
  EXPECT_EQ(vm.progresso(), 32);
}

// Without an expected income the card asks the person to start, and it shows neither the big value
// nor the reserve line, even though a bill and an expense exist.
TEST_F(InicioTeste, SemRendaMostraVamosComecarSemLinhaDeReservaMesmoComContas) {
  contaFixa(100000, 20);
  lancar("saiu", 5000, "2026-03-02");
  ui::InicioVM vm;
  carregar(vm);
  EXPECT_EQ(vm.tom(), "comecar");
  EXPECT_EQ(vm.titulo(), "Vamos começar?");
  EXPECT_EQ(vm.valorGrande(), "");
  EXPECT_EQ(vm.reservado(), "");
}

TEST_F(InicioTeste, UltimosRegistrosComLetraNomeNotaDataEValor) {
  store::gravarRendaEsperada(Centavos(300000));
  const auto categorias = store::listarCategorias(std::string("saiu"));
  ASSERT_FALSE(categorias.empty());
  store::NovoLancamento n;
  n.tipo = "saiu";
  n.valor_centavos = 1250;
  n.data = "2026-03-05";
  n.nota = "pão";
  n.categoria_id = categorias.front().id;
  store::inserirLancamento(n);
  lancar("entrou", 100, "2026-03-06");
  lancar("saiu", 999, "2026-04-02");  // a future month heads the list but not the card

  ui::InicioVM vm;
  carregar(vm);
  // Rows come newest date first: the April entry, then 06/03, then 05/03. An entry with no
  // category is named "Sem tipo", and the detail joins note and short date with " · ", or shows
  // only the date when there is no note.
  const auto linhas = vm.registros();
  ASSERT_EQ(linhas.size(), 3);
  const auto primeira = linhas[0].toMap();
  EXPECT_EQ(primeira["valor"].toString(), "Saiu " + moeda("9,99"));
  EXPECT_EQ(primeira["nome"].toString(), "Sem tipo");
  EXPECT_EQ(primeira["detalhe"].toString(), "02/04");
  const auto segunda = linhas[1].toMap();
  EXPECT_EQ(segunda["valor"].toString(), "Entrou " + moeda("1,00"));
  const auto terceira = linhas[2].toMap();
  EXPECT_EQ(terceira["nome"].toString(), QString::fromStdString(categorias.front().nome));
  EXPECT_EQ(terceira["detalhe"].toString(), "pão · 05/03");
  EXPECT_EQ(terceira["letra"].toString(), ui::letraInicial(QString::fromStdString(categorias.front().nome)));
  // Only March counts: (300000 - 1250) / 22, the April entry left out.
  EXPECT_EQ(vm.valorGrande(), moeda("135,79"));
}

// Holds a read until the test lets it go, and says when it started.
struct Porteiro {
  // The test sets liberar to let the read go. The read thread waits on liberado, and chegou tells
  // the test that the read has begun.
  std::promise<void> liberar;
  // liberado is built from liberar, so liberar must stay declared first and be constructed before
  // get_future is called on it.
  std::shared_future<void> liberado{liberar.get_future().share()};
  std::atomic<bool> chegou{false};
};

TEST_F(InicioTeste, SoACargaMaisRecenteMudaATela) {
  std::atomic<int> chamadas{0};
  Porteiro p1, p2;
  auto ops = ui::operacoesInicioReais();
  // The call count picks the gate, so the first load waits on p1 and the second waits on p2.
  ops.lerRendaEsperada = [&]() -> std::optional<std::int64_t> {
    const int n = ++chamadas;
    Porteiro& p = n == 1 ? p1 : p2;
    p.chegou = true;
    p.liberado.wait();
    return n == 1 ? 220000 : 440000;  // 10000 or 20000 per day over 22 days
  };
  ui::InicioVM vm(ops);
  vm.carregar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return p1.chegou.load(); }));
  vm.carregar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return p2.chegou.load(); }));

  // The older load ends first: it neither draws nor ends the newer one's loading.
  p1.liberar.set_value();
  // A discarded load still counts in entregas, which lets the test know that the old read has
  // finished.
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.entregas() == 1; }));
  EXPECT_TRUE(vm.carregando());
  EXPECT_FALSE(vm.temCartao());

  p2.liberar.set_value();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.carregando(); }));
  // The newer read returned 440000, and 440000 / 22 = 20000 cents, shown as 200,00.
  EXPECT_EQ(vm.valorGrande(), moeda("200,00"));
}

// Coming back to the window reloads the figures without hiding the ones on
// screen: no "Carregando..." between them.
TEST_F(InicioTeste, RecargaMantemOCartaoNaTelaAteOsNovosNumeros) {
  // 220000 / 22 = 10000 cents, shown as 100,00. After the income changes, reactivating the window
  // starts a reload while the old card stays and carregando stays false.
  store::gravarRendaEsperada(Centavos(220000));
  ui::InicioVM vm;
  carregar(vm);
  ASSERT_EQ(vm.valorGrande(), moeda("100,00"));
  store::gravarRendaEsperada(Centavos(440000));
  const int antes = vm.entregas();
  vm.janelaAtivada(true);
  EXPECT_FALSE(vm.carregando());
  EXPECT_EQ(vm.valorGrande(), moeda("100,00"));
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.entregas() > antes; }));
  EXPECT_FALSE(vm.carregando());
  EXPECT_EQ(vm.valorGrande(), moeda("200,00"));
}

// Only the first read is gated, so the newer load finishes first and shows 200,00. The old one
// then brings entregas to 2 without touching the card. cargas counts the loads started, and a
// window losing focus starts none.
TEST_F(InicioTeste, CargaAntigaQueTerminaDepoisDaNovaEDescartada) {
  std::atomic<int> chamadas{0};
  Porteiro p1;
  auto ops = ui::operacoesInicioReais();
  ops.lerRendaEsperada = [&]() -> std::optional<std::int64_t> {
    if (++chamadas == 1) {
      p1.chegou = true;
      p1.liberado.wait();
      return 220000;
    }
    return 440000;
  };
  ui::InicioVM vm(ops);
  vm.carregar();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return p1.chegou.load(); }));
  vm.janelaAtivada(true);  // the window gained the focus: a new load
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.carregando(); }));
  EXPECT_EQ(vm.valorGrande(), moeda("200,00"));
  p1.liberar.set_value();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.entregas() == 2; }));
  EXPECT_EQ(vm.valorGrande(), moeda("200,00"));
  EXPECT_EQ(vm.cargas(), 2);
  vm.janelaAtivada(false);
  EXPECT_EQ(vm.cargas(), 2);
}

// When faltaPagarDoMes throws ErroBanco, the card shows the fixed message and keeps the 100,00
// from the last good load. The next good load clears the error.
TEST_F(InicioTeste, FalhaDeLeituraMostraOErroEMantemOCartaoAnterior) {
  store::gravarRendaEsperada(Centavos(220000));
  std::atomic<bool> falhar{false};
  auto ops = ui::operacoesInicioReais();
  // The real operation is kept so that calls which do not fail still read the temporary database.
  auto real = ops.faltaPagarDoMes;
  ops.faltaPagarDoMes = [&](const std::string& mes) -> std::int64_t {
    if (falhar) throw host::ErroBanco("disk I/O error");
    return real(mes);
  };
  ui::InicioVM vm(ops);
  carregar(vm);
  ASSERT_EQ(vm.valorGrande(), moeda("100,00"));
  falhar = true;
  carregar(vm);
  EXPECT_EQ(vm.erro(), "Não consegui abrir seus dados. Feche e abra o app de novo.");
  EXPECT_EQ(vm.valorGrande(), moeda("100,00"));
  falhar = false;
  carregar(vm);
  EXPECT_EQ(vm.erro(), "");
}

// Each case is the day's share of its month: 10/31 gives 32, 1/31 gives 3, the last day gives 100
// (28 February 2026, 29 February 2028), 15/30 and 14/28 give 50.
TEST(RegrasDoInicio, ProgressoDoMes) {
  const std::pair<const char*, int> casos[] = {
      {"2026-03-10", 32}, {"2026-03-31", 100}, {"2026-02-28", 100}, {"2028-02-29", 100},
      {"2026-03-01", 3},  {"2026-04-15", 50},  {"2026-02-14", 50},
  };
  for (const auto& [data, esperado] : casos) EXPECT_EQ(ui::progressoDoMes(data), esperado) << data;
}

// Leading spaces are skipped and the first letter is uppercased, accent kept. Empty or blank names
// give "?". The last case checks that a multi-byte first character comes back whole, without the
// letter after it.
TEST(RegrasDoInicio, LetraInicialEDataCurta) {
  const std::pair<QString, QString> letras[] = {
      {"mercado", "M"}, {"  água", "Á"}, {"", "?"}, {"   ", "?"}, {QString::fromUtf8("\xF0\x9D\x90\x80x"), QString::fromUtf8("\xF0\x9D\x90\x80")},
  };
  for (const auto& [nome, letra] : letras) EXPECT_EQ(ui::letraInicial(nome), letra) << nome.toStdString();
  EXPECT_EQ(ui::DatasUi::dataCurta("2026-03-05"), "05/03");
}

}  // namespace
}  // namespace lareo::teste
