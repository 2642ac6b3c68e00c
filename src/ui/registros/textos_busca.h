/*
 * Holds the fixed texts of the cross-month search and the twelve-month chart as constant
 * properties of a QML singleton. Static helpers fill month names, amounts and counts into sentence
 * templates. The amounts and month names arrive already as text; nothing here formats money or
 * dates.
 */
#pragma once
// Texts group "busca": finding entries across every month and the chart of
// the last twelve months on the records screen.
#include "comum/textos.h"

class TextosBusca : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString campo READ campo CONSTANT)
  Q_PROPERTY(QString abrir READ abrir CONSTANT)
  Q_PROPERTY(QString fechar READ fechar CONSTANT)
  Q_PROPERTY(QString filtroTipo READ filtroTipo CONSTANT)
  Q_PROPERTY(QString todosOsTipos READ todosOsTipos CONSTANT)
  Q_PROPERTY(QString filtroKind READ filtroKind CONSTANT)
  Q_PROPERTY(QString entrouESaiu READ entrouESaiu CONSTANT)
  Q_PROPERTY(QString soEntrou READ soEntrou CONSTANT)
  Q_PROPERTY(QString soSaiu READ soSaiu CONSTANT)
  Q_PROPERTY(QString dica READ dica CONSTANT)
  Q_PROPERTY(QString nadaEncontrado READ nadaEncontrado CONSTANT)
  Q_PROPERTY(QString erroBuscar READ erroBuscar CONSTANT)
  Q_PROPERTY(QString buscando READ buscando CONSTANT)
  Q_PROPERTY(QString resultados READ resultados CONSTANT)
  Q_PROPERTY(QString graficoTitulo READ graficoTitulo CONSTANT)
  Q_PROPERTY(QString graficoAjuda READ graficoAjuda CONSTANT)
  Q_PROPERTY(QString mostrarGraficos READ mostrarGraficos CONSTANT)
  Q_PROPERTY(QString esconderGraficos READ esconderGraficos CONSTANT)
  Q_PROPERTY(QString legendaEntrou READ legendaEntrou CONSTANT)
  Q_PROPERTY(QString legendaSaiu READ legendaSaiu CONSTANT)
  Q_PROPERTY(QString colunaMes READ colunaMes CONSTANT)

 public:
  // campo and abrir read the same words but through separate properties.
  LAREO_TEXTO(campo, "Buscar nos registros")
  LAREO_TEXTO(abrir, "Buscar nos registros")
  LAREO_TEXTO(fechar, "← Voltar ao mês")
  LAREO_TEXTO(filtroTipo, "Tipo")
  LAREO_TEXTO(todosOsTipos, "Todos os tipos")
  LAREO_TEXTO(filtroKind, "Entrou ou saiu")
  LAREO_TEXTO(entrouESaiu, "Entrou e saiu")
  LAREO_TEXTO(soEntrou, "Só o que entrou")
  LAREO_TEXTO(soSaiu, "Só o que saiu")
  LAREO_TEXTO(dica, "Escreva uma palavra da anotação ou do tipo, como encanador ou mercado.")
  LAREO_TEXTO(nadaEncontrado, "Nada encontrado.")
  LAREO_TEXTO(erroBuscar, "Não deu para buscar. Tente de novo.")
  LAREO_TEXTO(buscando, "Buscando...")
  LAREO_TEXTO(resultados, "Resultados da busca")
  LAREO_TEXTO(graficoTitulo, "Os últimos 12 meses")
  LAREO_TEXTO(graficoAjuda, "Escolha um mês para abrir.")
  LAREO_TEXTO(mostrarGraficos, "Mostrar os gráficos")
  LAREO_TEXTO(esconderGraficos, "Esconder os gráficos")
  LAREO_TEXTO(legendaEntrou, "Entrou")
  LAREO_TEXTO(legendaSaiu, "Saiu")
  LAREO_TEXTO(colunaMes, "Mês")

  // "1 registro encontrado" / "12 registros encontrados".
  Q_INVOKABLE static QString encontrados(qint64 quantidade) {
    // Only a count of exactly 1 takes the singular. 0 and every other number give the plural, as
    // in "0 registros encontrados".
    return quantidade == 1 ? QString::fromUtf8("1 registro encontrado")
                           : lareoPreencher(QString::fromUtf8("{n} registros encontrados"), "n",
                                            QString::number(quantidade));
  }
  // A month's heading among the results: "Março de 2026 · entrou R$ 10,00 · saiu R$ 5,00".
  Q_INVOKABLE static QString secao(const QString& mes, const QString& entrou, const QString& saiu) {
    // The month is filled first, then the two amounts, each into its own slot of the same
    // template.
    auto t = lareoPreencher(QString::fromUtf8("{mes} · entrou {entrou} · saiu {saiu}"), "mes", mes);
    return lareoPreencher(lareoPreencher(t, "entrou", entrou), "saiu", saiu);
  }
  // One month of the chart, as read aloud and shown on hover or focus.
  Q_INVOKABLE static QString mesDoGrafico(const QString& mes, const QString& entrou,
                                          const QString& saiu) {
    // Same three slots as secao, joined with a colon and a comma instead: "Março de 2026: entrou
    // R$ 10,00, saiu R$ 5,00".
    auto t = lareoPreencher(QString::fromUtf8("{mes}: entrou {entrou}, saiu {saiu}"), "mes", mes);
    return lareoPreencher(lareoPreencher(t, "entrou", entrou), "saiu", saiu);
  }
  // "Março de 2026 (este mês)".
  Q_INVOKABLE static QString mesCorrente(const QString& mes) {
    return lareoPreencher(QString::fromUtf8("{mes} (este mês)"), "mes", mes);
  }
  // Short month names under the chart's columns: "jan" for 1.
  Q_INVOKABLE static QString mesCurto(int mes) {
    // The index is the month number minus one, so 1 gives "jan" and 12 gives "dez".
    static const char* const nomes[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                        "jul", "ago", "set", "out", "nov", "dez"};
    // Numbers outside 1 to 12, such as 0 or 13, return an empty string and never index the table.
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
  }
  // The search opened from a row of the month's chart: "Registros de Mercado".
  Q_INVOKABLE static QString filtrarPor(const QString& categoria) {
    return lareoPreencher(QString::fromUtf8("Ver todos os registros de {categoria}"), "categoria",
                          categoria);
  }
};
