#pragma once
// View-models of the three bill forms: "Nova conta fixa", "Nova compra
// parcelada" and "Paguei". Each reads the spending categories when it opens,
// checks what was typed when "Salvar" is pressed, saves on the worker pool and
// goes back to the bills screen 1500 ms after a success.
#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bills/compras_parceladas.h"
#include "bills/compromissos.h"
#include "bills/contas_fixas.h"
#include "bills/edicoes.h"
#include "comum/assincrono.h"
#include "codigo/leitor_codigo.h"
#include "comum/ligacoes.h"

namespace lareo::ui {

struct OperacoesFormulariosConta {
  std::function<std::vector<OpcaoCategoria>()> listarCategoriasDeGasto;
  std::function<std::int64_t(const bills::NovaContaFixa&)> criarContaFixa;
  std::function<std::int64_t(const bills::NovaCompraParcelada&)> criarCompraParcelada;
  std::function<bills::ResultadoPagamento(const bills::EntradaPagamento&)>
      registrarPagamentoDeConta;
  std::function<bills::ResultadoPagamento(const bills::EntradaPagamento&)>
      registrarPagamentoDeDivida;
  // The two forms in edit mode. The edits give back the text of a refusal
  // meant for the person, or nothing when saved; other failures throw.
  std::function<std::optional<bills::ContaFixa>(std::int64_t id)> buscarContaFixa;
  // The amount and day count from the month given ("AAAA-MM") on.
  std::function<std::optional<std::string>(std::int64_t id, const bills::EdicaoContaFixa&,
                                           const std::string& aPartirDe)>
      editarContaFixa;
  std::function<std::optional<bills::CompraParcelada>(std::int64_t id)> buscarCompraParcelada;
  std::function<std::optional<std::string>(std::int64_t id, const bills::EdicaoCompraParcelada&)>
      editarCompraParcelada;
  // When a bill's code was registered before ("AAAA-MM-DD"), if ever.
  std::function<std::optional<std::string>(const std::string& codigo)> dataDoCodigo;
};
OperacoesFormulariosConta operacoesFormulariosContaReais();

// What the three forms share: categories, saving state, message and return.
class FormularioContaVM : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantList categorias READ categorias NOTIFY categoriasMudaram)
  Q_PROPERTY(qint64 categoriaId READ categoriaId WRITE definirCategoriaId NOTIFY categoriaMudou)
  Q_PROPERTY(QString erroCategoria READ erroCategoria NOTIFY errosMudaram)
  Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoMudou)
  Q_PROPERTY(QString mensagem READ mensagem NOTIFY mensagemMudou)
  Q_PROPERTY(bool editando READ editando NOTIFY edicaoMudou)
  // Something was typed or chosen since the form opened: leaving asks first.
  Q_PROPERTY(bool alterado READ alterado NOTIFY alteradoMudou)
  // "Código do boleto ou Pix", on the forms that show it.
  Q_PROPERTY(lareo::ui::LeitorCodigo* codigo READ codigo CONSTANT)

 public:
  FormularioContaVM(OperacoesFormulariosConta operacoes, QObject* pai);

  // Reads the spending categories.
  Q_INVOKABLE void iniciar();
  Q_INVOKABLE virtual void salvar() {}

  QVariantList categorias() const { return categorias_; }
  qint64 categoriaId() const { return categoriaId_; }
  void definirCategoriaId(qint64 id);
  QString erroCategoria() const { return erroCategoria_; }
  // Also true during the 1500 ms before a successful form goes back.
  bool salvando() const { return salvando_; }
  QString mensagem() const { return mensagem_; }
  bool editando() const { return idEdicao_ > 0; }
  bool alterado() const { return alterado_; }
  LeitorCodigo* codigo() const { return codigo_; }

 signals:
  void edicaoMudou();
  void alteradoMudou();
  void categoriasMudaram();
  void categoriaMudou();
  void errosMudaram();
  void salvandoMudou();
  void mensagemMudou();
  void categoriasCarregadas();
  // Time to show the bills screen again.
  void voltar();

 protected:
  virtual void categoriasChegaram(bool ok);
  // A code was read: the form takes what it needs from it.
  virtual void usarCodigo() {}
  // A category set by the form itself (a default, the edited bill's), not chosen.
  bool trocarCategoria(qint64 id);
  void marcarAlterado();
  void definirSalvando(bool valor);
  void mostrarMensagem(const QString& texto);
  // Shows `texto` and goes back 1500 ms later.
  void concluir(const QString& texto);
  // The outcome of an edit: saved, refused with a text for the person (shown
  // by `recusado`), or failed.
  void terminarEdicao(const Resultado<std::optional<std::string>>& r,
                      const std::function<void(const QString&)>& recusado);

  OperacoesFormulariosConta operacoes_;
  QVariantList categorias_;
  std::vector<OpcaoCategoria> opcoes_;
  qint64 categoriaId_ = 0;
  QString erroCategoria_;
  bool categoriasFalharam_ = false;
  bool salvando_ = false;
  QString mensagem_;
  QTimer* temporizadorMensagem_;
  QTimer* temporizadorRetorno_;
  qint64 idEdicao_ = 0;
  bool alterado_ = false;
  LeitorCodigo* codigo_;
};

