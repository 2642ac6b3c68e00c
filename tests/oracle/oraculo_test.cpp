// The oracle against the worked cases that come with the rules, so that a
// misreading of its own shows here before it is blamed on the application.
#include <gtest/gtest.h>

#include "oraculo.h"

namespace lareo::oraculo {
namespace {

Casa casaCom(const std::vector<Acao>& acoes, const std::string& hoje) {
  Casa casa;
  for (const auto& a : acoes) casa.aplicar(a, hoje);
  return casa;
}

struct CasoDiario {
  std::optional<std::int64_t> renda;
  std::int64_t entrou, saiu, reserva;
  std::string hoje;
  std::string situacao;
  std::int64_t porDia;
  std::string titulo;
  std::string valorGrande;
};

// The worked cases of the daily allowance; the reserve is one unpaid fixed
// bill of the month.
TEST(Oraculo, ValorPorDiaDosCasosResolvidos) {
  const CasoDiario casos[] = {
      {300000, 0, 50000, 100000, "2026-03-10", "ok", 6818, "Hoje você pode gastar", "R$\u00a068,18"},
      {std::nullopt, 250000, 100000, 0, "2026-03-31", "ok", 150000, "Hoje você pode gastar", "R$\u00a01.500,00"},
      {200000, 250000, 100000, 0, "2026-03-10", "ok", 6818, "Hoje você pode gastar", "R$\u00a068,18"},
      {300000, 0, 300000 - 15, 0, "2026-03-10", "ok", 0, "O dinheiro do mês chegou ao fim", ""},
      {300000, 0, 200000, 100000, "2026-03-10", "no_limite", 0, "O dinheiro do mês chegou ao fim", ""},
      {300000, 0, 250000, 80000, "2026-03-10", "passou", 0, "Hoje não sobra para gastar", "0"},
      {300000, 0, 300000, 50000, "2026-03-10", "passou", 0, "Hoje não sobra para gastar", "0"},
      {300000, 0, 320000, 0, "2026-03-10", "passou", 0, "Este mês já saiu mais do que entrou", ""},
      {300000, 0, 320000, 50000, "2026-03-10", "passou", 0, "Este mês já saiu mais do que entrou", ""},
      {std::nullopt, 0, 5000, 0, "2026-03-10", "passou", 0, "Vamos começar?", ""},
      {280000, 0, 0, 0, "2028-02-01", "ok", 9655, "Hoje você pode gastar", "R$\u00a096,55"},
  };
  for (const auto& c : casos) {
    std::vector<Acao> acoes;
    if (c.renda) acoes.push_back(DefinirRenda{*c.renda});
    if (c.entrou) acoes.push_back(NovoLancamento{true, c.entrou, c.hoje, 0});
    if (c.saiu) acoes.push_back(NovoLancamento{false, c.saiu, c.hoje, 0});
    if (c.reserva) acoes.push_back(NovaContaFixa{"Luz", c.reserva, 28, c.hoje.substr(0, 7), 0});
    const auto f = casaCom(acoes, c.hoje).inicio(c.hoje);
    SCOPED_TRACE(c.hoje + " " + std::to_string(c.saiu));
    EXPECT_EQ(f.reservado, c.reserva);
    EXPECT_EQ(f.situacao, c.situacao);
    EXPECT_EQ(f.valorPorDia, c.porDia);
    EXPECT_EQ(f.titulo, c.titulo);
    EXPECT_EQ(f.valorGrande, c.valorGrande);
  }
}

TEST(Oraculo, FrasesDoCartao) {
  // The passed sentence shows money out minus the base; the reserve is apart.
  auto f = casaCom({DefinirRenda{300000}, NovoLancamento{false, 320000, "2026-03-10", 0},
                    NovaContaFixa{"Luz", 50000, 28, "2026-03", 0}},
                   "2026-03-10")
               .inicio("2026-03-10");
  EXPECT_EQ(f.apoio,
            "Passou R$\u00a0200,00 do que estava previsto. Sem pressão: vá com calma e evite o que pode esperar. "
            "Faltam 22 dias neste mês, contando hoje.");
  EXPECT_EQ(f.reservadoNoCartao, 50000);
  // The last day's ok sentence has no "no mês".
  f = casaCom({NovoLancamento{true, 250000, "2026-03-31", 0}}, "2026-03-31").inicio("2026-03-31");
  EXPECT_EQ(f.apoio, "Hoje é o último dia do mês. Ainda sobram R$\u00a02.500,00.");
  // The starting card never mentions the reserve.
  f = casaCom({NovaContaFixa{"Luz", 50000, 28, "2026-03", 0}}, "2026-03-10").inicio("2026-03-10");
  EXPECT_EQ(f.tom, "comecar");
  EXPECT_EQ(f.reservadoNoCartao, 0);
  EXPECT_EQ(f.reservado, 50000);
}

TEST(Oraculo, VencimentosPresosAoFimDoMes) {
  const std::pair<std::string, std::string> casos[] = {{"2026-04", "2026-04-30"}, {"2026-02", "2026-02-28"},
                                                       {"2028-02", "2028-02-29"}, {"2026-03", "2026-03-31"},
                                                       {"2100-02", "2100-02-28"}, {"2000-02", "2000-02-29"}};
  for (const auto& [mes, vencimento] : casos) EXPECT_EQ(vencimentoNoMes(mes, 31), vencimento);
  EXPECT_EQ(somarMeses("2026-12", 1), "2027-01");
  EXPECT_EQ(somarMeses("2026-03", -15), "2024-12");
  EXPECT_EQ(contarMeses("2026-11", "2027-02"), 4);

  // Instalments: each day clamped from the first due date's day, across the year.
  const Casa casa = casaCom({NovaCompra{"TV", 1000, 4, "2026-01-31", 0}, NovaCompra{"Sofá", 2000, 3, "2027-12-15", 0}},
                            "2026-01-01");
  const auto& um = casa.compras()[0].parcelas;
  ASSERT_EQ(um.size(), 4u);
  EXPECT_EQ(um[1].vencimento, "2026-02-28");
  EXPECT_EQ(um[2].vencimento, "2026-03-31");
  EXPECT_EQ(um[3].vencimento, "2026-04-30");
  EXPECT_EQ(casa.compras()[1].parcelas[2].vencimento, "2028-02-15");
}

std::vector<std::int64_t> esperadosDaDivida(const Casa& casa, const std::string& corrente, const std::string& de,
                                            int meses) {
  std::vector<std::int64_t> valores;
  for (int k = 0; k < meses; ++k) {
    std::int64_t v = 0;
    for (const auto& c : casa.contas(somarMeses(de, k), corrente).contas)
      if (c.origem == Origem::divida) v = c.esperado;
    valores.push_back(v);
  }
  return valores;
}

TEST(Oraculo, ProjecaoDaDividaDoCasoResolvido) {
  const std::vector<Acao> divida = {NovaDivida{"Cartão", 100000, 30000, 10, "2026-03", 0}};
  EXPECT_EQ(esperadosDaDivida(casaCom(divida, "2026-03-01"), "2026-03", "2026-03", 6),
            (std::vector<std::int64_t>{30000, 30000, 30000, 10000, 0, 0}));
  auto pagoCom = [&](std::int64_t valor) {
    auto acoes = divida;
    acoes.push_back(Pagar{Origem::divida, 0, 1, "2026-03", valor, "2026-03-10"});
    return casaCom(acoes, "2026-03-10");
  };
  EXPECT_EQ(esperadosDaDivida(pagoCom(30000), "2026-03", "2026-03", 5),
            (std::vector<std::int64_t>{30000, 30000, 30000, 10000, 0}));
  EXPECT_EQ(esperadosDaDivida(pagoCom(35000), "2026-03", "2026-03", 5),
            (std::vector<std::int64_t>{35000, 30000, 30000, 5000, 0}));
  // A past month is projected alone from today's balance.
  EXPECT_EQ(esperadosDaDivida(casaCom(divida, "2026-05-01"), "2026-05", "2026-03", 1),
            (std::vector<std::int64_t>{30000}));
}

TEST(Oraculo, SaldoDaDividaConsideraSoOQueVeioDepois) {
  const Casa casa = casaCom({NovaDivida{"Mãe", 50000, std::nullopt, 1, "", 0}, NovaDivida{"Cartão", 20000, 5000, 5, "2026-03", 0},
                             Pagar{Origem::divida, 0, 1, "2026-03", 5000, "2026-03-05"}, AtualizarQuantoFalta{1, 20000},
                             NovaDivida{"Luz", 10000, std::nullopt, 1, "", 0}, AtualizarQuantoFalta{2, 0}},
                            "2026-03-10");
  // The payment came before the restatement: not deducted again.
  const auto f = casa.dividas();
  ASSERT_EQ(f.itens.size(), 3u);
  EXPECT_EQ(f.itens[0].nome, "Cartão");
  EXPECT_EQ(f.itens[0].falta, 20000);
  EXPECT_TRUE(f.itens[0].comecePor);
  EXPECT_EQ(f.itens[1].nome, "Mãe");
  EXPECT_TRUE(f.itens[2].quitada);
  EXPECT_EQ(f.comecoPor, "Cartão");
}

TEST(Oraculo, ContaFixaEditadaAPartirDeUmMes) {
  const std::vector<Acao> base = {NovaContaFixa{"Luz", 10000, 31, "2026-02", 0},
                                  Pagar{Origem::fixa, 0, 1, "2026-02", 16000, "2026-02-20"}};
  auto valores = [](const Casa& casa) {
    std::vector<std::int64_t> v;
    for (const std::string mes : {"2026-02", "2026-03", "2026-04", "2026-05"})
      v.push_back(casa.contas(mes, "2026-02").contas.at(0).esperado);
    return v;
  };
  auto mais = [&](std::vector<Acao> extra) {
    auto acoes = base;
    acoes.insert(acoes.end(), extra.begin(), extra.end());
    return casaCom(acoes, "2026-02-20");
  };
  // Earlier months keep their amount; the paid month counts what was paid.
  const Casa depois = mais({EditarContaFixa{0, "Energia", 15000, 10, "2026-04"}});
  EXPECT_EQ(valores(depois), (std::vector<std::int64_t>{10000, 10000, 15000, 15000}));
  EXPECT_EQ(depois.contas("2026-02", "2026-02").jaPago, 16000);
  EXPECT_EQ(depois.contas("2026-02", "2026-02").contas.at(0).nome, "Energia");
  EXPECT_EQ(depois.contas("2026-04", "2026-02").contas.at(0).vencimento, "2026-04-10");
  // From the first month (or before it): every month.
  EXPECT_EQ(valores(mais({EditarContaFixa{0, "Luz", 12000, 31, "2026-01"}})),
            (std::vector<std::int64_t>{12000, 12000, 12000, 12000}));
  // A later edit counts from its month on, earlier changes stay.
  EXPECT_EQ(valores(mais({EditarContaFixa{0, "Luz", 15000, 31, "2026-03"}, EditarContaFixa{0, "Luz", 9000, 31, "2026-05"}})),
            (std::vector<std::int64_t>{10000, 15000, 15000, 9000}));
  // An earlier one counts only until the change already set.
  EXPECT_EQ(valores(mais({EditarContaFixa{0, "Luz", 9000, 31, "2026-05"}, EditarContaFixa{0, "Luz", 15000, 31, "2026-03"}})),
            (std::vector<std::int64_t>{10000, 15000, 15000, 9000}));
  // A rename in a month before a change keeps that change.
  EXPECT_EQ(valores(mais({EditarContaFixa{0, "Luz", 9000, 31, "2026-05"}, EditarContaFixa{0, "Energia", 10000, 31, "2026-03"}})),
            (std::vector<std::int64_t>{10000, 10000, 10000, 9000}));
}

TEST(Oraculo, DesfazerDevolveOQueFoiApagado) {
  const std::string hoje = "2026-03-10";
  Casa casa;
  casa.aplicar(NovaCategoria{false, "Tipo 1"}, hoje);
  casa.aplicar(NovaContaFixa{"Luz", 10000, 5, "2026-03", 9}, hoje);  // the ninth money-out type: the new one
  casa.aplicar(Pagar{Origem::fixa, 0, 1, "2026-03", 10000, hoje}, hoje);
  const auto antes = casa.contas("2026-03", "2026-03");
  EXPECT_EQ(antes.contas.at(0).categoria, 11);
  // Deleting the type moves its uses; undo brings them back.
  EXPECT_FALSE(casa.aplicar(ApagarCategoria{0, 0, true}, hoje).desfecho.aceita);
  EXPECT_TRUE(casa.aplicar(ApagarCategoria{0, 0, false}, hoje).desfecho.aceita);
  EXPECT_EQ(casa.contas("2026-03", "2026-03").contas.at(0).categoria, 1);
  EXPECT_TRUE(casa.aplicar(Desfazer{}, hoje).desfecho.aceita);
  EXPECT_EQ(casa.contas("2026-03", "2026-03"), antes);
  // A deleted payment comes back with its link: the bill is paid again.
  casa.aplicar(ApagarLancamento{0}, hoje);
  EXPECT_EQ(casa.contas("2026-03", "2026-03").faltaPagar, 10000);
  casa.aplicar(Desfazer{}, hoje);
  EXPECT_EQ(casa.contas("2026-03", "2026-03"), antes);
  // Only the action just before can be taken back.
  EXPECT_FALSE(casa.aplicar(Desfazer{}, hoje).desfecho.oferecida);
}

}  // namespace
}  // namespace lareo::oraculo
