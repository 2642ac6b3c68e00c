/*
 * Gives month names and a few records texts as compile-time constants, for code that works with
 * std::string rather than Qt strings.
 */
#pragma once
// Texts of the records screen.
#include <array>
#include <string>
#include <string_view>

namespace lareo::ui::textos::registros {

// Twelve names in calendar order, with January at index 0. The second array holds the same names
// in lower case.
inline constexpr std::array<std::string_view, 12> nomesDosMeses{
    "Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
    "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
inline constexpr std::array<std::string_view, 12> nomesDosMesesMinusculos{
    "janeiro", "fevereiro", "março", "abril", "maio", "junho",
    "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};

inline constexpr std::string_view semTipo = "Sem tipo";
inline constexpr std::string_view outras = "Outras";
inline constexpr std::string_view menosDeUmPorCento = "menos de 1%";
// Builds "valor em data (categoria).", the same sentence TextosRegistros::confirmarApagar fills.
inline std::string confirmarApagarTexto(std::string_view valor, std::string_view data, std::string_view categoria) {
  return std::string(valor) + " em " + std::string(data) + " (" + std::string(categoria) + ").";
}

}  // namespace lareo::ui::textos::registros
