#pragma once
// View-model of the statement import: choose a file, choose its columns when
// a CSV's are not recognised, check the preview (tick, category, the signs of
// a card statement), import, and undo right after.
#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "troca/importacao/importacao.h"
#include "store/categorias.h"

namespace lareo::ui {

// The application-layer calls of the screen; tests replace single ones.
struct OperacoesImportar {
  // The open dialog; nothing when the person cancels.
  std::function<std::optional<std::string>()> escolherArquivo;
  // Reads the file; `opcoes.cancelar` is set when the person cancels.
  std::function<importacao::Preparo(const std::string& caminho,
                                    const std::optional<importacao::MapeamentoCsv>& mapeamento,
                                    const importacao::OpcoesLeitura& opcoes)>
      preparar;
  std::function<importacao::ResultadoImportacao(const importacao::Previa&)> importar;
  std::function<std::int64_t(std::int64_t importacaoId)> desfazer;
  std::function<std::vector<store::Categoria>()> listarCategorias;
};
OperacoesImportar operacoesImportarReais();

// The preview's lines for the list; the view-model owns the preview.
class ModeloPrevia : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Papel {
    Data = Qt::UserRole + 1,
    Descricao,
    Valor,
    Entrou,
    Marcada,
    Marca,
    IndiceCategoria,
    Parcela,
    OfertaConta,  // "Pagar Luz com esta linha", or empty
    PagarConta,
  };
  ModeloPrevia(const std::optional<importacao::Previa>& previa,
               const std::vector<store::Categoria>& entrou,
               const std::vector<store::Categoria>& saiu, QObject* pai);
  int rowCount(const QModelIndex& pai = {}) const override;
  QVariant data(const QModelIndex& indice, int papel) const override;
  QHash<int, QByteArray> roleNames() const override;
  void recomecar();
  void linhaMudou(int linha);
  void tudoMudou();
  // The preview goes from `antes` lines to `depois`, `mudar` changing it:
  // lines past the shorter list come or go, and the lines in common are
  // updated in place, so the view keeps its place and focus.
  void trocar(int antes, int depois, const std::function<void()>& mudar);
  // `quantas` lines are added after the last by `mudar`.
  void acrescentar(int quantas, const std::function<void()>& mudar);

 private:
  const std::optional<importacao::Previa>& previa_;
  const std::vector<store::Categoria>& entrou_;
  const std::vector<store::Categoria>& saiu_;
};

class ImportarVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // "escolher", "lendo", "mapear", "previa", "importando", "importado"
  Q_PROPERTY(QString fase READ fase NOTIFY faseMudou)
  // While reading: the lines read so far, shown before the rest is read.
  Q_PROPERTY(int lidas READ lidas NOTIFY lidasMudaram)
  Q_PROPERTY(QString textoLendo READ textoLendo NOTIFY lidasMudaram)
  Q_PROPERTY(QString erro READ erro NOTIFY erroMudou)
  Q_PROPERTY(QString nomeArquivo READ nomeArquivo NOTIFY previaMudou)
  Q_PROPERTY(QAbstractListModel* linhas READ linhas CONSTANT)
  Q_PROPERTY(bool sinaisInvertidos READ sinaisInvertidos NOTIFY previaMudou)
  Q_PROPERTY(bool perguntarSinais READ perguntarSinais NOTIFY previaMudou)
  Q_PROPERTY(int quantidade READ quantidade NOTIFY totaisMudaram)
  Q_PROPERTY(QString textoImportar READ textoImportar NOTIFY totaisMudaram)
  Q_PROPERTY(QString textoTotais READ textoTotais NOTIFY totaisMudaram)
  Q_PROPERTY(QString textoIgnoradas READ textoIgnoradas NOTIFY previaMudou)
  Q_PROPERTY(QStringList categoriasEntrou READ categoriasEntrou NOTIFY categoriasMudaram)
  Q_PROPERTY(QStringList categoriasSaiu READ categoriasSaiu NOTIFY categoriasMudaram)
  Q_PROPERTY(QStringList colunas READ colunas NOTIFY pedidoMudou)
  Q_PROPERTY(QVariantList exemplos READ exemplos NOTIFY pedidoMudou)
  Q_PROPERTY(QString resultado READ resultado NOTIFY faseMudou)
  Q_PROPERTY(bool podeDesfazer READ podeDesfazer NOTIFY faseMudou)

 public:
  explicit ImportarVM(QObject* pai = nullptr);
  ImportarVM(OperacoesImportar operacoes, QObject* pai = nullptr);
  ~ImportarVM() override;

  // Opens the dialog; a chosen file is read into its preview.
  Q_INVOKABLE void escolherArquivo();
  // The mapping step's answer: column indexes, debit and credit only when
  // `separadas`.
  Q_INVOKABLE void aplicarMapeamento(int data, int descricao, int valor, bool separadas, int debito,
                                     int credito);
  // Stops a reading in progress; the screen goes back to choosing a file.
  Q_INVOKABLE void cancelar();
  Q_INVOKABLE void alternarMarcada(int linha);
  // Accepts or declines paying the line's bill with it (accepting ticks it).
  Q_INVOKABLE void alternarPagarConta(int linha);
  Q_INVOKABLE void definirCategoria(int linha, int indice);
  Q_INVOKABLE void definirSinaisInvertidos(bool invertidos);
  Q_INVOKABLE void importar();
  Q_INVOKABLE void desfazer();

  QString fase() const { return fase_; }
  int lidas() const { return lidas_; }
  QString textoLendo() const;
  QString erro() const { return erro_; }
  QString nomeArquivo() const;
  QAbstractListModel* linhas() const { return modelo_; }
  bool sinaisInvertidos() const { return previa_ && previa_->sinaisInvertidos; }
  bool perguntarSinais() const { return previa_ && previa_->perguntarSinais; }
  int quantidade() const;
  QString textoImportar() const;
  QString textoTotais() const;
  QString textoIgnoradas() const;
  QStringList categoriasEntrou() const { return nomes(entrou_); }
  QStringList categoriasSaiu() const { return nomes(saiu_); }
  QStringList colunas() const;
  QVariantList exemplos() const;
  QString resultado() const { return resultado_; }
  bool podeDesfazer() const { return importacaoId_ > 0; }
  const std::optional<importacao::Previa>& previa() const { return previa_; }

 signals:
  void faseMudou();
  void lidasMudaram();
  void erroMudou();
  void previaMudou();
  void totaisMudaram();
  void categoriasMudaram();
  void pedidoMudou();
  // A piece of work handed to the pool has come back and was applied.
  void concluido();

 private:
  struct Chegadas;
  void preparar(std::optional<importacao::MapeamentoCsv> mapeamento);
  // The lines a reading has handed over since the last call.
  void receberLinhas(Chegadas& chegadas);
  void mostrarPendentes();
  // The finished reading's preview, in place of the lines shown while reading.
  void mostrarPrevia(importacao::Previa previa);
  void esquecerPrevia();
  void mudarFase(const QString& fase);
  void mostrarErro(const QString& texto);
  static QStringList nomes(const std::vector<store::Categoria>& lista);

  OperacoesImportar operacoes_;
  QString fase_ = QStringLiteral("escolher");
  QString erro_;
  std::string caminho_;
  std::optional<importacao::Previa> previa_;
  std::optional<importacao::PedidoMapeamento> pedido_;
  std::vector<store::Categoria> entrou_;
  std::vector<store::Categoria> saiu_;
  ModeloPrevia* modelo_;
  QString resultado_;
  std::int64_t importacaoId_ = 0;
  // The reading in progress: its cancel flag, and a count so the answer of a
  // cancelled reading is dropped.
  std::shared_ptr<std::atomic<bool>> cancelamento_;
  int leitura_ = 0;
  int lidas_ = 0;
  // Lines read, held until the reading has taken long enough to show them.
  static constexpr std::chrono::milliseconds kEsperaParaMostrarLinhas{300};
  QElapsedTimer relogioLeitura_;
  std::vector<importacao::LinhaPrevia> pendentes_;
};

}  // namespace lareo::ui
