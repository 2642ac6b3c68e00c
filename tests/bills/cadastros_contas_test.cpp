// Fixed bills, instalment purchases and debts against a real temporary database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "apoio/erros.h"
#include "bills/compras_parceladas.h"
#include "bills/compromissos.h"
#include "bills/contas_fixas.h"
#include "bills/dividas.h"
#include "core/erros.h"
#include "store/conexao.h"

namespace lareo::bills {
namespace {

// Fixture over a fresh temporary database; its helpers read and write through store::obterBanco()
// directly, bypassing the code under test.
class Cadastros : public teste::AmbienteTeste {
 protected:
  // The table name goes straight into the SQL text, and the single row's "n" column is unwrapped
  // as an integer.
  std::int64_t contar(const std::string& tabela) {
    const auto linhas = store::obterBanco()->selecionar("SELECT COUNT(*) AS n FROM " + tabela);
    return *host::comoInteiro(host::campo(linhas.at(0), "n"));
  }
  // Inserts a 'saiu' entry and returns its row id, which debts use as their base entry.
  std::int64_t lancar(std::int64_t valor, const std::string& data = "2026-03-01") {
    return store::obterBanco()
        ->executar("INSERT INTO lancamentos (tipo, valor_centavos, data) VALUES ('saiu', $1, $2)",
                   {valor, data})
        .lastInsertId;
  }
  // Returns the listed active debt with that id. If it is not listed, it records a non-fatal
  // failure and returns a default Divida, so the test goes on.
  Divida dividaAtiva(std::int64_t id) {
    for (auto& d : listarDividasAtivas()) {
      if (d.id == id) return d;
    }
    ADD_FAILURE() << "dívida " << id << " não listada";
    return {};
  }
};

using teste::mensagemDe;

// Fixed bills come back ordered by name, and stopping one is repeatable, accepts unknown ids and
// keeps the row.
TEST_F(Cadastros, ContaFixaCriadaListadaEParada) {
  const auto luz = criarContaFixa({"Luz", Centavos(15000), 10, 2, "2026-03"});
  const auto agua = criarContaFixa({"Agua", Centavos(8000), 31, std::nullopt, "2026-02"});
  auto contas = listarContasFixasAtivas();
  ASSERT_EQ(contas.size(), 2u);
  EXPECT_EQ(contas[0].id, agua);  // by name
  EXPECT_EQ(contas[0].diaVencimento, 31);
  // No category was given, so categoriaId is empty.
  EXPECT_FALSE(contas[0].categoriaId);
  EXPECT_EQ(contas[1].id, luz);
  EXPECT_EQ(contas[1].valorCentavos, Centavos(15000));
  EXPECT_EQ(contas[1].categoriaId, 2);
  EXPECT_EQ(contas[1].mesInicio, "2026-03");
  EXPECT_TRUE(contas[1].ativo);

  pararDeContarContaFixa(luz);
  pararDeContarContaFixa(luz);   // again: no error
  pararDeContarContaFixa(9999);  // unknown: no error
  contas = listarContasFixasAtivas();
  ASSERT_EQ(contas.size(), 1u);
  EXPECT_EQ(contas[0].id, agua);
  EXPECT_EQ(contar("recorrentes"), 2);  // stopped, never deleted
}

TEST_F(Cadastros, ContaFixaRecusadaNaoGravaNada) {
  struct Caso {
    const char* mes;
    int dia;
    const char* mensagem;
  };
  // Both out-of-range months and months without two digits are refused, as are days 0 and 32 at
  // either side of the 1 to 31 range.
  const Caso casos[] = {
      {"2026-13", 5, "Mês de início inválido: 2026-13. Use formato AAAA-MM."},
      {"2026-3", 5, "Mês de início inválido: 2026-3. Use formato AAAA-MM."},
      {"2026-03", 0, "Dia de vencimento inválido: 0. Deve ser entre 1 e 31."},
      {"2026-03", 32, "Dia de vencimento inválido: 32. Deve ser entre 1 e 31."},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(mensagemDe([&] {
                criarContaFixa({"Luz", Centavos(100), c.dia, std::nullopt, c.mes});
              }),
              c.mensagem);
  }
  // After four refusals nothing was written.
  EXPECT_EQ(contar("recorrentes"), 0);
  // The table refuses an amount of zero.
  EXPECT_THROW(criarContaFixa({"Luz", Centavos(0), 5, std::nullopt, "2026-03"}), host::ErroBanco);
}

// 120 instalments of Geladeira plus one of Celular give 121 rows, listed by due date.
TEST_F(Cadastros, CompraParceladaGravaTodasAsParcelasDeUmaVez) {
  const auto id = criarCompraParcelada({"Geladeira", Centavos(25000), 120, "2026-01-31", 2});
  const auto outra =
      criarCompraParcelada({"Celular", Centavos(9900), 1, "2026-01-15", std::nullopt});
  const auto parcelas = listarParcelasAtivas();
  ASSERT_EQ(parcelas.size(), 121u);
  EXPECT_EQ(parcelas[0].parcelamentoId, outra);  // 2026-01-15 first
  EXPECT_EQ(parcelas[0].totalParcelas, 1);
  EXPECT_FALSE(parcelas[0].categoriaId);
  EXPECT_EQ(parcelas[1].descricao, "Geladeira");
  EXPECT_EQ(parcelas[1].numero, 1);
  EXPECT_EQ(parcelas[1].vencimento, "2026-01-31");
  // A purchase due on the 31st falls due on 2026-02-28 in February, the last day of a month
  // without a 29th.
  EXPECT_EQ(parcelas[2].vencimento, "2026-02-28");
  EXPECT_EQ(parcelas[1].totalParcelas, 120);
  EXPECT_EQ(parcelas[1].categoriaId, 2);
  EXPECT_EQ(parcelas.back().numero, 120);
  EXPECT_EQ(parcelas.back().parcelamentoId, id);
  // Every instalment carries 25000, so the amount given is per instalment, not a total to be
  // split.
  EXPECT_EQ(parcelas.back().valorCentavos, Centavos(25000));

  desativarCompraParcelada(id);
  desativarCompraParcelada(id);
  // Deactivating twice raises nothing, and only Celular's instalment stays listed.
  EXPECT_EQ(listarParcelasAtivas().size(), 1u);
  EXPECT_EQ(contar("parcelas"), 121);  // the rows stay
}

// Each purchase has six instalments from November 2025 to April 2026; the deactivated TV must
// never show up in any range.
TEST_F(Cadastros, ParcelasEntreMesesLeSoOsVencimentosDaqueleIntervalo) {
  // Due on the 30th (28th in February) and on the 1st, from Nov 2025 to Apr 2026.
  criarCompraParcelada({"Sofá", Centavos(5000), 6, "2025-11-30", std::nullopt});
  criarCompraParcelada({"Mesa", Centavos(3000), 6, "2025-11-01", std::nullopt});
  const auto desligada =
      criarCompraParcelada({"TV", Centavos(1000), 6, "2025-11-10", std::nullopt});
  desativarCompraParcelada(desligada);

  const struct {
    const char* de;
    const char* ate;
    std::vector<std::string> vencimentos;
  } casos[] = {
      {"2026-02", "2026-02", {"2026-02-01", "2026-02-28"}},
      {"2025-12", "2026-01", {"2025-12-01", "2025-12-30", "2026-01-01", "2026-01-30"}},
      {"2026-04", "2026-07", {"2026-04-01", "2026-04-30"}},
      {"2025-10", "2025-10", {}},
  };
  for (const auto& c : casos) {
    std::vector<std::string> vencimentos;
    for (const auto& p : listarParcelasAtivasEntre(c.de, c.ate))
      vencimentos.push_back(p.vencimento);
    EXPECT_EQ(vencimentos, c.vencimentos) << c.de << " a " << c.ate;
  }
  // A bad month is refused with an ErroRegra before anything is read.
  EXPECT_EQ(mensagemDe([] { listarParcelasAtivasEntre("2026-13", "2026-12"); }),
            "Mês inválido: 2026-13. Use formato AAAA-MM.");
}

TEST_F(Cadastros, CompraParceladaRecusadaNaoGravaNada) {
  // Both sides of the 1 to 120 range are refused: 0 and 121.
  for (int quantidade : {0, 121}) {
    EXPECT_EQ(mensagemDe([&] {
                criarCompraParcelada({"TV", Centavos(100), quantidade, "2026-01-10", std::nullopt});
              }),
              "Quantidade inválida: " + std::to_string(quantidade) + ". Deve ser entre 1 e 120.");
  }
  EXPECT_EQ(mensagemDe([] {
              // February 30th is refused as a date, not rolled over into March.
              criarCompraParcelada({"TV", Centavos(100), 2, "2026-02-30", std::nullopt});
            }),
            "Data inválida: 2026-02-30");
  EXPECT_EQ(mensagemDe([] {
              // Here the code itself refuses a zero amount with a message, unlike the fixed bill,
              // whose zero is refused by the table.
              criarCompraParcelada({"TV", Centavos(0), 2, "2026-02-10", std::nullopt});
            }),
            "O valor deve ser maior que zero");
  EXPECT_EQ(contar("parcelamentos"), 0);
}

TEST_F(Cadastros, FalhaAoGravarParcelasNaoDeixaACompra) {
  // The trigger aborts every insert into parcelas, so the purchase row has to go too if the two
  // are written as one unit.
  store::obterBanco()->executar(
      "CREATE TRIGGER recusa_parcelas BEFORE INSERT ON parcelas "
      "BEGIN SELECT RAISE(ABORT, 'parcelas recusadas'); END");
  try {
    criarCompraParcelada({"Sofá", Centavos(30000), 10, "2026-04-05", std::nullopt});
    ADD_FAILURE() << "a falha das parcelas devia chegar a quem chamou";
  } catch (const host::ErroBanco& e) {
    EXPECT_NE(std::string(e.what()).find("parcelas recusadas"), std::string::npos);
  }
  // Neither the purchase nor any instalment is left behind.
  EXPECT_EQ(contar("parcelamentos"), 0);
  EXPECT_EQ(contar("parcelas"), 0);
}

// criarDivida reports refusals in its result (ok false, motivo validacao, detalhe) rather than
// throwing.
TEST_F(Cadastros, DividaRecusadaDizOMotivoENaoGravaNada) {
  // A valid debt without an instalment; each case changes one or two fields of it.
  auto base = [] {
    NovaDivida d;
    d.nome = "Cartão";
    d.quantoFaltaCentavos = Centavos(100000);
    d.dataBase = "2026-03-10";
    return d;
  };
  struct Caso {
    NovaDivida divida;
    const char* detalhe;
  };
  std::vector<Caso> casos;
  auto caso = [&](auto muda, const char* detalhe) {
    auto d = base();
    muda(d);
    casos.push_back({d, detalhe});
  };
  caso([](NovaDivida& d) { d.nome = " \t "; }, "Nome não pode ser vazio");
  // No-break spaces and a newline count as blank, just like ASCII spaces and tabs.
  caso([](NovaDivida& d) { d.nome = "\u00A0\n\u00A0 "; }, "Nome não pode ser vazio");
  caso([](NovaDivida& d) { d.quantoFaltaCentavos = Centavos(-1); },
       "quantoFalta deve ser inteiro >= 0");
  // One past the largest safe integer gets the same message as a negative amount.
  caso([](NovaDivida& d) { d.quantoFaltaCentavos = Centavos(kMaiorInteiroSeguro + 1); },
       "quantoFalta deve ser inteiro >= 0");
  caso([](NovaDivida& d) { d.parcelaCentavos = Centavos(0); }, "parcela deve ser inteiro > 0");
  caso([](NovaDivida& d) { d.dataBase = "10/03/2026"; }, "dataBase inválida (use AAAA-MM-DD)");
  caso([](NovaDivida& d) { d.dataBase = "2026-02-30"; }, "dataBase não é uma data real");
  caso([](NovaDivida& d) { d.diaVencimento = 32; }, "diaVencimento deve ser 1-31");
  caso([](NovaDivida& d) { d.mesInicio = "2026-13"; },
       "mesInicio inválido (use AAAA-MM, mês 01-12)");
  // An instalment needs both the due day and the start month; with neither or only one it is
  // refused.
  caso([](NovaDivida& d) { d.parcelaCentavos = Centavos(100); },
       "Parcela exige dia_vencimento e mes_inicio");
  // The comma operator sets both fields in one statement.
  caso([](NovaDivida& d) { d.parcelaCentavos = Centavos(100), d.diaVencimento = 5; },
       "Parcela exige dia_vencimento e mes_inicio");
  // Without an instalment, each of the two fields alone is refused.
  caso([](NovaDivida& d) { d.diaVencimento = 5; },
       "Sem parcela: dia_vencimento e mes_inicio devem ser nulos");
  caso([](NovaDivida& d) { d.mesInicio = "2026-04"; },
       "Sem parcela: dia_vencimento e mes_inicio devem ser nulos");
  for (const auto& c : casos) {
    const auto r = criarDivida(c.divida);
    EXPECT_FALSE(r.ok) << c.detalhe;
    EXPECT_EQ(r.motivo, MotivoDivida::validacao) << c.detalhe;
    EXPECT_EQ(r.detalhe, c.detalhe);
  }
  // No refused debt left a row.
  EXPECT_EQ(contar("dividas"), 0);
}

TEST_F(Cadastros, SaldoDescontaSoPagamentosDepoisDaBase) {
  lancar(500);
  // The debt's base entry is the latest one that exists when it is created, here the 700 entry.
  const auto antes = lancar(700);
  auto nova = NovaDivida{"  Empréstimo  ", Centavos(100000), "2026-03-01", Centavos(30000), 10,
                         "2026-03",        std::nullopt};
  const auto criada = criarDivida(nova);
  ASSERT_TRUE(criada.ok) << criada.detalhe;
  ASSERT_TRUE(criada.id);
  const auto id = *criada.id;
  auto divida = dividaAtiva(id);
  // The name is stored without its surrounding spaces.
  EXPECT_EQ(divida.nome, "Empréstimo");
  EXPECT_EQ(divida.lancamentoBaseId, antes);
  EXPECT_EQ(divida.saldoAtualCentavos, Centavos(100000));

  ASSERT_TRUE(
      registrarPagamentoDeDivida(id, "2026-03", Centavos(30000), "2026-03-10", std::nullopt).ok);
  // 100000 minus the 30000 paid on 2026-03-10 gives 70000.
  EXPECT_EQ(dividaAtiva(id).saldoAtualCentavos, Centavos(70000));

  // A new amount: what was paid before it is already counted, whatever its month.
  ASSERT_TRUE(atualizarQuantoFalta(id, Centavos(50000), "2026-03-20").ok);
  divida = dividaAtiva(id);
  EXPECT_EQ(divida.saldoAtualCentavos, Centavos(50000));
  EXPECT_EQ(divida.dataBase, "2026-03-20");
  ASSERT_TRUE(
      registrarPagamentoDeDivida(id, "2026-05", Centavos(40000), "2026-03-21", std::nullopt).ok);
  EXPECT_EQ(dividaAtiva(id).saldoAtualCentavos, Centavos(10000));

  // Paying more than is left gives 0, never a negative balance.
  ASSERT_TRUE(
      registrarPagamentoDeDivida(id, "2026-06", Centavos(40000), "2026-03-22", std::nullopt).ok);
  // 10000 minus 40000 would be -30000; the balance stops at 0.
  EXPECT_EQ(dividaAtiva(id).saldoAtualCentavos, Centavos(0));
  auto lista = montarListaDeDividas(listarDividasAtivas());
  ASSERT_EQ(lista.itens.size(), 1u);
  EXPECT_TRUE(lista.itens[0].quitada);
  // With the only debt paid off, no name is suggested to start with.
  EXPECT_FALSE(lista.comecoPorNome);

  // Deleting a payment recorded after the base brings the amount back.
  store::obterBanco()->executar(
      "DELETE FROM lancamentos WHERE divida_id = $1 AND mes_referencia = $2",
      {id, std::string("2026-06")});
  EXPECT_EQ(dividaAtiva(id).saldoAtualCentavos, Centavos(10000));
}

TEST_F(Cadastros, NomeDeDividaColadoPerdeOsBrancosEmVolta) {
  // Blanks and no-break spaces go from both ends; the ones inside stay.
  const auto colada =
      criarDivida({"\u00A0\tCartão\u00A0da loja \u00A0\r\n", Centavos(5000), "2026-03-01",
                   std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  ASSERT_TRUE(colada.ok) << colada.detalhe;
  // The inner no-break space between the words survives the trim.
  EXPECT_EQ(dividaAtiva(*colada.id).nome, "Cartão\u00A0da loja");
}

TEST_F(Cadastros, AtualizarEApagarDivida) {
  const auto id = *criarDivida({"Tia", Centavos(20000), "2026-03-01", std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt})
                       .id;
  struct Caso {
    std::int64_t valor;
    const char* data;
    const char* detalhe;
  };
  // A negative amount, a month without two digits and 2026-02-29 (2026 has no 29th of February)
  // are each refused.
  const Caso recusas[] = {
      {-5, "2026-03-02", "novoValor deve ser inteiro >= 0"},
      {100, "2026-3-02", "novaDataBase inválida (use AAAA-MM-DD)"},
      {100, "2026-02-29", "novaDataBase não é uma data real"},
  };
  for (const auto& c : recusas) {
    const auto r = atualizarQuantoFalta(id, Centavos(c.valor), c.data);
    EXPECT_EQ(r.motivo, MotivoDivida::validacao);
    EXPECT_EQ(r.detalhe, c.detalhe);
  }
  // The refusals left the amount at 20000.
  EXPECT_EQ(dividaAtiva(id).quantoFaltaCentavos, Centavos(20000));

  const auto fora = atualizarQuantoFalta(999, Centavos(1), "2026-03-02");
  EXPECT_EQ(fora.motivo, MotivoDivida::naoEncontrado);
  EXPECT_EQ(fora.detalhe, "Dívida não encontrada ou inativa");

  EXPECT_TRUE(apagarDivida(id).ok);
  // Deleting an already deleted debt still reports ok, but updating it afterwards reports it as
  // not found.
  EXPECT_TRUE(apagarDivida(id).ok);  // already deleted: still fine
  EXPECT_TRUE(listarDividasAtivas().empty());
  const auto apagada = atualizarQuantoFalta(id, Centavos(1), "2026-03-02");
  EXPECT_FALSE(apagada.ok);
  EXPECT_EQ(apagada.motivo, MotivoDivida::naoEncontrado);
  EXPECT_EQ(apagada.detalhe, "Dívida não encontrada ou inativa");
  // An id that never existed gets a shorter text than one that is only inactive.
  const auto inexistente = apagarDivida(999);
  EXPECT_EQ(inexistente.motivo, MotivoDivida::naoEncontrado);
  EXPECT_EQ(inexistente.detalhe, "Dívida não encontrada");
}

TEST_F(Cadastros, ComecePorEmpateFicaComAMaisAntiga) {
  auto criar = [](const char* nome, std::int64_t falta) {
    return *criarDivida({nome, Centavos(falta), "2026-03-01", std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt})
                .id;
  };
  // Loja and Tia tie at 30000, below Banco's 90000; the first one created, Loja, must come first
  // and be the suggested debt.
  criar("Banco", 90000);
  const auto primeira = criar("Loja", 30000);
  criar("Tia", 30000);
  const auto lista = montarListaDeDividas(listarDividasAtivas());
  ASSERT_EQ(lista.itens.size(), 3u);
  EXPECT_EQ(lista.itens[0].id, primeira);
  EXPECT_TRUE(lista.itens[0].ehComecePor);
  EXPECT_EQ(lista.comecoPorNome, "Loja");  // a debt without instalment can be chosen
}

TEST_F(Cadastros, ParcelasDeDividasPorMesEDepoisPorId) {
  // A owes 50000 in instalments of 30000 from March, so it has 30000 in March and the 20000 left
  // in April. B owes a single 20000 in April, due on the 1st.
  const auto a = *criarDivida({"A", Centavos(50000), "2026-03-01", Centavos(30000), 5, "2026-03",
                               std::nullopt})
                      .id;
  const auto b = *criarDivida({"B", Centavos(20000), "2026-03-01", Centavos(20000), 1, "2026-04",
                               std::nullopt})
                      .id;
  criarDivida({"Sem parcela", Centavos(1000), "2026-03-01", std::nullopt, std::nullopt,
               std::nullopt, std::nullopt});
  // From 2026-03 over 4 months, the debt without an instalment adds nothing, and April's two
  // entries are ordered by debt id.
  const auto parcelas = parcelasDeDividas("2026-03", 4);
  std::vector<std::pair<std::string, std::int64_t>> vistas;
  for (const auto& p : parcelas) vistas.emplace_back(p.mes, p.dividaId);
  EXPECT_EQ(vistas, (std::vector<std::pair<std::string, std::int64_t>>{
                        {"2026-03", a}, {"2026-04", a}, {"2026-04", b}}));
  // A's last instalment is the 20000 remainder, not a full 30000.
  EXPECT_EQ(parcelas[1].valorCentavos, Centavos(20000));
  EXPECT_EQ(parcelas[2].vencimentoISO, "2026-04-01");
}

}  // namespace
}  // namespace lareo::bills
