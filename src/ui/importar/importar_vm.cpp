/*
 * Runs the import of a statement file in phases held in fase_: "escolher", "lendo", "mapear",
 * "previa", "importando" and "importado". escolherArquivo asks for a path and then preparar reads
 * it in the background. Line batches from the reading thread reach the screen through Chegadas and
 * are appended to ModeloPrevia, and the finished Previa then replaces them. A CSV that needs its
 * columns named comes back as a pedido, and aplicarMapeamento reads it again. importar and
 * desfazer then send the preview, or undo it by its id, in the background. The counter leitura_
 * and the flag cancelamento_ make replies and batches from an abandoned reading be ignored.
 */
#include "importar_vm.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <mutex>

#include "comum/assincrono.h"
#include "core/datas.h"
#include "core/dinheiro.h"
#include "core/nome_para_exibir.h"
#include "host/servicos.h"
#include "textos_importar.h"

namespace lareo::ui {

using importacao::Duplicata;
using importacao::ErroExtrato;
using importacao::MotivoExtrato;

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// The person's text for a statement that cannot be read.
QString textoDoErro(const ErroExtrato& e) {
  const QString trecho = qs(e.trecho());
  switch (e.motivo()) {
    case MotivoExtrato::arquivo_vazio:
      return TextosImportar::erroArquivoVazio();
    case MotivoExtrato::arquivo_grande:
      return TextosImportar::erroArquivoGrande();
    case MotivoExtrato::nao_abriu:
      return TextosImportar::erroNaoAbriu();
    case MotivoExtrato::formato_desconhecido:
      return TextosImportar::erroFormato();
    case MotivoExtrato::ofx_incompleto:
      return TextosImportar::erroIncompleto(e.linha());
    case MotivoExtrato::ofx_invalido:
      return TextosImportar::erroOfx(e.linha());
    case MotivoExtrato::colunas_misturadas:
      return TextosImportar::erroColunas(e.linha());
    case MotivoExtrato::data_ilegivel:
      return TextosImportar::erroData(e.linha(), trecho);
    case MotivoExtrato::valor_ilegivel:
      return TextosImportar::erroValor(e.linha(), trecho);
    case MotivoExtrato::sem_lancamentos:
      return TextosImportar::erroSemLancamentos();
    case MotivoExtrato::mapeamento_invalido:
      return TextosImportar::erroMapeamento();
    case MotivoExtrato::investimentos:
      return TextosImportar::erroInvestimentos();
    case MotivoExtrato::tipo_desconhecido:
      return TextosImportar::erroTipoDesconhecido();
    case MotivoExtrato::demorado:
      return TextosImportar::erroDemorado();
    case MotivoExtrato::cancelado:
      return {};
  }
  // Reached only for a motivo value outside the listed cases.
  return TextosImportar::erroGeral();
}

// Built on the background thread and handed to the screen's callback. erro is set when an
// ErroExtrato was caught, and categorias only when a preview was produced.
struct RespostaPreparo {
  std::optional<importacao::Preparo> preparo;
  QString erro;
  std::vector<store::Categoria> categorias;
};

// The kind of line wins over the duplicate check: a card bill payment that is also a duplicate
// shows only the bill mark. An ordinary line with no duplicate gets no mark.
QString marcaDe(const importacao::LinhaPrevia& l) {
  switch (l.natureza) {
    case importacao::Natureza::pagamento_fatura:
      return TextosImportar::marcaFatura();
    case importacao::Natureza::transferencia:
      return TextosImportar::marcaTransferencia();
    case importacao::Natureza::comum:
      break;
  }
  switch (l.duplicata) {
    case Duplicata::mesmo_id:
      return TextosImportar::marcaMesmoId();
    case Duplicata::parecida:
      return TextosImportar::marcaParecida();
    case Duplicata::repetida_no_arquivo:
      return TextosImportar::marcaRepetida();
    case Duplicata::nenhuma:
      break;
  }
  return {};
}

}  // namespace

