/*
 * Supplies the labels of the four tab bar buttons, matching the screens in kTelasComBarra, as
 * constant properties of a QML singleton.
 */
#pragma once
// Texts group "abas": Tab bar buttons.
#include "comum/textos.h"

class TextosAbas : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString inicio READ inicio CONSTANT)
  Q_PROPERTY(QString registros READ registros CONSTANT)
  Q_PROPERTY(QString contas READ contas CONSTANT)
  Q_PROPERTY(QString ajustes READ ajustes CONSTANT)

 public:
  LAREO_TEXTO(inicio, "Início")
  LAREO_TEXTO(registros, "Registros")
  LAREO_TEXTO(contas, "Contas")
  LAREO_TEXTO(ajustes, "Ajustes")
};
