#pragma once
// View-model of the search on the records screen: the typed text (searched a
// moment after the last key), the category and kind filters, and the results
// across every month, newest first, with each month's subtotal, in a list
// model that reads further pages only as the list scrolls.
#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "comum/assincrono.h"
#include "store/busca.h"

namespace lareo::ui {

// The application-layer calls of the search; tests replace single ones.
struct OperacoesBusca {
  std::function<store::ResultadoBusca(const store::FiltroBusca&, std::int64_t limite)> buscar;
  std::function<store::PaginaBusca(const store::FiltroBusca&,
                                   const std::vector<store::SubtotalDoMes>&,
                                   const store::PosicaoBusca&, std::int64_t limite)>
      continuar;
  // Names offered by the category filter (active categories, both kinds).
  std::function<std::vector<std::string>()> nomesDasCategorias;
};
OperacoesBusca operacoesBuscaReais();

class BuscaVM;

// The rows found so far. Roles: registro (the entry's id), entrou, categoria, letra, nota, valor,
// quando (DD/MM/AAAA), secao (the month heading with its subtotal).
class ResultadosBusca : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Papel { Id = Qt::UserRole + 1, Entrou, Categoria, Letra, Nota, Valor, Quando, Secao };
  explicit ResultadosBusca(BuscaVM* dono);

  int rowCount(const QModelIndex& pai = {}) const override;
  QVariant data(const QModelIndex& indice, int papel) const override;
  QHash<int, QByteArray> roleNames() const override;
  bool canFetchMore(const QModelIndex& pai) const override;
  void fetchMore(const QModelIndex& pai) override;

  void substituir(std::vector<store::LancamentoListado> linhas);
  void acrescentar(std::vector<store::LancamentoListado> linhas);
  const std::vector<store::LancamentoListado>& linhas() const { return linhas_; }

 private:
  BuscaVM* dono_;
  std::vector<store::LancamentoListado> linhas_;
};

class BuscaVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString texto READ texto WRITE definirTexto NOTIFY filtroMudou)
  Q_PROPERTY(QString categoria READ categoria WRITE definirCategoria NOTIFY filtroMudou)
  Q_PROPERTY(QString tipo READ tipo WRITE definirTipo NOTIFY filtroMudou)
  Q_PROPERTY(bool ativa READ ativa NOTIFY filtroMudou)
  Q_PROPERTY(QStringList categorias READ categorias NOTIFY categoriasMudaram)
  Q_PROPERTY(QAbstractListModel* resultados READ resultados CONSTANT)
  Q_PROPERTY(bool buscando READ buscando NOTIFY estadoMudou)
  Q_PROPERTY(QString erro READ erro NOTIFY estadoMudou)
  Q_PROPERTY(bool semResultados READ semResultados NOTIFY estadoMudou)
  Q_PROPERTY(QString resumo READ resumo NOTIFY estadoMudou)

 public:
  static constexpr int kEsperaDigitacaoMs = 250;
  static constexpr std::int64_t kLinhasPorPagina = 100;

  explicit BuscaVM(QObject* pai = nullptr);
  BuscaVM(OperacoesBusca operacoes, QObject* pai = nullptr);

  // Reads the category names for the filter.
  Q_INVOKABLE void iniciar();
  // Runs the search for the current filter at once (the typed text otherwise
  // waits kEsperaDigitacaoMs after the last change).
  Q_INVOKABLE void buscarAgora();
  Q_INVOKABLE void limpar();
  Q_INVOKABLE void carregarMais();

  QString texto() const { return texto_; }
  QString categoria() const { return categoria_; }
  QString tipo() const { return tipo_; }
  void definirTexto(const QString& texto);
  void definirCategoria(const QString& categoria);
  void definirTipo(const QString& tipo);
  bool ativa() const;
  QStringList categorias() const { return categorias_; }
  QAbstractListModel* resultados() { return resultados_; }
  bool buscando() const { return buscando_; }
  QString erro() const { return erro_; }
  bool semResultados() const;
  QString resumo() const;
  bool haMais() const { return haMais_ && !carregandoMais_; }
  int buscasIniciadas() const { return buscas_.atual(); }

 signals:
  void filtroMudou();
  void categoriasMudaram();
  void estadoMudou();
  // A search (or a further page) was applied.
  void carregado();

 private:
  store::FiltroBusca filtro() const;

  OperacoesBusca operacoes_;
  QString texto_, categoria_, tipo_;
  QStringList categorias_;
  ResultadosBusca* resultados_;
  QTimer* espera_;
  std::vector<store::SubtotalDoMes> meses_;
  std::map<std::string, QString> secoes_;  // month -> heading
  bool haMais_ = false;
  bool carregandoMais_ = false;
  bool buscando_ = false;
  bool buscou_ = false;
  std::int64_t total_ = 0;
  QString erro_;
  ContadorCargas buscas_;

  friend class ResultadosBusca;
};

}  // namespace lareo::ui