OperacoesImportar operacoesImportarReais() {
  OperacoesImportar o;
  o.escolherArquivo = []() -> std::optional<std::string> {
    auto dialogos = host::host().dialogos;
    // The throw reaches escolherArquivo's callback as a failed Resultado and shows erroNaoAbriu.
    if (!dialogos) throw std::runtime_error("diálogos indisponíveis");
    host::OpcoesDialogo opcoes;
    opcoes.titulo = TextosImportar::dialogoTitulo().toStdString();
    // Lists both letter cases of each extension in one filter.
    opcoes.filtros = {{TextosImportar::dialogoFiltro().toStdString(), {"ofx", "csv", "OFX", "CSV"}}};
    auto caminho = dialogos->abrir(opcoes);
    // An empty path is treated like a cancelled dialog.
    if (caminho && caminho->empty()) return std::nullopt;
    return caminho;
  };
  o.preparar = [](const std::string& caminho,
                  const std::optional<importacao::MapeamentoCsv>& mapeamento,
                  const importacao::OpcoesLeitura& opcoes) {
    return importacao::prepararImportacao(caminho, mapeamento, opcoes);
  };
  o.importar = [](const importacao::Previa& p) { return importacao::importarPrevia(p); };
  o.desfazer = [](std::int64_t id) { return importacao::desfazerImportacao(id); };
  o.listarCategorias = [] { return store::listarCategorias(std::nullopt); };
  return o;
}

ModeloPrevia::ModeloPrevia(const std::optional<importacao::Previa>& previa,
                           const std::vector<store::Categoria>& entrou,
                           const std::vector<store::Categoria>& saiu, QObject* pai)
    : QAbstractListModel(pai), previa_(previa), entrou_(entrou), saiu_(saiu) {}

// A flat list: any valid parent has no children, and no previa means no rows.
int ModeloPrevia::rowCount(const QModelIndex& pai) const {
  if (pai.isValid() || !previa_) return 0;
  return static_cast<int>(previa_->linhas.size());
}

QVariant ModeloPrevia::data(const QModelIndex& indice, int papel) const {
  // Rows past the end, or a call with no previa, give an empty QVariant.
  if (!previa_ || !indice.isValid() || indice.row() >= rowCount()) return {};
  const auto& l = previa_->linhas[static_cast<std::size_t>(indice.row())];
  // Any tipo other than "entrou" is treated as money that went out.
  const bool entrou = l.tipo == "entrou";
  switch (papel) {
    case Data:
      return qs(dataCompleta(l.data));
    case Descricao:
      return qs(l.descricao);
    case Valor: {
      const QString valor = qs(formatarMoeda(l.valor));
      return entrou ? TextosImportar::entrouValor(valor) : TextosImportar::saiuValor(valor);
    }
    case Entrou:
      return entrou;
    case Marcada:
      return l.marcada;
    case Marca:
      return marcaDe(l);
    case Parcela:
      return l.parcela ? TextosImportar::parcela(l.parcela->numero, l.parcela->total) : QString();
    case OfertaConta:
      // Offers to pay a bill only on money that went out, as alternarPagarConta also requires.
      return l.contaOferecida && !entrou
                 ? TextosImportar::pagarConta(qs(l.contaOferecida->compromisso.nome))
                 : QString();
    case PagarConta:
      return l.pagarConta;
    case IndiceCategoria: {
      // 0 is "Sem tipo"; the kind's categories follow in their order.
      if (!l.categoria_id) return 0;
      const auto& lista = entrou ? entrou_ : saiu_;
      for (std::size_t i = 0; i < lista.size(); ++i)
        if (lista[i].id == *l.categoria_id) return static_cast<int>(i) + 1;
      return 0;
    }
    default:
      return {};
  }
}

QHash<int, QByteArray> ModeloPrevia::roleNames() const {
  // The Data role is exposed to QML as "quando".
  return {{Data, "quando"},
          {Descricao, "descricao"},
          {Valor, "valor"},
          {Entrou, "entrou"},
          {Marcada, "marcada"},
          {Marca, "marca"},
          {IndiceCategoria, "indiceCategoria"},
          {Parcela, "parcela"},
          {OfertaConta, "ofertaConta"},
          {PagarConta, "pagarConta"}};
}

// A full reset, for when the rows were replaced wholesale or dropped.
void ModeloPrevia::recomecar() {
  beginResetModel();
  endResetModel();
}

void ModeloPrevia::linhaMudou(int linha) {
  emit dataChanged(index(linha), index(linha));
}

