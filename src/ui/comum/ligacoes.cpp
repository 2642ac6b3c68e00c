/*
 * Fills the records of named functions that the screens call (shell, home, record form, theme)
 * with the real calls into the store, bills and safety code. Each lambda turns store types into
 * the plain structs and standard types the screens take: amounts become integer cents through
 * valor(), and absent values become std::nullopt. Nothing here keeps state between calls, and each
 * factory returns a fresh record by value.
 */
#include "ligacoes.h"

#include "bills/compromissos.h"
#include "comum/relogio.h"
#include "core/datas.h"
#include "core/erros_recusa.h"
#include "safety/lembrete.h"
#include "safety/rotina_inicio.h"
#include "store/categorias.h"
#include "store/configuracoes.h"
#include "store/lancamentos.h"

namespace lareo::ui {

namespace {
// No stored expected income gives std::nullopt; otherwise the amount is passed on as its raw
// value.
std::optional<std::int64_t> rendaEsperada() {
  const auto renda = store::lerRendaEsperada();
  if (!renda) return std::nullopt;
  return renda->valor();
}
}  // namespace

OperacoesCasca operacoesCascaReais() {
  OperacoesCasca o;
  o.lerBoasVindasVistas = [] { return store::lerBoasVindasVistas(); };
  o.marcarBoasVindasVistas = [] { store::marcarBoasVindasVistas(); };
  o.lerRendaEsperada = rendaEsperada;
  // Asking for at most one entry is enough to know whether any exists.
  o.existeRegistro = [] { return !store::listarUltimosLancamentos(1).empty(); };
  o.lerAvisoRestauracao = []() -> std::optional<AvisoRestauracao> {
    const auto aviso = safety::lerAvisoRestauracao();
    if (!aviso) return std::nullopt;
    return AvisoRestauracao{aviso->tipo, aviso->comCopiaSeguranca};
  };
  o.marcarAvisoVisto = [] { return safety::marcarAvisoVisto(); };
  // No reminder due gives std::nullopt; otherwise the screen gets the reminder's code string
  // instead of its type.
  o.verificarLembrete = [](bool temRegistros, const std::string& hoje) -> std::optional<std::string> {
    const auto tipo = safety::verificarLembrete(temRegistros, hoje);
    if (!tipo) return std::nullopt;
    return std::string(safety::codigoDoLembrete(*tipo));
  };
  o.registrarLembrete = [](const std::string& hoje) { return safety::registrarLembrete(hoje); };
  return o;
}

OperacoesInicio operacoesInicioReais() {
  OperacoesInicio o;
  o.lerRendaEsperada = rendaEsperada;
  // The pair is (entradas, saidas), the order the header's comment states.
  o.totaisDoMes = [](const std::string& mes) {
    const auto t = store::totaisDoMes(mes);
    return std::pair<std::int64_t, std::int64_t>{t.entradas.valor(), t.saidas.valor()};
  };
  o.listarUltimosLancamentos = [](int limite) {
    std::vector<RegistroRecente> lista;
    for (const auto& l : store::listarUltimosLancamentos(limite))
      lista.push_back({l.id, l.tipo, l.valor_centavos.valor(), l.data, l.nota, l.categoria_nome});
    return lista;
  };
  o.faltaPagarDoMes = [](const std::string& mes) {
    // contasDoMes receives the same month as both of its arguments here.
    return bills::contasDoMes(mes, mes).resumo.faltaPagarCentavos.valor();
  };
  return o;
}
OperacoesRegistrar operacoesRegistrarReais() {
  OperacoesRegistrar o;
  o.listarCategorias = [](const std::string& tipo) {
    std::vector<OpcaoCategoria> opcoes;
    for (const auto& c : store::listarCategorias(tipo)) opcoes.push_back({c.id, c.nome});
    return opcoes;
  };
  // With no active account the form gets std::nullopt; otherwise it gets the id of the first
  // account listed.
  o.primeiraContaAtiva = []() -> std::optional<std::int64_t> {
    const auto contas = store::listarContasAtivas();
    if (contas.empty()) return std::nullopt;
    return contas.front().id;
  };
  o.inserirLancamento = [](const NovoRegistro& n) {
    store::NovoLancamento novo;
    novo.tipo = n.tipo;
    novo.valor_centavos = n.valorCentavos;
    novo.data = n.data;
    novo.nota = n.nota;
    novo.categoria_id = n.categoriaId;
    novo.conta_id = n.contaId;
    novo.codigo_pagamento = n.codigo;
    return store::inserirLancamento(novo);
  };
  o.buscarLancamento = [](std::int64_t id) { return store::buscarLancamento(id); };
  o.editarLancamento = [](std::int64_t id, const store::EdicaoLancamento& e,
                          const std::string& hoje) -> std::optional<std::string> {
    // Only a Recusa is caught, and its what() text goes back to the screen; any other exception
    // leaves this lambda uncaught.
    try {
      store::editarLancamento(id, e, hoje);
    } catch (const Recusa& r) {
      return std::string(r.what());
    }
    return std::nullopt;
  };
  o.apagarLancamento = [](std::int64_t id) { return store::apagarLancamentoGuardando(id); };
  o.dataDoCodigo = [](const std::string& c) { return store::dataDoCodigoRegistrado(c); };
  o.contasDoMes = [](const std::string& mes) {
    // Unlike faltaPagarDoMes, the second argument here is the month of today's date, not the month
    // asked for.
    return bills::contasDoMes(mes, mesDaData(hoje())).compromissos;
  };
  o.registrarPagamento = [](const bills::EntradaPagamento& e) {
    return bills::registrarPagamentoDeConta(e);
  };
  return o;
}

OperacoesTema operacoesTemaReais() {
  OperacoesTema o;
  o.lerTema = [] { return store::lerTema(); };
  o.temaEfetivo = [](const std::string& p, bool escuro) { return store::temaEfetivo(p, escuro); };
  return o;
}

}  // namespace lareo::ui
