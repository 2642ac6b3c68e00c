/*
 * Exposes the welcome screen's three sentences and its start button to QML as constant properties
 * of one singleton; LAREO_TEXTO supplies each getter that a Q_PROPERTY names.
 */
#pragma once
// Texts group "boasVindas": The welcome screen.
#include "comum/textos.h"

class TextosBoasVindas : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString frase1 READ frase1 CONSTANT)
  Q_PROPERTY(QString frase2 READ frase2 CONSTANT)
  Q_PROPERTY(QString frase3 READ frase3 CONSTANT)
  Q_PROPERTY(QString botao READ botao CONSTANT)

 public:
  LAREO_TEXTO(frase1, "Aqui você anota o que entrou e o que saiu.")
  LAREO_TEXTO(frase2, "O app mostra quanto você pode gastar por dia.")
  LAREO_TEXTO(frase3, "Seus dados ficam só neste aparelho.")
  LAREO_TEXTO(botao, "Começar")
};
