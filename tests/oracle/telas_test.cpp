// The same random households read through the screens' own view-models (the
// home card, the bills of the month with its summary and following months,
// the debts list), with the words and amounts as the screens show them. A
// sample of the seeds: each screen load crosses the worker pool.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>

#include "apoio_ui/janela_teste.h"
#include "comparacao.h"
#include "comum/relogio.h"
#include "contas/contas_vm.h"
#include "core/dinheiro.h"
#include "dividas/dividas_vm.h"
#include "gerador.h"
#include "inicio/inicio_vm.h"
#include "oraculo.h"

namespace lareo::oraculo {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString moeda(std::int64_t centavos) { return q(formatarMoeda(Centavos(centavos))); }

// Whole percent, halves up.
int porCento(std::int64_t parte, std::int64_t todo) { return todo == 0 ? 0 : static_cast<int>((parte * 200 + todo) / (2 * todo)); }

// A bill's due line: the day without a leading zero, with the kind's words.
QString linha(const Conta& c) {
  const QString dia = QString::number(std::stoi(c.vencimento.substr(8, 2)));
  if (c.origem == Origem::fixa) return "vence dia " + dia;
  if (c.origem == Origem::divida) return QString::fromUtf8("Dívida · vence dia ") + dia;
  return QString("parcela %1 de %2 · vence dia %3").arg(c.numero).arg(c.total).arg(dia);
}

// A card of the bills list as a comparable line: name, due line, amount shown
// (what was paid, else what is expected) and whether it is paid.
QString cartao(const QString& nome, const QString& linhaVencimento, const QString& valor, bool pago) {
  return nome + " | " + linhaVencimento + " | " + valor + (pago ? " | pago" : "");
}

class Telas : public teste::AmbienteUi {};

TEST_F(Telas, ViewModelsMostramAsFigurasDoOraculo) {
  Aplicacao app;
  for (std::uint64_t semente = 0; semente < 10000; semente += 40) {
    const Historia h = gerarHistoria(semente);
    // The household built by the application and already checked against the oracle.
    ASSERT_EQ(diferenca(h, app), std::nullopt) << "semente " << semente;
    Casa casa;
    for (const auto& a : h.acoes) casa.aplicar(a, h.hoje);
    for (const auto& v : h.vistas) {
      SCOPED_TRACE("semente " + std::to_string(semente) + ", dia " + v.dia + ", contas de " + v.mes);
      ui::definirRelogio([dia = v.dia] { return dia; });

      const auto inicio = casa.inicio(v.dia);
      ui::InicioVM telaInicio;
      telaInicio.carregar();
      ASSERT_TRUE(teste::JanelaTeste::esperar([&] { return !telaInicio.carregando(); }));
      EXPECT_EQ(telaInicio.erro(), "");
      EXPECT_EQ(telaInicio.tom(), q(inicio.tom));
      EXPECT_EQ(telaInicio.titulo(), q(inicio.titulo));
      EXPECT_EQ(telaInicio.valorGrande(), q(inicio.valorGrande));
      EXPECT_EQ(telaInicio.apoio(), q(inicio.apoio));
      // The reserve line only when there is one to mention.
      EXPECT_EQ(telaInicio.reservado(), inicio.reservadoNoCartao > 0
                                            ? QString::fromUtf8("Já separado para as contas do mês: ") +
                                                  moeda(inicio.reservadoNoCartao)
                                            : QString());
      // The month's progress: the day of today against the month's days.
      EXPECT_EQ(telaInicio.progresso(), porCento(std::stoi(v.dia.substr(8, 2)), diasNoMes(v.dia)));

      const auto contas = casa.contas(v.mes, v.dia.substr(0, 7));
      ui::ContasVM telaContas;
      QSignalSpy proximos(&telaContas, &ui::ContasVM::proximosCarregados);
      telaContas.definirMes(q(v.mes));
      telaContas.iniciar();
      ASSERT_TRUE(teste::JanelaTeste::esperar([&] { return !proximos.isEmpty(); }));
      EXPECT_EQ(telaContas.erro(), "");
      EXPECT_EQ(telaContas.jaPago(), moeda(contas.jaPago));
      EXPECT_EQ(telaContas.faltaPagar(), moeda(contas.faltaPagar));
      EXPECT_EQ(telaContas.partePagaDoMes(), porCento(contas.jaPago, contas.jaPago + contas.faltaPagar));
      QStringList esperados, mostrados;
      for (const auto& c : contas.contas)
        esperados << cartao(q(c.nome), linha(c), moeda(c.pago ? *c.valorPago : c.esperado), c.pago);
      for (const auto& item : telaContas.contas()) {
        const auto m = item.toMap();
        mostrados << cartao(m["nome"].toString(), m["linha"].toString(), m["valor"].toString(), m["pago"].toBool());
      }
      // Bills that tie on day, name and kind may come in either order.
      esperados.sort();
      mostrados.sort();
      EXPECT_EQ(mostrados, esperados);
      QStringList seguintes, seguintesMostrados;
      for (const auto& [mes, falta] : contas.proximos) seguintes << (falta == 0 ? QString("Nenhuma conta") : moeda(falta));
      for (const auto& item : telaContas.proximos()) seguintesMostrados << item.toMap()["valor"].toString();
      EXPECT_EQ(seguintesMostrados, seguintes);
    }

    const auto dividas = casa.dividas();
    ui::DividasVM telaDividas;
    telaDividas.carregar();
    ASSERT_TRUE(teste::JanelaTeste::esperar([&] { return !telaDividas.carregando(); }));
    QStringList esperadas, mostradas;
    for (const auto& d : dividas.itens)
      esperadas << q(d.nome) + " | " + (d.quitada ? QString() : "Falta pagar " + moeda(d.falta)) + " | " +
                       (d.parcela ? "Parcela de " + moeda(*d.parcela) + QString::fromUtf8(" · vence dia ") +
                                        QString::number(*d.dia)
                                  : QString()) +
                       (d.comecePor ? " | comece por" : "") + (d.quitada ? " | quitada" : "");
    for (const auto& item : telaDividas.itens()) {
      const auto m = item.toMap();
      mostradas << m["nome"].toString() + " | " + m["faltaPagar"].toString() + " | " + m["linhaParcela"].toString() +
                       (m["ehComecePor"].toBool() ? " | comece por" : "") + (m["quitada"].toBool() ? " | quitada" : "");
    }
    EXPECT_EQ(mostradas, esperadas) << "semente " << semente;
    EXPECT_EQ(telaDividas.comecoPorNome(), q(dividas.comecoPor.value_or(""))) << "semente " << semente;
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace lareo::oraculo
