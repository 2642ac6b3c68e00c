/*
 * Runs the oracle's actions through the real stores and bills code, and reads back the figures the
 * app's screens show. Oracle ids and database ids differ, so each kind of record has its own
 * two-way Ids map (lancamentos_, fixas_, compras_, dividas_, categorias_): aplicar fills a map
 * whenever it creates a record and translates each target through it, and conta and dividas
 * translate back. esvaziar resets the database and every map and must run before a sequence of
 * actions. aplicar also keeps at most one pending undo in desfazer_, which a later Desfazer action
 * consumes, while inicio, contas and dividas only read.
 */
#include "aplicacao.h"

#include <utility>

#include "bills/compromissos.h"
#include "bills/edicoes.h"
#include "core/erros_recusa.h"
#include "core/valor_diario.h"
#include "host/banco.h"
#include "store/categorias.h"
#include "store/conexao.h"
#include "store/configuracoes.h"
#include "store/lancamentos.h"

namespace lareo::oraculo {

// Returns -1 when the oracle id was never linked.
std::int64_t Aplicacao::Ids::app(std::int64_t oraculo) const {
  const auto it = doOraculo.find(oraculo);
  return it == doOraculo.end() ? -1 : it->second;
}

// Reverse lookup, also -1 when the database id is unknown.
std::int64_t Aplicacao::Ids::oraculo(std::int64_t aplicacao) const {
  const auto it = daAplicacao.find(aplicacao);
  return it == daAplicacao.end() ? -1 : it->second;
}

// An absent id stays absent; a present but unknown one becomes -1.
std::optional<std::int64_t> Aplicacao::Ids::oraculo(std::optional<std::int64_t> aplicacao) const {
  if (!aplicacao) return std::nullopt;
  return oraculo(*aplicacao);
}

// Children are deleted before their parents (payments first, instalments before purchases), so
// foreign keys never block a step. Seeded categories 1 to 10 and the accounts stay; the other
// sequences are dropped so new ids start at 1 again, and categorias is set back to 10 so the next
// new category gets 11.
void Aplicacao::esvaziar() {
  auto banco = store::obterBanco();
  // A test database: a commit need not reach the disk before the next one.
  banco->executar("PRAGMA synchronous = OFF");
  banco->executar(
      "DELETE FROM lancamentos; DELETE FROM recorrentes_valores; DELETE FROM recorrentes; "
      "DELETE FROM parcelas; DELETE FROM parcelamentos; DELETE FROM dividas; "
      "DELETE FROM categorias WHERE id > 10; DELETE FROM configuracoes; "
      "DELETE FROM sqlite_sequence WHERE name <> 'categorias' AND name <> 'contas'; "
      "UPDATE sqlite_sequence SET seq = 10 WHERE name = 'categorias'");
  *this = Aplicacao{};
  // The categories that come with the app keep their ids.
  for (std::int64_t id = 1; id <= 10; ++id) categorias_.ligar(id, id);
}

namespace {

// Highest payment id, or 0 when the table is empty (MAX gives NULL); aplicar reads it right after
// registering a payment to find the row that payment made.
std::int64_t ultimoLancamento() {
  const auto linhas = store::obterBanco()->selecionar("SELECT MAX(id) AS id FROM lancamentos");
  return host::comoInteiro(host::campo(linhas.at(0), "id")).value_or(0);
}

// Anything other than fixa or parcela maps to divida.
bills::Origem origemDoApp(Origem o) {
  return o == Origem::fixa ? bills::Origem::fixa : o == Origem::parcela ? bills::Origem::parcela : bills::Origem::divida;
}

}  // namespace

// An action the oracle did not offer returns an empty Desfecho and leaves the pending undo
// untouched. aceita and recusada differ only in the second field, read back below as d.aceita.
Desfecho Aplicacao::aplicar(const Acao& acao, const Efeito& efeito, const std::string& hoje) {
  if (!efeito.desfecho.oferecida) return {};
  const Desfecho aceita{true, true};
  const Desfecho recusada{true, false};
  // Whether what is done can be taken back right after; anything else offered ends that chance.
  std::optional<bills::Desfazer> desfazivel;
  // Translates the effect's category to the database id, or nothing when the effect has none.
  const auto categoria = [&]() -> std::optional<std::int64_t> {
    if (!efeito.categoria) return std::nullopt;
    return categorias_.app(*efeito.categoria);
  };
  Desfecho d = recusada;
  try {
    if (const auto* a = std::get_if<DefinirRenda>(&acao)) {
      store::gravarRendaEsperada(Centavos(a->valor));
      d = aceita;
    } else if (const auto* a = std::get_if<NovoLancamento>(&acao)) {
      const std::int64_t id =
          store::inserirLancamento({a->entrou ? "entrou" : "saiu", a->valor, a->data, std::nullopt, categoria(), 1});
      lancamentos_.ligar(efeito.novoId, id);
      desfazivel = bills::DesfazerNovoLancamento{id};
      d = aceita;
    } else if (std::holds_alternative<ApagarLancamento>(acao)) {
      // An empty result means no row was deleted, and the action stays refused.
      if (auto guardado = store::apagarLancamentoGuardando(lancamentos_.app(efeito.alvo))) {
        desfazivel = bills::DesfazerApagarLancamento{*guardado};
        d = aceita;
      }
    } else if (const auto* a = std::get_if<EditarLancamento>(&acao)) {
      const std::int64_t id = lancamentos_.app(efeito.alvo);
      const auto atual = store::buscarLancamento(id);
      if (atual) {
        // Only amount and date change; the stored note and category are kept.
        store::editarLancamento(id, {Centavos(a->valor), a->data, atual->nota, atual->categoria_id}, hoje);
        d = aceita;
      }
    } else if (const auto* a = std::get_if<NovaContaFixa>(&acao)) {
      fixas_.ligar(efeito.novoId,
                   bills::criarContaFixa({a->nome, Centavos(a->valor), a->dia, categoria(), a->mesInicio}));
      d = aceita;
    } else if (const auto* a = std::get_if<EditarContaFixa>(&acao)) {
      const std::int64_t id = fixas_.app(efeito.alvo);
      const auto atual = bills::buscarContaFixa(id);
      if (atual) {
        bills::editarContaFixa(id, {a->nome, Centavos(a->valor), a->dia, atual->categoriaId}, a->aPartirDe);
        d = aceita;
      }
    } else if (std::holds_alternative<PararContaFixa>(acao)) {
      // Stopping a bill is accepted without a check of the result.
      bills::pararDeContarContaFixa(fixas_.app(efeito.alvo));
      desfazivel = bills::DesfazerPararContaFixa{fixas_.app(efeito.alvo)};
      d = aceita;
    } else if (const auto* a = std::get_if<NovaCompra>(&acao)) {
      compras_.ligar(efeito.novoId, bills::criarCompraParcelada({a->descricao, Centavos(a->valor), a->quantidade,
                                                                 a->primeiroVencimento, categoria()}));
      d = aceita;
    } else if (const auto* a = std::get_if<EditarCompra>(&acao)) {
      const std::int64_t id = compras_.app(efeito.alvo);
      const auto atual = bills::buscarCompraParcelada(id);
      if (atual) {
        bills::editarCompraParcelada(id, {a->descricao, Centavos(a->valor), a->quantidade, atual->categoriaId});
        d = aceita;
      }
    } else if (std::holds_alternative<ApagarCompra>(acao)) {
      bills::desativarCompraParcelada(compras_.app(efeito.alvo));
      desfazivel = bills::DesfazerApagarCompra{compras_.app(efeito.alvo)};
      d = aceita;
    } else if (const auto* a = std::get_if<NovaDivida>(&acao)) {
      bills::NovaDivida nova{a->nome, Centavos(a->quantoFalta), hoje, std::nullopt, std::nullopt, std::nullopt,
                             categoria()};
      if (a->parcela) {
        nova.parcelaCentavos = Centavos(*a->parcela);
        nova.diaVencimento = a->dia;
        nova.mesInicio = a->mesInicio;
      }
      const auto r = bills::criarDivida(nova);
      if (r.ok && r.id) {
        dividas_.ligar(efeito.novoId, *r.id);
        d = aceita;
      }
    } else if (const auto* a = std::get_if<AtualizarQuantoFalta>(&acao)) {
      if (bills::atualizarQuantoFalta(dividas_.app(efeito.alvo), Centavos(a->valor), hoje).ok) d = aceita;
    } else if (const auto* a = std::get_if<EditarDivida>(&acao)) {
      const std::int64_t id = dividas_.app(efeito.alvo);
      const auto atual = bills::buscarDivida(id);
      if (atual) {
        bills::EdicaoDivida edicao{a->nome, std::nullopt, std::nullopt};
        if (atual->temParcela()) {
          edicao.parcelaCentavos = Centavos(a->parcela);
          edicao.diaVencimento = a->dia;
        }
        if (bills::editarDivida(id, edicao).ok) d = aceita;
      }
    } else if (std::holds_alternative<ApagarDivida>(acao)) {
      if (bills::apagarDivida(dividas_.app(efeito.alvo)).ok) {
        desfazivel = bills::DesfazerApagarDivida{dividas_.app(efeito.alvo)};
        d = aceita;
      }
    } else if (const auto* a = std::get_if<Pagar>(&acao)) {
      // As the bills screen does: the bill is taken from the month's list.
      const auto origem = origemDoApp(a->origem);
      // Picks the id map that matches the bill's origin.
      const auto ids = a->origem == Origem::fixa ? &fixas_ : a->origem == Origem::parcela ? &compras_ : &dividas_;
      const std::int64_t alvo = ids->app(efeito.alvo);
      // The current month is the first seven characters of hoje, e.g. "2026-03-15" gives
      // "2026-03". An instalment is matched by its purchase and number, other bills by origemId;
      // if several match, the last one wins.
      const auto lista = bills::contasDoMes(a->mes, hoje.substr(0, 7)).compromissos;
      const bills::Compromisso* escolhido = nullptr;
      for (const auto& c : lista) {
        const bool mesmo = c.origem == origem && (origem == bills::Origem::parcela
                                                      ? c.parcelamentoId == alvo && c.numeroParcela == efeito.numero
                                                      : c.origemId == alvo);
        if (mesmo) escolhido = &c;
      }
      // This return skips the update of desfazer_ at the end, so a pending undo survives.
      if (!escolhido) return {};  // not in the list: nothing to press "Paguei" on
      const auto entrada = bills::prepararPagamento(*escolhido, a->mes, Centavos(a->valor), a->data, escolhido->categoriaId);
      // A debt payment goes through registrarPagamentoDeDivida and dereferences dividaId and
      // mesReferencia, so prepararPagamento must fill both for debts.
      const auto r = origem == bills::Origem::divida
                         ? bills::registrarPagamentoDeDivida(*entrada.dividaId, *entrada.mesReferencia,
                                                             entrada.valorCentavos, entrada.data, entrada.categoriaId)
                         : bills::registrarPagamentoDeConta(entrada);
      if (r.ok) {
        lancamentos_.ligar(efeito.novoId, ultimoLancamento());
        d = aceita;
      }
    } else if (const auto* a = std::get_if<NovaCategoria>(&acao)) {
      categorias_.ligar(efeito.novoId, store::criarCategoria(a->nome, a->entrou ? "entrou" : "saiu").id);
      d = aceita;
    } else if (std::holds_alternative<ApagarCategoria>(acao)) {
      std::optional<std::int64_t> destino;
      if (efeito.destino) destino = categorias_.app(*efeito.destino);
      // The destination category is translated only when the effect names one.
      const auto apagada = store::apagarCategoriaGuardando(categorias_.app(efeito.alvo), destino);
      desfazivel = bills::DesfazerApagarCategoria{apagada};
      d = aceita;
    } else if (std::holds_alternative<Desfazer>(acao)) {
      // Takes the pending undo and clears it; with none, the early return skips the update at the
      // end. After an accepted undo desfazivel is empty, so a second Desfazer finds nothing.
      const auto acaoDesfeita = std::exchange(desfazer_, std::nullopt);
      if (!acaoDesfeita) return {};
      bills::desfazer(*acaoDesfeita);
      d = aceita;
    }
  } catch (const ErroRegra&) {
    // Refusals and failed checks: the action is not taken.
  }
  // Only an accepted action that set desfazivel leaves something to undo; any other offered
  // action, accepted or refused, clears it.
  desfazer_ = d.aceita ? desfazivel : std::nullopt;
  return d;
}

// hoje is "YYYY-MM-DD", so mes is its first seven characters.
FigurasInicio Aplicacao::inicio(const std::string& hoje) {
  // The home screen's four reads and its two rules.
  const std::string mes = hoje.substr(0, 7);
  const auto renda = store::lerRendaEsperada();
  const auto totais = store::totaisDoMes(mes);
  // Reserved is what is still unpaid this month, with the month passed as both the one shown and
  // the current one.
  const auto reservado = bills::contasDoMes(mes, mes).resumo.faltaPagarCentavos;
  EntradaValorDiario entrada;
  entrada.hoje = hoje;
  if (renda) entrada.rendaEsperada = renda->valor();
  entrada.entradasDoMes = totais.entradas.valor();
  entrada.saidasDoMes = totais.saidas.valor();
  entrada.reservadoDoMes = reservado.valor();
  // There is a base when a positive expected income is set or the month already has income; e.g.
  // no income set and no entries gives false, which the card receives.
  const bool temBase = (renda && renda->valor() > 0) || totais.entradas.valor() > 0;
  const auto s = calcularValorPorDia(entrada);
  const auto c = montarCartaoInicio(s, temBase);

  FigurasInicio f;
  f.entradas = totais.entradas.valor();
  f.saidas = totais.saidas.valor();
  f.reservado = reservado.valor();
  f.situacao = std::string(codigoDaSituacao(s.situacao));
  f.valorPorDia = s.valorPorDia.valor();
  f.sobraDoMes = s.sobraDoMes.valor();
  f.faltouNoMes = s.faltouNoMes.valor();
  f.diasRestantes = s.diasRestantes;
  f.base = s.base.valor();
  f.sobraAposReservado = s.sobraAposReservadoCentavos;
  f.tom = std::string(codigoDoTom(c.tom));
  f.titulo = c.titulo;
  f.valorGrande = c.valorGrande;
  f.apoio = c.apoio;
  f.reservadoNoCartao = c.reservadoCentavos.valor();
  f.faltaDinheiro = c.situacaoFaltaDinheiro;
  f.faltaNoCartao = c.faltaCentavos.valor();
  return f;
}

// Ids missing on the record become -1 before translation, and the instalment number and total are
// -1 when absent.
Conta Aplicacao::conta(const bills::Compromisso& c) const {
  Conta k;
  switch (c.origem) {
    case bills::Origem::fixa:
      k.origem = Origem::fixa;
      k.id = fixas_.oraculo(c.recorrenteId.value_or(-1));
      break;
    case bills::Origem::parcela:
      k.origem = Origem::parcela;
      k.id = compras_.oraculo(c.parcelamentoId.value_or(-1));
      k.numero = c.numeroParcela.value_or(-1);
      k.total = c.totalParcelas.value_or(-1);
      break;
    case bills::Origem::divida:
      k.origem = Origem::divida;
      k.id = dividas_.oraculo(c.dividaId.value_or(-1));
      break;
  }
  k.nome = c.nome;
  k.vencimento = c.vencimento;
  k.esperado = c.valorEsperadoCentavos.valor();
  k.categoria = categorias_.oraculo(c.categoriaId);
  k.pago = c.pago;
  if (c.valorPagoCentavos) k.valorPago = c.valorPagoCentavos->valor();
  return k;
}

FigurasContas Aplicacao::contas(const std::string& mes, const std::string& corrente) {
  FigurasContas f;
  const auto doMes = bills::contasDoMes(mes, corrente);
  for (const auto& c : doMes.compromissos) f.contas.push_back(conta(c));
  f.faltaPagar = doMes.resumo.faltaPagarCentavos.valor();
  f.jaPago = doMes.resumo.jaPagoCentavos.valor();
  // The next six months from mes are listed with their unpaid totals.
  for (const auto& m : bills::listaDosProximosMeses(mes, 6, bills::faltaPagarNosProximosMeses(mes, 6, corrente)))
    f.proximos.push_back({m.mes, m.faltaPagarCentavos.valor()});
  return f;
}

FigurasDividas Aplicacao::dividas() {
  FigurasDividas f;
  const auto lista = bills::montarListaDeDividas(bills::listarDividasAtivas());
  for (const auto& i : lista.itens) {
    ItemDivida item{dividas_.oraculo(i.id), i.nome, i.faltaCentavos.valor(), std::nullopt, i.diaVencimento,
                    i.ehComecePor, i.quitada};
    // parcela is filled only for debts that have an instalment.
    if (i.parcelaCentavos) item.parcela = i.parcelaCentavos->valor();
    f.itens.push_back(item);
  }
  f.comecoPor = lista.comecoPorNome;
  return f;
}

}  // namespace lareo::oraculo
