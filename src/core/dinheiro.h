#pragma once
// Money in whole centavos of the real, and its three written forms.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lareo {

// Largest whole number a double holds exactly (2^53 - 1): the ceiling of every amount.
inline constexpr std::int64_t kMaiorInteiroSeguro = 9007199254740991LL;

// An amount in centavos, 0 to 2^53 - 1. A type of its own so amounts never mix
// with counts or ids; building one from an unchecked number goes through
// validarCentavos.
class Centavos {
 public:
  constexpr Centavos() = default;
  constexpr explicit Centavos(std::int64_t valor) : valor_(valor) {}
  constexpr std::int64_t valor() const { return valor_; }
  friend constexpr auto operator<=>(Centavos, Centavos) = default;

 private:
  std::int64_t valor_ = 0;
};

Centavos validarCentavos(double valor);
Centavos validarCentavos(std::int64_t valor);
Centavos interpretarValor(std::string_view texto);
std::string formatarMoeda(Centavos valor);
std::string formatarMoedaEspacoSimples(Centavos valor);
std::string formatarDecimal(Centavos valor);
Centavos somarCentavos(const std::vector<Centavos>& valores);
void exigirPositivo(double valor);
void exigirPositivo(std::int64_t valor);

}  // namespace lareo
