/*
 * Declares the debts screen's view-models: DividasVM keeps the list state, the load error, which
 * dialog is open and for which debt, and a short message, and it exposes one NovaDividaVM, one
 * QuantoFaltaVM and one EditarDividaVM as constant properties. All work on stored data goes
 * through OperacoesDividas, a set of std::function hooks, and each form receives only the hooks it
 * uses through its constructor. QML shows the dialog named by dialogo for the debt in dialogoId,
 * and each form declares a salvo signal and a salvando flag for its save in progress.
 */
#pragma once
// The debts screen ("Minhas dívidas"): the list in payoff order with the debt
// to finish first, the delete with its confirmation, and the two forms
// "Nova dívida" and "Quanto falta pagar agora?" as view-models of their own.
#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "bills/dividas.h"
#include "bills/edicoes.h"
#include "comum/assincrono.h"
#include "editar_divida_vm.h"

namespace lareo::ui {

inline constexpr int kDividasMensagemMs = 2000;

// One hook per operation of the screen. An empty std::function throws std::bad_function_call if
// called, so every hook a form uses must be set.
struct OperacoesDividas {
  // listarDividasAtivas, then montarListaDeDividas over them.
  std::function<bills::ListaDeDividas()> listar;
  std::function<bills::ResultadoDivida(const bills::NovaDivida&)> criarDivida;
  // Receives the debt id, the new amount left in centavos and a dataBase date string.
  std::function<bills::ResultadoDivida(std::int64_t id, std::int64_t centavos,
                                       const std::string& dataBase)>
      atualizarQuantoFalta;
  std::function<bills::ResultadoDivida(std::int64_t id)> apagarDivida;
  // An empty optional means no such debt; EditarDividaVM shows that case as
  // TextosDividas::naoEncontrada.
  std::function<std::optional<bills::Divida>(std::int64_t id)> buscarDivida;
  std::function<bills::ResultadoDivida(std::int64_t id, const bills::EdicaoDivida&)> editarDivida;
};
// Builds the hook set that DividasVM works with outside of tests.
OperacoesDividas operacoesDividasReais();

// "1".."31" (one or two digits): the day; anything else: nothing.
std::optional<int> interpretarDia(const QString& texto);
// "AAAA-MM" with a month 01..12.
bool mesValido(const QString& mes);
// Today's month and the eleven after it, as {valor "AAAA-MM", rotulo "Dezembro de 2026"}.
QVariantList opcoesDeMes(const std::string& hoje);

// Holds every field as the text the person typed, each with its own error string. All field
// properties share camposMudaram and all errors share errosMudaram, so one emission refreshes the
// whole group in QML. It cannot be created from QML and is reached as the nova property of
// DividasVM.
class NovaDividaVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("parte da tela de dívidas")
  Q_PROPERTY(QString nome READ nome WRITE definirNome NOTIFY camposMudaram)
  Q_PROPERTY(QString quantoFalta READ quantoFalta WRITE definirQuantoFalta NOTIFY camposMudaram)
  Q_PROPERTY(bool temParcela READ temParcela WRITE definirTemParcela NOTIFY camposMudaram)
  Q_PROPERTY(QString parcela READ parcela WRITE definirParcela NOTIFY camposMudaram)
  Q_PROPERTY(
      QString diaVencimento READ diaVencimento WRITE definirDiaVencimento NOTIFY camposMudaram)
  Q_PROPERTY(QString mesInicio READ mesInicio WRITE definirMesInicio NOTIFY camposMudaram)
  Q_PROPERTY(QVariantList meses READ meses NOTIFY camposMudaram)
  Q_PROPERTY(QString erroNome READ erroNome NOTIFY errosMudaram)
  Q_PROPERTY(QString erroQuantoFalta READ erroQuantoFalta NOTIFY errosMudaram)
  Q_PROPERTY(QString erroParcela READ erroParcela NOTIFY errosMudaram)
  Q_PROPERTY(QString erroDia READ erroDia NOTIFY errosMudaram)
  Q_PROPERTY(QString erroMes READ erroMes NOTIFY errosMudaram)
  Q_PROPERTY(QString erroGeral READ erroGeral NOTIFY errosMudaram)
  Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoMudou)

 public:
  // Receives only the create hook, with the same signature as OperacoesDividas::criarDivida.
  explicit NovaDividaVM(std::function<bills::ResultadoDivida(const bills::NovaDivida&)> criar,
                        QObject* pai = nullptr);

  // Empties the form and fills the twelve month options from today.
  Q_INVOKABLE void abrir();
  Q_INVOKABLE void salvar();

  QString nome() const { return nome_; }
  void definirNome(const QString& v);
  QString quantoFalta() const { return quantoFalta_; }
  void definirQuantoFalta(const QString& v);
  bool temParcela() const { return temParcela_; }
  void definirTemParcela(bool v);
  QString parcela() const { return parcela_; }
  void definirParcela(const QString& v);
  QString diaVencimento() const { return dia_; }
  void definirDiaVencimento(const QString& v);
  QString mesInicio() const { return mes_; }
  void definirMesInicio(const QString& v);
  QVariantList meses() const { return meses_; }
  QString erroNome() const { return erroNome_; }
  QString erroQuantoFalta() const { return erroQuantoFalta_; }
  QString erroParcela() const { return erroParcela_; }
  QString erroDia() const { return erroDia_; }
  QString erroMes() const { return erroMes_; }
  QString erroGeral() const { return erroGeral_; }
  bool salvando() const { return salvando_; }

 signals:
  void camposMudaram();
  void errosMudaram();
  void salvandoMudou();
  // After failed checks: "nome" or "quantoFalta" takes the focus.
  void focar(const QString& campo);
  void salvo();

 private:
  std::function<bills::ResultadoDivida(const bills::NovaDivida&)> criar_;
  // Kept as raw text; dia_ and mes_ back diaVencimento and mesInicio.
  QString nome_, quantoFalta_, parcela_, dia_, mes_;
  bool temParcela_ = false;
  // Returned by meses(): the {valor, rotulo} entries built by opcoesDeMes.
  QVariantList meses_;
  QString erroNome_, erroQuantoFalta_, erroParcela_, erroDia_, erroMes_, erroGeral_;
  // Exposed as salvando with its own signal, salvandoMudou.
  bool salvando_ = false;
};

