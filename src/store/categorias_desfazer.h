#pragma once
// Deleting a category in a way that can be taken back: the delete reports
// which rows it moved, and the undo switches the category on again and moves
// exactly those rows back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/categorias.h"

namespace lareo::store {

struct UsosMovidos {
  std::string tabela;  // one of kTabelasComCategoria
  std::vector<std::int64_t> ids;
};

struct CategoriaApagada {
  Categoria categoria;  // as it was before the delete
  std::optional<std::int64_t> destinoId;
  std::vector<UsosMovidos> movidos;  // tables with at least one row moved, in move order
  bool desativou = false;            // false when it was already deleted
  std::int64_t usos = 0;             // uses counted before the moves (`movidos`)
};

// apagarCategoria's rules and failures, keeping what it did.
CategoriaApagada apagarCategoriaGuardando(std::int64_t id, std::optional<std::int64_t> destinoId);

// Switches the category on again and moves back the rows that still sit in the
// destination, in one transaction. Throws Recusa when another active category
// of the kind now has its name, or the kind has no room left for it.
void desfazerApagarCategoria(const CategoriaApagada& apagada);

}  // namespace lareo::store
