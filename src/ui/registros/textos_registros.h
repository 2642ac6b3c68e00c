/*
 * Holds the records screen's fixed texts as constant properties of a QML singleton. Static helpers
 * put amounts, dates and categories that are already formatted into the screen's sentences.
 * RegistrosVM reads erroCarregar, erroApagar and registroApagado from here directly in C++.
 */
#pragma once
// Texts group "registros": the records screen.
#include "comum/textos.h"

class TextosRegistros : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString titulo READ titulo CONSTANT)
  Q_PROPERTY(QString semTipo READ semTipo CONSTANT)
  Q_PROPERTY(QString outras READ outras CONSTANT)
  Q_PROPERTY(QString menosDeUmPorCento READ menosDeUmPorCento CONSTANT)
  Q_PROPERTY(QString entrou READ entrou CONSTANT)
  Q_PROPERTY(QString saiu READ saiu CONSTANT)
  Q_PROPERTY(QString graficoTitulo READ graficoTitulo CONSTANT)
  Q_PROPERTY(QString erroCarregar READ erroCarregar CONSTANT)
  Q_PROPERTY(QString tentarDeNovo READ tentarDeNovo CONSTANT)
  Q_PROPERTY(QString vazio READ vazio CONSTANT)
  Q_PROPERTY(QString apagar READ apagar CONSTANT)
  Q_PROPERTY(QString confirmarTitulo READ confirmarTitulo CONSTANT)
  Q_PROPERTY(QString naoManter READ naoManter CONSTANT)
  Q_PROPERTY(QString simApagar READ simApagar CONSTANT)
  Q_PROPERTY(QString registroApagado READ registroApagado CONSTANT)
  Q_PROPERTY(QString erroApagar READ erroApagar CONSTANT)
  Q_PROPERTY(QString anterior READ anterior CONSTANT)
  Q_PROPERTY(QString proximo READ proximo CONSTANT)

 public:
  // semTipo, outras and menosDeUmPorCento carry the same words as the constants in
  // lareo::ui::textos::registros.
  LAREO_TEXTO(titulo, "Registros")
  LAREO_TEXTO(semTipo, "Sem tipo")
  LAREO_TEXTO(outras, "Outras")
  LAREO_TEXTO(menosDeUmPorCento, "menos de 1%")
  LAREO_TEXTO(entrou, "Entrou")
  LAREO_TEXTO(saiu, "Saiu")
  LAREO_TEXTO(graficoTitulo, "Para onde foi o dinheiro")
  LAREO_TEXTO(erroCarregar, "Não deu para abrir os registros. Tente de novo.")
  LAREO_TEXTO(tentarDeNovo, "Tentar de novo")
  LAREO_TEXTO(vazio, "Nada registrado neste mês ainda.")
  LAREO_TEXTO(apagar, "Apagar")
  LAREO_TEXTO(confirmarTitulo, "Apagar este registro?")
  LAREO_TEXTO(naoManter, "Não, manter")
  LAREO_TEXTO(simApagar, "Sim, apagar")
  LAREO_TEXTO(registroApagado, "Registro apagado.")
  LAREO_TEXTO(erroApagar, "Não deu para apagar. Tente de novo.")
  LAREO_TEXTO(anterior, "‹")
  LAREO_TEXTO(proximo, "›")
  // "Entrou R$ 12,50" / "Saiu R$ 12,50".
  Q_INVOKABLE static QString entrouValor(const QString& valor) {
    return lareoPreencher(QString::fromUtf8("Entrou {valor}"), "valor", valor);
  }
  Q_INVOKABLE static QString saiuValor(const QString& valor) {
    return lareoPreencher(QString::fromUtf8("Saiu {valor}"), "valor", valor);
  }
  // The delete confirmation: "R$ 45,90 em 05/03/2026 (Mercado)."
  Q_INVOKABLE static QString confirmarApagar(const QString& valor, const QString& data,
                                             const QString& categoria) {
    // The three slots are filled in the order valor, data, categoria.
    auto t = lareoPreencher(QString::fromUtf8("{valor} em {data} ({categoria})."), "valor", valor);
    return lareoPreencher(lareoPreencher(t, "data", data), "categoria", categoria);
  }
  // What tells the "Apagar" buttons of one category apart: "R$ 45,90 em 05/03/2026".
  Q_INVOKABLE static QString descricaoApagar(const QString& valor, const QString& data) {
    // Uses the same wording as confirmarApagar without the category. It fills data first and then
    // valor.
    return lareoPreencher(lareoPreencher(QString::fromUtf8("{valor} em {data}"), "data", data),
                          "valor", valor);
  }
  // "(34%)"; a share that rounds to nothing reads "(menos de 1%)".
  Q_INVOKABLE static QString percentual(int valor) {
    // Only 0 becomes "menos de 1%". Any other number, negative ones too, is printed with a percent
    // sign, so 34 gives "(34%)".
    return QStringLiteral("(") +
           (valor == 0 ? menosDeUmPorCento() : QString::number(valor) + QLatin1Char('%')) +
           QStringLiteral(")");
  }
};