void ModeloPrevia::tudoMudou() {
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

// Changes the row count and then refreshes the rows both versions share. From 5 rows to 8: rows 5
// to 7 are inserted and then rows 0 to 4 are refreshed. From 5 to 3: rows 3 and 4 are removed and
// then rows 0 to 2 are refreshed. mudar must do the actual change, because it runs between begin
// and end.
void ModeloPrevia::trocar(int antes, int depois, const std::function<void()>& mudar) {
  if (depois > antes) {
    beginInsertRows({}, antes, depois - 1);
    mudar();
    endInsertRows();
  } else if (depois < antes) {
    beginRemoveRows({}, depois, antes - 1);
    mudar();
    endRemoveRows();
  } else {
    mudar();
  }
  if (std::min(antes, depois) > 0) emit dataChanged(index(0), index(std::min(antes, depois) - 1));
}

// Appends quantas rows after the current ones; mostrarPendentes calls it only with a non-empty
// batch.
void ModeloPrevia::acrescentar(int quantas, const std::function<void()>& mudar) {
  const int antes = rowCount();
  beginInsertRows({}, antes, antes + quantas - 1);
  mudar();
  endInsertRows();
}

// The lines a reading hands over on its own thread, waiting for the screen's.
// The screen is woken once for all that arrived since it last looked, so a
// fast reading costs a few updates, not one per batch.
struct ImportarVM::Chegadas {
  QPointer<ImportarVM> vm;  // read on the screen's thread only
  // The reading these batches belong to, compared with leitura_ before they are used.
  int leitura = 0;
  // Guards linhas and avisada, which both threads touch.
  std::mutex trava;
  std::vector<importacao::LinhaPrevia> linhas;
  // True while a wake-up is queued and not yet taken by receberLinhas.
  bool avisada = false;

  // Runs on the reading thread and converts the batch before taking the lock, so the lock is held
  // only for the move.
  static void receber(const std::shared_ptr<Chegadas>& c,
                      const std::vector<importacao::TransacaoLida>& lidas) {
    std::vector<importacao::LinhaPrevia> novas;
    novas.reserve(lidas.size());
    for (const auto& t : lidas) novas.push_back(importacao::linhaLida(t));
    bool avisar = false;
    {
      std::lock_guard<std::mutex> g(c->trava);
      std::move(novas.begin(), novas.end(), std::back_inserter(c->linhas));
      avisar = !c->avisada;
      c->avisada = true;
    }
    // Queued on the application object, which outlives every screen: the
    // screen may be gone by the time it runs.
    if (avisar)
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [c] {
            // The QPointer is null if the screen was destroyed before the queued call ran.
            if (c->vm) c->vm->receberLinhas(*c);
          },
          Qt::QueuedConnection);
  }
};

// Uses the real operations; the second constructor takes them as given.
ImportarVM::ImportarVM(QObject* pai) : ImportarVM(operacoesImportarReais(), pai) {}

ImportarVM::ImportarVM(OperacoesImportar operacoes, QObject* pai)
    : QObject(pai),
      operacoes_(std::move(operacoes)),
      modelo_(new ModeloPrevia(previa_, entrou_, saiu_, this)) {}

ImportarVM::~ImportarVM() {
  // Leaving the screen stops its reading.
  if (cancelamento_) cancelamento_->store(true);
}

QString ImportarVM::textoLendo() const {
  // The count uses Brazilian grouping, so 1234 lines read shows as "1.234".
  if (lidas_ == 0) return TextosImportar::lendo();
  return TextosImportar::lendoN(lidas_, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(lidas_));
}

QString ImportarVM::nomeArquivo() const {
  return previa_ ? qs(nomeParaExibir(previa_->nomeArquivo)) : QString();
}

int ImportarVM::quantidade() const {
  // Counts what totaisDaPrevia reports, not the number of rows in the preview.
  return previa_ ? static_cast<int>(importacao::totaisDaPrevia(*previa_).quantidade) : 0;
}

QString ImportarVM::textoImportar() const {
  return TextosImportar::importarN(quantidade());
}

QString ImportarVM::textoTotais() const {
  if (!previa_) return {};
  const auto t = importacao::totaisDaPrevia(*previa_);
  return TextosImportar::totais(qs(formatarMoeda(t.entradas)), qs(formatarMoeda(t.saidas)));
}

QString ImportarVM::textoIgnoradas() const {
  if (!previa_ || previa_->linhasIgnoradas.empty()) return {};
  return TextosImportar::ignoradas(static_cast<int>(previa_->linhasIgnoradas.size()));
}

// Index 0 is always semTipo, which matches the IndiceCategoria role and definirCategoria.
QStringList ImportarVM::nomes(const std::vector<store::Categoria>& lista) {
  QStringList r{TextosImportar::semTipo()};
  for (const auto& c : lista) r << qs(c.nome);
  return r;
}

