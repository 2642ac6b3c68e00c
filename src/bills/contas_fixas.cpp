/*
 * Places a fixed bill's due day inside a month, writes new fixed bills to `recorrentes`, works out
 * which amount and day are in force in a given month, lists the active bills and switches a bill
 * off. Month checks and row reading come from the interno helpers. valorNoMes depends on the
 * ascending order of `mudancas` that the listing hands back.
 */
#include "bills/contas_fixas.h"

#include <algorithm>

#include "bills/interno.h"
#include "core/erros.h"
#include "store/conexao.h"

namespace lareo::bills {

using namespace interno;

// The shape check runs before the range check, so each failure gets its own message. The day is
// clamped to the month's length and zero-padded: day 31 in "2024-04" gives "2024-04-30", and day 5
// gives "2024-04-05".
std::string vencimentoNoMes(std::string_view mes, int dia) {
  const std::string m(mes);
  if (!temFormaDeMes(mes)) throw ErroRegra("Mês inválido: " + m + ". Use formato AAAA-MM.");
  if (!ehMesValido(mes)) throw ErroRegra("Mês inválido: " + m + ". Mês deve ser entre 01 e 12.");
  if (dia < 1 || dia > 31) {
    throw ErroRegra("Dia inválido: " + std::to_string(dia) + ". Dia deve ser entre 1 e 31.");
  }
  // These fixed offsets are only valid because the shape check above has already passed.
  const int ano = std::stoi(m.substr(0, 4));
  const int numeroMes = std::stoi(m.substr(5, 2));
  const int diaFinal = std::min(dia, diasDoMes(ano, numeroMes));
  std::string resultado = m + "-";
  if (diaFinal < 10) resultado += '0';
  resultado += std::to_string(diaFinal);
  return resultado;
}

std::int64_t criarContaFixa(const NovaContaFixa& conta) {
  if (!ehMesValido(conta.mesInicio)) {
    throw ErroRegra("Mês de início inválido: " + conta.mesInicio + ". Use formato AAAA-MM.");
  }
  if (conta.diaVencimento < 1 || conta.diaVencimento > 31) {
    throw ErroRegra("Dia de vencimento inválido: " + std::to_string(conta.diaVencimento) +
                    ". Deve ser entre 1 e 31.");
  }
  auto banco = store::obterBanco();
  // The id is made in SQL by novo_id('recorrentes'), and lastInsertId hands it back to the caller.
  const auto r = banco->executar(
      "INSERT INTO recorrentes (id, nome, valor_centavos, dia_vencimento, categoria_id, "
      "mes_inicio) VALUES (novo_id('recorrentes'), $1, $2, $3, $4, $5)",
      {conta.nome, conta.valorCentavos.valor(), static_cast<std::int64_t>(conta.diaVencimento),
       valorDe(conta.categoriaId), conta.mesInicio});
  return r.lastInsertId;
}

// The loop stops at the first change later than `mes`. This works only while `mudancas` is
// ascending, and plain string comparison orders fixed-width "AAAA-MM" months. With changes from
// "2024-03" and "2024-07", month "2024-05" gets the March values. A month before every change,
// even one before mesInicio, gets the bill's own values.
ValorNoMes valorNoMes(const ContaFixa& conta, std::string_view mes) {
  ValorNoMes v{conta.valorCentavos, conta.diaVencimento};
  for (const auto& m : conta.mudancas) {
    if (m.desdeMes > mes) break;
    v = {m.valorCentavos, m.diaVencimento};
  }
  return v;
}

std::vector<ContaFixa> listarContasFixasAtivas() {
  return lerContasFixas("r.ativo = 1", {});
}

void pararDeContarContaFixa(std::int64_t id) {
  // rowsAffected is not checked, so an unknown id passes silently.
  store::obterBanco()->executar(
      "UPDATE recorrentes SET ativo = 0, atualizado_em = datetime('now') WHERE id = $1", {id});
}

}  // namespace lareo::bills
