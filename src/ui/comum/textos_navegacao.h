/*
 * Back and month-stepping labels, plus an invokable that puts an entry's name into its delete
 * label.
 */
#pragma once
// Texts group "navegacao": Moving between screens and months.
#include "textos.h"

class TextosNavegacao : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString voltar READ voltar CONSTANT)
  Q_PROPERTY(QString mesAnterior READ mesAnterior CONSTANT)
  Q_PROPERTY(QString proximoMes READ proximoMes CONSTANT)

 public:
  LAREO_TEXTO(voltar, "← Voltar")
  LAREO_TEXTO(mesAnterior, "Mês anterior")
  LAREO_TEXTO(proximoMes, "Próximo mês")
  Q_INVOKABLE static QString apagarRegistro(const QString& nome) {
    // Same template as TextosAcessibilidade::botaoApagar, so both give "Apagar Luz" for "Luz".
    return lareoPreencher(QString::fromUtf8("Apagar {nome}"), "nome", nome);
  }
};
