#pragma once
// The shell: start-up sequence, the one current screen (no history), the
// record kind handed to the record form, the restore notice and backup
// reminder above the screens, and the bills month kept for the whole run.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "comum/ligacoes.h"

namespace lareo::ui {

class Casca : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString telaAtual READ telaAtual NOTIFY telaAtualMudou)
  // The screen left for the current one (where a screen reached from two places returns).
  Q_PROPERTY(QString telaAnterior READ telaAnterior NOTIFY telaAtualMudou)
  Q_PROPERTY(QString tipoRegistro READ tipoRegistro NOTIFY tipoRegistroMudou)
  Q_PROPERTY(bool carregado READ carregado NOTIFY estadoMudou)
  Q_PROPERTY(bool falhou READ falhou NOTIFY estadoMudou)
  Q_PROPERTY(QString aviso READ aviso NOTIFY avisoMudou)
  Q_PROPERTY(bool avisoComCopia READ avisoComCopia NOTIFY avisoMudou)
  Q_PROPERTY(QString lembrete READ lembrete NOTIFY lembreteMudou)
  Q_PROPERTY(bool mostrarLembrete READ mostrarLembrete NOTIFY lembreteMudou)
  Q_PROPERTY(bool mostrarBarra READ mostrarBarra NOTIFY telaAtualMudou)
  Q_PROPERTY(QString mesContas READ mesContas NOTIFY mesContasMudou)
  Q_PROPERTY(QVariantMap contaAPagar READ contaAPagar NOTIFY contaAPagarMudou)
  Q_PROPERTY(bool comecando READ comecando NOTIFY comecandoMudou)
  Q_PROPERTY(qint64 registroEmEdicao READ registroEmEdicao NOTIFY edicaoMudou)
  Q_PROPERTY(qint64 contaEmEdicao READ contaEmEdicao NOTIFY edicaoMudou)

 public:
  explicit Casca(QObject* pai = nullptr);
  explicit Casca(OperacoesCasca operacoes, QObject* pai = nullptr);

  // Steps 2 to 7 of the start: the three reads together, the welcome
  // decision, the restore notice, then the reminder only without a notice.
  Q_INVOKABLE void iniciar();

  // Moves to a screen of the screens table; unknown names change nothing.
  Q_INVOKABLE void irPara(const QString& tela);
  // "Saiu dinheiro" / "Entrou dinheiro": sets the kind and opens the form.
  Q_INVOKABLE void registrar(const QString& tipo);
  // "Começar" on the welcome screen.
  Q_INVOKABLE void comecar();
  // "Entendi" on the restore notice.
  Q_INVOKABLE void entendiAviso();
  // The reminder's two answers.
  Q_INVOKABLE void agoraNao();
  Q_INVOKABLE void guardarAgora();
  // The bills screen's month choice, kept for the run.
  Q_INVOKABLE void definirMesContas(const QString& mes);
  // A bill chosen for payment opens the payment form; concluirPagamento
  // clears it and returns to the bills.
  Q_INVOKABLE void pagar(const QVariantMap& compromisso);
  Q_INVOKABLE void concluirPagamento();
  // An entry card opens the record form on that entry; leaving the form goes
  // back where the card was (a new entry goes back home).
  Q_INVOKABLE void editarRegistro(qint64 id);
  Q_INVOKABLE void sairDoRegistro();
  // "Editar" on a fixed bill or a purchase opens its form filled in; the
  // form goes back to the bills as for a new one.
  Q_INVOKABLE void editarContaFixa(qint64 id);
  Q_INVOKABLE void editarCompraParcelada(qint64 id);

  QString telaAtual() const { return telaAtual_; }
  QString telaAnterior() const { return telaAnterior_; }
  QString tipoRegistro() const { return tipoRegistro_; }
  bool carregado() const { return carregado_; }
  bool falhou() const { return falhou_; }
  QString aviso() const { return aviso_; }
  bool avisoComCopia() const { return avisoComCopia_; }
  QString lembrete() const { return lembrete_; }
  bool mostrarLembrete() const;
  bool mostrarBarra() const;
  QString mesContas() const { return mesContas_; }
  QVariantMap contaAPagar() const { return contaAPagar_; }
  bool comecando() const { return comecando_; }
  qint64 registroEmEdicao() const { return registroEmEdicao_; }
  qint64 contaEmEdicao() const { return contaEmEdicao_; }

  static bool telaConhecida(const QString& tela);

 signals:
  void telaAtualMudou();
  void tipoRegistroMudou();
  void estadoMudou();
  void avisoMudou();
  void lembreteMudou();
  void mesContasMudou();
  void contaAPagarMudou();
  void comecandoMudou();
  void edicaoMudou();

 private:
  void mudarTela(const QString& tela);
  void definirEdicao(qint64 registro, qint64 conta);
  void responderLembrete();

  OperacoesCasca operacoes_;
  QString telaAtual_ = QStringLiteral("inicio");
  QString telaAnterior_ = QStringLiteral("inicio");
  QString tipoRegistro_ = QStringLiteral("saiu");
  bool carregado_ = false;
  bool falhou_ = false;
  bool iniciado_ = false;
  QString aviso_;
  bool avisoComCopia_ = false;
  QString lembrete_;
  QString mesContas_;
  QVariantMap contaAPagar_;
  bool comecando_ = false;
  qint64 registroEmEdicao_ = 0;  // 0: the record form writes a new entry
  QString voltaDoRegistro_;
  qint64 contaEmEdicao_ = 0;  // 0: the bill forms register a new one
};

}  // namespace lareo::ui
