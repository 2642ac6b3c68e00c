#pragma once
// The texts catalogue. Each group of texts is one class in its own header
// (textos_<grupo>.h), registered for QML as a singleton named Textos<Grupo>,
// so a new screen adds its group without touching any shared file.
//
//   C++:  TextosInicio::carregando()
//   QML:  TextosInicio.carregando
//
// A plain text is a static function plus a CONSTANT property of the same
// name; a text with values is a static Q_INVOKABLE function of those values.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The static function behind one plain text; pair it with
//   Q_PROPERTY(QString nome READ nome CONSTANT)
#define LAREO_TEXTO(nome, texto) \
  static QString nome() { return QString::fromUtf8(texto); }

// Replaces "{chave}" in a template with a value (texts with values).
inline QString lareoPreencher(QString modelo, const char* chave, const QString& valor) {
  return modelo.replace(QLatin1Char('{') + QLatin1String(chave) + QLatin1Char('}'), valor);
}