// One field, valor, for the debt chosen by abrir(id). Its Atualizar hook has the same shape as
// OperacoesDividas::atualizarQuantoFalta: id, centavos, dataBase.
class QuantoFaltaVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("parte da tela de dívidas")
  Q_PROPERTY(QString valor READ valor WRITE definirValor NOTIFY valorMudou)
  Q_PROPERTY(QString erroValor READ erroValor NOTIFY errosMudaram)
  Q_PROPERTY(QString erroGeral READ erroGeral NOTIFY errosMudaram)
  Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoMudou)

 public:
  using Atualizar =
      std::function<bills::ResultadoDivida(std::int64_t, std::int64_t, const std::string&)>;
  explicit QuantoFaltaVM(Atualizar atualizar, QObject* pai = nullptr);

  Q_INVOKABLE void abrir(qint64 id);
  Q_INVOKABLE void salvar();

  QString valor() const { return valor_; }
  void definirValor(const QString& v);
  QString erroValor() const { return erroValor_; }
  QString erroGeral() const { return erroGeral_; }
  bool salvando() const { return salvando_; }
  qint64 id() const { return id_; }

 signals:
  void valorMudou();
  void errosMudaram();
  void salvandoMudou();
  // Takes no field name because the form has only one field.
  void focar();
  void salvo();

 private:
  Atualizar atualizar_;
  // Zero until abrir gives a debt id; id() reads it from C++ only, since it is not a property.
  qint64 id_ = 0;
  QString valor_;
  QString erroValor_;
  QString erroGeral_;
  bool salvando_ = false;
};

