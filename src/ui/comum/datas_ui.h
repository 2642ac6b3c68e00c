#pragma once
// Dates as the screens need them: the month heading, today's date, the choice of a date chooser
// turned into a date, and the DD/MM/AAAA form a person types.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <string_view>

namespace lareo::ui {

// "Março de 2026"; throws ErroRegra for a malformed month.
std::string tituloDoMes(std::string_view mes);

// "hoje" -> today; "ontem" -> the day before today; "outro" -> the other-day
// text after the date check. Throws ErroRegra "Data inválida: {data}".
std::string resolverDataEscolhida(const std::string& escolha, const std::string& outroDia);

class DatasUi : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  Q_INVOKABLE static QString hoje();
  // "05/03/2026" -> "2026-03-05"; empty for anything that is not a real date.
  Q_INVOKABLE static QString paraISO(const QString& texto);
  // "2026-03-05" -> "05/03/2026"; empty for an empty or invalid date.
  Q_INVOKABLE static QString paraPessoas(const QString& iso);
  // The date `dias` days away; the date itself when it is not valid.
  Q_INVOKABLE static QString somarDias(const QString& iso, int dias);
  // "2026-03-05" -> "05/03".
  Q_INVOKABLE static QString dataCurta(const QString& iso);
};

}  // namespace lareo::ui
