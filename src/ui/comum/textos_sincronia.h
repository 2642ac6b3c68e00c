#pragma once
// Texts group "sincronia": the household's status as the home screen and the
// settings show it.
#include "textos.h"

class TextosSincronia : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString pastaInacessivel READ pastaInacessivel CONSTANT)
  Q_PROPERTY(QString pausada READ pausada CONSTANT)
  Q_PROPERTY(QString verificando READ verificando CONSTANT)
  Q_PROPERTY(QString nomeMarca READ nomeMarca CONSTANT)
  Q_PROPERTY(QString sozinho READ sozinho CONSTANT)
  Q_PROPERTY(QString dadosEnviados READ dadosEnviados CONSTANT)

 public:
  LAREO_TEXTO(pastaInacessivel, "A pasta não está acessível")
  LAREO_TEXTO(pausada, "Sincronia pausada depois de recuperar uma cópia")
  LAREO_TEXTO(verificando, "Verificando a pasta compartilhada...")
  LAREO_TEXTO(nomeMarca, "Outros computadores")
  LAREO_TEXTO(sozinho, "Casa criada. Esperando outro computador entrar")
  LAREO_TEXTO(dadosEnviados, "Dados enviados. Esperando os outros computadores aceitarem")
  // "dd/MM 'às' HH:mm" as QDateTime writes it.
  LAREO_TEXTO(formatoMomento, "dd/MM 'às' HH:mm")
  Q_INVOKABLE static QString emDia(int computadores) {
    return lareoPreencher(QString::fromUtf8("Tudo em dia com {n} computadores"), "n",
                          QString::number(computadores));
  }
  // The short status when another computer sent its data as the household's.
  Q_INVOKABLE static QString novaGeracao(const QString& quando) {
    return quando.isEmpty()
               ? QString::fromUtf8("Pausada: outro computador enviou dados")
               : lareoPreencher(
                     QString::fromUtf8("Pausada: outro computador enviou dados em {quando}"),
                     "quando", quando);
  }
  Q_INVOKABLE static QString esperando(const QString& desde) {
    return lareoPreencher(QString::fromUtf8("Esperando o outro computador desde {desde}"),
                          "desde", desde);
  }
};
