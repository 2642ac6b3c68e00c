/*
 * View-model of the categories screen. It loads the category list, runs a name dialog that creates
 * or renames, and runs a delete that first counts a category's uses and then either deletes it or
 * moves its uses to another category, possibly one created on the spot. Store calls go through
 * OperacoesTipos and emSegundoPlano. protegerRegra and textoDaFalha turn a rule's refusal into its
 * own message. Every success passes through sucesso, which closes the dialogs, shows the toast and
 * reloads. While trabalhando_ is set, the delete dialog ignores other actions.
 */
#include "tipos_vm.h"

#include <QVariantMap>

#include "bills/desfazer.h"
#include "comum/controle_desfazer.h"
#include "textos_tipos.h"

namespace lareo::ui {

// Each member forwards straight to the matching store call. The delete returns the record that
// apagou later hands to the undo.
OperacoesTipos operacoesTiposReais() {
  OperacoesTipos o;
  o.listar = [] { return store::listarCategorias(); };
  o.criar = [](const std::string& nome, const std::string& tipo) {
    return store::criarCategoria(nome, tipo);
  };
  o.renomear = [](std::int64_t id, const std::string& nome) {
    return store::renomearCategoria(id, nome);
  };
  o.contarUsos = [](std::int64_t id) { return store::contarUsosDaCategoria(id); };
  o.apagar = [](std::int64_t id, std::optional<std::int64_t> destino) {
    return store::apagarCategoriaGuardando(id, destino);
  };
  return o;
}

namespace {
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// A rule's refusal keeps its own text; any other failure gets the screen's.
template <typename T>
struct Saida {
  std::optional<T> valor;
  std::string textoDaRegra;
};

// Wraps a store call so a thrown exception becomes a Saida value before it reaches the result
// handler. ErroCategoria is caught first, so its message survives. Any other exception leaves an
// empty text, and textoDaFalha then uses the screen's general one.
template <typename F>
auto protegerRegra(F f) {
  return [f = std::move(f)]() {
    using T = std::invoke_result_t<F>;
    try {
      return Saida<T>{f(), {}};
    } catch (const store::ErroCategoria& e) {
      return Saida<T>{std::nullopt, e.what()};
    } catch (const std::exception&) {
      return Saida<T>{std::nullopt, {}};
    }
  };
}

template <typename T>
QString textoDaFalha(const Resultado<Saida<T>>& r, const QString& geral) {
  // The rule's text wins only when the Resultado is ok and carries one. Otherwise geral is used.
  if (r.ok() && !r.valor->textoDaRegra.empty()) return qs(r.valor->textoDaRegra);
  return geral;
}

template <typename T>
bool deuCerto(const Resultado<Saida<T>>& r) {
  // Success needs both: the Resultado is ok and the store call returned a value.
  return r.ok() && r.valor->valor.has_value();
}
}  // namespace

TiposVM::TiposVM(QObject* pai) : TiposVM(operacoesTiposReais(), pai) {}

TiposVM::TiposVM(OperacoesTipos operacoes, QObject* pai)
    : QObject(pai), operacoes_(std::move(operacoes)), toast_(this) {
  toast_.setObjectName(QStringLiteral("toast"));
  toast_.setSingleShot(true);
  toast_.setInterval(kTiposToastMs);
  connect(&toast_, &QTimer::timeout, this, [this] {
    mensagem_.clear();
    emit mensagemMudou();
  });
}

void TiposVM::carregar() {
  // Each load takes a number, and an answer from an older load is dropped.
  const int numero = contador_.iniciar();
  emSegundoPlano(this, operacoes_.listar,
                 [this, numero](Resultado<std::vector<store::Categoria>> r) {
                   if (!contador_.ehAtual(numero)) return;
                   if (r.ok()) {
                     categorias_ = std::move(*r.valor);
                     // carregado_ only ever turns true, so once a list has arrived it stays marked
                     // loaded after a later failure.
                     carregado_ = true;
                     falhouCarga_ = false;
                   } else {
                     // The list held before stays.
                     falhouCarga_ = true;
                   }
                   emit listaMudou();
                   emit apagarMudou();  // the destinations come from the list
                 });
}

QVariantList TiposVM::doTipo(const char* tipo) const {
  QVariantList lista;
  for (const auto& c : categorias_) {
    // The tipo comparison is exact, so only rows stored with that exact text are picked. padrao
    // becomes true for any nonzero value.
    if (c.tipo != tipo) continue;
    QVariantMap m;
    m[QStringLiteral("id")] = QVariant::fromValue<qint64>(c.id);
    m[QStringLiteral("nome")] = qs(c.nome);
    m[QStringLiteral("padrao")] = c.padrao != 0;
    lista.push_back(m);
  }
  return lista;
}

bool TiposVM::noLimite(const char* tipo) const {
  std::int64_t criadas = 0;
  for (const auto& c : categorias_)
    if (c.tipo == tipo && c.padrao == 0) ++criadas;
  return !store::podeCriarCategoria(criadas);
}

void TiposVM::apagou(const store::CategoriaApagada& apagada) {
  // sucesso runs first, so the dialogs close and the reload starts before the undo is offered.
  sucesso(TextosTipos::apagado());
  // The delete, and the moves it made, can be taken back from the window's message.
  ControleDesfazer::instancia()->oferecer(TextosTipos::apagado(),
                                          bills::DesfazerApagarCategoria{apagada});
}

void TiposVM::sucesso(const QString& mensagem) {
  // The name dialog is closed only if one is open, so a delete's success sends no needless
  // nomeMudou.
  if (!dialogoNome_.isEmpty()) {
    dialogoNome_.clear();
    salvandoNome_ = false;
    emit nomeMudou();
  }
  limparCandidato();
  mensagem_ = mensagem;
  toast_.start();
  emit mensagemMudou();
  carregar();
}

// --- Name dialog ---

QString TiposVM::tituloNome() const {
  if (dialogoNome_ == QLatin1String("renomear")) return TextosTipos::renomearTitulo();
  return tipoNome_ == QLatin1String("entrou") ? TextosTipos::novoEntrou() : TextosTipos::novoSaiu();
}

void TiposVM::abrirCriar(const QString& tipo) {
  // Any tipo other than "entrou" is treated as "saiu". At the limit the dialog simply does not
  // open.
  if (noLimite(tipo == QLatin1String("entrou") ? "entrou" : "saiu")) return;
  dialogoNome_ = QStringLiteral("criar");
  tipoNome_ = tipo == QLatin1String("entrou") ? QStringLiteral("entrou") : QStringLiteral("saiu");
  idNome_ = 0;
  nomeTexto_.clear();
  erroNome_.clear();
  salvandoNome_ = false;
  emit nomeMudou();
}

void TiposVM::abrirRenomear(qint64 id) {
  for (const auto& c : categorias_) {
    // Default categories and unknown ids are skipped, so only a category the user created can be
    // renamed.
    if (c.id != id || c.padrao != 0) continue;
    dialogoNome_ = QStringLiteral("renomear");
    tipoNome_ = qs(c.tipo);
    idNome_ = id;
    nomeTexto_ = qs(c.nome);
    erroNome_.clear();
    salvandoNome_ = false;
    emit nomeMudou();
    return;
  }
}

void TiposVM::fecharNome() {
  // While a save runs, the dialog cannot close, so the result comes back to an open dialog.
  if (salvandoNome_ || dialogoNome_.isEmpty()) return;
  dialogoNome_.clear();
  emit nomeMudou();
}

void TiposVM::definirNomeTexto(const QString& texto) {
  // Typing clears the previous error. An unchanged text sends no signal.
  if (texto == nomeTexto_) return;
  nomeTexto_ = texto;
  erroNome_.clear();
  emit nomeMudou();
}

void TiposVM::salvarNome() {
  // This guard stops a second save while one is running.
  if (salvandoNome_ || dialogoNome_.isEmpty()) return;
  erroNome_.clear();
  salvandoNome_ = true;
  emit nomeMudou();
  const bool criando = dialogoNome_ == QLatin1String("criar");
  // The name, tipo and id are copied into the call, so edits made while it runs do not change what
  // is saved.
  const std::string nome = nomeTexto_.toStdString();
  std::function<store::Categoria()> chamada;
  if (criando)
    chamada = [f = operacoes_.criar, nome, t = tipoNome_.toStdString()] { return f(nome, t); };
  else
    chamada = [f = operacoes_.renomear, nome, id = idNome_] { return f(id, nome); };
  emSegundoPlano(this, protegerRegra(std::move(chamada)),
                 [this, criando](Resultado<Saida<store::Categoria>> r) {
                   if (deuCerto(r)) {
                     sucesso(criando ? TextosTipos::criado() : TextosTipos::mudado());
                     return;
                   }
                   // On failure the dialog stays open with the rule's own text or the general save
                   // error. focarNome asks the screen to put focus back in the field.
                   erroNome_ = textoDaFalha(r, TextosTipos::erroSalvar());
                   salvandoNome_ = false;
                   emit nomeMudou();
                   emit focarNome();
                 });
}

// --- Deleting ---

void TiposVM::limparCandidato() {
  // Resets every part of the delete in progress at once. With no candidate, nothing changes and no
  // signal goes out.
  if (!candidato_) return;
  candidato_.reset();
  usos_ = 0;
  destinoNovo_ = false;
  destinoId_.reset();
  criada_.reset();
  nomeNovo_.clear();
  erroLevar_.clear();
  trabalhando_ = false;
  emit apagarMudou();
}

void TiposVM::apagar(qint64 id) {
  if (candidato_) return;
  if (!erroApagar_.isEmpty()) {
    erroApagar_.clear();
    emit erroApagarMudou();
  }
  std::optional<store::Categoria> categoria;
  // The category is copied from the held list before the call, so the dialog can show it even if
  // the list reloads meanwhile.
  for (const auto& c : categorias_)
    if (c.id == id) categoria = c;
  if (!categoria) return;
  emSegundoPlano(
      this, [f = operacoes_.contarUsos, id] { return f(id); },
      [this, categoria](Resultado<std::int64_t> r) {
        // If counting the uses fails, no dialog opens and the error goes to erroApagar_ instead.
        if (!r.ok()) {
          erroApagar_ = TextosTipos::erroApagar();
          emit erroApagarMudou();
          return;
        }
        candidato_ = categoria;
        usos_ = *r.valor;
        emit apagarMudou();
      });
}

void TiposVM::cancelarApagar() {
  // Cancelling is refused while a store call runs.
  if (trabalhando_) return;
  limparCandidato();
}

void TiposVM::confirmarApagar() {
  if (!confirmando() || trabalhando_) return;
  trabalhando_ = true;
  emit apagarMudou();
  // This path deletes without a destination. A failure closes the dialog and reports in
  // erroApagar_.
  emSegundoPlano(this, protegerRegra([f = operacoes_.apagar, id = candidato_->id] {
                   return f(id, std::nullopt);
                 }),
                 [this](Resultado<Saida<store::CategoriaApagada>> r) {
                   if (deuCerto(r)) {
                     apagou(*r.valor->valor);
                     return;
                   }
                   limparCandidato();
                   erroApagar_ = textoDaFalha(r, TextosTipos::erroApagar());
                   emit erroApagarMudou();
                 });
}

QVariantList TiposVM::destinos() const {
  QVariantList lista;
  if (!candidato_) return lista;
  for (const auto& c : categorias_) {
    // Destinations are the other categories of the candidate's tipo; the candidate itself is left
    // out.
    if (c.tipo != candidato_->tipo || c.id == candidato_->id) continue;
    QVariantMap m;
    m[QStringLiteral("id")] = QVariant::fromValue<qint64>(c.id);
    m[QStringLiteral("nome")] = qs(c.nome);
    lista.push_back(m);
  }
  return lista;
}

QVariant TiposVM::destino() const {
  // The screen sees "novo" for a category still to be created, the chosen id, or an empty QVariant
  // when nothing is chosen.
  if (destinoNovo_) return QStringLiteral("novo");
  if (destinoId_) return QVariant::fromValue<qint64>(*destinoId_);
  return {};
}

void TiposVM::escolherDestino(const QVariant& destino) {
  if (!levando() || trabalhando_) return;
  if (destino.toString() == QLatin1String("novo")) {
    // Once a category was created in this flow, "novo" is refused, so a retry cannot create a
    // second one. The created one is already the destination.
    if (criada_) return;
    destinoNovo_ = true;
    destinoId_.reset();
  } else {
    bool ok = false;
    const qint64 id = destino.toLongLong(&ok);
    // A value that is neither "novo" nor a number is ignored.
    if (!ok) return;
    destinoNovo_ = false;
    destinoId_ = id;
  }
  erroLevar_.clear();
  emit apagarMudou();
  if (destinoNovo_) emit focarNomeNovo();
}

void TiposVM::definirNomeNovo(const QString& texto) {
  if (texto == nomeNovo_) return;
  nomeNovo_ = texto;
  erroLevar_.clear();
  emit apagarMudou();
}

void TiposVM::levarEApagar() {
  if (!levando() || trabalhando_ || (!destinoNovo_ && !destinoId_)) return;
  erroLevar_.clear();
  trabalhando_ = true;
  emit apagarMudou();
  // An existing destination goes straight to the delete.
  if (!destinoNovo_) {
    apagarPara(*destinoId_);
    return;
  }
  emSegundoPlano(this,
                 protegerRegra([f = operacoes_.criar, nome = nomeNovo_.toStdString(),
                                t = candidato_->tipo] { return f(nome, t); }),
                 [this](Resultado<Saida<store::Categoria>> r) {
                   if (!deuCerto(r)) {
                     // If creating fails, nothing was deleted. The rule's text or the general
                     // delete error shows, and focus returns to the new name field.
                     erroLevar_ = textoDaFalha(r, TextosTipos::erroApagar());
                     trabalhando_ = false;
                     emit apagarMudou();
                     emit focarNomeNovo();
                     return;
                   }
                   // The created id is kept in criada_ and becomes the chosen destination, so a
                   // failed delete below can be retried into it.
                   criada_ = r.valor->valor->id;
                   destinoNovo_ = false;
                   destinoId_ = criada_;
                   // The new category joins the destinations when the list comes back.
                   carregar();
                   // The delete does not wait for the reload; it uses the id from the create
                   // result.
                   apagarPara(*criada_);
                 });
}

void TiposVM::apagarPara(std::int64_t destino) {
  emSegundoPlano(this, protegerRegra([f = operacoes_.apagar, id = candidato_->id, destino] {
                   return f(id, destino);
                 }),
                 [this, destino](Resultado<Saida<store::CategoriaApagada>> r) {
                   if (deuCerto(r)) {
                     apagou(*r.valor->valor);
                     return;
                   }
                   // When the destination is the category just created, the message says it exists
                   // but the old one remains; otherwise the usual failure text is used. The
                   // candidate is kept, so the user can try again.
                   erroLevar_ = criada_ && *criada_ == destino
                                    ? TextosTipos::erroCriadoFicou()
                                    : textoDaFalha(r, TextosTipos::erroApagar());
                   trabalhando_ = false;
                   emit apagarMudou();
                 });
}

}  // namespace lareo::ui
