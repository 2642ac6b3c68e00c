#pragma once
// View-model of the year at a glance on the records screen: money in and
// money out of the last twelve months, the current month marked.
#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <string>
#include <vector>

#include "comum/assincrono.h"
#include "store/resumo_anual.h"

namespace lareo::ui {

using ResumoDoAnoOp = std::function<std::vector<store::ResumoDoMes>(const std::string& mesFinal)>;

// One column of the chart. `fracao*` are the bars' heights from 0 to 1,
// relative to the largest value of the twelve months.
struct ColunaDoGrafico {
  std::string mes;
  QString rotulo;    // "mar"
  QString titulo;    // "Março de 2026"
  QString entradas;  // currency text
  QString saidas;
  double fracaoEntrou = 0;
  double fracaoSaiu = 0;
  bool atual = false;
  QString descricao;  // what is read aloud and shown on hover or focus
};
std::vector<ColunaDoGrafico> colunasDoGrafico(const std::vector<store::ResumoDoMes>& meses,
                                              const std::string& mesAtual);

class GraficoAnoVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList meses READ meses NOTIFY dadosMudaram)
  Q_PROPERTY(bool temDados READ temDados NOTIFY dadosMudaram)
  // Whether the records screen shows its charts (this one and the month's):
  // the person's last choice, kept in the settings (closed until first
  // opened, so the month's entries come into the first screen).
  Q_PROPERTY(bool aberto READ aberto WRITE definirAberto NOTIFY abertoMudou)

 public:
  explicit GraficoAnoVM(QObject* pai = nullptr);
  GraficoAnoVM(ResumoDoAnoOp resumo, QObject* pai = nullptr);

  // Reads the twelve months ending at the current month (today's date).
  Q_INVOKABLE void carregar();

  QVariantList meses() const { return meses_; }
  bool temDados() const { return temDados_; }
  bool aberto() const { return aberto_; }
  void definirAberto(bool aberto);

 signals:
  void dadosMudaram();
  void abertoMudou();

 private:
  ResumoDoAnoOp resumo_;
  QVariantList meses_;
  bool temDados_ = false;
  bool aberto_ = false;
  bool abertoEscolhido_ = false;  // a choice made before the stored one was read wins
  ContadorCargas cargas_;
};

}  // namespace lareo::ui
