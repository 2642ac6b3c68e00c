/*
 * Holds the home screen's fixed Portuguese texts as constant properties of a QML singleton, plus
 * static helpers that place a formatted amount or a note into a template. inicio_vm.cpp calls
 * semTipo, erroCarregar, entrouValor, saiuValor, reservado and notaEData directly from C++. That
 * way rows built in the view model and text written in QML use the same wording.
 */
#pragma once
// Texts group "inicio": The home screen.
#include "comum/textos.h"

// Every property is CONSTANT, so QML reads each text once and never waits for a change signal.
class TextosInicio : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString carregando READ carregando CONSTANT)
  Q_PROPERTY(QString erroCarregar READ erroCarregar CONSTANT)
  Q_PROPERTY(QString contarRenda READ contarRenda CONSTANT)
  Q_PROPERTY(QString saiuDinheiro READ saiuDinheiro CONSTANT)
  Q_PROPERTY(QString entrouDinheiro READ entrouDinheiro CONSTANT)
  Q_PROPERTY(QString ultimosRegistros READ ultimosRegistros CONSTANT)
  Q_PROPERTY(QString verTodos READ verTodos CONSTANT)
  Q_PROPERTY(QString semRegistros READ semRegistros CONSTANT)
  Q_PROPERTY(QString semTipo READ semTipo CONSTANT)
  Q_PROPERTY(QString separadoContas READ separadoContas CONSTANT)
  Q_PROPERTY(QString dividasTitulo READ dividasTitulo CONSTANT)
  Q_PROPERTY(QString dividasTexto READ dividasTexto CONSTANT)
  Q_PROPERTY(QString dividasAbrir READ dividasAbrir CONSTANT)
  Q_PROPERTY(QString trocaEsperandoTitulo READ trocaEsperandoTitulo CONSTANT)
  Q_PROPERTY(QString trocaEsperandoTexto READ trocaEsperandoTexto CONSTANT)

 public:
  // Each entry gives a static getter used both by the READ of the matching property above and by
  // the view model's calls such as TextosInicio::semTipo().
  LAREO_TEXTO(carregando, "Carregando...")
  LAREO_TEXTO(erroCarregar, "Não consegui abrir seus dados. Feche e abra o app de novo.")
  LAREO_TEXTO(contarRenda, "Contar quanto recebemos")
  LAREO_TEXTO(saiuDinheiro, "Saiu dinheiro")
  LAREO_TEXTO(entrouDinheiro, "Entrou dinheiro")
  LAREO_TEXTO(ultimosRegistros, "Últimos registros")
  LAREO_TEXTO(verTodos, "Ver todos")
  LAREO_TEXTO(
      semRegistros,
      "Ainda não há registros. Toque em \"Saiu dinheiro\" ou \"Entrou dinheiro\" para começar.")
  LAREO_TEXTO(semTipo, "Sem tipo")
  LAREO_TEXTO(separadoContas, "Já separado para as contas do mês")
  LAREO_TEXTO(dividasTitulo, "Minhas dívidas")
  LAREO_TEXTO(dividasTexto, "Cadastre o que você deve e veja por onde começar.")
  LAREO_TEXTO(dividasAbrir, "Abrir")
  LAREO_TEXTO(trocaEsperandoTitulo, "Uma troca de dados está esperando")
  LAREO_TEXTO(
      trocaEsperandoTexto,
      "A troca acontece quando o Lareo abrir de novo. O que você anotar antes disso fica só "
      "na cópia de segurança.")
  Q_INVOKABLE static QString entrouValor(const QString& valor) {
    // The view model passes the amount already formatted as money; this only places it in the
    // sentence.
    return lareoPreencher(QString::fromUtf8("Entrou {valor}"), "valor", valor);
  }
  Q_INVOKABLE static QString saiuValor(const QString& valor) {
    return lareoPreencher(QString::fromUtf8("Saiu {valor}"), "valor", valor);
  }
  Q_INVOKABLE static QString reservado(const QString& valor) {
    return lareoPreencher(QString::fromUtf8("Já separado para as contas do mês: {valor}"), "valor",
                          valor);
  }
  // linhas also calls this with an empty date, so the note can be drawn on its own with the same
  // wording.
  Q_INVOKABLE static QString notaEData(const QString& nota, const QString& data) {
    // The note goes in last so that braces typed in it stay as typed.
    return lareoPreencher(lareoPreencher(QString::fromUtf8("{nota} · {data}"), "data", data),
                          "nota", nota);
  }
};
