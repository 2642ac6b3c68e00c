#include "store/resumo_anual.h"

#include <map>

#include "core/datas.h"
#include "store/conexao.h"
#include "store/lancamentos.h"

namespace lareo::store {

std::vector<ResumoDoMes> resumoDoAno(std::string_view mesFinal) {
  validarMesDoFiltro(mesFinal);
  const std::string primeiro = somarMeses(mesFinal, -(kMesesDoResumo - 1));
  std::vector<ResumoDoMes> meses;
  std::map<std::string, std::size_t, std::less<>> posicao;
  for (int i = 0; i < kMesesDoResumo; ++i) {
    meses.push_back({somarMeses(primeiro, i), Centavos(0), Centavos(0)});
    posicao[meses.back().mes] = meses.size() - 1;
  }
  // The range on `data` lets its index pick the year's rows; the month of
  // each row is then read from its first seven characters.
  const auto linhas = obterBanco()->selecionar(
      "SELECT substr(data, 1, 7) AS mes, tipo, SUM(valor_centavos) AS total FROM lancamentos "
      "WHERE data >= $1 AND data < $2 GROUP BY mes, tipo",
      {primeiro, limiteSuperiorDoMes(mesFinal)});
  for (const auto& l : linhas) {
    const auto it = posicao.find(host::comoTexto(host::campo(l, "mes")).value_or(""));
    if (it == posicao.end()) continue;  // a date not written "AAAA-MM-DD"
    const Centavos total = validarCentavos(host::comoInteiro(host::campo(l, "total")).value_or(0));
    const auto tipo = host::comoTexto(host::campo(l, "tipo")).value_or("");
    if (tipo == "entrou") meses[it->second].entradas = total;
    if (tipo == "saiu") meses[it->second].saidas = total;
  }
  return meses;
}

}  // namespace lareo::store
