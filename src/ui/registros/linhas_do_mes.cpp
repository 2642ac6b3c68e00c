/*
 * A list model of the month's entries, with each role formatted from a RegistroDoMes. atualizar
 * merges a sorted reload into the current rows using per-row remove, insert and dataChanged
 * signals, so unchanged rows keep their delegates. Unsorted input falls back to the full reset in
 * substituir. vemAntes defines the order both lists must share, and mesmoConteudo decides whether
 * a matched row needs an update.
 */
#include "linhas_do_mes.h"

#include <algorithm>

#include "comum/datas_ui.h"
#include "inicio/inicio_vm.h"
#include "textos_registros.h"

namespace lareo::ui {

namespace {

QString qs(const std::string& texto) {
  return QString::fromStdString(texto);
}

// The list's order: date descending, then id descending.
bool vemAntes(const RegistroDoMes& a, const RegistroDoMes& b) {
  // String comparison orders AAAA-MM-DD dates by time. Equal dates fall back to the id.
  return a.data != b.data ? a.data > b.data : a.id > b.id;
}

bool mesmoConteudo(const RegistroDoMes& a, const RegistroDoMes& b) {
  // Compares every field the roles show, so a row is rewritten only when one of them differs.
  return a.id == b.id && a.tipo == b.tipo && a.valor == b.valor && a.data == b.data &&
         a.nota == b.nota && a.categoriaNome == b.categoriaNome;
}

QString nomeDaCategoria(const RegistroDoMes& r) {
  // An empty category name is shown as "Sem tipo".
  return r.categoriaNome.empty() ? TextosRegistros::semTipo() : qs(r.categoriaNome);
}

}  // namespace

int LinhasDoMes::rowCount(const QModelIndex& pai) const {
  return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
}

QVariant LinhasDoMes::data(const QModelIndex& indice, int papel) const {
  if (!indice.isValid() || indice.row() < 0 || indice.row() >= rowCount()) return {};
  const auto& r = linhas_[static_cast<std::size_t>(indice.row())];
  const bool entrou = r.tipo == "entrou";
  switch (papel) {
    case Registro:
      return QVariant::fromValue<qint64>(r.id);
    case Entrou:
      return entrou;
    case Categoria:
      return nomeDaCategoria(r);
    case Letra:
      return letraInicial(nomeDaCategoria(r));
    case Nota:
      return qs(r.nota);
    case Valor: {
      const QString valor = qs(formatarMoeda(r.valor));
      return entrou ? TextosRegistros::entrouValor(valor) : TextosRegistros::saiuValor(valor);
    }
    case Descricao:
      return TextosRegistros::descricaoApagar(qs(formatarMoeda(r.valor)),
                                              DatasUi::paraPessoas(qs(r.data)));
    case Data:
      return qs(r.data);
    case Secao:
      return qs(rotuloDoDia(r.data));
    default:
      return {};
  }
}

QHash<int, QByteArray> LinhasDoMes::roleNames() const {
  return {{Registro, "registro"},   {Entrou, "entrou"}, {Categoria, "categoria"},
          {Letra, "letra"},         {Nota, "nota"},     {Valor, "valor"},
          {Descricao, "descricao"}, {Data, "data"},     {Secao, "secao"}};
}

void LinhasDoMes::substituir(std::vector<RegistroDoMes> registros) {
  beginResetModel();
  linhas_ = std::move(registros);
  endResetModel();
}

void LinhasDoMes::atualizar(std::vector<RegistroDoMes> novos) {
  // The merge below relies on both lists keeping the list's order.
  if (!std::is_sorted(novos.begin(), novos.end(), vemAntes) ||
      !std::is_sorted(linhas_.begin(), linhas_.end(), vemAntes)) {
    substituir(std::move(novos));
    return;
  }
  std::size_t i = 0, j = 0;
  // A two-pointer walk. i indexes linhas_ while it is being edited, so it is also the view row.
  while (i < linhas_.size() || j < novos.size()) {
    const int linha = static_cast<int>(i);
    // An old row ordered before the next new one has no match and is removed. i stays put because
    // the next row shifts into its place. For example, with old rows [id 9, id 7] and new rows [id
    // 7], row 0 is removed and id 7 then matches.
    if (i < linhas_.size() && (j == novos.size() || vemAntes(linhas_[i], novos[j]))) {
      beginRemoveRows({}, linha, linha);
      linhas_.erase(linhas_.begin() + static_cast<std::ptrdiff_t>(i));
      endRemoveRows();
    } else if (i == linhas_.size() || vemAntes(novos[j], linhas_[i])) {
      beginInsertRows({}, linha, linha);
      linhas_.insert(linhas_.begin() + static_cast<std::ptrdiff_t>(i), std::move(novos[j]));
      endInsertRows();
      ++i;
      ++j;
    } else {
      // Same date and id means the same entry, which is updated only if its content differs.
      if (!mesmoConteudo(linhas_[i], novos[j])) {
        linhas_[i] = std::move(novos[j]);
        emit dataChanged(index(linha), index(linha));
      }
      ++i;
      ++j;
    }
  }
}

}  // namespace lareo::ui
