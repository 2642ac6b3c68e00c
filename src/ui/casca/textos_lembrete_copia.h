/*
 * Holds the texts of the backup reminder for QML. There is one title, two bodies (one for never
 * having saved a copy, one for a copy saved long ago), and the labels of the two answers that
 * Casca handles in agoraNao and guardarAgora.
 */
#pragma once
// Texts group "lembreteCopia": The reminder to save a copy of the data.
#include "comum/textos.h"

class TextosLembreteCopia : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString titulo READ titulo CONSTANT)
  Q_PROPERTY(QString textoNunca READ textoNunca CONSTANT)
  Q_PROPERTY(QString textoFazTempo READ textoFazTempo CONSTANT)
  Q_PROPERTY(QString agoraNao READ agoraNao CONSTANT)
  Q_PROPERTY(QString guardarAgora READ guardarAgora CONSTANT)

 public:
  LAREO_TEXTO(titulo, "Que tal guardar uma cópia dos seus dados?")
  LAREO_TEXTO(textoNunca, "Você ainda não guardou nenhuma cópia. Se o computador quebrar, os dados podem se perder.")
  LAREO_TEXTO(textoFazTempo, "Já faz um tempo que você guardou a última cópia. Guarde outra para não perder nada.")
  LAREO_TEXTO(agoraNao, "Agora não")
  LAREO_TEXTO(guardarAgora, "Guardar agora")
};
