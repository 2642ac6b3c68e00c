/*
 * Registers instalment purchases and reads their instalments back. A request is checked and
 * expanded into dated instalments by gerarParcelas. montarInsercaoDeParcelas turns them into a
 * single multi-row INSERT keyed by the purchase id. criarCompraParcelada writes the purchase row
 * first and then that INSERT, deleting the purchase again if the instalments fail. Reads join
 * every instalment to its purchase and keep only active purchases, so switching a purchase off
 * hides its instalments without deleting them.
 */
#include "bills/compras_parceladas.h"

#include "bills/contas_fixas.h"
#include "bills/interno.h"
#include "core/datas.h"
#include "core/erros.h"
#include "store/conexao.h"

namespace lareo::bills {

using namespace interno;

std::vector<ParcelaGerada> gerarParcelas(const PedidoDeParcelas& pedido) {
  validarData(pedido.primeiroVencimento);
  exigirPositivo(pedido.valorParcelaCentavos.valor());
  // Both ends are allowed: 1 and 120 pass, while 0 or 121 throw before anything is built.
  if (pedido.quantidade < 1 || pedido.quantidade > 120) {
    throw ErroRegra("Quantidade inválida: " + std::to_string(pedido.quantidade) +
                    ". Deve ser entre 1 e 120.");
  }
  // Once validarData has accepted the date, characters 8–9 of "AAAA-MM-DD" are the day; for
  // "2024-01-31" with three instalments the months are 2024-01, 2024-02 and 2024-03, each asked
  // for day 31.
  const int dia = std::stoi(pedido.primeiroVencimento.substr(8, 2));
  const std::string primeiroMes = pedido.primeiroVencimento.substr(0, 7);
  std::vector<ParcelaGerada> parcelas;
  parcelas.reserve(static_cast<std::size_t>(pedido.quantidade));
  for (int i = 1; i <= pedido.quantidade; ++i) {
    // Always clamped from the first due day, never from the previous result.
    parcelas.push_back(
        {i, vencimentoNoMes(somarMeses(primeiroMes, i - 1), dia), pedido.valorParcelaCentavos});
  }
  return parcelas;
}

InsercaoDeParcelas montarInsercaoDeParcelas(std::int64_t parcelamentoId,
                                            const std::vector<ParcelaGerada>& parcelas) {
  InsercaoDeParcelas insercao;
  // An empty list yields an empty sql; criarCompraParcelada never reaches this, because
  // gerarParcelas yields at least one instalment.
  if (parcelas.empty()) return insercao;
  insercao.sql =
      "INSERT INTO parcelas (id, parcelamento_id, numero, vencimento, valor_centavos) VALUES ";
  // One shared purchase id, plus number, due date and amount for each row.
  insercao.valores.reserve(1 + 3 * parcelas.size());
  insercao.valores.emplace_back(parcelamentoId);
  for (std::size_t k = 0; k < parcelas.size(); ++k) {
    if (k > 0) insercao.sql += ", ";
    // Row k takes $(3k+2) to $(3k+4): row 0 gets $2–$4 and row 1 gets $5–$7, so placeholder
    // numbers line up with the order of valores.
    const auto base = 3 * k;
    insercao.sql += "(novo_id('parcelas'), $1, $" + std::to_string(base + 2) + ", $" + std::to_string(base + 3) + ", $" +
                    std::to_string(base + 4) + ")";
    insercao.valores.emplace_back(static_cast<std::int64_t>(parcelas[k].numero));
    insercao.valores.emplace_back(parcelas[k].vencimento);
    insercao.valores.emplace_back(parcelas[k].valorCentavos.valor());
  }
  return insercao;
}

std::int64_t criarCompraParcelada(const NovaCompraParcelada& compra) {
  const auto parcelas =
      gerarParcelas({compra.primeiroVencimento, compra.quantidade, compra.valorParcelaCentavos});
  auto banco = store::obterBanco();
  const auto r = banco->executar(
      "INSERT INTO parcelamentos (id, descricao, valor_parcela_centavos, quantidade, "
      "categoria_id) VALUES (novo_id('parcelamentos'), $1, $2, $3, $4)",
      {compra.descricao, compra.valorParcelaCentavos.valor(),
       static_cast<std::int64_t>(compra.quantidade), valorDe(compra.categoriaId)});
  // The purchase id that every instalment row refers to through $1.
  const std::int64_t id = r.lastInsertId;
  const auto insercao = montarInsercaoDeParcelas(id, parcelas);
  try {
    banco->executar(insercao.sql, insercao.valores);
  } catch (...) {
    // The two inserts share no transaction: this delete keeps a purchase
    // without instalments from staying behind.
    try {
      // Any failure of this delete is swallowed so that the instalment failure is what reaches the
      // caller.
      banco->executar("DELETE FROM parcelamentos WHERE id = $1", {id});
    } catch (...) {
    }
    throw;
  }
  return id;
}

void desativarCompraParcelada(std::int64_t id) {
  // Only the flag and timestamp change; lerParcelas filters on ativo = 1, so the purchase's
  // instalments drop out of every list.
  store::obterBanco()->executar(
      "UPDATE parcelamentos SET ativo = 0, atualizado_em = datetime('now') WHERE id = $1", {id});
}

namespace {

std::vector<Parcela> lerParcelas(const std::string& filtro,
                                 const std::vector<host::Valor>& valores) {
  // filtro is pasted after "WHERE pl.ativo = 1", so it must start with " AND" and number its
  // placeholders to match valores.
  const auto linhas = store::obterBanco()->selecionar(
      "SELECT p.id, p.parcelamento_id, p.numero, p.vencimento, p.valor_centavos, p.criado_em, "
      "p.atualizado_em, pl.descricao, pl.quantidade AS total_parcelas, pl.categoria_id "
      "FROM parcelas p JOIN parcelamentos pl ON p.parcelamento_id = pl.id "
      "WHERE pl.ativo = 1" +
          filtro + " ORDER BY p.vencimento ASC, p.numero ASC",
      valores);
  std::vector<Parcela> parcelas;
  parcelas.reserve(linhas.size());
  for (const auto& l : linhas) {
    Parcela p;
    p.id = inteiroDe(host::campo(l, "id"));
    p.parcelamentoId = inteiroDe(host::campo(l, "parcelamento_id"));
    p.descricao = textoDe(host::campo(l, "descricao"));
    p.numero = static_cast<int>(inteiroDe(host::campo(l, "numero")));
    p.totalParcelas = static_cast<int>(inteiroDe(host::campo(l, "total_parcelas")));
    p.vencimento = textoDe(host::campo(l, "vencimento"));
    p.valorCentavos = centavosDe(host::campo(l, "valor_centavos"));
    p.categoriaId = inteiroOpcional(host::campo(l, "categoria_id"));
    parcelas.push_back(std::move(p));
  }
  return parcelas;
}

}  // namespace

std::vector<Parcela> listarParcelasAtivas() {
  return lerParcelas("", {});
}

std::vector<Parcela> listarParcelasAtivasEntre(std::string_view de, std::string_view ate) {
  // The message names the first month that is malformed, checking `de` before `ate`.
  if (!ehMesValido(de) || !ehMesValido(ate))
    throw ErroRegra("Mês inválido: " + std::string(ehMesValido(de) ? ate : de) +
                    ". Use formato AAAA-MM.");
  // "AAAA-MM" sorts before every date of its month and after every earlier
  // date, so the range is read through the index on the due date.
  return lerParcelas(" AND p.vencimento >= $1 AND p.vencimento < $2",
                     {std::string(de), somarMeses(ate, 1)});
}

}  // namespace lareo::bills