QStringList ImportarVM::colunas() const {
  QStringList r;
  if (!pedido_) return r;
  int n = 1;
  for (const auto& c : pedido_->colunas) {
    const QString nome = qs(c).trimmed();
    // A blank header is named by its 1-based position, so a blank third column shows coluna(3).
    r << (nome.isEmpty() ? TextosImportar::coluna(n) : nome);
    ++n;
  }
  return r;
}

QVariantList ImportarVM::exemplos() const {
  QVariantList r;
  if (!pedido_) return r;
  for (const auto& linha : pedido_->exemplos) {
    QStringList campos;
    for (const auto& c : linha) campos << qs(c);
    // Each sample row becomes one string, with its cells joined by " · ".
    r << campos.join(QStringLiteral(" · "));
  }
  return r;
}

void ImportarVM::mudarFase(const QString& fase) {
  // Does nothing when the phase is the same, so callers that need faseMudou again clear fase_
  // first.
  if (fase_ == fase) return;
  fase_ = fase;
  emit faseMudou();
}

void ImportarVM::mostrarErro(const QString& texto) {
  erro_ = texto;
  emit erroMudou();
}

void ImportarVM::escolherArquivo() {
  // Ignored while a reading or an import is running.
  if (fase_ == QLatin1String("lendo") || fase_ == QLatin1String("importando")) return;
  mostrarErro({});
  auto escolher = operacoes_.escolherArquivo;
  emSegundoPlano(this, [escolher] { return escolher(); },
                 [this](Resultado<std::optional<std::string>> r) {
                   if (!r.ok()) {
                     mostrarErro(TextosImportar::erroNaoAbriu());
                   } else if (*r.valor) {
                     caminho_ = **r.valor;
                     preparar(std::nullopt);
                     return;
                   }
                   // Reached after a failure or a cancelled dialog; a chosen file emits concluido
                   // only when preparar's reply arrives.
                   emit concluido();
                 });
}

void ImportarVM::aplicarMapeamento(int data, int descricao, int valor, bool separadas, int debito,
                                   int credito) {
  if (!pedido_) return;
  importacao::MapeamentoCsv m;
  m.data = data;
  m.descricao = descricao;
  // With separate columns, debito and credito are set and valor stays unset; otherwise only valor
  // is set.
  if (separadas) {
    m.debito = debito;
    m.credito = credito;
  } else {
    m.valor = valor;
  }
  preparar(m);
}

void ImportarVM::preparar(std::optional<importacao::MapeamentoCsv> mapeamento) {
  mostrarErro({});
  mudarFase(QStringLiteral("lendo"));
  // The previous preview is dropped before the new reading starts.
  esquecerPrevia();
  auto preparar = operacoes_.preparar;
  auto listar = operacoes_.listarCategorias;
  const std::string caminho = caminho_;
  // A new flag for each reading; cancelar and the destructor set it.
  cancelamento_ = std::make_shared<std::atomic<bool>>(false);
  const auto cancelamento = cancelamento_;
  // Tags the reply and this reading's batches; any later call to preparar or cancelar makes them
  // stale.
  const int leitura = ++leitura_;
  relogioLeitura_.start();
  auto chegadas = std::make_shared<Chegadas>();
  chegadas->vm = this;
  chegadas->leitura = leitura;
  emSegundoPlano(
      this,
      [preparar, listar, caminho, mapeamento, cancelamento, chegadas] {
        RespostaPreparo r;
        try {
          importacao::OpcoesLeitura opcoes;
          // A raw pointer into the shared atomic, kept alive by the captured cancelamento.
          opcoes.cancelar = cancelamento.get();
          opcoes.aoLer = [chegadas](const std::vector<importacao::TransacaoLida>& lidas) {
            Chegadas::receber(chegadas, lidas);
          };
          r.preparo = preparar(caminho, mapeamento, opcoes);
          // Categories are fetched only when a preview was produced, not for a mapping request.
          if (r.preparo->previa) r.categorias = listar();
        } catch (const ErroExtrato& e) {
          r.erro = textoDoErro(e);
        }
        return r;
      },
      [this, mapeamento, leitura](Resultado<RespostaPreparo> r) {
        // A cancelled reading: the screen has moved on already.
        if (leitura != leitura_) return;
        cancelamento_.reset();
        const bool noMapeamento = mapeamento.has_value();
        // Below, the screen leaves the lines read so far before they are
        // dropped: nothing of a file found bad stays on the screen.
        if (!r.ok() || !r.valor->preparo) {
          mostrarErro(r.ok() ? r.valor->erro : TextosImportar::erroGeral());
          // A refused mapping keeps the mapping step so the person can choose again.
          mudarFase(noMapeamento && pedido_ ? QStringLiteral("mapear") : QStringLiteral("escolher"));
          esquecerPrevia();
          emit concluido();
          return;
        }
        auto& preparo = *r.valor->preparo;
        // The file needs its columns named: the screen moves to the mapping step with no preview.
        if (preparo.pedido) {
          pedido_ = std::move(preparo.pedido);
          emit pedidoMudou();
          mudarFase(QStringLiteral("mapear"));
          esquecerPrevia();
          emit concluido();
          return;
        }
        entrou_.clear();
        saiu_.clear();
        // Splits the categories by tipo into the two lists that row indexes count from.
        for (auto& c : r.valor->categorias) (c.tipo == "entrou" ? entrou_ : saiu_).push_back(c);
        emit categoriasMudaram();
        // Clears the outcome of any earlier import before a new preview is shown.
        importacaoId_ = 0;
        resultado_.clear();
        // Replaces the streamed rows with the finished preview.
        mostrarPrevia(std::move(*preparo.previa));
        emit previaMudou();
        emit totaisMudaram();
        mudarFase(QStringLiteral("previa"));
        // Only now: with no line read and the reading on, the screen would
        // hide the lines for a moment.
        if (lidas_ != 0) {
          lidas_ = 0;
          emit lidasMudaram();
        }
        emit concluido();
      });
}

