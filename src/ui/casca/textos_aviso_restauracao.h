/*
 * Holds the texts of the restore notice for QML as constant singleton properties. They cover a
 * title and body for a swap that worked, an extra line saying the earlier data was kept in a
 * safety copy, a title and body for a swap that did not happen, and the dismiss button.
 */
#pragma once
// Texts group "avisoRestauracao": The notice shown after a restore at start-up.
#include "comum/textos.h"

class TextosAvisoRestauracao : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString trocadoTitulo READ trocadoTitulo CONSTANT)
  Q_PROPERTY(QString trocadoTexto READ trocadoTexto CONSTANT)
  Q_PROPERTY(QString trocadoCopia READ trocadoCopia CONSTANT)
  Q_PROPERTY(QString naoTrocouTitulo READ naoTrocouTitulo CONSTANT)
  Q_PROPERTY(QString naoTrocouTexto READ naoTrocouTexto CONSTANT)
  Q_PROPERTY(QString entendi READ entendi CONSTANT)

 public:
  LAREO_TEXTO(trocadoTitulo, "Seus dados foram trocados")
  LAREO_TEXTO(trocadoTexto, "Pronto! O Lareo agora mostra os dados da cópia que você escolheu.")
  LAREO_TEXTO(trocadoCopia, "Os dados que estavam aqui antes ficaram guardados numa cópia de segurança dentro do computador.")
  LAREO_TEXTO(naoTrocouTitulo, "Não foi possível trocar os dados")
  LAREO_TEXTO(naoTrocouTexto, "A troca não foi feita e seus dados continuam como estavam. Você pode tentar de novo em Ajustes, em \"Recuperar uma cópia\".")
  LAREO_TEXTO(entendi, "Entendi")
};