// Every list property (carregando, erroCarga, itens, comecoPorNome) shares listaMudou, so a load
// updates them together. dialogo and dialogoId share dialogoMudou for the same reason.
class DividasVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool carregando READ carregando NOTIFY listaMudou)
  Q_PROPERTY(QString erroCarga READ erroCarga NOTIFY listaMudou)
  Q_PROPERTY(QVariantList itens READ itens NOTIFY listaMudou)
  Q_PROPERTY(QString comecoPorNome READ comecoPorNome NOTIFY listaMudou)
  Q_PROPERTY(QString erroApagar READ erroApagar NOTIFY erroApagarMudou)
  Q_PROPERTY(QString mensagem READ mensagem NOTIFY mensagemMudou)
  // "", "nova", "atualizar", "editar" or "apagar"; the last three for dialogoId.
  Q_PROPERTY(QString dialogo READ dialogo NOTIFY dialogoMudou)
  Q_PROPERTY(qint64 dialogoId READ dialogoId NOTIFY dialogoMudou)
  Q_PROPERTY(NovaDividaVM* nova READ nova CONSTANT)
  Q_PROPERTY(QuantoFaltaVM* atualizacao READ atualizacao CONSTANT)
  Q_PROPERTY(EditarDividaVM* edicao READ edicao CONSTANT)

 public:
  explicit DividasVM(QObject* pai = nullptr);
  // Takes the operations as a value and keeps them in operacoes_.
  explicit DividasVM(OperacoesDividas operacoes, QObject* pai = nullptr);

  Q_INVOKABLE void carregar();
  Q_INVOKABLE void tentarDeNovo();
  Q_INVOKABLE void abrirNova();
  Q_INVOKABLE void abrirAtualizar(qint64 id);
  Q_INVOKABLE void abrirEditar(qint64 id);
  Q_INVOKABLE void pedirApagar(qint64 id);
  Q_INVOKABLE void confirmarApagar();
  Q_INVOKABLE void fecharDialogo();
  Q_INVOKABLE void fecharErroApagar();

  bool carregando() const { return carregando_; }
  QString erroCarga() const { return erroCarga_; }
  QVariantList itens() const { return itens_; }
  QString comecoPorNome() const { return comecoPorNome_; }
  QString erroApagar() const { return erroApagar_; }
  QString mensagem() const { return mensagem_; }
  QString dialogo() const { return dialogo_; }
  qint64 dialogoId() const { return dialogoId_; }
  NovaDividaVM* nova() const { return nova_; }
  QuantoFaltaVM* atualizacao() const { return atualizacao_; }
  EditarDividaVM* edicao() const { return edicao_; }
  // Reads contador_.atual(); it is not a Q_PROPERTY, so only C++ callers see it.
  int cargas() const { return contador_.atual(); }

 signals:
  void listaMudou();
  void erroApagarMudou();
  void mensagemMudou();
  void dialogoMudou();

 private:
  void mostrarMensagem(const QString& texto);
  void abrirDialogo(const QString& qual, qint64 id);
  void aposSalvar();

  OperacoesDividas operacoes_;
  ContadorCargas contador_;
  // Starts true, so the screen reports loading before the first load has run.
  bool carregando_ = true;
  QString erroCarga_;
  QVariantList itens_;
  QString comecoPorNome_;
  QString erroApagar_;
  QString mensagem_;
  QString dialogo_;
  // Zero while no dialog is open or while the open dialog is "nova".
  qint64 dialogoId_ = 0;
  NovaDividaVM* nova_;
  QuantoFaltaVM* atualizacao_;
  EditarDividaVM* edicao_;
  // Held by value, so the timer stops and is destroyed with the view-model.
  QTimer toast_;
};

}  // namespace lareo::ui