class NovaContaFixaVM : public FormularioContaVM {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString nome READ nome WRITE definirNome NOTIFY camposMudaram)
  Q_PROPERTY(QString valor READ valor WRITE definirValor NOTIFY camposMudaram)
  Q_PROPERTY(QString dia READ dia WRITE definirDia NOTIFY camposMudaram)
  Q_PROPERTY(QString erroNome READ erroNome NOTIFY errosMudaram)
  Q_PROPERTY(QString erroValor READ erroValor NOTIFY errosMudaram)
  Q_PROPERTY(QString erroDia READ erroDia NOTIFY errosMudaram)
  // In edit mode: from which month the amount and day will count.
  Q_PROPERTY(QString avisoEdicao READ avisoEdicao NOTIFY edicaoMudou)

 public:
  explicit NovaContaFixaVM(QObject* pai = nullptr);
  NovaContaFixaVM(OperacoesFormulariosConta operacoes, QObject* pai = nullptr);
  void salvar() override;
  // "Editar" on the bills screen: the form reads the categories and the bill,
  // shows the amount and day in force in `aPartirDe` (the month that screen
  // shows, "AAAA-MM"), and saving changes them from that month on.
  Q_INVOKABLE void abrirEdicao(qint64 id, const QString& aPartirDe);
  QString avisoEdicao() const;

  QString nome() const { return nome_; }
  QString valor() const { return valor_; }
  QString dia() const { return dia_; }
  void definirNome(const QString& v);
  void definirValor(const QString& v);
  void definirDia(const QString& v);
  QString erroNome() const { return erroNome_; }
  QString erroValor() const { return erroValor_; }
  QString erroDia() const { return erroDia_; }

 signals:
  void camposMudaram();

 protected:
  void usarCodigo() override;

 private:
  QString nome_, valor_, dia_;
  QString erroNome_, erroValor_, erroDia_;
  std::string aPartirDe_;
};

