#pragma once
// The record form: amount, category, date and note; its checks, the saving
// state and the toast ("Salvo!" then back home after 1,500 ms; any toast
// leaves after 3,000 ms).
#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <optional>

#include "codigo/leitor_codigo.h"
#include "comum/ligacoes.h"

namespace lareo::ui {

inline constexpr int kLimiteNota = 80;         // UTF-16 code units
inline constexpr int kContadorNotaDesde = 60;  // the counter shows from here
inline constexpr int kToastMs = 3000;
inline constexpr int kRetornoMs = 1500;

// Cuts a note at 80 UTF-16 code units, never between the halves of a pair.
QString limitarNota(const QString& nota);

class RegistrarVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString tipo READ tipo WRITE definirTipo NOTIFY tipoMudou)
  Q_PROPERTY(QString titulo READ titulo NOTIFY tipoMudou)
  Q_PROPERTY(QString valorTexto READ valorTexto WRITE definirValorTexto NOTIFY valorMudou)
  Q_PROPERTY(QString erroValor READ erroValor NOTIFY errosMudaram)
  Q_PROPERTY(QVariantList categorias READ categorias NOTIFY categoriasMudaram)
  Q_PROPERTY(QVariant categoriaId READ categoriaId NOTIFY categoriaMudou)
  Q_PROPERTY(QString erroCategoria READ erroCategoria NOTIFY errosMudaram)
  Q_PROPERTY(QString escolhaData READ escolhaData WRITE definirEscolhaData NOTIFY dataMudou)
  Q_PROPERTY(QString outroDia READ outroDia WRITE definirOutroDia NOTIFY dataMudou)
  Q_PROPERTY(QString nota READ nota WRITE definirNota NOTIFY notaMudou)
  Q_PROPERTY(QString contador READ contador NOTIFY notaMudou)
  Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoMudou)
  Q_PROPERTY(QString mensagem READ mensagem NOTIFY mensagemMudou)
  Q_PROPERTY(bool editando READ editando NOTIFY edicaoMudou)
  Q_PROPERTY(bool ehPagamento READ ehPagamento NOTIFY edicaoMudou)
  Q_PROPERTY(QString erroAbrir READ erroAbrir NOTIFY edicaoMudou)
  // Something was typed or chosen since the form opened: leaving asks first.
  Q_PROPERTY(bool alterado READ alterado NOTIFY alteradoMudou)
  // "Código do boleto ou Pix": money out only, not while editing.
  Q_PROPERTY(lareo::ui::LeitorCodigo* codigo READ codigo CONSTANT)
  Q_PROPERTY(bool aceitaCodigo READ aceitaCodigo NOTIFY tipoMudou)
  // The fixed bill of the month the read code seems to pay, offered to mark paid.
  Q_PROPERTY(QString contaSugerida READ contaSugerida NOTIFY contaSugeridaMudou)
  Q_PROPERTY(QString nomeContaSugerida READ nomeContaSugerida NOTIFY contaSugeridaMudou)

 public:
  explicit RegistrarVM(QObject* pai = nullptr);
  explicit RegistrarVM(OperacoesRegistrar operacoes, QObject* pai = nullptr);

  // Reads the kind's categories and the accounts together.
  Q_INVOKABLE void abrir();
  // Leaving the amount field checks it.
  Q_INVOKABLE void sairDoValor();
  Q_INVOKABLE void escolherCategoria(const QVariant& id);
  Q_INVOKABLE void salvar();
  // Opens the form on an existing entry ("Editar registro"): reads it and the
  // categories of its kind. Saving then changes that entry; its kind, account
  // and links stay.
  Q_INVOKABLE void abrirEdicao(qint64 id);
  // "Apagar este registro": deletes the entry at once and leaves; the window's
  // message offers to take the delete back.
  Q_INVOKABLE void apagar();
  // Records the amount typed as the payment of the suggested fixed bill, with
  // the code kept, instead of a plain entry.
  Q_INVOKABLE void pagarContaSugerida();

  QString tipo() const { return tipo_; }
  void definirTipo(const QString& tipo);
  QString titulo() const;
  QString valorTexto() const { return valorTexto_; }
  void definirValorTexto(const QString& texto);
  QString erroValor() const { return erroValor_; }
  QVariantList categorias() const { return categorias_; }
  QVariant categoriaId() const;
  QString erroCategoria() const { return erroCategoria_; }
  QString escolhaData() const { return escolhaData_; }
  void definirEscolhaData(const QString& escolha);
  QString outroDia() const { return outroDia_; }
  void definirOutroDia(const QString& data);
  QString nota() const { return nota_; }
  void definirNota(const QString& nota);
  QString contador() const;
  bool salvando() const { return salvando_; }
  QString mensagem() const { return mensagem_; }
  std::optional<std::int64_t> conta() const { return conta_; }
  bool aberto() const { return aberto_; }
  bool editando() const { return editando_; }
  bool ehPagamento() const { return ehPagamento_; }
  QString erroAbrir() const { return erroAbrir_; }
  bool alterado() const { return alterado_; }
  LeitorCodigo* codigo() const { return codigo_; }
  bool aceitaCodigo() const { return tipo_ == QLatin1String("saiu") && !editando_; }
  QString contaSugerida() const;
  QString nomeContaSugerida() const;
  // How many lookups of a fixed bill the code fits have come back (current
  // or not): tests wait for it instead of for a clock.
  int contasProcuradas() const { return contasProcuradas_; }

 signals:
  void tipoMudou();
  void valorMudou();
  void errosMudaram();
  void categoriasMudaram();
  void categoriaMudou();
  void dataMudou();
  void notaMudou();
  void salvandoMudou();
  void mensagemMudou();
  // The form is done: the shell goes back to the home screen.
  void voltar();
  void abertoMudou();
  void edicaoMudou();
  void alteradoMudou();
  void contaSugeridaMudou();

 private:
  void marcarAlterado();
  std::optional<std::int64_t> checarValor();
  void mostrarMensagem(const QString& texto);
  void definirCategorias(const std::vector<OpcaoCategoria>& categorias);
  void inserir(const NovoRegistro& novo);
  void gravarEdicao(const NovoRegistro& novo);
  void terminarSalvar(const QString& mensagem, bool sucesso);
  std::string dataEscolhida() const;
  void usarCodigo();
  void procurarConta(Centavos valor, const std::string& vencimento);
  void definirContaSugerida(std::optional<bills::Compromisso> conta);

  OperacoesRegistrar operacoes_;
  QString tipo_ = QStringLiteral("saiu");
  QString valorTexto_;
  QString erroValor_;
  QVariantList categorias_;
  std::optional<std::int64_t> categoria_;
  QString erroCategoria_;
  QString escolhaData_ = QStringLiteral("hoje");
  QString outroDia_;
  QString nota_;
  std::optional<std::int64_t> conta_;
  bool salvando_ = false;
  bool aberto_ = false;
  QString mensagem_;
  bool editando_ = false;
  qint64 idEdicao_ = 0;
  bool ehPagamento_ = false;
  bool semCategoria_ = false;
  QString erroAbrir_;
  bool alterado_ = false;
  QTimer toast_;
  QTimer retorno_;
  LeitorCodigo* codigo_;
  std::optional<bills::Compromisso> contaSugerida_;
  ContadorCargas buscasConta_;
  int contasProcuradas_ = 0;
};

}  // namespace lareo::ui
