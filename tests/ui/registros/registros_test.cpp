// The records screen's view-model against a real temporary database.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

#include <future>

#include "apoio_ui/janela_teste.h"
#include "comum/assincrono.h"
#include "registros/registros_vm.h"
#include "comum/relogio.h"
#include "store/lancamentos.h"

namespace lareo::ui {
namespace {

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

  static std::int64_t lancar(const std::string& tipo, std::int64_t centavos, const std::string& data,
                             std::optional<std::int64_t> categoria = std::nullopt) {
    return store::inserirLancamento({tipo, centavos, data, std::nullopt, categoria, std::nullopt});
  }

  static void esperarCarga(RegistrosVM& m, const std::function<void()>& acao) {
    QSignalSpy spy(&m, &RegistrosVM::carregado);
    acao();
    ASSERT_TRUE(spy.wait(10000));
  }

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
  EXPECT_EQ(nomesDoGrafico(m), (QStringList{"Mercado", "Casa", "Sem tipo"}));
  const auto primeiro = m.grafico().at(0).toMap();
  EXPECT_EQ(primeiro.value("valor").toString(), QString::fromUtf8("R$\u00a045,90 (61%)"));
  EXPECT_EQ(primeiro.value("largura").toInt(), 100);

  ASSERT_EQ(m.grupos().size(), 3);
  const auto dia5 = m.grupos().at(0).toMap();
  EXPECT_EQ(dia5.value("rotulo").toString(), QString::fromUtf8("5 de março"));
  const auto itens = dia5.value("itens").toList();
  ASSERT_EQ(itens.size(), 2);
  // Newest first: the entry without category was inserted last.
  EXPECT_EQ(itens.at(0).toMap().value("categoria").toString(), "Sem tipo");
  EXPECT_EQ(itens.at(0).toMap().value("letra").toString(), "S");
  EXPECT_EQ(itens.at(1).toMap().value("valor").toString(), QString::fromUtf8("Saiu R$\u00a045,90"));
  EXPECT_EQ(m.grupos().at(2).toMap().value("itens").toList().at(0).toMap().value("valor").toString(),
            QString::fromUtf8("Entrou R$\u00a03.000,00"));
  EXPECT_FALSE(m.vazio());
}

TEST_F(Registros, SoEntradasNaoTemGrafico) {
  lancar("entrou", 5000, "2026-03-02", 9);
  RegistrosVM m;
  esperarCarga(m, [&] { m.iniciar(); });
  EXPECT_EQ(m.saidas(), QString::fromUtf8("R$\u00a00,00"));
  EXPECT_TRUE(m.grafico().isEmpty());
  EXPECT_EQ(m.grupos().size(), 1);
}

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
  QObject::connect(&m, &RegistrosVM::estadoMudou, [&] { carregandoVisto |= m.carregandoInicial(); });

  // "Não, manter" changes nothing.
  m.pedirApagar(mercado);
  EXPECT_TRUE(m.confirmando());
  EXPECT_EQ(m.textoConfirmacao(), QString::fromUtf8("R$\u00a045,90 em 05/03/2026 (Mercado)."));
  m.cancelarApagar();
  EXPECT_FALSE(m.confirmando());
  EXPECT_EQ(store::listarLancamentosDoMes("2026-03").size(), 3u);

  QSignalSpy mensagens(&m, &RegistrosVM::mensagemMudou);
  m.pedirApagar(mercado);
  m.confirmarApagar();
  EXPECT_FALSE(m.confirmando());
  ASSERT_TRUE(mensagens.wait(10000));
  EXPECT_EQ(m.mensagem(), "Registro apagado.");
  EXPECT_FALSE(carregandoVisto);
  EXPECT_EQ(m.saidas(), QString::fromUtf8("R$\u00a010,00"));
  ASSERT_EQ(m.grupos().size(), 1);  // the 5th lost its only entry
  EXPECT_EQ(nomesDoGrafico(m), QStringList{"Casa"});

  // The message goes away 1500 ms after it was shown.
  auto* temporizador = m.findChild<QTimer*>("temporizadorMensagem");
  ASSERT_NE(temporizador, nullptr);
  EXPECT_TRUE(temporizador->isActive());
  EXPECT_EQ(temporizador->interval(), 1500);
}

TEST_F(Registros, ApagarOUnicoGastoTiraOGrafico) {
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
  const auto id = m.grupos().at(0).toMap().value("itens").toList().at(0).toMap().value("id").toLongLong();

  QSignalSpy mensagens(&m, &RegistrosVM::mensagemMudou);
  m.pedirApagar(id);
  m.confirmarApagar();
  ASSERT_TRUE(mensagens.wait(10000));
  EXPECT_EQ(m.mensagem(), QString::fromUtf8("Não deu para apagar. Tente de novo."));
  EXPECT_EQ(m.grupos().size(), 1);

  falharLeitura = true;
  esperarCarga(m, [&] { m.recarregar(true); });
  EXPECT_EQ(m.erro(), QString::fromUtf8("Não deu para abrir os registros. Tente de novo."));
  EXPECT_EQ(m.grupos().size(), 1);
  EXPECT_FALSE(m.carregandoInicial());
  EXPECT_FALSE(m.vazio());

  falharLeitura = false;
  esperarCarga(m, [&] { m.recarregar(true); });
  EXPECT_TRUE(m.erro().isEmpty());
}

TEST_F(Registros, SoACargaMaisNovaMudaATela) {
  lancar("saiu", 100, "2026-02-10", 1);
  lancar("saiu", 700, "2026-01-10", 2);
  // The read of February waits until the test lets it go, so January's answer arrives first.
  std::promise<void> soltar;
  auto liberado = soltar.get_future().share();
  auto operacoes = operacoesRegistrosReais();
  auto listar = operacoes.listarLancamentosDoMes;
  operacoes.listarLancamentosDoMes = [listar, liberado](const std::string& mes) {
    if (mes == "2026-02") liberado.wait();
    return listar(mes);
  };
  RegistrosVM m(operacoes);
  esperarCarga(m, [&] { m.iniciar(); });
  m.mesAnterior();                               // February, held back
  esperarCarga(m, [&] { m.mesAnterior(); });     // January answers
  EXPECT_EQ(m.titulo(), "Janeiro de 2026");
  EXPECT_EQ(m.saidas(), QString::fromUtf8("R$\u00a07,00"));
  soltar.set_value();
  esperarTrabalhos();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(m.saidas(), QString::fromUtf8("R$\u00a07,00"));
  EXPECT_EQ(m.cargasIniciadas(), 3);
}

}  // namespace
}  // namespace lareo::ui
