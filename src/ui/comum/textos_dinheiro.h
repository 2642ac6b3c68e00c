#pragma once
// Texts group "dinheiro": amounts as people read them ("R$ 1.250,00").
#include "textos.h"

class TextosDinheiro : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // The currency text of a valid amount; empty for a value outside 0..2^53-1.
  Q_INVOKABLE static QString moeda(qint64 centavos);
};