// Runs on the screen's thread. It takes every line waiting in the buffer and resets avisada, so
// the next batch queues a new wake-up.
void ImportarVM::receberLinhas(Chegadas& chegadas) {
  std::vector<importacao::LinhaPrevia> novas;
  {
    std::lock_guard<std::mutex> g(chegadas.trava);
    novas.swap(chegadas.linhas);
    chegadas.avisada = false;
  }
  // Lines of a cancelled reading, or come after its end, are dropped.
  if (chegadas.leitura != leitura_ || fase_ != QLatin1String("lendo") || novas.empty()) return;
  std::move(novas.begin(), novas.end(), std::back_inserter(pendentes_));
  // Most statements are read in a moment: their lines are shown once, as the
  // preview, instead of flashing by as lines being read.
  const auto passou = std::chrono::milliseconds(relogioLeitura_.elapsed());
  if (passou < kEsperaParaMostrarLinhas) {
    const int leitura = leitura_;
    QTimer::singleShot(kEsperaParaMostrarLinhas - passou, this, [this, leitura] {
      if (leitura == leitura_ && fase_ == QLatin1String("lendo")) mostrarPendentes();
    });
    return;
  }
  mostrarPendentes();
}

void ImportarVM::mostrarPendentes() {
  if (pendentes_.empty()) return;
  if (!previa_) {
    previa_.emplace();
    // Until the preview exists, the shown name is the path after its last / or \, so
    // "C:\x\extrato.ofx" shows as "extrato.ofx".
    const auto barra = caminho_.find_last_of("/\\");
    previa_->nomeArquivo = barra == std::string::npos ? caminho_ : caminho_.substr(barra + 1);
    emit previaMudou();
  }
  modelo_->acrescentar(static_cast<int>(pendentes_.size()), [&] {
    std::move(pendentes_.begin(), pendentes_.end(), std::back_inserter(previa_->linhas));
  });
  pendentes_.clear();
  // The count shown while reading is every line already in the preview.
  lidas_ = static_cast<int>(previa_->linhas.size());
  emit lidasMudaram();
}

void ImportarVM::mostrarPrevia(importacao::Previa previa) {
  pendentes_.clear();
  const int antes = previa_ ? static_cast<int>(previa_->linhas.size()) : 0;
  const int depois = static_cast<int>(previa.linhas.size());
  // With no rows shown, a reset is enough; otherwise trocar keeps the shared rows in place and
  // changes only the difference.
  if (antes == 0) {
    previa_ = std::move(previa);
    modelo_->recomecar();
  } else {
    modelo_->trocar(antes, depois, [&] { previa_ = std::move(previa); });
  }
}

void ImportarVM::esquecerPrevia() {
  pendentes_.clear();
  if (previa_) {
    previa_.reset();
    modelo_->recomecar();
    emit previaMudou();
    emit totaisMudaram();
  }
  // Also resets the count of lines read, emitting only when it changes.
  if (lidas_ != 0) {
    lidas_ = 0;
    emit lidasMudaram();
  }
}

