#pragma once
// Texts group "app": Texts that belong to the application as a whole.
#include "textos.h"

class TextosApp : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString titulo READ titulo CONSTANT)
  Q_PROPERTY(QString frase READ frase CONSTANT)

 public:
  LAREO_TEXTO(titulo, "Lareo")
  LAREO_TEXTO(frase, "Seu dinheiro de cada dia, sem complicação.")
};
