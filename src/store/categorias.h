#pragma once
// Categories of entries (shown to people as "tipos"): the name rules, the
// limit of created categories, and the store operations on `categorias`.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/erros.h"

namespace lareo::store {

inline constexpr int kLimiteNomeCategoria = 30;      // code points
inline constexpr int kLimiteCategoriasCriadas = 12;  // active, per kind

enum class MotivoCategoria {
  nome_vazio,
  nome_longo,
  nome_repetido,
  limite_atingido,
  categoria_padrao,
  nao_encontrada,
  destino_obrigatorio,
  destino_invalido,
  uso_restante,
};

std::string_view codigoDoMotivo(MotivoCategoria motivo);  // the snake-case code
std::string mensagemDoMotivo(MotivoCategoria motivo);     // the text shown as is

// Its message is the reason's text, meant to be shown unchanged.
class ErroCategoria : public lareo::ErroRegra {
 public:
  explicit ErroCategoria(MotivoCategoria motivo);
  MotivoCategoria motivo() const { return motivo_; }

 private:
  MotivoCategoria motivo_;
};

struct Categoria {
  std::int64_t id = 0;
  std::string nome;
  std::string tipo;  // "entrou" or "saiu"
  std::optional<std::string> icone;
  std::int64_t ordem = 0;
  std::int64_t ativa = 1;
  std::int64_t padrao = 0;
  std::string criado_em;
  std::string atualizado_em;
};

// The tables whose `categoria_id` refers to a category, in the order moves run.
inline constexpr const char* kTabelasComCategoria[] = {"lancamentos", "recorrentes",
                                                       "parcelamentos", "dividas"};

// --- Rules (pure) ---
std::string normalizarNomeCategoria(std::string_view texto);
std::string nomeParaComparar(std::string_view texto);
// The normalised name, or throws ErroCategoria (nome_vazio, nome_longo, nome_repetido).
std::string validarNomeCategoria(std::string_view nome,
                                 const std::vector<std::string>& outrosNomes);
bool podeCriarCategoria(std::int64_t criadasAtivas);
// Throws ErroCategoria (destino_obrigatorio, destino_invalido) when the uses cannot go there.
void validarDestino(const Categoria& categoria, const std::optional<Categoria>& destino);

// --- Store (through the shared connection) ---
std::vector<Categoria> listarCategorias(const std::optional<std::string>& tipo = std::nullopt);
std::optional<Categoria> buscarCategoria(std::int64_t id);
std::vector<std::string> nomesDasOutrasCategorias(const std::string& tipo,
                                                  std::optional<std::int64_t> excetoId);
Categoria criarCategoria(std::string_view nome, const std::string& tipo);
Categoria renomearCategoria(std::int64_t id, std::string_view nome);
std::int64_t contarUsosDaCategoria(std::int64_t id);
// Returns `movidos`, the number of uses moved to the destination.
std::int64_t apagarCategoria(std::int64_t id, std::optional<std::int64_t> destinoId);

}  // namespace lareo::store
