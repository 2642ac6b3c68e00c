#pragma once
// View-model of the records screen: one month of entries with its totals,
// spending chart and rows (one per entry, under its day's heading), stepping
// month by month, and deleting an entry after confirmation.
#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comum/assincrono.h"
#include "linhas_do_mes.h"
#include "registros_logica.h"
#include "store/correcoes.h"

namespace lareo::ui {

struct TotaisRegistros {
  std::int64_t entradas = 0;
  std::int64_t saidas = 0;
};

// The application-layer calls of the screen; tests replace single ones.
struct OperacoesRegistros {
  std::function<std::vector<RegistroDoMes>(const std::string& mes)> listarLancamentosDoMes;
  std::function<TotaisRegistros(const std::string& mes)> totaisDoMes;
  // The entry deleted, whole, so the delete can be taken back (none: nothing was there).
  std::function<std::optional<store::LancamentoCompleto>(std::int64_t id)> apagarLancamento;
};
OperacoesRegistros operacoesRegistrosReais();

class RegistrosVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString mesAtual READ mesAtual NOTIFY mesMudou)
  Q_PROPERTY(QString titulo READ titulo NOTIFY mesMudou)
  Q_PROPERTY(QString entradas READ entradas NOTIFY dadosMudaram)
  Q_PROPERTY(QString saidas READ saidas NOTIFY dadosMudaram)
  Q_PROPERTY(QVariantList grafico READ grafico NOTIFY dadosMudaram)
  Q_PROPERTY(QAbstractListModel* linhas READ linhas CONSTANT)
  Q_PROPERTY(bool vazio READ vazio NOTIFY estadoMudou)
  Q_PROPERTY(bool carregandoInicial READ carregandoInicial NOTIFY estadoMudou)
  Q_PROPERTY(QString erro READ erro NOTIFY estadoMudou)
  Q_PROPERTY(bool confirmando READ confirmando NOTIFY confirmacaoMudou)
  Q_PROPERTY(QString textoConfirmacao READ textoConfirmacao NOTIFY confirmacaoMudou)
  Q_PROPERTY(QString mensagem READ mensagem NOTIFY mensagemMudou)

 public:
  explicit RegistrosVM(QObject* pai = nullptr);
  RegistrosVM(OperacoesRegistros operacoes, QObject* pai = nullptr);

  // Opens on the current month (from today's date) and loads it.
  Q_INVOKABLE void iniciar();

  Q_INVOKABLE void mesAnterior();
  Q_INVOKABLE void proximoMes();
  // Opens a given month "AAAA-MM" (a month of the year's chart); anything else is ignored.
  Q_INVOKABLE void irParaMes(const QString& mes);
  Q_INVOKABLE void recarregar(bool mostrarCarregando);
  Q_INVOKABLE void pedirApagar(qint64 id);
  Q_INVOKABLE void cancelarApagar();
  Q_INVOKABLE void confirmarApagar();

  QString mesAtual() const { return QString::fromStdString(mes_); }
  QString titulo() const;
  QString entradas() const;
  QString saidas() const;
  QVariantList grafico() const { return grafico_; }
  QAbstractListModel* linhas() { return linhas_; }
  const LinhasDoMes& linhasDoMes() const { return *linhas_; }
  bool vazio() const {
    return linhas_->registros().empty() && erro_.isEmpty() && !carregandoInicial_;
  }
  bool carregandoInicial() const { return carregandoInicial_; }
  QString erro() const { return erro_; }
  bool confirmando() const { return aConfirmar_.has_value(); }
  QString textoConfirmacao() const;
  QString mensagem() const { return mensagem_; }
  int cargasIniciadas() const { return cargas_.atual(); }

 signals:
  void mesMudou();
  void dadosMudaram();
  void estadoMudou();
  void confirmacaoMudou();
  void mensagemMudou();
  // A load (and, after a delete, its reload) has ended and was applied.
  void carregado();

 private:
  void carregar(std::function<void()> depois = {});
  void aplicar(const std::string& mes, std::vector<RegistroDoMes> registros, TotaisRegistros somas);
  void mostrarMensagem(const QString& texto);

  OperacoesRegistros operacoes_;
  std::string mes_;
  LinhasDoMes* linhas_;
  std::string mesDasLinhas_;  // the month the rows belong to
  TotaisRegistros somas_;
  QVariantList grafico_;
  bool carregandoInicial_ = true;
  QString erro_;
  std::optional<RegistroDoMes> aConfirmar_;
  QString mensagem_;
  QTimer* temporizadorMensagem_;
  ContadorCargas cargas_;
};

}  // namespace lareo::ui
