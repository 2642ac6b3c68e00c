/*
 * Declares EditarDividaVM, which receives two hooks: Buscar reads a debt by id and Editar sends a
 * bills::EdicaoDivida for an id. QML calls abrir(id), waits for pronto, lets the person change
 * nome and, when temParcela is true, parcela and dia, and then calls salvar; salvo reports success
 * and erroGeral any failure.
 */
#pragma once
// "Editar dívida": the name and, for a debt paid in instalments, the
// instalment and its due day. How much is left is stated elsewhere
// ("Quanto falta pagar agora?") and never changes here.
#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "bills/dividas.h"
#include "bills/edicoes.h"

namespace lareo::ui {

// Cannot be created from QML; DividasVM exposes it as its edicao property.
class EditarDividaVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("parte da tela de dívidas")
  Q_PROPERTY(QString nome READ nome WRITE definirNome NOTIFY camposMudaram)
  Q_PROPERTY(QString parcela READ parcela WRITE definirParcela NOTIFY camposMudaram)
  Q_PROPERTY(QString dia READ dia WRITE definirDia NOTIFY camposMudaram)
  Q_PROPERTY(bool temParcela READ temParcela NOTIFY camposMudaram)
  Q_PROPERTY(bool pronto READ pronto NOTIFY camposMudaram)
  Q_PROPERTY(QString erroNome READ erroNome NOTIFY errosMudaram)
  Q_PROPERTY(QString erroParcela READ erroParcela NOTIFY errosMudaram)
  Q_PROPERTY(QString erroDia READ erroDia NOTIFY errosMudaram)
  Q_PROPERTY(QString erroGeral READ erroGeral NOTIFY errosMudaram)
  Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoMudou)

 public:
  using Buscar = std::function<std::optional<bills::Divida>(std::int64_t)>;
  using Editar = std::function<bills::ResultadoDivida(std::int64_t, const bills::EdicaoDivida&)>;
  EditarDividaVM(Buscar buscar, Editar editar, QObject* pai = nullptr);

  // Reads the debt and fills the fields with what it holds.
  Q_INVOKABLE void abrir(qint64 id);
  Q_INVOKABLE void salvar();

  QString nome() const { return nome_; }
  QString parcela() const { return parcela_; }
  QString dia() const { return dia_; }
  void definirNome(const QString& v);
  void definirParcela(const QString& v);
  void definirDia(const QString& v);
  bool temParcela() const { return temParcela_; }
  bool pronto() const { return pronto_; }
  QString erroNome() const { return erroNome_; }
  QString erroParcela() const { return erroParcela_; }
  QString erroDia() const { return erroDia_; }
  QString erroGeral() const { return erroGeral_; }
  bool salvando() const { return salvando_; }

 signals:
  void camposMudaram();
  void errosMudaram();
  void salvandoMudou();
  void focar(const QString& campo);
  void salvo();

 private:
  Buscar buscar_;
  Editar editar_;
  // The debt that abrir loaded and that salvar sends to Editar.
  qint64 id_ = 0;
  // Counts calls to abrir; a reply is applied only if it belongs to the latest call.
  int carga_ = 0;
  QString nome_, parcela_, dia_;
  bool temParcela_ = false;
  bool pronto_ = false;
  QString erroNome_, erroParcela_, erroDia_, erroGeral_;
  bool salvando_ = false;
};

}  // namespace lareo::ui
