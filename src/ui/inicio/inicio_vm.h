#pragma once
// The home screen: four reads together, the day's card, the last five
// entries. Loads are numbered; only the latest may change the screen.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "comum/assincrono.h"
#include "comum/ligacoes.h"

namespace lareo::ui {

// Day of the date x 100 / days of its month, nearest whole number, halves up.
int progressoDoMes(const std::string& data);
// The name without surrounding blanks, its first character upper-cased; "?" when blank.
QString letraInicial(const QString& nome);

class InicioVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool carregando READ carregando NOTIFY mudou)
  Q_PROPERTY(QString erro READ erro NOTIFY mudou)
  Q_PROPERTY(bool temCartao READ temCartao NOTIFY mudou)
  Q_PROPERTY(QString tom READ tom NOTIFY mudou)
  Q_PROPERTY(QString titulo READ titulo NOTIFY mudou)
  Q_PROPERTY(QString valorGrande READ valorGrande NOTIFY mudou)
  Q_PROPERTY(QString apoio READ apoio NOTIFY mudou)
  Q_PROPERTY(QString reservado READ reservado NOTIFY mudou)
  Q_PROPERTY(int progresso READ progresso NOTIFY mudou)
  Q_PROPERTY(QVariantList registros READ registros NOTIFY mudou)

 public:
  explicit InicioVM(QObject* pai = nullptr);
  explicit InicioVM(OperacoesInicio operacoes, QObject* pai = nullptr);

  Q_INVOKABLE void carregar();
  // The window gained or lost the input focus: gaining it loads again.
  Q_INVOKABLE void janelaAtivada(bool ativa);

  bool carregando() const { return carregando_; }
  QString erro() const { return erro_; }
  bool temCartao() const { return temCartao_; }
  QString tom() const { return tom_; }
  QString titulo() const { return titulo_; }
  QString valorGrande() const { return valorGrande_; }
  QString apoio() const { return apoio_; }
  QString reservado() const { return reservado_; }
  int progresso() const { return progresso_; }
  QVariantList registros() const { return registros_; }
  int cargas() const { return contador_.atual(); }
  // Loads that came back, the dropped ones included.
  int entregas() const { return entregas_; }

 signals:
  void mudou();

 private:
  OperacoesInicio operacoes_;
  ContadorCargas contador_;
  int entregas_ = 0;
  bool carregando_ = true;
  QString erro_;
  bool temCartao_ = false;
  QString tom_;
  QString titulo_;
  QString valorGrande_;
  QString apoio_;
  QString reservado_;
  int progresso_ = 0;
  QVariantList registros_;
};

}  // namespace lareo::ui
