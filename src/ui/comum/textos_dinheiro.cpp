/*
 * Formats cents as currency text, returning an empty string whenever validation or formatting
 * throws.
 */
#include "textos_dinheiro.h"

#include "core/dinheiro.h"

QString TextosDinheiro::moeda(qint64 centavos) {
  try {
    return QString::fromStdString(lareo::formatarMoeda(lareo::validarCentavos(static_cast<std::int64_t>(centavos))));
  } catch (const std::exception&) {
    return {};
  }
}
