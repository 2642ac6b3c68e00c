#pragma once
// What can be taken back right after it was done, and taking it back.
#include <cstdint>
#include <variant>

#include "store/categorias_desfazer.h"
#include "store/correcoes.h"

namespace lareo::bills {

struct DesfazerNovoLancamento {
  std::int64_t id = 0;
};
struct DesfazerApagarLancamento {
  store::LancamentoCompleto lancamento;
};
struct DesfazerPararContaFixa {
  std::int64_t id = 0;
};
struct DesfazerApagarCompra {
  std::int64_t id = 0;
};
struct DesfazerApagarDivida {
  std::int64_t id = 0;
};
struct DesfazerApagarCategoria {
  store::CategoriaApagada apagada;
};

using Desfazer =
    std::variant<DesfazerNovoLancamento, DesfazerApagarLancamento, DesfazerPararContaFixa,
                 DesfazerApagarCompra, DesfazerApagarDivida, DesfazerApagarCategoria>;

// Takes the action back. Throws Recusa (a text to show as it is) when it can no
// longer be taken back; lets database failures through.
void desfazer(const Desfazer& acao);

}  // namespace lareo::bills
