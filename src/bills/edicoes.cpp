/*
 * Edits fixed bills, instalment purchases and debts, and switches deleted ones back on. Each edit
 * checks its input in memory first, then reads the current record, then sends all its changes as
 * one SQL batch inside BEGIN IMMEDIATE ... COMMIT. Every statement in a batch repeats the "still
 * active" condition, so a record stopped or deleted between the read and the write is left as it
 * was. Fixed bills and purchases report problems by throwing ErroRegra for bad input and Recusa
 * for a missing or inactive record, while debts return a ResultadoDivida that carries the reason.
 * For instalments, "paid" means at least one payment entry points at the instalment.
 */
#include "bills/edicoes.h"

#include <algorithm>

#include "bills/interno.h"
#include "core/datas.h"
#include "core/erros.h"
#include "core/erros_recusa.h"
#include "store/conexao.h"

namespace lareo::bills {

using namespace interno;

namespace {

// Trims before checking, so a name made only of spaces or no-break spaces is refused like an empty
// one.
void exigirNome(const std::string& nome) {
  if (aparado(nome).empty()) throw ErroRegra("Nome não pode ser vazio");
}

// Checks only the 1 to 31 range. It does not check the length of any particular month.
void exigirDia(int dia) {
  if (dia < 1 || dia > 31) {
    throw ErroRegra("Dia de vencimento inválido: " + std::to_string(dia) +
                    ". Deve ser entre 1 e 31.");
  }
}

// Builds a failure result holding the reason and a readable detail. okDivida below is the success
// result and sets only ok.
ResultadoDivida falhaDivida(MotivoDivida motivo, std::string detalhe) {
  ResultadoDivida r;
  r.motivo = motivo;
  r.detalhe = std::move(detalhe);
  return r;
}

ResultadoDivida okDivida() {
  ResultadoDivida r;
  r.ok = true;
  return r;
}

// One instalment row as lerParcelas reads it. vencimento is a YYYY-MM-DD text whose month and day
// are later cut out by position.
struct ParcelaLida {
  std::int64_t id = 0;
  int numero = 0;
  std::string vencimento;
  bool paga = false;
};

// Returns the purchase's instalments ordered by number, so front() is the first and back() the
// highest-numbered. An unknown id gives an empty vector.
std::vector<ParcelaLida> lerParcelas(std::int64_t parcelamentoId) {
  const auto linhas = store::obterBanco()->selecionar(
      "SELECT p.id, p.numero, p.vencimento, EXISTS (SELECT 1 FROM lancamentos l WHERE "
      "l.parcela_id = p.id) AS paga FROM parcelas p WHERE p.parcelamento_id = $1 "
      "ORDER BY p.numero",
      {parcelamentoId});
  std::vector<ParcelaLida> parcelas;
  parcelas.reserve(linhas.size());
  for (const auto& l : linhas) {
    parcelas.push_back(
        {inteiroDe(host::campo(l, "id")), static_cast<int>(inteiroDe(host::campo(l, "numero"))),
         textoDe(host::campo(l, "vencimento")), inteiroDe(host::campo(l, "paga")) == 1});
  }
  return parcelas;
}

// Paid instalments need not be consecutive: paid numbers {1, 3} give 3. No paid instalment gives
// 0.
int maiorPaga(const std::vector<ParcelaLida>& parcelas) {
  int maior = 0;
  for (const auto& p : parcelas) {
    if (p.paga) maior = std::max(maior, p.numero);
  }
  return maior;
}

}  // namespace

// Reuses the listing query with an id condition, passing the id as a bound value rather than
// writing it into the SQL. A stopped bill is returned too.
std::optional<ContaFixa> buscarContaFixa(std::int64_t id) {
  auto contas = lerContasFixas("r.id = $1", {id});
  if (contas.empty()) return std::nullopt;
  return std::move(contas.front());
}

void editarContaFixa(std::int64_t id, const EdicaoContaFixa& e, std::string_view aPartirDe) {
  exigirNome(e.nome);
  exigirPositivo(e.valorCentavos.valor());
  exigirDia(e.diaVencimento);
  if (!ehMesValido(aPartirDe)) {
    throw ErroRegra("Mês inválido: " + std::string(aPartirDe) + ". Use formato AAAA-MM.");
  }
  // All validation above runs before this read, so bad input never reaches the database.
  const auto conta = buscarContaFixa(id);
  if (!conta || !conta->ativo) {
    throw Recusa("Não encontrei essa conta. Ela pode ter sido apagada.");
  }
  // The bill counts from its first month: an edit from an earlier one is an
  // edit from that month.
  const std::string desde = std::max(std::string(aPartirDe), conta->mesInicio);
  // The amount and due day in force in the chosen month, with earlier changes applied. When the
  // edit keeps both, the value statements below are skipped.
  const auto emVigor = valorNoMes(*conta, desde);
  // $1 to $6 serve every statement. Each one is guarded by the bill still
  // being counted, so a bill stopped meanwhile is left as it was.
  const std::vector<host::Valor> valores{e.nome,
                                         e.valorCentavos.valor(),
                                         static_cast<std::int64_t>(e.diaVencimento),
                                         valorDe(e.categoriaId),
                                         id,
                                         desde};
  // The name and the category are the bill's in every month.
  std::string sql =
      "BEGIN IMMEDIATE;"
      "UPDATE recorrentes SET nome = $1, categoria_id = $4 WHERE id = $5 AND ativo = 1;";
  // Only a real change in amount or day touches the values; a rename alone writes nothing to
  // recorrentes_valores.
  if (emVigor.valorCentavos != e.valorCentavos || emVigor.diaVencimento != e.diaVencimento) {
    // The amount and the day change from that month until the next change
    // the person already set, which stays: a rename in December must not undo
    // an increase planned for March.
    if (desde == conta->mesInicio) {
      // An edit from the first month rewrites the base values and drops every change dated up to
      // that month, since the new base replaces them. Changes dated after it (desde_mes > $6) are
      // kept.
      sql +=
          "UPDATE recorrentes SET valor_centavos = $2, dia_vencimento = $3 "
          "WHERE id = $5 AND ativo = 1;"
          "DELETE FROM recorrentes_valores WHERE recorrente_id = $5 AND desde_mes <= $6 "
          "AND EXISTS (SELECT 1 FROM recorrentes WHERE id = $5 AND ativo = 1);";
    } else {
      // From a later month, a change already recorded for exactly that month is replaced. The
      // INSERT selects from recorrentes, so it adds no row if the bill was stopped meanwhile.
      sql +=
          "DELETE FROM recorrentes_valores WHERE recorrente_id = $5 AND desde_mes = $6 "
          "AND EXISTS (SELECT 1 FROM recorrentes WHERE id = $5 AND ativo = 1);"
          "INSERT INTO recorrentes_valores (id, recorrente_id, desde_mes, valor_centavos, "
          "dia_vencimento) "
          "SELECT novo_id('recorrentes_valores'), $5, $6, $2, $3 FROM recorrentes "
          "WHERE id = $5 AND ativo = 1;";
    }
  }
  sql += "COMMIT;";
  // Every statement goes to the database in one call and shares the same six bound values.
  store::obterBanco()->executar(sql, valores);
}

// The ativo = 0 guard treats an unknown id and a bill already counted the same way: both affect
// zero rows and are refused.
void desfazerPararDeContarContaFixa(std::int64_t id) {
  const auto r = store::obterBanco()->executar(
      "UPDATE recorrentes SET ativo = 1 WHERE id = $1 AND ativo = 0", {id});
  if (r.rowsAffected == 0) throw Recusa("Essa conta já está na lista. Não há o que desfazer.");
}

// Also reads the instalments to fill maiorParcelaPaga. Inactive purchases are returned too.
std::optional<CompraParcelada> buscarCompraParcelada(std::int64_t id) {
  const auto linhas = store::obterBanco()->selecionar(
      "SELECT id, descricao, valor_parcela_centavos, quantidade, categoria_id, ativo "
      "FROM parcelamentos WHERE id = $1",
      {id});
  if (linhas.empty()) return std::nullopt;
  const auto& l = linhas.front();
  CompraParcelada c;
  c.id = inteiroDe(host::campo(l, "id"));
  c.descricao = textoDe(host::campo(l, "descricao"));
  c.valorParcelaCentavos = centavosDe(host::campo(l, "valor_parcela_centavos"));
  c.quantidade = static_cast<int>(inteiroDe(host::campo(l, "quantidade")));
  c.categoriaId = inteiroOpcional(host::campo(l, "categoria_id"));
  c.ativo = inteiroDe(host::campo(l, "ativo")) == 1;
  c.maiorParcelaPaga = maiorPaga(lerParcelas(id));
  return c;
}

void editarCompraParcelada(std::int64_t id, const EdicaoCompraParcelada& e) {
  exigirNome(e.descricao);
  exigirPositivo(e.valorParcelaCentavos.valor());
  if (e.quantidade < 1 || e.quantidade > 120) {
    throw ErroRegra("Quantidade inválida: " + std::to_string(e.quantidade) +
                    ". Deve ser entre 1 e 120.");
  }
  const auto compra = buscarCompraParcelada(id);
  if (!compra || !compra->ativo) {
    throw Recusa("Não encontrei essa compra. Ela pode ter sido apagada.");
  }
  // The full list is needed here for the existing numbers and due dates, not just the highest paid
  // one.
  const auto parcelas = lerParcelas(id);
  const int paga = maiorPaga(parcelas);
  // A count equal to the highest paid number is allowed. With instalment 4 paid, a count of 4
  // passes and 3 is refused.
  if (e.quantidade < paga) {
    throw Recusa("A parcela " + std::to_string(paga) + " já foi paga. Escolha " +
                 std::to_string(paga) + " parcelas ou mais.");
  }

  // $1 to $5 serve every statement; the new instalments' numbers and due dates follow.
  std::vector<host::Valor> valores{e.descricao, e.valorParcelaCentavos.valor(),
                                   static_cast<std::int64_t>(e.quantidade), valorDe(e.categoriaId),
                                   id};
  std::string sql =
      "BEGIN IMMEDIATE;"
      "UPDATE parcelamentos SET descricao = $1, valor_parcela_centavos = $2, quantidade = $3, "
      "categoria_id = $4 WHERE id = $5 AND ativo = 1;"
      // Paid instalments keep the amount they were due with.
      "UPDATE parcelas SET valor_centavos = $2 WHERE parcelamento_id = $5 AND valor_centavos <> $2 "
      "AND NOT EXISTS (SELECT 1 FROM lancamentos l WHERE l.parcela_id = parcelas.id);"
      // A payment recorded meanwhile makes this fail by its foreign key, and nothing changes.
      "DELETE FROM parcelas WHERE parcelamento_id = $5 AND numero > $3;";
  // The highest existing number, taken from the last element because the list is ordered by
  // number. This can differ from the stored quantidade.
  const int existentes = parcelas.empty() ? 0 : parcelas.back().numero;
  if (e.quantidade > existentes) {
    // Growing the purchase needs a first due date to count from, so a purchase with no instalment
    // rows cannot gain new ones.
    if (parcelas.empty()) throw ErroRegra("Compra sem parcelas: " + std::to_string(id));
    // The first due date's day is the largest day seen: shorter months only clamp it down.
    int dia = 1;
    // Characters 8 and 9 of the date are the day. For example, instalments due on days 31, 30 and
    // 31 give day 31.
    for (const auto& p : parcelas) dia = std::max(dia, std::stoi(p.vencimento.substr(8, 2)));
    // Instalment n falls n - 1 months after the first one's month, so new instalments follow the
    // original schedule.
    const std::string primeiroMes = parcelas.front().vencimento.substr(0, 7);
    sql += "INSERT INTO parcelas (id, parcelamento_id, numero, vencimento, valor_centavos) VALUES ";
    // Each new row pushes two values and uses the two placeholders just added. After the five base
    // values, the first new row takes $6 and $7, and the next one takes $8 and $9.
    for (int numero = existentes + 1; numero <= e.quantidade; ++numero) {
      if (numero > existentes + 1) sql += ", ";
      valores.emplace_back(static_cast<std::int64_t>(numero));
      valores.emplace_back(vencimentoNoMes(somarMeses(primeiroMes, numero - 1), dia));
      sql += "(novo_id('parcelas'), $5, $" + std::to_string(valores.size() - 1) + ", $" +
             std::to_string(valores.size()) + ", $2)";
    }
    sql += ";";
  }
  // The count update, amount update, deletions and insertions are committed together.
  sql += "COMMIT;";
  store::obterBanco()->executar(sql, valores);
}

// Same guard as for fixed bills: an unknown id and a purchase that is already active both affect
// zero rows.
void desfazerDesativarCompraParcelada(std::int64_t id) {
  const auto r = store::obterBanco()->executar(
      "UPDATE parcelamentos SET ativo = 1 WHERE id = $1 AND ativo = 0", {id});
  if (r.rowsAffected == 0) throw Recusa("Essa compra já está na lista. Não há o que desfazer.");
}

// Returns the debt whether it is active or deleted.
std::optional<Divida> buscarDivida(std::int64_t id) {
  const auto linhas = store::obterBanco()->selecionar(
      "SELECT id, nome, quanto_falta_centavos, data_base, parcela_centavos, dia_vencimento, "
      "mes_inicio, categoria_id, ativo, lancamento_base_id, criado_em, atualizado_em "
      "FROM dividas WHERE id = $1",
      {id});
  if (linhas.empty()) return std::nullopt;
  return lerDivida(linhas.front());
}

ResultadoDivida editarDivida(std::int64_t id, const EdicaoDivida& e) {
  // The trimmed name is both the one checked and the one written.
  const std::string nome = aparado(e.nome);
  if (nome.empty()) return falhaDivida(MotivoDivida::validacao, "Nome não pode ser vazio");
  if (e.parcelaCentavos) {
    const auto p = e.parcelaCentavos->valor();
    // The amount must be positive and lie within the ehInteiroSeguro range.
    if (!ehInteiroSeguro(p) || p <= 0) {
      return falhaDivida(MotivoDivida::validacao, "parcela deve ser inteiro > 0");
    }
  }
  if (e.diaVencimento && (*e.diaVencimento < 1 || *e.diaVencimento > 31)) {
    return falhaDivida(MotivoDivida::validacao, "diaVencimento deve ser 1-31");
  }
  // Amount and day go together: an amount without a day, or a day without an amount, is refused
  // before any read.
  if (e.parcelaCentavos.has_value() != e.diaVencimento.has_value()) {
    return falhaDivida(MotivoDivida::validacao, "parcela e diaVencimento vão juntos");
  }
  // Database failures raised in here come back as an erro result instead of escaping the function.
  try {
    const auto atual = buscarDivida(id);
    if (!atual || !atual->ativo) {
      return falhaDivida(MotivoDivida::naoEncontrado, "Dívida não encontrada ou inativa");
    }
    // The edit may change the instalment's amount and day, but never whether the debt has an
    // instalment at all.
    if (atual->temParcela() != e.parcelaCentavos.has_value()) {
      return falhaDivida(MotivoDivida::validacao,
                         atual->temParcela() ? "Esta dívida tem parcela: informe parcela e dia"
                                             : "Esta dívida não tem parcela: não informe parcela");
    }
    // Guarded like the read: still active, still with (or without) its instalment.
    const auto r = store::obterBanco()->executar(
        "UPDATE dividas SET nome = $1, parcela_centavos = $2, dia_vencimento = $3, "
        "atualizado_em = datetime('now') WHERE id = $4 AND ativo = 1 "
        "AND (parcela_centavos IS NULL) = ($2 IS NULL)",
        {nome, e.parcelaCentavos ? host::Valor(e.parcelaCentavos->valor()) : host::Valor{},
         e.diaVencimento ? host::Valor(static_cast<std::int64_t>(*e.diaVencimento)) : host::Valor{},
         id});
    // Zero rows means the debt was deleted, or gained or lost its instalment, between the read and
    // this write.
    if (r.rowsAffected == 0) {
      return falhaDivida(MotivoDivida::naoEncontrado, "Dívida não encontrada ou inativa");
    }
    return okDivida();
  } catch (const std::exception& ex) {
    return falhaDivida(MotivoDivida::erro, ex.what());
  }
}

// Catches database exceptions like editarDivida does, so this also never throws.
ResultadoDivida desfazerApagarDivida(std::int64_t id) {
  try {
    const auto r = store::obterBanco()->executar(
        "UPDATE dividas SET ativo = 1 WHERE id = $1 AND ativo = 0", {id});
    if (r.rowsAffected == 0) {
      return falhaDivida(MotivoDivida::naoEncontrado, "Dívida não encontrada ou já ativa");
    }
    return okDivida();
  } catch (const std::exception& ex) {
    return falhaDivida(MotivoDivida::erro, ex.what());
  }
}

}  // namespace lareo::bills