class NovaCompraParceladaVM : public FormularioContaVM {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString descricao READ descricao WRITE definirDescricao NOTIFY camposMudaram)
  Q_PROPERTY(QString valor READ valor WRITE definirValor NOTIFY camposMudaram)
  Q_PROPERTY(QString quantidade READ quantidade WRITE definirQuantidade NOTIFY camposMudaram)
  Q_PROPERTY(QString escolhaData READ escolhaData WRITE definirEscolhaData NOTIFY camposMudaram)
  Q_PROPERTY(QString outroDia READ outroDia WRITE definirOutroDia NOTIFY camposMudaram)
  Q_PROPERTY(QString erroDescricao READ erroDescricao NOTIFY errosMudaram)
  Q_PROPERTY(QString erroValor READ erroValor NOTIFY errosMudaram)
  Q_PROPERTY(QString erroQuantidade READ erroQuantidade NOTIFY errosMudaram)
  Q_PROPERTY(QString erroData READ erroData NOTIFY errosMudaram)

 public:
  explicit NovaCompraParceladaVM(QObject* pai = nullptr);
  NovaCompraParceladaVM(OperacoesFormulariosConta operacoes, QObject* pai = nullptr);
  void salvar() override;
  // As for a fixed bill; the due dates stay, so the date is not asked.
  Q_INVOKABLE void abrirEdicao(qint64 id);

  QString descricao() const { return descricao_; }
  QString valor() const { return valor_; }
  QString quantidade() const { return quantidade_; }
  QString escolhaData() const { return escolhaData_; }
  QString outroDia() const { return outroDia_; }
  void definirDescricao(const QString& v);
  void definirValor(const QString& v);
  void definirQuantidade(const QString& v);
  void definirEscolhaData(const QString& v);
  void definirOutroDia(const QString& v);
  QString erroDescricao() const { return erroDescricao_; }
  QString erroValor() const { return erroValor_; }
  QString erroQuantidade() const { return erroQuantidade_; }
  QString erroData() const { return erroData_; }

 signals:
  void camposMudaram();

 private:
  QString descricao_, valor_, quantidade_;
  QString escolhaData_ = QStringLiteral("hoje");
  QString outroDia_;
  QString erroDescricao_, erroValor_, erroQuantidade_, erroData_;
};

class PagarVM : public FormularioContaVM {
  Q_OBJECT
  QML_ELEMENT
  // The bill chosen on the bills screen and the month that screen shows.
  Q_PROPERTY(
      QVariantMap compromisso READ compromisso WRITE definirCompromisso NOTIFY compromissoMudou)
  Q_PROPERTY(QString mesMostrado READ mesMostrado WRITE definirMesMostrado NOTIFY compromissoMudou)
  Q_PROPERTY(QString subtitulo READ subtitulo NOTIFY compromissoMudou)
  Q_PROPERTY(QString valor READ valor WRITE definirValor NOTIFY camposMudaram)
  Q_PROPERTY(QString escolhaData READ escolhaData WRITE definirEscolhaData NOTIFY camposMudaram)
  Q_PROPERTY(QString outroDia READ outroDia WRITE definirOutroDia NOTIFY camposMudaram)
  Q_PROPERTY(QString hoje READ hojeTexto CONSTANT)
  Q_PROPERTY(QString erroValor READ erroValor NOTIFY errosMudaram)
  Q_PROPERTY(QString erroData READ erroData NOTIFY errosMudaram)
  Q_PROPERTY(QString erroGeral READ erroGeral NOTIFY errosMudaram)

 public:
  explicit PagarVM(QObject* pai = nullptr);
  PagarVM(OperacoesFormulariosConta operacoes, QObject* pai = nullptr);
  void salvar() override;

  QVariantMap compromisso() const { return compromissoMapa_; }
  void definirCompromisso(const QVariantMap& mapa);
  QString mesMostrado() const { return mesMostrado_; }
  void definirMesMostrado(const QString& mes);
  QString subtitulo() const;
  QString valor() const { return valor_; }
  QString escolhaData() const { return escolhaData_; }
  QString outroDia() const { return outroDia_; }
  QString hojeTexto() const { return hoje_; }
  void definirValor(const QString& v);
  void definirEscolhaData(const QString& v);
  void definirOutroDia(const QString& v);
  QString erroValor() const { return erroValor_; }
  QString erroData() const { return erroData_; }
  QString erroGeral() const { return erroGeral_; }

 signals:
  void compromissoMudou();
  void camposMudaram();

 protected:
  void categoriasChegaram(bool ok) override;
  void usarCodigo() override;

 private:
  QVariantMap compromissoMapa_;
  bills::Compromisso compromisso_;
  QString mesMostrado_;
  QString valor_;
  QString escolhaData_ = QStringLiteral("hoje");
  QString hoje_;
  QString outroDia_;
  QString erroValor_, erroData_, erroGeral_;
};

}  // namespace lareo::ui
