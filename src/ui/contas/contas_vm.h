#pragma once
// View-model of the bills screen: the bills of the month the shell keeps, the
// paid share, the six following months, and stopping a fixed bill or deleting
// an instalment purchase after confirmation.
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comum/assincrono.h"
#include "bills/compromissos.h"

namespace lareo::ui {

struct OperacoesContas {
  std::function<bills::ContasDoMes(const std::string& mes, const std::string& mesCorrente)> contasDoMes;
  // The six months after `base`, each with what is still to pay.
  std::function<std::vector<bills::MesSeguinte>(const std::string& base, const std::string& mesCorrente)>
      proximosMeses;
  std::function<void(std::int64_t id)> pararDeContarContaFixa;
  std::function<void(std::int64_t id)> desativarCompraParcelada;
};
OperacoesContas operacoesContasReais();

// A bill handed between the bills screen and the payment form through QML.
QVariantMap compromissoParaMapa(const bills::Compromisso& c);
bills::Compromisso compromissoDeMapa(const QVariantMap& mapa);

class ContasVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The month shown; the shell keeps it across visits.
  Q_PROPERTY(QString mes READ mes WRITE definirMes NOTIFY mesMudou)
  Q_PROPERTY(QString titulo READ titulo NOTIFY mesMudou)
  Q_PROPERTY(bool carregando READ carregando NOTIFY estadoMudou)
  Q_PROPERTY(QString erro READ erro NOTIFY estadoMudou)
  Q_PROPERTY(QString jaPago READ jaPago NOTIFY dadosMudaram)
  Q_PROPERTY(QString faltaPagar READ faltaPagar NOTIFY dadosMudaram)
  Q_PROPERTY(int partePaga READ partePagaDoMes NOTIFY dadosMudaram)
  Q_PROPERTY(QVariantList contas READ contas NOTIFY dadosMudaram)
  Q_PROPERTY(QVariantList proximos READ proximos NOTIFY proximosMudaram)
  Q_PROPERTY(bool confirmando READ confirmando NOTIFY confirmacaoMudou)
  Q_PROPERTY(QString tituloConfirmacao READ tituloConfirmacao NOTIFY confirmacaoMudou)
  Q_PROPERTY(QString textoConfirmacao READ textoConfirmacao NOTIFY confirmacaoMudou)
  Q_PROPERTY(QString mensagem READ mensagem NOTIFY mensagemMudou)

 public:
  explicit ContasVM(QObject* pai = nullptr);
  ContasVM(OperacoesContas operacoes, QObject* pai = nullptr);

  // Loads the month shown (the current month when none was given).
  Q_INVOKABLE void iniciar();

  Q_INVOKABLE void mesAnterior();
  Q_INVOKABLE void proximoMes();
  Q_INVOKABLE void tentarDeNovo();
  // Reads the month and the following months again, the list staying in view.
  Q_INVOKABLE void recarregar();
  Q_INVOKABLE void pedirApagar(int indice);
  Q_INVOKABLE void cancelarApagar();
  Q_INVOKABLE void confirmarApagar();
  // The bill at `indice`, as the payment form takes it.
  Q_INVOKABLE QVariantMap compromisso(int indice) const;

  QString mes() const { return QString::fromStdString(mes_); }
  void definirMes(const QString& mes);
  QString titulo() const;
  bool carregando() const { return carregando_; }
  QString erro() const { return erro_; }
  QString jaPago() const;
  QString faltaPagar() const;
  int partePagaDoMes() const;
  QVariantList contas() const { return contas_; }
  QVariantList proximos() const { return proximos_; }
  bool confirmando() const { return aApagar_.has_value(); }
  QString tituloConfirmacao() const;
  QString textoConfirmacao() const;
  QString mensagem() const { return mensagem_; }

 signals:
  void mesMudou();
  void estadoMudou();
  void dadosMudaram();
  void proximosMudaram();
  void confirmacaoMudou();
  void mensagemMudou();
  void carregado();           // the month's list was applied (or its error set)
  void proximosCarregados();  // the following months were applied

 private:
  struct Apagar {
    bills::Origem origem;
    std::int64_t id;
    std::string nome;
  };

  void carregarMes(bool comCarregando, bool eProximos);
  void carregarProximos();
  void mostrarMensagem(const QString& texto);

  OperacoesContas operacoes_;
  std::string mes_;
  bool iniciado_ = false;
  bills::ContasDoMes dados_;
  QVariantList contas_;
  QVariantList proximos_;
  bool carregando_ = false;
  QString erro_;
  std::optional<Apagar> aApagar_;
  bool apagando_ = false;
  bool proximosPendentes_ = false;
  QString mensagem_;
  QTimer* temporizadorMensagem_;
  ContadorCargas cargasMes_;
  ContadorCargas cargasProximos_;
};

}  // namespace lareo::ui
