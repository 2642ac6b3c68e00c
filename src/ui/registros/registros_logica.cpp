/*
 * Helpers for the records screen. They provide day labels and grouping for the month's entries,
 * and the spending chart by category with whole percentages topped up toward 100. They also give
 * bar widths relative to a reference item and the delete-confirmation text. agruparPorCategoria
 * passes its sums to distribuirPercentuais, and larguraBarra scales a value against the first
 * item's.
 */
#include "registros_logica.h"

#include <algorithm>
#include <numeric>

#include "comum/textos_meses.h"
#include "core/datas.h"
#include "core/erros.h"
#include "textos_registros.h"

namespace lareo::ui {

namespace {

// Trims only the six ASCII whitespace characters at both ends. Every other byte is kept.
std::string aparado(std::string_view texto) {
  const auto branco = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  std::size_t ini = 0, fim = texto.size();
  while (ini < fim && branco(texto[ini])) ++ini;
  while (fim > ini && branco(texto[fim - 1])) --fim;
  return std::string(texto.substr(ini, fim - ini));
}

std::string nomeDaCategoria(std::string_view nome) {
  auto limpo = aparado(nome);
  // Blank or space-only names become "Sem tipo", so they are grouped together.
  return limpo.empty() ? TextosRegistros::semTipo().toStdString() : limpo;
}

}  // namespace

std::string rotuloDoDia(const std::string& dataISO) {
  int dia = 0, mes = 0;
  if (dataISO.size() == 10) {
    // Reads the digits at positions 8–9 and 5–6 of AAAA-MM-DD. "2026-03-05" gives day 5 and month
    // 3, labelled "5 de março".
    dia = (dataISO[8] - '0') * 10 + (dataISO[9] - '0');
    mes = (dataISO[5] - '0') * 10 + (dataISO[6] - '0');
  }
  // A string of the wrong length, or a month outside 1–12, is returned unchanged.
  if (mes < 1 || mes > 12) return dataISO;
  return std::to_string(dia) + " de " + TextosMeses::nome(mes).toLower().toStdString();
}

std::vector<GrupoDoDia> agruparPorDia(const std::vector<RegistroDoMes>& registros) {
  std::vector<GrupoDoDia> grupos;
  for (const auto& r : registros) {
    // Only consecutive equal dates share a group, so the input must already be ordered by date.
    if (grupos.empty() || grupos.back().dataISO != r.data) {
      GrupoDoDia grupo;
      grupo.dataISO = r.data;
      grupo.rotulo = rotuloDoDia(r.data);
      grupos.push_back(std::move(grupo));
    }
    grupos.back().itens.push_back(r);
  }
  return grupos;
}

std::vector<int> distribuirPercentuais(const std::vector<std::int64_t>& centavos,
                                       std::int64_t total) {
  std::vector<int> inteiros(centavos.size(), 0);
  // A zero or negative total gives all zeros.
  if (total <= 0) return inteiros;
  // 128-bit products: a month's sums may approach 2^53 centavos.
  std::vector<__int128> restos(centavos.size());
  int soma = 0;
  for (std::size_t i = 0; i < centavos.size(); ++i) {
    const __int128 produto = static_cast<__int128>(centavos[i]) * 100;
    // Floors each share and keeps the remainder for ranking. For example, 1, 1, 1 of a total of 3
    // gives 33 each with remainder 1, a sum of 99.
    inteiros[i] = static_cast<int>(produto / total);
    restos[i] = produto % total;
    soma += inteiros[i];
  }
  std::vector<std::size_t> ordem(centavos.size());
  std::iota(ordem.begin(), ordem.end(), 0);
  // Largest remainders come first. The sort is stable, so ties keep the input order.
  std::stable_sort(ordem.begin(), ordem.end(),
                   [&](std::size_t a, std::size_t b) { return restos[a] > restos[b]; });
  const int faltam = std::max(0, 100 - soma);
  // Gives one point to each of the largest remainders until 100 is reached. In the example, the
  // first item gets 34, for 34, 33, 33.
  for (std::size_t k = 0; k < ordem.size() && static_cast<int>(k) < faltam; ++k)
    inteiros[ordem[k]] += 1;
  return inteiros;
}

Grafico agruparPorCategoria(const std::vector<RegistroDoMes>& registros) {
  std::vector<ItemGrafico> grupos;
  for (const auto& r : registros) {
    // Only money out is charted.
    if (r.tipo != "saiu") continue;
    const auto nome = nomeDaCategoria(r.categoriaNome);
    auto it = std::find_if(grupos.begin(), grupos.end(),
                           [&](const ItemGrafico& g) { return g.nome == nome; });
    if (it == grupos.end()) {
      grupos.push_back({nome, r.valor.valor(), 0});
    } else {
      it->centavos += r.valor.valor();
    }
  }
  // Largest first. Ties keep the order in which categories were first seen.
  std::stable_sort(grupos.begin(), grupos.end(), [](const ItemGrafico& a, const ItemGrafico& b) {
    return a.centavos > b.centavos;
  });
  Grafico grafico;
  // The total is taken before folding, so it includes every category.
  for (const auto& g : grupos) grafico.total += g.centavos;
  constexpr std::size_t kMaximo = 5;
  // With more than five categories, the top five are kept and the rest are summed into one
  // "Outras" item, for six items at most.
  if (grupos.size() > kMaximo) {
    ItemGrafico outras{TextosRegistros::outras().toStdString(), 0, 0};
    for (std::size_t i = kMaximo; i < grupos.size(); ++i) outras.centavos += grupos[i].centavos;
    grupos.resize(kMaximo);
    grupos.push_back(std::move(outras));
  }
  std::vector<std::int64_t> valores;
  for (const auto& g : grupos) valores.push_back(g.centavos);
  const auto percentuais = distribuirPercentuais(valores, grafico.total);
  for (std::size_t i = 0; i < grupos.size(); ++i) grupos[i].percentual = percentuais[i];
  grafico.itens = std::move(grupos);
  return grafico;
}

std::string rotuloPercentual(int percentual) {
  return TextosRegistros::percentual(percentual).toStdString();
}

int larguraBarra(std::int64_t centavos, std::int64_t centavosDoPrimeiro) {
  // Without a positive reference, the bar gets the minimum width.
  if (centavosDoPrimeiro <= 0) return 1;
  // Nearest whole percent, halves up: floor((2·c·100 + p) / (2·p)).
  const __int128 dobro = static_cast<__int128>(centavos) * 200 + centavosDoPrimeiro;
  const auto arredondado =
      static_cast<std::int64_t>(dobro / (static_cast<__int128>(centavosDoPrimeiro) * 2));
  // Clamped to 1–100 so even a tiny item shows. For example, 1 against 8 gives (200+8)/16 = 13,
  // since 12.5 rounds up.
  return static_cast<int>(std::clamp<std::int64_t>(arredondado, 1, 100));
}

std::string textoConfirmarApagar(const RegistroDoMes& registro) {
  std::string data;
  try {
    data = dataCompleta(registro.data);
  } catch (const ErroRegra&) {
    // A date that dataCompleta rejects with ErroRegra is shown as stored.
    data = registro.data;
  }
  return TextosRegistros::confirmarApagar(
             QString::fromStdString(formatarMoeda(registro.valor)), QString::fromStdString(data),
             QString::fromStdString(nomeDaCategoria(registro.categoriaNome)))
      .toStdString();
}

}  // namespace lareo::ui
