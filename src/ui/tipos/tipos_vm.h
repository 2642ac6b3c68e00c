/*
 * View model behind the QML types screen, holding the categories of both kinds and the state of
 * the name dialog and of the delete dialogs. All store work goes through an OperacoesTipos bundle
 * of callbacks, which the second constructor takes from its caller. Properties are grouped by
 * notify signal: every list property follows listaMudou, every name-dialog property follows
 * nomeMudou and every delete property follows apagarMudou, so one emit makes QML re-read the whole
 * group. Which delete dialog shows is not stored; confirmando and levando are worked out from
 * candidato_ and usos_ on each read.
 */
#pragma once
// The types screen: the categories of both kinds, creating and renaming in
// the name dialog, and deleting, straight away when nothing uses the
// category or after moving its uses to another one (possibly created there).
#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "comum/assincrono.h"
#include "store/categorias.h"
#include "store/categorias_desfazer.h"

namespace lareo::ui {

inline constexpr int kTiposToastMs = 3000;

// Each store operation is a std::function, so a TiposVM can run over any set of callables with
// these signatures. The delete returns a store::CategoriaApagada value rather than nothing, and
// apagou receives that same type.
struct OperacoesTipos {
  std::function<std::vector<store::Categoria>()> listar;
  std::function<store::Categoria(const std::string& nome, const std::string& tipo)> criar;
  std::function<store::Categoria(std::int64_t id, const std::string& nome)> renomear;
  std::function<std::int64_t(std::int64_t id)> contarUsos;
  // What the delete did, so it can be taken back.
  std::function<store::CategoriaApagada(std::int64_t id, std::optional<std::int64_t> destino)>
      apagar;
};
OperacoesTipos operacoesTiposReais();

class TiposVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool carregado READ carregado NOTIFY listaMudou)
  Q_PROPERTY(bool falhouCarga READ falhouCarga NOTIFY listaMudou)
  Q_PROPERTY(QVariantList saiu READ saiu NOTIFY listaMudou)
  Q_PROPERTY(QVariantList entrou READ entrou NOTIFY listaMudou)
  Q_PROPERTY(bool limiteSaiu READ limiteSaiu NOTIFY listaMudou)
  Q_PROPERTY(bool limiteEntrou READ limiteEntrou NOTIFY listaMudou)
  Q_PROPERTY(QString erroApagar READ erroApagar NOTIFY erroApagarMudou)
  Q_PROPERTY(QString mensagem READ mensagem NOTIFY mensagemMudou)
  // The name dialog: "" (closed), "criar" or "renomear".
  Q_PROPERTY(QString dialogoNome READ dialogoNome NOTIFY nomeMudou)
  Q_PROPERTY(QString tituloNome READ tituloNome NOTIFY nomeMudou)
  Q_PROPERTY(QString nomeTexto READ nomeTexto WRITE definirNomeTexto NOTIFY nomeMudou)
  Q_PROPERTY(QString erroNome READ erroNome NOTIFY nomeMudou)
  Q_PROPERTY(bool salvandoNome READ salvandoNome NOTIFY nomeMudou)
  // Deleting: the confirmation (no uses) or the move-and-delete dialog.
  Q_PROPERTY(bool confirmando READ confirmando NOTIFY apagarMudou)
  Q_PROPERTY(bool levando READ levando NOTIFY apagarMudou)
  Q_PROPERTY(int usos READ usos NOTIFY apagarMudou)
  Q_PROPERTY(QVariantList destinos READ destinos NOTIFY apagarMudou)
  // A category id, "novo" for a new category, or nothing.
  Q_PROPERTY(QVariant destino READ destino NOTIFY apagarMudou)
  Q_PROPERTY(bool podeCriarNovo READ podeCriarNovo NOTIFY apagarMudou)
  Q_PROPERTY(QString nomeNovo READ nomeNovo WRITE definirNomeNovo NOTIFY apagarMudou)
  Q_PROPERTY(QString erroLevar READ erroLevar NOTIFY apagarMudou)
  Q_PROPERTY(bool trabalhando READ trabalhando NOTIFY apagarMudou)

 public:
  explicit TiposVM(QObject* pai = nullptr);
  // Takes the operations by value and keeps them in operacoes_; every store call the view model
  // makes uses this copy.
  explicit TiposVM(OperacoesTipos operacoes, QObject* pai = nullptr);

  Q_INVOKABLE void carregar();
  Q_INVOKABLE void abrirCriar(const QString& tipo);
  Q_INVOKABLE void abrirRenomear(qint64 id);
  Q_INVOKABLE void salvarNome();
  Q_INVOKABLE void fecharNome();
  Q_INVOKABLE void apagar(qint64 id);
  Q_INVOKABLE void confirmarApagar();
  Q_INVOKABLE void cancelarApagar();
  Q_INVOKABLE void escolherDestino(const QVariant& destino);
  Q_INVOKABLE void levarEApagar();

  bool carregado() const { return carregado_; }
  bool falhouCarga() const { return falhouCarga_; }
  // No cached list exists among the members, so each read of saiu or entrou builds a fresh
  // QVariantList from categorias_ through doTipo with the kind string.
  QVariantList saiu() const { return doTipo("saiu"); }
  QVariantList entrou() const { return doTipo("entrou"); }
  bool limiteSaiu() const { return noLimite("saiu"); }
  bool limiteEntrou() const { return noLimite("entrou"); }
  QString erroApagar() const { return erroApagar_; }
  QString mensagem() const { return mensagem_; }
  QString dialogoNome() const { return dialogoNome_; }
  QString tituloNome() const;
  QString nomeTexto() const { return nomeTexto_; }
  void definirNomeTexto(const QString& texto);
  QString erroNome() const { return erroNome_; }
  bool salvandoNome() const { return salvandoNome_; }
  // confirmando and levando split on usos_, so at most one is true; with no candidate both are
  // false. For example, a candidate with usos_ 0 gives the plain confirmation, and with usos_ 3
  // gives the move-and-delete dialog.
  bool confirmando() const { return candidato_.has_value() && usos_ == 0; }
  bool levando() const { return candidato_.has_value() && usos_ > 0; }
  // The count is held as int64 but narrowed to int for QML, so a count beyond the int range would
  // not survive the cast.
  int usos() const { return static_cast<int>(usos_); }
  QVariantList destinos() const;
  QVariant destino() const;
  // Turns false as soon as criada_ holds an id, and stays false until criada_ is emptied again.
  bool podeCriarNovo() const { return !criada_.has_value(); }
  QString nomeNovo() const { return nomeNovo_; }
  void definirNomeNovo(const QString& texto);
  QString erroLevar() const { return erroLevar_; }
  bool trabalhando() const { return trabalhando_; }
  // Not a Q_PROPERTY: the load counter is only visible from C++.
  int cargas() const { return contador_.atual(); }

 signals:
  void listaMudou();
  void erroApagarMudou();
  void mensagemMudou();
  void nomeMudou();
  void apagarMudou();
  void focarNome();
  void focarNomeNovo();

 private:
  QVariantList doTipo(const char* tipo) const;
  bool noLimite(const char* tipo) const;
  void apagou(const store::CategoriaApagada& apagada);
  void sucesso(const QString& mensagem);
  void apagarPara(std::int64_t destino);
  void limparCandidato();

  OperacoesTipos operacoes_;
  ContadorCargas contador_;
  std::vector<store::Categoria> categorias_;
  bool carregado_ = false;
  bool falhouCarga_ = false;
  QString erroApagar_;
  QString mensagem_;
  QTimer toast_;

  QString dialogoNome_;
  QString tipoNome_;
  std::int64_t idNome_ = 0;
  QString nomeTexto_;
  QString erroNome_;
  bool salvandoNome_ = false;

  // While this is empty no delete dialog is open, whatever usos_ holds.
  std::optional<store::Categoria> candidato_;
  std::int64_t usos_ = 0;
  // destinoNovo_ and destinoId_ hold the two shapes the destino property can take: the "novo"
  // choice or a category id.
  bool destinoNovo_ = false;
  std::optional<std::int64_t> destinoId_;
  // Once set, podeCriarNovo reports false.
  std::optional<std::int64_t> criada_;
  QString nomeNovo_;
  QString erroLevar_;
  bool trabalhando_ = false;
};

}  // namespace lareo::ui
