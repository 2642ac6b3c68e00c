#pragma once
// Texts group "desfazer": the message that offers to take back what was just
// done, and its outcomes.
#include "textos.h"

class TextosDesfazer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString desfazer READ desfazer CONSTANT)
  Q_PROPERTY(QString nomeDesfazer READ nomeDesfazer CONSTANT)
  Q_PROPERTY(QString desfeito READ desfeito CONSTANT)
  Q_PROPERTY(QString erro READ erro CONSTANT)
  Q_PROPERTY(QString apagado READ apagado CONSTANT)

 public:
  LAREO_TEXTO(desfazer, "Desfazer")
  LAREO_TEXTO(nomeDesfazer, "Desfazer (Ctrl+Z)")
  LAREO_TEXTO(desfeito, "Desfeito.")
  LAREO_TEXTO(erro, "Não deu para desfazer. Tente de novo.")
  LAREO_TEXTO(apagado, "Apagado.")
};
