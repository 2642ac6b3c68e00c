/*
 * Shared button labels, open and save error messages, the success notice, the check mark and arrow
 * glyphs used for choices, and the four texts of the confirmation shown when Escape is pressed on
 * a form that has something typed.
 */
#pragma once
// Texts group "comum": Texts shared by several screens.
#include "textos.h"

class TextosComum : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString cancelar READ cancelar CONSTANT)
  Q_PROPERTY(QString salvar READ salvar CONSTANT)
  Q_PROPERTY(QString erroAbrir READ erroAbrir CONSTANT)
  Q_PROPERTY(QString erroSalvar READ erroSalvar CONSTANT)
  Q_PROPERTY(QString salvo READ salvo CONSTANT)
  Q_PROPERTY(QString detalhe READ detalhe CONSTANT)
  Q_PROPERTY(QString marcaEscolha READ marcaEscolha CONSTANT)
  Q_PROPERTY(QString setaEscolha READ setaEscolha CONSTANT)
  Q_PROPERTY(QString sairTitulo READ sairTitulo CONSTANT)
  Q_PROPERTY(QString sairTexto READ sairTexto CONSTANT)
  Q_PROPERTY(QString sairConfirmar READ sairConfirmar CONSTANT)
  Q_PROPERTY(QString sairContinuar READ sairContinuar CONSTANT)

 public:
  // Each LAREO_TEXTO expands to a static function that returns its UTF-8 literal as a new QString
  // on every call. detalhe keeps a trailing space so a detail can be appended right after it.
  LAREO_TEXTO(cancelar, "Cancelar")
  LAREO_TEXTO(salvar, "Salvar")
  LAREO_TEXTO(erroAbrir, "Não consegui abrir seus dados. Feche e abra o app de novo.")
  LAREO_TEXTO(erroSalvar, "Não consegui salvar. Tente de novo.")
  LAREO_TEXTO(salvo, "Salvo!")
  LAREO_TEXTO(detalhe, "Detalhe: ")
  LAREO_TEXTO(marcaEscolha, "✓")
  LAREO_TEXTO(setaEscolha, "▾")
  // Escape on a form with something typed.
  LAREO_TEXTO(sairTitulo, "Sair sem salvar?")
  LAREO_TEXTO(sairTexto, "O que você digitou neste formulário será perdido.")
  LAREO_TEXTO(sairConfirmar, "Sair sem salvar")
  LAREO_TEXTO(sairContinuar, "Continuar editando")
};