// Only a reading can be cancelled. Raising leitura_ makes the pending reply and any queued batches
// be ignored.
void ImportarVM::cancelar() {
  if (fase_ != QLatin1String("lendo")) return;
  if (cancelamento_) cancelamento_->store(true);
  cancelamento_.reset();
  ++leitura_;
  mostrarErro({});
  mudarFase(QStringLiteral("escolher"));
  esquecerPrevia();
  emit concluido();
}

void ImportarVM::alternarPagarConta(int linha) {
  if (!previa_ || fase_ != QLatin1String("previa") || linha < 0 ||
      linha >= static_cast<int>(previa_->linhas.size()))
    return;
  auto& l = previa_->linhas[static_cast<std::size_t>(linha)];
  // Only money that went out with a bill offered can pay that bill. Turning the payment on also
  // marks the line.
  if (!l.contaOferecida || l.tipo != "saiu") return;
  l.pagarConta = !l.pagarConta;
  if (l.pagarConta) l.marcada = true;
  modelo_->linhaMudou(linha);
  emit totaisMudaram();
}

void ImportarVM::alternarMarcada(int linha) {
  if (!previa_ || fase_ != QLatin1String("previa") || linha < 0 ||
      linha >= static_cast<int>(previa_->linhas.size()))
    return;
  auto& l = previa_->linhas[static_cast<std::size_t>(linha)];
  l.marcada = !l.marcada;
  modelo_->linhaMudou(linha);
  emit totaisMudaram();
}

void ImportarVM::definirCategoria(int linha, int indice) {
  if (!previa_ || fase_ != QLatin1String("previa") || linha < 0 ||
      linha >= static_cast<int>(previa_->linhas.size()))
    return;
  auto& l = previa_->linhas[static_cast<std::size_t>(linha)];
  const auto& lista = l.tipo == "entrou" ? entrou_ : saiu_;
  // Index 0, or any index outside the list, clears the category. Index 2 picks lista[1], since 0
  // is "Sem tipo".
  if (indice <= 0 || indice > static_cast<int>(lista.size())) {
    l.categoria_id.reset();
  } else {
    l.categoria_id = lista[static_cast<std::size_t>(indice - 1)].id;
  }
  modelo_->linhaMudou(linha);
}

void ImportarVM::definirSinaisInvertidos(bool invertidos) {
  if (!previa_ || fase_ != QLatin1String("previa") || previa_->sinaisInvertidos == invertidos)
    return;
  // Changes the sign of the preview's values, so every row and both totals are refreshed.
  importacao::definirSinaisInvertidos(*previa_, invertidos);
  modelo_->tudoMudou();
  emit previaMudou();
  emit totaisMudaram();
}

void ImportarVM::importar() {
  // Nothing is sent when the totals count no line.
  if (!previa_ || fase_ != QLatin1String("previa") || quantidade() == 0) return;
  mostrarErro({});
  mudarFase(QStringLiteral("importando"));
  auto importar = operacoes_.importar;
  // A copy goes to the background, and the phase "importando" blocks edits to previa_ while it
  // runs.
  const importacao::Previa previa = *previa_;
  emSegundoPlano(this, [importar, previa] { return importar(previa); },
                 [this](Resultado<importacao::ResultadoImportacao> r) {
                   if (!r.ok()) {
                     mostrarErro(TextosImportar::erroImportar());
                     // On failure the preview stays and the screen goes back to it.
                     mudarFase(QStringLiteral("previa"));
                   } else {
                     importacaoId_ = r.valor->importacaoId;
                     resultado_ = TextosImportar::importados(static_cast<int>(r.valor->quantidade));
                     fase_.clear();
                     mudarFase(QStringLiteral("importado"));
                   }
                   emit concluido();
                 });
}

void ImportarVM::desfazer() {
  // Possible only after an import that returned an id, and only once, since success sets the id
  // back to 0.
  if (importacaoId_ <= 0 || fase_ != QLatin1String("importado")) return;
  mostrarErro({});
  auto desfazer = operacoes_.desfazer;
  const auto id = importacaoId_;
  emSegundoPlano(this, [desfazer, id] { return desfazer(id); },
                 [this](Resultado<std::int64_t> r) {
                   if (!r.ok()) {
                     mostrarErro(TextosImportar::erroDesfazer());
                   } else {
                     importacaoId_ = 0;
                     resultado_ = TextosImportar::desfeito();
                     // fase_ is cleared so mudarFase emits faseMudou even though the phase stays
                     // "importado".
                     fase_.clear();
                     mudarFase(QStringLiteral("importado"));
                   }
                   emit concluido();
                 });
}

}  // namespace lareo::ui
