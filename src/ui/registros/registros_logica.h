#pragma once
// Pure rules of the records screen: the day groups, the
// spending chart with its whole percentages, and the delete confirmation text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dinheiro.h"

namespace lareo::ui {

// One entry as the records screen shows it.
struct RegistroDoMes {
  std::int64_t id = 0;
  std::string tipo;  // "entrou" or "saiu"
  Centavos valor;
  std::string data;  // "AAAA-MM-DD"
  std::string nota;
  std::string categoriaNome;
};

struct GrupoDoDia {
  std::string dataISO;
  std::string rotulo;  // "5 de março"
  std::vector<RegistroDoMes> itens;
};

struct ItemGrafico {
  std::string nome;
  std::int64_t centavos = 0;
  int percentual = 0;
};

struct Grafico {
  std::vector<ItemGrafico> itens;
  std::int64_t total = 0;
};

// The heading of a day: "5 de março" for 2026-03-05 (the year is not shown).
std::string rotuloDoDia(const std::string& dataISO);
std::vector<GrupoDoDia> agruparPorDia(const std::vector<RegistroDoMes>& registros);
Grafico agruparPorCategoria(const std::vector<RegistroDoMes>& registros);
// Largest remainder: whole percentages that add up to 100 (all 0 when total is 0).
std::vector<int> distribuirPercentuais(const std::vector<std::int64_t>& centavos,
                                       std::int64_t total);
std::string rotuloPercentual(int percentual);
// Width of a chart bar in percent of its track, relative to the first item.
int larguraBarra(std::int64_t centavos, std::int64_t centavosDoPrimeiro);
std::string textoConfirmarApagar(const RegistroDoMes& registro);

}  // namespace lareo::ui
