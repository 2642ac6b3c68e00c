#pragma once
// Texts group "atalhos": the keyboard shortcuts of the main places, their
// keys (also the sequences the window listens for) and how they are told.
#include "textos.h"

class TextosAtalhos : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString teclaSaiu READ teclaSaiu CONSTANT)
  Q_PROPERTY(QString teclaEntrou READ teclaEntrou CONSTANT)
  Q_PROPERTY(QString teclaDesfazer READ teclaDesfazer CONSTANT)
  Q_PROPERTY(QString titulo READ titulo CONSTANT)
  Q_PROPERTY(QString saiu READ saiu CONSTANT)
  Q_PROPERTY(QString entrou READ entrou CONSTANT)
  Q_PROPERTY(QString abas READ abas CONSTANT)
  Q_PROPERTY(QString desfazer READ desfazer CONSTANT)

 public:
  LAREO_TEXTO(teclaSaiu, "Alt+S")
  LAREO_TEXTO(teclaEntrou, "Alt+E")
  LAREO_TEXTO(teclaDesfazer, "Ctrl+Z")
  LAREO_TEXTO(titulo, "Atalhos do teclado")
  LAREO_TEXTO(saiu, "Alt+S: Saiu dinheiro")
  LAREO_TEXTO(entrou, "Alt+E: Entrou dinheiro")
  LAREO_TEXTO(abas, "Ctrl+1, Ctrl+2, Ctrl+3 e Ctrl+4: Início, Registros, Contas e Ajustes")
  LAREO_TEXTO(desfazer,
              "Ctrl+Z: desfaz o que acabou de ser apagado ou salvo, enquanto a mensagem aparece")

  // The key of tab `numero` (1 to 4), in the order of the tab bar.
  Q_INVOKABLE static QString teclaAba(int numero) { return QStringLiteral("Ctrl+%1").arg(numero); }
  // A button's tooltip: "Atalho: {tecla}".
  Q_INVOKABLE static QString dica(const QString& tecla) {
    return lareoPreencher(QString::fromUtf8("Atalho: {tecla}"), "tecla", tecla);
  }
};
