#pragma once
// The month's entries as the records screen lists them: one row per entry,
// newest first, with the day heading as each row's section. A reload of the
// same month changes only the rows that changed, so a list view keeps the
// rest of its cards; another month replaces them all.
#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <vector>

#include "registros_logica.h"

namespace lareo::ui {

// Roles: registro (the entry's id), entrou, categoria ("Sem tipo" when it has
// none), letra, nota, valor ("Saiu R$ 12,50"), descricao ("R$ 12,50 em
// 05/03/2026", what tells apart the "Apagar" buttons of one category), data
// (AAAA-MM-DD) and secao (the day heading, "5 de março").
class LinhasDoMes : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  enum Papel {
    Registro = Qt::UserRole + 1,
    Entrou,
    Categoria,
    Letra,
    Nota,
    Valor,
    Descricao,
    Data,
    Secao
  };
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& pai = {}) const override;
  QVariant data(const QModelIndex& indice, int papel) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Another month: every row replaced at once.
  void substituir(std::vector<RegistroDoMes> registros);
  // The same month again: rows gone are removed, new ones inserted where
  // they belong and changed ones updated; the others stay as they are.
  void atualizar(std::vector<RegistroDoMes> registros);
  const std::vector<RegistroDoMes>& registros() const { return linhas_; }

 private:
  std::vector<RegistroDoMes> linhas_;
};

}  // namespace lareo::ui
