/*
 * Drives the record search. The filter fields feed filtro(). buscarAgora runs the first page in
 * the background, and carregarMais appends further pages after the last row shown. ResultadosBusca
 * exposes the rows to the view and reads each row's month heading from its owner's secoes_.
 * buscarAgora takes a number from buscas_, and any reply whose number buscas_.ehAtual no longer
 * accepts is dropped, so a slow earlier search cannot overwrite a newer one. Typed text waits for
 * the single-shot timer, while category, kind and clearing search at once.
 */
#include "busca_vm.h"

#include "comum/datas_ui.h"
#include "inicio/inicio_vm.h"
#include "store/categorias.h"
#include "textos_busca.h"
#include "textos_registros.h"

namespace lareo::ui {

namespace {

QString qs(const std::string& texto) {
  return QString::fromStdString(texto);
}

QString moeda(Centavos c) {
  return qs(formatarMoeda(c));
}

}  // namespace

OperacoesBusca operacoesBuscaReais() {
  OperacoesBusca o;
  o.buscar = [](const store::FiltroBusca& f, std::int64_t limite) {
    return store::buscarLancamentos(f, limite);
  };
  o.continuar = [](const store::FiltroBusca& f, const std::vector<store::SubtotalDoMes>& meses,
                   const store::PosicaoBusca& depoisDe, std::int64_t limite) {
    return store::continuarBusca(f, meses, depoisDe, limite);
  };
  // Keeps only each category's name, in the order listarCategorias returns them.
  o.nomesDasCategorias = [] {
    std::vector<std::string> nomes;
    for (const auto& c : store::listarCategorias()) nomes.push_back(c.nome);
    return nomes;
  };
  return o;
}

// --- ResultadosBusca ---

ResultadosBusca::ResultadosBusca(BuscaVM* dono) : QAbstractListModel(dono), dono_(dono) {}

int ResultadosBusca::rowCount(const QModelIndex& pai) const {
  // Flat list: a valid parent has no children.
  return pai.isValid() ? 0 : static_cast<int>(linhas_.size());
}

QVariant ResultadosBusca::data(const QModelIndex& indice, int papel) const {
  // Indexes outside the current rows give an empty QVariant.
  if (!indice.isValid() || indice.row() < 0 || indice.row() >= rowCount()) return {};
  const auto& l = linhas_[static_cast<std::size_t>(indice.row())];
  // Any tipo other than "entrou" is shown as money out.
  const bool entrou = l.tipo == "entrou";
  switch (papel) {
    case Id:
      return QVariant::fromValue<qint64>(l.id);
    case Entrou:
      return entrou;
    case Categoria:
      return qs(l.categoria_nome);
    case Letra:
      return letraInicial(qs(l.categoria_nome));
    case Nota:
      return qs(l.nota);
    case Valor:
      return entrou ? TextosRegistros::entrouValor(moeda(l.valor_centavos))
                    : TextosRegistros::saiuValor(moeda(l.valor_centavos));
    case Quando:
      return DatasUi::paraPessoas(qs(l.data));
    case Secao: {
      // The month key is the date's first seven characters, so "2026-03-05" looks up "2026-03",
      // matching the SubtotalDoMes.mes keys filled in buscarAgora. A month without a subtotal
      // gives an empty heading.
      const auto it = dono_->secoes_.find(l.data.substr(0, 7));
      return it == dono_->secoes_.end() ? QString() : it->second;
    }
    default:
      return {};
  }
}

QHash<int, QByteArray> ResultadosBusca::roleNames() const {
  return {{Id, "registro"}, {Entrou, "entrou"}, {Categoria, "categoria"}, {Letra, "letra"},
          {Nota, "nota"},   {Valor, "valor"},   {Quando, "quando"},       {Secao, "secao"}};
}

bool ResultadosBusca::canFetchMore(const QModelIndex& pai) const {
  // haMais is false while a page is loading, so the view cannot request the same page twice.
  return !pai.isValid() && dono_->haMais();
}

void ResultadosBusca::fetchMore(const QModelIndex& pai) {
  if (!pai.isValid()) dono_->carregarMais();
}

// A full reset for a new search: the view drops every row it had.
void ResultadosBusca::substituir(std::vector<store::LancamentoListado> linhas) {
  beginResetModel();
  linhas_ = std::move(linhas);
  endResetModel();
}

void ResultadosBusca::acrescentar(std::vector<store::LancamentoListado> linhas) {
  // An empty page would give beginInsertRows a last row before its first, so it returns early.
  if (linhas.empty()) return;
  const int inicio = rowCount();
  // New rows go after the current last: with 100 rows and 3 new, rows 100 to 102.
  beginInsertRows({}, inicio, inicio + static_cast<int>(linhas.size()) - 1);
  for (auto& l : linhas) linhas_.push_back(std::move(l));
  endInsertRows();
}

// --- BuscaVM ---

BuscaVM::BuscaVM(QObject* pai) : BuscaVM(operacoesBuscaReais(), pai) {}

// The timer and the model are children of this object and are deleted with it.
BuscaVM::BuscaVM(OperacoesBusca operacoes, QObject* pai)
    : QObject(pai),
      operacoes_(std::move(operacoes)),
      resultados_(new ResultadosBusca(this)),
      espera_(new QTimer(this)) {
  espera_->setObjectName(QStringLiteral("esperaDigitacao"));
  // Each keystroke restarts the timer, so the search runs kEsperaDigitacaoMs (250 ms) after the
  // last change.
  espera_->setSingleShot(true);
  espera_->setInterval(kEsperaDigitacaoMs);
  connect(espera_, &QTimer::timeout, this, &BuscaVM::buscarAgora);
}

void BuscaVM::iniciar() {
  // The function is copied into the job so the background work does not read this object's
  // members.
  auto nomes = operacoes_.nomesDasCategorias;
  emSegundoPlano(
      this, [nomes] { return nomes(); },
      [this](Resultado<std::vector<std::string>> r) {
        // Without the names the filter still offers "Sem tipo".
        categorias_.clear();
        if (r.ok())
          for (const auto& n : *r.valor) categorias_.push_back(qs(n));
        // "Sem tipo" is appended last whether or not the read succeeded.
        categorias_.push_back(TextosRegistros::semTipo());
        emit categoriasMudaram();
      });
}

store::FiltroBusca BuscaVM::filtro() const {
  store::FiltroBusca f;
  f.texto = texto_.toStdString();
  // An empty category or kind means no restriction, and the field keeps its default.
  if (!categoria_.isEmpty()) f.categoria = categoria_.toStdString();
  if (!tipo_.isEmpty()) f.tipo = tipo_.toStdString();
  return f;
}

bool BuscaVM::ativa() const {
  // The search counts as active only when the store judges the filter non-empty.
  return !store::filtroVazio(filtro());
}

void BuscaVM::definirTexto(const QString& texto) {
  // Unchanged text neither signals nor restarts the timer.
  if (texto == texto_) return;
  texto_ = texto;
  emit filtroMudou();
  espera_->start();
}

void BuscaVM::definirCategoria(const QString& categoria) {
  if (categoria == categoria_) return;
  categoria_ = categoria;
  emit filtroMudou();
  buscarAgora();
}

void BuscaVM::definirTipo(const QString& tipo) {
  // Only "entrou" and "saiu" are kept. Any other value, such as "outro", clears the kind filter
  // like "".
  const QString valido =
      tipo == QLatin1String("entrou") || tipo == QLatin1String("saiu") ? tipo : QString();
  if (valido == tipo_) return;
  tipo_ = valido;
  emit filtroMudou();
  buscarAgora();
}

void BuscaVM::limpar() {
  // Stops a pending typed search so it does not run after the clear.
  espera_->stop();
  texto_.clear();
  categoria_.clear();
  tipo_.clear();
  emit filtroMudou();
  buscarAgora();
}

bool BuscaVM::semResultados() const {
  // True only after a finished, error-free search with zero rows.
  return buscou_ && !buscando_ && erro_.isEmpty() && resultados_->rowCount() == 0;
}

QString BuscaVM::resumo() const {
  if (!buscou_ || buscando_ || !erro_.isEmpty()) return {};
  // total_ counts matches across all months, not just the rows loaded so far.
  return total_ == 0 ? TextosBusca::nadaEncontrado() : TextosBusca::encontrados(total_);
}

void BuscaVM::buscarAgora() {
  // Stopping the timer keeps a pending keystroke search from running a second time.
  espera_->stop();
  // From here on, replies from earlier searches and page loads fail ehAtual and are ignored, so
  // their loading flag is cleared too.
  const int numero = buscas_.iniciar();
  erro_.clear();
  carregandoMais_ = false;
  // With an empty filter, everything is reset at once, without background work.
  if (!ativa()) {
    // Nothing asked: no results and nothing to announce.
    meses_.clear();
    secoes_.clear();
    haMais_ = false;
    // With buscou_ false, semResultados and resumo stay silent.
    buscou_ = false;
    buscando_ = false;
    total_ = 0;
    resultados_->substituir({});
    emit estadoMudou();
    emit carregado();
    return;
  }
  buscando_ = true;
  emit estadoMudou();
  auto buscar = operacoes_.buscar;
  const auto f = filtro();
  emSegundoPlano(
      this, [buscar, f] { return buscar(f, kLinhasPorPagina); },
      [this, numero](Resultado<store::ResultadoBusca> r) {
        // A stale reply is dropped without touching any state.
        if (!buscas_.ehAtual(numero)) return;
        buscando_ = false;
        buscou_ = true;
        if (r.ok()) {
          meses_ = std::move(r.valor->meses);
          secoes_.clear();
          total_ = 0;
          // Each month adds its quantidade to total_ and gets a heading built from its title and
          // its entradas and saidas.
          for (const auto& m : meses_) {
            total_ += m.quantidade;
            secoes_[m.mes] =
                TextosBusca::secao(qs(tituloDoMes(m.mes)), moeda(m.entradas), moeda(m.saidas));
          }
          haMais_ = r.valor->pagina.haMais;
          resultados_->substituir(std::move(r.valor->pagina.itens));
        } else {
          // On failure, the previous rows, months and haMais_ are left as they were, and only
          // erro_ is set.
          erro_ = TextosBusca::erroBuscar();
        }
        emit estadoMudou();
        emit carregado();
      });
}

void BuscaVM::carregarMais() {
  // There is nothing to continue from without rows. haMais is also false while a page is already
  // loading.
  if (!haMais() || resultados_->linhas().empty()) return;
  carregandoMais_ = true;
  // Reuses the current number instead of starting a new one, so a search started meanwhile
  // discards this page.
  const int numero = buscas_.atual();
  const auto& ultimo = resultados_->linhas().back();
  // The continuation point is the last row's date and id, the keys of the list's order.
  const store::PosicaoBusca depoisDe{ultimo.data, ultimo.id};
  auto continuar = operacoes_.continuar;
  const auto f = filtro();
  // The month subtotals are copied for the background job.
  const auto meses = meses_;
  emSegundoPlano(
      this,
      [continuar, f, meses, depoisDe] { return continuar(f, meses, depoisDe, kLinhasPorPagina); },
      [this, numero](Resultado<store::PaginaBusca> r) {
        if (!buscas_.ehAtual(numero)) return;
        // Still "loading" while the rows go in: a view asking for more from
        // inside the insertion would otherwise ask again after the old last row.
        if (r.ok()) {
          resultados_->acrescentar(std::move(r.valor->itens));
          haMais_ = r.valor->haMais;
        } else {
          erro_ = TextosBusca::erroBuscar();
          // After an error, no more pages are offered, so fetchMore stops asking.
          haMais_ = false;
        }
        carregandoMais_ = false;
        emit estadoMudou();
        emit carregado();
      });
}

}  // namespace lareo::ui
