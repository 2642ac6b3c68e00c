/*
 * Works out debt balances and monthly instalments from `dividas` and from the "saiu" entries in
 * `lancamentos` that point at a debt. A debt's baseline is quanto_falta together with
 * lancamento_base_id, the highest entry id at the moment the amount was stated. Only payments with
 * a higher id are subtracted, through calcularSaldo. parcelasDeDividas loads the active debts,
 * gathers their month-tagged payments in one query, and runs each debt's balance and payments
 * through parcelasDaDivida and projetarDivida. Writing functions catch exceptions into
 * ResultadoDivida, while listing and projection let them through.
 */
#include "bills/dividas.h"

#include <algorithm>

#include "bills/contas_fixas.h"
#include "bills/interno.h"
#include "core/datas.h"
#include "core/erros.h"
#include "store/conexao.h"

namespace lareo::bills {

using namespace interno;

namespace {

// The result keeps ok false and id empty.
ResultadoDivida falha(MotivoDivida motivo, std::string detalhe) {
  ResultadoDivida r;
  r.motivo = motivo;
  r.detalhe = std::move(detalhe);
  return r;
}

ResultadoDivida validacao(std::string detalhe) {
  return falha(MotivoDivida::validacao, std::move(detalhe));
}

}  // namespace

std::string_view nomeDoMotivo(MotivoDivida motivo) {
  switch (motivo) {
    case MotivoDivida::validacao:
      return "validacao";
    case MotivoDivida::naoEncontrado:
      return "naoEncontrado";
    case MotivoDivida::erro:
      return "erro";
  }
  return "erro";
}

// Payments are subtracted in order, with an early stop at zero. For 10000 with payments 3000 and
// 8000, the balance goes 7000, then -1000, giving 0. An empty list returns quantoFalta, clamped at
// zero.
Centavos calcularSaldo(Centavos quantoFalta, const std::vector<Centavos>& pagamentosDesde) {
  std::int64_t resto = quantoFalta.valor();
  for (const auto& p : pagamentosDesde) {
    resto -= p.valor();
    if (resto <= 0) return Centavos(0);
  }
  return Centavos(std::max<std::int64_t>(resto, 0));
}

// Non-positive balances are skipped. From {4, 500}, {2, 500} and {9, 300}, id 9 wins; without it,
// id 2 wins on the tie.
std::optional<SaldoDeDivida> escolherComecePor(const std::vector<SaldoDeDivida>& saldos) {
  std::optional<SaldoDeDivida> escolhida;
  for (const auto& s : saldos) {
    if (s.saldo.valor() <= 0) continue;
    if (!escolhida || s.saldo < escolhida->saldo ||
        (s.saldo == escolhida->saldo && s.id < escolhida->id)) {
      escolhida = s;
    }
  }
  return escolhida;
}

// Every check runs before the database is touched, so a validation failure writes nothing. The
// last two checks make a parcela require both day and start month, and forbid either one without
// it. So temParcela holds exactly when parcelaCentavos is set.
ResultadoDivida criarDivida(const NovaDivida& divida) {
  const std::string nome = aparado(divida.nome);
  if (nome.empty()) return validacao("Nome não pode ser vazio");
  const auto falta = divida.quantoFaltaCentavos.valor();
  if (!ehInteiroSeguro(falta) || falta < 0) return validacao("quantoFalta deve ser inteiro >= 0");
  if (divida.parcelaCentavos) {
    const auto p = divida.parcelaCentavos->valor();
    if (!ehInteiroSeguro(p) || p <= 0) return validacao("parcela deve ser inteiro > 0");
  }
  if (!temFormaDeData(divida.dataBase)) return validacao("dataBase inválida (use AAAA-MM-DD)");
  if (!ehDataReal(divida.dataBase)) return validacao("dataBase não é uma data real");
  if (divida.diaVencimento && (*divida.diaVencimento < 1 || *divida.diaVencimento > 31)) {
    return validacao("diaVencimento deve ser 1-31");
  }
  if (divida.mesInicio && !ehMesValido(*divida.mesInicio)) {
    return validacao("mesInicio inválido (use AAAA-MM, mês 01-12)");
  }
  if (divida.parcelaCentavos && (!divida.diaVencimento || !divida.mesInicio)) {
    return validacao("Parcela exige dia_vencimento e mes_inicio");
  }
  if (!divida.parcelaCentavos && (divida.diaVencimento || divida.mesInicio)) {
    return validacao("Sem parcela: dia_vencimento e mes_inicio devem ser nulos");
  }
  try {
    // The lancamento_base_id subquery records the newest entry id now, so earlier payments never
    // reduce this debt's balance. COALESCE gives 0 on an empty table.
    const auto r = store::obterBanco()->executar(
        "INSERT INTO dividas (id, nome, quanto_falta_centavos, data_base, parcela_centavos, "
        "dia_vencimento, mes_inicio, categoria_id, lancamento_base_id) "
        "VALUES (novo_id('dividas'), $1, $2, $3, $4, $5, $6, $7, "
        "(SELECT COALESCE(MAX(id),0) FROM lancamentos))",
        {nome, falta, divida.dataBase,
         divida.parcelaCentavos ? host::Valor(divida.parcelaCentavos->valor()) : host::Valor{},
         divida.diaVencimento ? host::Valor(static_cast<std::int64_t>(*divida.diaVencimento))
                              : host::Valor{},
         valorDe(divida.mesInicio), valorDe(divida.categoriaId)});
    // Any count other than one row is reported as erro, with the execution's JSON.
    if (r.rowsAffected != 1) {
      return falha(MotivoDivida::erro, "rowsAffected inesperado: " + execucaoEmJson(r));
    }
    ResultadoDivida ok;
    ok.ok = true;
    ok.id = r.lastInsertId;
    return ok;
  } catch (const std::exception& e) {
    return falha(MotivoDivida::erro, e.what());
  }
}

std::vector<Divida> listarDividasAtivas() {
  auto banco = store::obterBanco();
  const auto linhas = banco->selecionar(
      "SELECT id, nome, quanto_falta_centavos, data_base, parcela_centavos, dia_vencimento, "
      "mes_inicio, categoria_id, ativo, lancamento_base_id, criado_em, atualizado_em "
      "FROM dividas WHERE ativo = 1 ORDER BY id");
  std::vector<Divida> dividas;
  dividas.reserve(linhas.size());
  // One payment query runs per debt. It counts only "saiu" entries newer than that debt's
  // baseline.
  for (const auto& l : linhas) {
    Divida d = lerDivida(l);
    // Debt payments always carry their month; saying so lets the engine reach
    // them through the partial unique index instead of reading every entry.
    const auto pagamentos = banco->selecionar(
        "SELECT valor_centavos FROM lancamentos WHERE divida_id = $1 AND tipo = $2 AND id > $3 "
        "AND mes_referencia IS NOT NULL",
        {d.id, std::string("saiu"), d.lancamentoBaseId});
    std::vector<Centavos> valores;
    valores.reserve(pagamentos.size());
    for (const auto& p : pagamentos)
      valores.push_back(centavosDe(host::campo(p, "valor_centavos")));
    d.saldoAtualCentavos = calcularSaldo(d.quantoFaltaCentavos, valores);
    dividas.push_back(std::move(d));
  }
  return dividas;
}

// Restating the amount also moves lancamento_base_id to the newest entry, so payments recorded
// before this call stop counting. The `ativo = 1` condition makes an inactive debt come back as
// naoEncontrado.
ResultadoDivida atualizarQuantoFalta(std::int64_t id, Centavos novoValor,
                                     std::string_view novaDataBase) {
  const auto valor = novoValor.valor();
  if (!ehInteiroSeguro(valor) || valor < 0) return validacao("novoValor deve ser inteiro >= 0");
  if (!temFormaDeData(novaDataBase)) return validacao("novaDataBase inválida (use AAAA-MM-DD)");
  if (!ehDataReal(novaDataBase)) return validacao("novaDataBase não é uma data real");
  try {
    const auto r = store::obterBanco()->executar(
        "UPDATE dividas SET quanto_falta_centavos = $1, data_base = $2, "
        "lancamento_base_id = (SELECT COALESCE(MAX(id),0) FROM lancamentos), "
        "atualizado_em = datetime('now') WHERE id = $3 AND ativo = 1",
        {valor, std::string(novaDataBase), id});
    if (r.rowsAffected == 0) {
      return falha(MotivoDivida::naoEncontrado, "Dívida não encontrada ou inativa");
    }
    ResultadoDivida ok;
    ok.ok = true;
    return ok;
  } catch (const std::exception& e) {
    return falha(MotivoDivida::erro, e.what());
  }
}

// Removal only clears ativo. The WHERE has no ativo condition, so naoEncontrado depends only on
// the id.
ResultadoDivida apagarDivida(std::int64_t id) {
  try {
    const auto r = store::obterBanco()->executar(
        "UPDATE dividas SET ativo = 0, atualizado_em = datetime('now') WHERE id = $1", {id});
    if (r.rowsAffected == 0) return falha(MotivoDivida::naoEncontrado, "Dívida não encontrada");
    ResultadoDivida ok;
    ok.ok = true;
    return ok;
  } catch (const std::exception& e) {
    return falha(MotivoDivida::erro, e.what());
  }
}

// This needs temParcela to be true and returns an empty vector otherwise. Months before mesInicio
// get 0 with no payment. A month with a payment shows the paid amount as both expected and paid,
// and leaves `resto` alone, since the balance already excludes those payments. Any other month
// takes min(resto, parcela). Example: balance 25000, parcela 10000 and no payments from the start
// month over four months gives 10000, 10000, 5000, 0.
std::vector<MesProjetado> projetarDivida(const Divida& divida, Centavos saldo,
                                         std::string_view primeiroMes, int meses,
                                         const PagamentosPorMes& pagamentos) {
  std::vector<MesProjetado> projecao;
  if (!divida.temParcela() || meses <= 0) return projecao;
  const std::int64_t parcela = divida.parcelaCentavos->valor();
  const std::string& inicio = *divida.mesInicio;
  std::int64_t resto = saldo.valor();
  projecao.reserve(static_cast<std::size_t>(meses));
  std::string mes(primeiroMes);
  for (int k = 0; k < meses; ++k) {
    if (k > 0) mes = somarMeses(mes, 1);
    MesProjetado m{mes, Centavos(0), std::nullopt};
    if (mes < inicio) {
      // before the first instalment: nothing due
    } else if (auto pago = pagamentos.find(mes); pago != pagamentos.end()) {
      m.valorEsperadoCentavos = pago->second;
      m.valorPagoCentavos = pago->second;
    } else if (resto > 0) {
      const auto devido = std::min(resto, parcela);
      m.valorEsperadoCentavos = Centavos(devido);
      resto -= devido;
    }
    projecao.push_back(std::move(m));
  }
  return projecao;
}

std::vector<ParcelaDeDivida> parcelasDaDivida(const Divida& divida, Centavos saldo,
                                              std::string_view primeiroMes, int meses,
                                              const PagamentosPorMes& pagamentos) {
  std::vector<ParcelaDeDivida> parcelas;
  // Inactive debts, or debts without a full instalment plan, give no instalments.
  if (!divida.ativo || !divida.temParcela()) return parcelas;
  for (auto& m : projetarDivida(divida, saldo, primeiroMes, meses, pagamentos)) {
    if (m.mes < *divida.mesInicio) continue;
    // This drops zero-amount months that have no payment, such as every month after the balance
    // runs out.
    if (m.valorEsperadoCentavos.valor() <= 0 && !m.valorPagoCentavos) continue;
    ParcelaDeDivida p;
    p.dividaId = divida.id;
    p.nome = divida.nome;
    p.diaVencimento = *divida.diaVencimento;
    // The due day is clamped to the month's length by vencimentoNoMes, which can throw for a day
    // outside 1-31.
    p.vencimentoISO = vencimentoNoMes(m.mes, *divida.diaVencimento);
    p.mes = std::move(m.mes);
    p.valorCentavos = m.valorEsperadoCentavos;
    p.pago = m.valorPagoCentavos.has_value();
    p.valorPagoCentavos = m.valorPagoCentavos;
    p.categoriaId = divida.categoriaId;
    parcelas.push_back(std::move(p));
  }
  return parcelas;
}

std::vector<ParcelaDeDivida> parcelasDeDividas(std::string_view primeiroMes, int meses) {
  std::vector<Divida> comParcela;
  for (auto& d : listarDividasAtivas()) {
    if (d.temParcela()) comParcela.push_back(std::move(d));
  }
  std::vector<ParcelaDeDivida> todas;
  if (comParcela.empty()) return todas;

  // $1 is bound to "saiu" and the debt ids take $2 onward. For two debts, the query ends "IN ($2,
  // $3) AND tipo = $1 ...".
  std::string sql =
      "SELECT divida_id, mes_referencia, valor_centavos FROM lancamentos WHERE divida_id IN (";
  std::vector<host::Valor> valores{std::string("saiu")};
  for (std::size_t i = 0; i < comParcela.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += "$" + std::to_string(i + 2);
    valores.emplace_back(comParcela[i].id);
  }
  sql += ") AND tipo = $1 AND mes_referencia IS NOT NULL";
  std::map<std::int64_t, PagamentosPorMes> porDivida;
  for (const auto& l : store::obterBanco()->selecionar(sql, valores)) {
    // The map assignment keeps the last row read when two rows share a debt and month.
    porDivida[inteiroDe(host::campo(l, "divida_id"))][textoDe(host::campo(l, "mes_referencia"))] =
        centavosDe(host::campo(l, "valor_centavos"));
  }

  // The empty map is static so the reference passed in the ternary below stays valid for every
  // debt that has no payments.
  static const PagamentosPorMes nenhum;
  for (const auto& d : comParcela) {
    const auto achou = porDivida.find(d.id);
    auto parcelas = parcelasDaDivida(d, d.saldoAtualCentavos, primeiroMes, meses,
                                     achou == porDivida.end() ? nenhum : achou->second);
    std::move(parcelas.begin(), parcelas.end(), std::back_inserter(todas));
  }
  // Instalments are ordered by month ("AAAA-MM" compares as text), then by debt id.
  std::stable_sort(todas.begin(), todas.end(), [](const auto& a, const auto& b) {
    if (a.mes != b.mes) return a.mes < b.mes;
    return a.dividaId < b.dividaId;
  });
  return todas;
}

// The count is inclusive: "2024-11" to "2025-02" gives 4. If `ate` is before `de`, the result is
// zero or negative.
int contarMeses(std::string_view de, std::string_view ate) {
  for (auto mes : {de, ate}) {
    if (!ehMesValido(mes)) throw ErroRegra("Mês inválido: " + std::string(mes));
  }
  return indiceDoMes(ate) - indiceDoMes(de) + 1;
}

// The open debts are sorted with the same rule escolherComecePor uses, so whenever any debt is
// open the chosen one is the first item. Debts with a balance of zero or less keep their input
// order and show 0. The pointers are into `dividas` and are used only within this call.
ListaDeDividas montarListaDeDividas(const std::vector<Divida>& dividas) {
  std::vector<const Divida*> abertas;
  std::vector<const Divida*> quitadas;
  std::vector<SaldoDeDivida> saldos;
  for (const auto& d : dividas) {
    if (d.saldoAtualCentavos.valor() > 0) {
      abertas.push_back(&d);
      saldos.push_back({d.id, d.saldoAtualCentavos});
    } else {
      quitadas.push_back(&d);
    }
  }
  const auto comece = escolherComecePor(saldos);
  std::stable_sort(abertas.begin(), abertas.end(), [](const Divida* a, const Divida* b) {
    if (a->saldoAtualCentavos != b->saldoAtualCentavos) {
      return a->saldoAtualCentavos < b->saldoAtualCentavos;
    }
    return a->id < b->id;
  });
  ListaDeDividas lista;
  for (const Divida* d : abertas) {
    const bool escolhida = comece && comece->id == d->id;
    lista.itens.push_back({d->id, d->nome, d->saldoAtualCentavos, d->parcelaCentavos,
                           d->diaVencimento, escolhida, false});
    if (escolhida) lista.comecoPorNome = d->nome;
  }
  for (const Divida* d : quitadas) {
    lista.itens.push_back(
        {d->id, d->nome, Centavos(0), d->parcelaCentavos, d->diaVencimento, false, true});
  }
  return lista;
}

}  // namespace lareo::bills
