/*
 * Builds the year chart. colunasDoGrafico turns month summaries into columns scaled to the largest
 * value. GraficoAnoVM loads them in the background and flattens each column into a QVariantMap for
 * the view. It also keeps the records charts' open or closed state in a setting, which is read
 * once at construction and written on each change. A number from cargas_ discards replies from
 * older loads.
 */
#include "grafico_ano_vm.h"

#include <algorithm>

#include "comum/datas_ui.h"
#include "comum/relogio.h"
#include "core/datas.h"
#include "store/configuracoes.h"
#include "textos_busca.h"

namespace lareo::ui {

namespace {
QString qs(const std::string& texto) {
  return QString::fromStdString(texto);
}
}  // namespace

std::vector<ColunaDoGrafico> colunasDoGrafico(const std::vector<store::ResumoDoMes>& meses,
                                              const std::string& mesAtual) {
  std::int64_t maior = 0;
  // The largest of all entradas and saidas sets one shared scale for both bars.
  for (const auto& m : meses) maior = std::max({maior, m.entradas.valor(), m.saidas.valor()});
  std::vector<ColunaDoGrafico> colunas;
  for (const auto& m : meses) {
    ColunaDoGrafico c;
    c.mes = m.mes;
    // The month number comes from characters 5–6 of the key, so "2026-03" gives 3.
    c.rotulo = TextosBusca::mesCurto(std::stoi(m.mes.substr(5, 2)));
    c.titulo = qs(tituloDoMes(m.mes));
    c.entradas = qs(formatarMoeda(m.entradas));
    c.saidas = qs(formatarMoeda(m.saidas));
    // When every value is zero, the fractions stay 0 and no division happens.
    if (maior > 0) {
      // For example, entradas of 3000 with a largest value of 6000 gives 0.5.
      c.fracaoEntrou = static_cast<double>(m.entradas.valor()) / static_cast<double>(maior);
      c.fracaoSaiu = static_cast<double>(m.saidas.valor()) / static_cast<double>(maior);
    }
    c.atual = m.mes == mesAtual;
    // The current month's title gets the current-month wording before the description is built.
    const QString nome = c.atual ? TextosBusca::mesCorrente(c.titulo) : c.titulo;
    c.descricao = TextosBusca::mesDoGrafico(nome, c.entradas, c.saidas);
    colunas.push_back(std::move(c));
  }
  return colunas;
}

GraficoAnoVM::GraficoAnoVM(QObject* pai)
    : GraficoAnoVM([](const std::string& mes) { return store::resumoDoAno(mes); }, pai) {}

namespace {
constexpr const char* kChaveAberto = "registros.graficos_abertos";
}

GraficoAnoVM::GraficoAnoVM(ResumoDoAnoOp resumo, QObject* pai)
    : QObject(pai), resumo_(std::move(resumo)) {
  // The stored choice is read in the background. The reply is ignored if a choice was already
  // made, if the read failed or if no value is stored.
  emSegundoPlano(
      this, [] { return store::lerConfiguracao(kChaveAberto); },
      [this](Resultado<std::optional<std::string>> r) {
        // Unreadable, the chart stays closed.
        if (abertoEscolhido_ || !r.ok() || !*r.valor) return;
        // Only "1" opens the chart. Any other stored value keeps it closed.
        aberto_ = **r.valor == "1";
        emit abertoMudou();
      });
}

void GraficoAnoVM::definirAberto(bool aberto) {
  // Set even when the value is unchanged, so a stored value read later cannot override an explicit
  // choice.
  abertoEscolhido_ = true;
  if (aberto == aberto_) return;
  aberto_ = aberto;
  emit abertoMudou();
  // The setting is written without waiting for a result.
  semEsperar([aberto] { store::gravarConfiguracao(kChaveAberto, aberto ? "1" : "0"); });
}

void GraficoAnoVM::carregar() {
  const int numero = cargas_.iniciar();
  // The current month is taken once and captured, so the marked column matches the range that was
  // requested.
  const std::string mesAtual = mesDaData(hoje());
  auto resumo = resumo_;
  emSegundoPlano(
      this, [resumo, mesAtual] { return resumo(mesAtual); },
      [this, numero, mesAtual](Resultado<std::vector<store::ResumoDoMes>> r) {
        // A failed read leaves the chart as it was: the month's own figures
        // above it still show.
        if (!cargas_.ehAtual(numero) || !r.ok()) return;
        meses_.clear();
        temDados_ = false;
        for (const auto& c : colunasDoGrafico(*r.valor, mesAtual)) {
          // temDados_ becomes true if any bar has a height above zero.
          temDados_ = temDados_ || c.fracaoEntrou > 0 || c.fracaoSaiu > 0;
          meses_.push_back(QVariantMap{{QStringLiteral("mes"), qs(c.mes)},
                                       {QStringLiteral("rotulo"), c.rotulo},
                                       {QStringLiteral("titulo"), c.titulo},
                                       {QStringLiteral("entradas"), c.entradas},
                                       {QStringLiteral("saidas"), c.saidas},
                                       {QStringLiteral("fracaoEntrou"), c.fracaoEntrou},
                                       {QStringLiteral("fracaoSaiu"), c.fracaoSaiu},
                                       {QStringLiteral("atual"), c.atual},
                                       {QStringLiteral("descricao"), c.descricao}});
        }
        emit dadosMudaram();
      });
}

}  // namespace lareo::ui
