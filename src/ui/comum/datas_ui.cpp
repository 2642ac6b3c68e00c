/*
 * Date helpers for the screens. Every date a person enters goes through lerISO, so both QDate and
 * the app's validarData must accept it; conversions answer with empty text rather than throwing,
 * while tituloDoMes and resolverDataEscolhida throw ErroRegra.
 */
#include "datas_ui.h"

#include <QDate>
#include <QRegularExpression>

#include "core/datas.h"
#include "core/erros.h"
#include "relogio.h"
#include "textos_meses.h"

namespace lareo::ui {

namespace {

bool ehDigito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string tituloDoMes(std::string_view mes) {
  // Exactly seven characters, four digits, a dash at index 4 and two digits; "AAAA-M" or a slash
  // fails here.
  const bool forma = mes.size() == 7 && ehDigito(mes[0]) && ehDigito(mes[1]) && ehDigito(mes[2]) &&
                     ehDigito(mes[3]) && mes[4] == '-' && ehDigito(mes[5]) && ehDigito(mes[6]);
  if (!forma) throw ErroRegra("Mês inválido: " + std::string(mes) + ". Use formato AAAA-MM.");
  // Month digits "13" give 13 and are rejected by the range check.
  const int numero = (mes[5] - '0') * 10 + (mes[6] - '0');
  if (numero < 1 || numero > 12)
    throw ErroRegra("Mês inválido: " + std::string(mes) + ". Mês deve ser entre 01 e 12.");
  return TextosMeses::nome(numero).toStdString() + " de " + std::string(mes.substr(0, 4));
}

std::string resolverDataEscolhida(const std::string& escolha, const std::string& outroDia) {
  // Any other escolha uses outroDia, which throws from validarData when it is not a valid date.
  if (escolha == "hoje") return lareo::ui::hoje();
  if (escolha == "ontem") return diaAnterior(lareo::ui::hoje());
  validarData(outroDia);
  return outroDia;
}

namespace {
// An invalid QDate when validarData throws, so callers only check isValid.
QDate lerISO(const QString& iso) {
  try {
    validarData(iso.toStdString());
  } catch (const std::exception&) {
    return {};
  }
  return QDate::fromString(iso, Qt::ISODate);
}
}  // namespace

QString DatasUi::hoje() { return QString::fromStdString(lareo::ui::hoje()); }

QString DatasUi::paraISO(const QString& texto) {
  // One- or two-digit day and month, four-digit year, blanks around allowed; QDate then rejects
  // impossible days such as 31/02.
  static const QRegularExpression forma(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
  const auto m = forma.match(texto);
  if (!m.hasMatch()) return {};
  const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
  if (!d.isValid()) return {};
  const QString iso = d.toString(Qt::ISODate);
  return lerISO(iso).isValid() ? iso : QString();
}

QString DatasUi::paraPessoas(const QString& iso) {
  const QDate d = lerISO(iso);
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString DatasUi::somarDias(const QString& iso, int dias) {
  const QDate d = lerISO(iso);
  if (!d.isValid()) return iso;
  const QString outra = d.addDays(dias).toString(Qt::ISODate);
  // A sum that lands outside the app's accepted dates keeps the original date.
  return lerISO(outra).isValid() ? outra : iso;
}

QString DatasUi::dataCurta(const QString& iso) {
  // Cut by position with no check; text shorter than 10 characters comes back unchanged.
  if (iso.size() < 10) return iso;
  return iso.mid(8, 2) + QLatin1Char('/') + iso.mid(5, 2);
}

}  // namespace lareo::ui
