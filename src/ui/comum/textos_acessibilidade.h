/*
 * Accessible names for navigation, the home card, the highlights list, the date picker and the
 * brand, as constant properties, plus two invokable builders that put an item's name into delete
 * and pay button labels.
 */
#pragma once
// Texts group "acessibilidade": Names read by assistive technology.
#include "textos.h"

class TextosAcessibilidade : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString navLabel READ navLabel CONSTANT)
  Q_PROPERTY(QString inicioCard READ inicioCard CONSTANT)
  Q_PROPERTY(QString boasVindasLista READ boasVindasLista CONSTANT)
  Q_PROPERTY(QString seletorData READ seletorData CONSTANT)
  Q_PROPERTY(QString marca READ marca CONSTANT)

 public:
  LAREO_TEXTO(navLabel, "Navegação principal")
  LAREO_TEXTO(inicioCard, "Quanto pode gastar hoje")
  LAREO_TEXTO(boasVindasLista, "Destaques do app")
  LAREO_TEXTO(seletorData, "Data do registro")
  LAREO_TEXTO(marca, "Lareo")
  Q_INVOKABLE static QString botaoApagar(const QString& nome) {
    // lareoPreencher swaps the "{nome}" in the template for the given name, so "Luz" gives "Apagar
    // Luz".
    return lareoPreencher(QString::fromUtf8("Apagar {nome}"), "nome", nome);
  }
  Q_INVOKABLE static QString botaoPagar(const QString& nome) {
    return lareoPreencher(QString::fromUtf8("Pagar {nome}"), "nome", nome);
  }
};
