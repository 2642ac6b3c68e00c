#pragma once
// Lareo's own open and save dialog, for desktops that offer none: the folder
// listed, the places beside it, and the name field that takes a bare name, a
// whole path (also "~/…", also pasted) or a folder to go to. A save never
// replaces a file without asking, and a name the folder cannot take is said
// before anything is written.
#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

#include "comum/assincrono.h"

namespace lareo::ui {

// One entry of a folder, as listed.
struct EntradaPasta {
  QString nome;
  bool ehPasta = false;
  qint64 tamanho = 0;
  QDateTime modificado;
};

// "4,1 KB", "1 byte", "2,0 MB": a size as people here read it.
QString tamanhoParaPessoas(qint64 bytes);

class ModeloArquivos : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Papel { Nome = Qt::UserRole + 1, EhPasta, Detalhe };
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& pai = {}) const override;
  QVariant data(const QModelIndex& indice, int papel) const override;
  QHash<int, QByteArray> roleNames() const override;

  void trocar(std::vector<EntradaPasta> entradas);
  const EntradaPasta* entrada(int linha) const;

 private:
  std::vector<EntradaPasta> entradas_;
};

class DialogoArquivoVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Save (true) or open (false).
  Q_PROPERTY(bool salvar READ salvar WRITE definirSalvar NOTIFY configuracaoMudou)
  // Open a folder: the one typed, else the one listed, is chosen.
  Q_PROPERTY(bool paraPasta READ paraPasta WRITE definirParaPasta NOTIFY configuracaoMudou)
  // [{nome: "Cópia do Lareo", extensoes: ["db"]}, …]; the first is chosen.
  Q_PROPERTY(QVariantList filtros READ filtros WRITE definirFiltros NOTIFY configuracaoMudou)
  Q_PROPERTY(QStringList nomesFiltros READ nomesFiltros NOTIFY configuracaoMudou)
  Q_PROPERTY(int indiceFiltro READ indiceFiltro WRITE definirIndiceFiltro NOTIFY filtroMudou)
  // The folder whose entries the list holds: both change together.
  Q_PROPERTY(QString pasta READ pasta NOTIFY pastaMudou)
  Q_PROPERTY(QString nomePasta READ nomePasta NOTIFY pastaMudou)
  Q_PROPERTY(bool podeSubir READ podeSubir NOTIFY pastaMudou)
  Q_PROPERTY(QAbstractItemModel* arquivos READ arquivos CONSTANT)
  Q_PROPERTY(bool carregando READ carregando NOTIFY carregandoMudou)
  // [{nome, caminho, removivel}]: home, documents, desktop, removable drives.
  Q_PROPERTY(QVariantList atalhos READ atalhos NOTIFY atalhosMudaram)
  Q_PROPERTY(QString nome READ nome WRITE definirNome NOTIFY nomeMudou)
  // Where the selection ends when the field takes the focus: the name
  // without its extension, so typing replaces the name and keeps the type.
  Q_PROPERTY(int fimDaSelecao READ fimDaSelecao NOTIFY nomeMudou)
  Q_PROPERTY(QString erro READ erro NOTIFY erroMudou)
  // The name of the file the person is asked about replacing; empty when no question is open.
  Q_PROPERTY(QString arquivoASubstituir READ arquivoASubstituir NOTIFY perguntaMudou)

 public:
  explicit DialogoArquivoVM(QObject* pai = nullptr);

  // Lists `pastaInicial` (documents, else home, when empty or missing) and
  // puts `nomeSugerido` in the field.
  Q_INVOKABLE void iniciar(const QString& pastaInicial, const QString& nomeSugerido);
  Q_INVOKABLE void irPara(const QString& caminho);
  Q_INVOKABLE void subir();
  // A click on a row: a file's name goes to the field.
  Q_INVOKABLE void escolherLinha(int linha);
  // Enter or a double click on a row: a folder opens, a file is chosen.
  Q_INVOKABLE void ativarLinha(int linha);
  // The field's name or path, as Enter or the "Salvar"/"Abrir" button take it.
  Q_INVOKABLE void confirmar();
  // Answers to the overwrite question.
  Q_INVOKABLE void substituir();
  Q_INVOKABLE void escolherOutroNome();

  // Where removable drives are mounted (each holds one folder per drive).
  void definirRaizesRemoviveis(QStringList raizes);

  bool salvar() const { return salvar_; }
  bool paraPasta() const { return paraPasta_; }
  void definirParaPasta(bool sim);
  void definirSalvar(bool salvar);
  QVariantList filtros() const { return filtros_; }
  void definirFiltros(const QVariantList& filtros);
  QStringList nomesFiltros() const;
  int indiceFiltro() const { return indiceFiltro_; }
  void definirIndiceFiltro(int indice);
  QString pasta() const { return pasta_; }
  QString nomePasta() const;
  bool podeSubir() const;
  QAbstractItemModel* arquivos() { return &modelo_; }
  bool carregando() const { return carregando_; }
  QVariantList atalhos() const { return atalhos_; }
  QString nome() const { return nome_; }
  void definirNome(const QString& nome);
  int fimDaSelecao() const;
  QString erro() const { return erro_; }
  QString arquivoASubstituir() const { return arquivoASubstituir_; }

 signals:
  void configuracaoMudou();
  void filtroMudou();
  void pastaMudou();
  void carregandoMudou();
  void atalhosMudaram();
  void nomeMudou();
  void erroMudou();
  void perguntaMudou();
  // The field should take the focus with the name selected (after a folder
  // was typed, or after "Escolher outro nome").
  void focarNome();
  // The answer: a whole path, checked.
  void escolhido(const QString& caminho);

 private:
  QStringList extensoes() const;
  void mostrarErro(const QString& texto);
  void mudarNome(const QString& nome);
  void listar(const QString& caminho, bool comoInicio);
  void montarAtalhos();
  QString caminhoDigitado(bool* relativoComBarra) const;

  bool salvar_ = false;
  bool paraPasta_ = false;
  QVariantList filtros_;
  int indiceFiltro_ = 0;
  QString pasta_;
  ModeloArquivos modelo_;
  bool carregando_ = false;
  ContadorCargas cargas_;
  QStringList raizesRemoviveis_;
  QVariantList atalhos_;
  QString nome_;
  QString nomeDoArquivo_;  // the last file name in the field, kept when a folder is typed
  QString erro_;
  QString arquivoASubstituir_;
  QString pendente_;
};

}  // namespace lareo::ui
