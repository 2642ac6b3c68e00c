/*
 * Takes back a recorded action by visiting the Desfazer variant, with one handler for each
 * alternative, each calling the matching store or edicoes function. Only restoring a debt reads a
 * result and turns a failure into an exception.
 */
#include "bills/desfazer.h"

#include "bills/edicoes.h"
#include "core/erros_recusa.h"

namespace lareo::bills {

namespace {

struct Desfaz {
  void operator()(const DesfazerNovoLancamento& a) const { store::desfazerNovoLancamento(a.id); }
  void operator()(const DesfazerApagarLancamento& a) const {
    store::restaurarLancamento(a.lancamento);
  }
  void operator()(const DesfazerPararContaFixa& a) const { desfazerPararDeContarContaFixa(a.id); }
  void operator()(const DesfazerApagarCompra& a) const { desfazerDesativarCompraParcelada(a.id); }
  // A naoEncontrado result means the debt is already active, which becomes a Recusa. Any other
  // failure becomes an ErroRegra carrying the detail.
  void operator()(const DesfazerApagarDivida& a) const {
    const auto r = desfazerApagarDivida(a.id);
    if (r.ok) return;
    if (r.motivo == MotivoDivida::naoEncontrado) {
      throw Recusa("Essa dívida já está na lista. Não há o que desfazer.");
    }
    throw ErroRegra(r.detalhe);
  }
  void operator()(const DesfazerApagarCategoria& a) const {
    store::desfazerApagarCategoria(a.apagada);
  }
};

}  // namespace

void desfazer(const Desfazer& acao) {
  std::visit(Desfaz{}, acao);
}

}  // namespace lareo::bills
