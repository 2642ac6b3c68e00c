/*
 * Backs the three bill forms with one shared base that loads spending categories, tracks whether
 * anything was typed, flags a save in progress and shows short messages. Each form's salvar checks
 * the typed text, writes the resulting errors, then runs the real operation on a background call
 * whose reply either concludes or re-enables saving. A successful save calls concluir, which shows
 * a text and, 1500 ms later, emits voltar while salvando stays true. Edit mode reads the stored
 * record first; a read code feeds the form through the virtual usarCodigo.
 */
#include "formularios_conta_vm.h"

#include "comum/datas_ui.h"
#include "comum/relogio.h"
#include "comum/textos_comum.h"
#include "contas_logica.h"
#include "contas_vm.h"
#include "core/datas.h"
#include "core/dinheiro.h"
#include "core/erros_recusa.h"
#include "store/categorias.h"
#include "textos_contas.h"

namespace lareo::ui {

namespace {

// Delay of both timers: how long a transient message stays and how long a success waits before
// going back.
constexpr int kTempoMs = 1500;

QString qs(const std::string& texto) {
  return QString::fromStdString(texto);
}
// Takes the length from the view instead of relying on a terminating zero.
[[maybe_unused]] QString qs(std::string_view texto) {
  return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
}

// Zero or a negative id means no category was picked, so 0 gives nullopt and 7 gives 7.
std::optional<std::int64_t> categoriaEscolhida(qint64 id) {
  return id > 0 ? std::optional<std::int64_t>(id) : std::nullopt;
}

// Sets `campo` and clears its error when the text changed.
bool trocar(QString& campo, const QString& valor) {
  // Returning false on equal text lets callers skip signals and leave alterado untouched.
  if (campo == valor) return false;
  campo = valor;
  return true;
}

// A typed field also clears its error.
bool trocar(QString& campo, const QString& valor, QString& erro) {
  // The error is cleared only on a real change, so writing the same text again keeps a shown
  // error.
  if (!trocar(campo, valor)) return false;
  erro.clear();
  return true;
}

}  // namespace

OperacoesFormulariosConta operacoesFormulariosContaReais() {
  OperacoesFormulariosConta o;
  o.listarCategoriasDeGasto = [] {
    std::vector<OpcaoCategoria> lista;
    // Only categories listed under "saiu" are offered, each reduced to id and name.
    for (const auto& c : store::listarCategorias(std::string("saiu")))
      lista.push_back({c.id, c.nome});
    return lista;
  };
  o.criarContaFixa = [](const bills::NovaContaFixa& c) { return bills::criarContaFixa(c); };
  o.criarCompraParcelada = [](const bills::NovaCompraParcelada& c) {
    return bills::criarCompraParcelada(c);
  };
  o.registrarPagamentoDeConta = [](const bills::EntradaPagamento& e) {
    return bills::registrarPagamentoDeConta(e);
  };
  o.registrarPagamentoDeDivida = [](const bills::EntradaPagamento& e) {
    // A payment without a debt id or reference month reaches the debt call as 0 and an empty
    // string.
    return bills::registrarPagamentoDeDivida(e.dividaId.value_or(0), e.mesReferencia.value_or(""),
                                             e.valorCentavos, e.data, e.categoriaId, e.codigo);
  };
  o.buscarContaFixa = [](std::int64_t id) { return bills::buscarContaFixa(id); };
  o.editarContaFixa = [](std::int64_t id, const bills::EdicaoContaFixa& e,
                         const std::string& aPartirDe) -> std::optional<std::string> {
    // A Recusa becomes the refusal text returned to the form; any other exception is not caught
    // here and leaves the lambda.
    try {
      bills::editarContaFixa(id, e, aPartirDe);
    } catch (const Recusa& r) {
      return std::string(r.what());
    }
    return std::nullopt;
  };
  o.buscarCompraParcelada = [](std::int64_t id) { return bills::buscarCompraParcelada(id); };
  o.dataDoCodigo = buscarRegistroReal();
  o.editarCompraParcelada =
      [](std::int64_t id, const bills::EdicaoCompraParcelada& e) -> std::optional<std::string> {
    try {
      bills::editarCompraParcelada(id, e);
    } catch (const Recusa& r) {
      return std::string(r.what());
    }
    return std::nullopt;
  };
  return o;
}

// ---- shared part ----

FormularioContaVM::FormularioContaVM(OperacoesFormulariosConta operacoes, QObject* pai)
    : QObject(pai),
      operacoes_(std::move(operacoes)),
      temporizadorMensagem_(new QTimer(this)),
      temporizadorRetorno_(new QTimer(this)),
      codigo_(new LeitorCodigo(operacoes_.dataDoCodigo, this)) {
  // The lambda dispatches usarCodigo when the signal fires, after construction, so each subclass's
  // override runs.
  connect(codigo_, &LeitorCodigo::codigoLido, this, [this] { usarCodigo(); });
  temporizadorMensagem_->setObjectName(QStringLiteral("temporizadorMensagem"));
  temporizadorMensagem_->setSingleShot(true);
  temporizadorMensagem_->setInterval(kTempoMs);
  connect(temporizadorMensagem_, &QTimer::timeout, this, [this] {
    mensagem_.clear();
    emit mensagemMudou();
  });
  temporizadorRetorno_->setObjectName(QStringLiteral("temporizadorRetorno"));
  temporizadorRetorno_->setSingleShot(true);
  temporizadorRetorno_->setInterval(kTempoMs);
  // Unlike the message timer, this one also emits voltar, so concluir's text is cleared as the
  // screen goes back.
  connect(temporizadorRetorno_, &QTimer::timeout, this, [this] {
    mensagem_.clear();
    emit mensagemMudou();
    emit voltar();
  });
}

void FormularioContaVM::iniciar() {
  // The background lambda captures only this copy of the function, not the form itself.
  auto listar = operacoes_.listarCategoriasDeGasto;
  emSegundoPlano(
      this, [listar] { return listar(); },
      [this](Resultado<std::vector<OpcaoCategoria>> r) {
        // Kept so the later checks in salvar know the category list could not be loaded.
        categoriasFalharam_ = !r.ok();
        if (r.ok()) {
          // On failure the previous options and list stay as they were.
          opcoes_ = std::move(*r.valor);
          categorias_.clear();
          for (const auto& c : opcoes_)
            categorias_.push_back(
                QVariantMap{{QStringLiteral("id"), QVariant::fromValue<qint64>(c.id)},
                            {QStringLiteral("nome"), qs(c.nome)}});
          emit categoriasMudaram();
        }
        // The subclass hook runs before categoriasCarregadas is emitted, so listeners see the
        // default or error already set.
        categoriasChegaram(r.ok());
        emit categoriasCarregadas();
      });
}

// Failure only sets the error text; the category stays whatever it was.
void FormularioContaVM::categoriasChegaram(bool ok) {
  if (!ok) {
    erroCategoria_ = TextosContas::erroCategorias();
    emit errosMudaram();
    return;
  }
  // A category already set, for example 5 from a bill being edited, is kept; only 0 takes the
  // first option.
  if (categoriaId_ <= 0 && !opcoes_.empty()) trocarCategoria(opcoes_.front().id);
}

void FormularioContaVM::definirCategoriaId(qint64 id) {
  // A choice by the person marks the form altered, unlike trocarCategoria called alone.
  if (trocarCategoria(id)) marcarAlterado();
}

bool FormularioContaVM::trocarCategoria(qint64 id) {
  if (id == categoriaId_) return false;
  categoriaId_ = id;
  emit categoriaMudou();
  return true;
}

void FormularioContaVM::marcarAlterado() {
  // alteradoMudou fires once, on the first change.
  if (alterado_) return;
  alterado_ = true;
  emit alteradoMudou();
}

void FormularioContaVM::definirSalvando(bool valor) {
  if (salvando_ == valor) return;
  salvando_ = valor;
  emit salvandoMudou();
}

void FormularioContaVM::mostrarMensagem(const QString& texto) {
  mensagem_ = texto;
  emit mensagemMudou();
  // Starting again restarts the countdown, so a newer message gets its full 1500 ms.
  temporizadorMensagem_->start();
}

void FormularioContaVM::concluir(const QString& texto) {
  // Stopped so the pending clear of an older message cannot erase the success text before going
  // back.
  temporizadorMensagem_->stop();
  mensagem_ = texto;
  emit mensagemMudou();
  temporizadorRetorno_->start();
}

void FormularioContaVM::terminarEdicao(const Resultado<std::optional<std::string>>& r,
                                       const std::function<void(const QString&)>& recusado) {
  // An ok result holding nullopt means saved; salvando stays true until the return so salvar
  // cannot run twice.
  if (r.ok() && !*r.valor) return concluir(TextosComum::salvo());
  definirSalvando(false);
  if (r.ok()) {
    // An ok result with text is a refusal; the caller decides where the text goes, and errors are
    // re-announced after.
    recusado(qs(**r.valor));
    emit errosMudaram();
  } else {
    // A failed call gets only the generic save error as a transient message.
    mostrarMensagem(TextosContas::erroSalvar());
  }
}

// ---- "Nova conta fixa" ----

NovaContaFixaVM::NovaContaFixaVM(QObject* pai)
    : NovaContaFixaVM(operacoesFormulariosContaReais(), pai) {}
NovaContaFixaVM::NovaContaFixaVM(OperacoesFormulariosConta operacoes, QObject* pai)
    : FormularioContaVM(std::move(operacoes), pai) {}

void NovaContaFixaVM::definirNome(const QString& v) {
  // The comma operator emits both signals and marks the form altered only when the text changed.
  if (trocar(nome_, v, erroNome_)) emit camposMudaram(), emit errosMudaram(), marcarAlterado();
}
void NovaContaFixaVM::definirValor(const QString& v) {
  if (trocar(valor_, v, erroValor_)) emit camposMudaram(), emit errosMudaram(), marcarAlterado();
}
void NovaContaFixaVM::definirDia(const QString& v) {
  if (trocar(dia_, v, erroDia_)) emit camposMudaram(), emit errosMudaram(), marcarAlterado();
}

void NovaContaFixaVM::abrirEdicao(qint64 id, const QString& aPartirDe) {
  // The month is stored before edicaoMudou is emitted, since avisoEdicao reads it when that signal
  // is handled.
  idEdicao_ = id;
  aPartirDe_ = aPartirDe.toStdString();
  emit edicaoMudou();
  // Categories and the bill are read as two separate background calls, in either order of arrival.
  iniciar();
  emSegundoPlano(
      this, [buscar = operacoes_.buscarContaFixa, id] { return buscar(id); },
      [this](Resultado<std::optional<bills::ContaFixa>> r) {
        // A failed read or a missing bill leaves the fields empty and only shows a message.
        if (!r.ok() || !*r.valor) return mostrarMensagem(TextosContas::erroCarregar());
        const auto& c = **r.valor;
        // The amount and day shown are those in force in the month the bills screen showed, not
        // necessarily the first ones.
        const auto emVigor = bills::valorNoMes(c, aPartirDe_);
        // Fields are written directly, not through the setters, so loading does not mark the form
        // altered.
        nome_ = qs(c.nome);
        valor_ = qs(formatarDecimal(emVigor.valorCentavos));
        dia_ = QString::number(emVigor.diaVencimento);
        emit camposMudaram();
        // If categories arrive after this, categoriasChegaram sees an id above 0 and keeps it; if
        // they came first, this replaces the default.
        if (c.categoriaId) trocarCategoria(*c.categoriaId);
      });
}

// The bill takes the code's name when none was typed, its amount and the day
// of its due date; the person corrects any of them before saving.
void NovaContaFixaVM::usarCodigo() {
  // Going through the setters marks the form altered and clears the matching errors.
  if (nome_.trimmed().isEmpty()) definirNome(codigo_->nomeSugerido());
  if (const auto v = codigo_->valor()) definirValor(qs(formatarDecimal(*v)));
  // Characters 8 and 9 of "AAAA-MM-DD" are the day; stoi drops a leading zero, so "05" becomes
  // "5".
  if (const auto d = codigo_->vencimento()) definirDia(QString::number(std::stoi(d->substr(8, 2))));
}

QString NovaContaFixaVM::avisoEdicao() const {
  // No notice outside edit mode, nor when the month cannot be turned into a title.
  if (!editando()) return {};
  QString mes;
  try {
    mes = qs(tituloDoMes(aPartirDe_));
  } catch (const std::exception&) {
    return {};
  }
  // Mid-sentence the month's name is written in lower case.
  if (!mes.isEmpty()) mes[0] = mes[0].toLower();
  return TextosContas::avisoEdicaoFixa(mes);
}

void NovaContaFixaVM::salvar() {
  // A save in progress, or the wait after success, ignores further presses.
  if (salvando_) return;
  const auto c = checarContaFixa(nome_.toStdString(), valor_.toStdString(), dia_.toStdString(),
                                 categoriaEscolhida(categoriaId_), categoriasFalharam_);
  // Every error is overwritten, so a field now valid loses its old message.
  erroNome_ = qs(c.erroNome);
  erroValor_ = qs(c.erroValor);
  erroDia_ = qs(c.erroDia);
  erroCategoria_ = qs(c.erroCategoria);
  emit errosMudaram();
  // On invalid input the saving flag is never set.
  if (!c.ok()) return;

  definirSalvando(true);
  if (editando()) {
    const bills::EdicaoContaFixa edicao{c.nome, c.valor, c.dia, categoriaEscolhida(categoriaId_)};
    emSegundoPlano(
        this,
        [editar = operacoes_.editarContaFixa, id = idEdicao_, edicao, mes = aPartirDe_] {
          return editar(id, edicao, mes);
        },
        [this](Resultado<std::optional<std::string>> r) {
          // A refusal for a fixed bill is shown as a transient message, not beside a field.
          terminarEdicao(r, [this](const QString& texto) { mostrarMensagem(texto); });
        });
    return;
  }
  bills::NovaContaFixa nova;
  nova.nome = c.nome;
  nova.valorCentavos = c.valor;
  nova.diaVencimento = c.dia;
  nova.categoriaId = categoriaEscolhida(categoriaId_);
  // Always the month of today, whatever month the bills screen shows.
  nova.mesInicio = mesDaData(hoje());
  auto criar = operacoes_.criarContaFixa;
  emSegundoPlano(
      this, [criar, nova] { return criar(nova); },
      [this](Resultado<std::int64_t> r) {
        // On failure salvando goes back to false so the person can try again.
        if (r.ok()) {
          concluir(TextosComum::salvo());
        } else {
          definirSalvando(false);
          mostrarMensagem(TextosContas::erroSalvar());
        }
      });
}

// ---- "Nova compra parcelada" ----

NovaCompraParceladaVM::NovaCompraParceladaVM(QObject* pai)
    : NovaCompraParceladaVM(operacoesFormulariosContaReais(), pai) {}
NovaCompraParceladaVM::NovaCompraParceladaVM(OperacoesFormulariosConta operacoes, QObject* pai)
    : FormularioContaVM(std::move(operacoes), pai), outroDia_(qs(hoje())) {}

void NovaCompraParceladaVM::definirDescricao(const QString& v) {
  if (trocar(descricao_, v, erroDescricao_))
    emit camposMudaram(), emit errosMudaram(), marcarAlterado();
}
void NovaCompraParceladaVM::definirValor(const QString& v) {
  if (trocar(valor_, v, erroValor_)) emit camposMudaram(), emit errosMudaram(), marcarAlterado();
}
void NovaCompraParceladaVM::definirQuantidade(const QString& v) {
  if (trocar(quantidade_, v, erroQuantidade_))
    emit camposMudaram(), emit errosMudaram(), marcarAlterado();
}
void NovaCompraParceladaVM::definirEscolhaData(const QString& v) {
  // Date choices have no error of their own to clear here; erroData only changes in salvar.
  if (trocar(escolhaData_, v)) emit camposMudaram(), marcarAlterado();
}
void NovaCompraParceladaVM::definirOutroDia(const QString& v) {
  if (trocar(outroDia_, v)) emit camposMudaram(), marcarAlterado();
}

void NovaCompraParceladaVM::abrirEdicao(qint64 id) {
  idEdicao_ = id;
  emit edicaoMudou();
  iniciar();
  emSegundoPlano(
      this, [buscar = operacoes_.buscarCompraParcelada, id] { return buscar(id); },
      [this](Resultado<std::optional<bills::CompraParcelada>> r) {
        // The due dates are not read back, since editing never changes them.
        if (!r.ok() || !*r.valor) return mostrarMensagem(TextosContas::erroCarregar());
        const auto& c = **r.valor;
        descricao_ = qs(c.descricao);
        valor_ = qs(formatarDecimal(c.valorParcelaCentavos));
        quantidade_ = QString::number(c.quantidade);
        emit camposMudaram();
        if (c.categoriaId) trocarCategoria(*c.categoriaId);
      });
}

void NovaCompraParceladaVM::salvar() {
  if (salvando_) return;
  // Editing keeps the due dates: the date choice is not asked, so it cannot fail.
  const bool editandoCompra = editando();
  // Passing "hoje" while editing makes the date check pass whatever was left in the date fields.
  const auto c = checarCompraParcelada(
      descricao_.toStdString(), valor_.toStdString(), quantidade_.toStdString(),
      editandoCompra ? "hoje" : escolhaData_.toStdString(), outroDia_.toStdString(),
      categoriaEscolhida(categoriaId_), categoriasFalharam_);
  erroDescricao_ = qs(c.erroDescricao);
  erroValor_ = qs(c.erroValor);
  erroQuantidade_ = qs(c.erroQuantidade);
  erroData_ = qs(c.erroData);
  erroCategoria_ = qs(c.erroCategoria);
  emit errosMudaram();
  if (!c.ok()) return;

  definirSalvando(true);
  if (editandoCompra) {
    const bills::EdicaoCompraParcelada edicao{c.descricao, c.valor, c.quantidade,
                                              categoriaEscolhida(categoriaId_)};
    emSegundoPlano(
        this,
        [editar = operacoes_.editarCompraParcelada, id = idEdicao_, edicao] {
          return editar(id, edicao);
        },
        [this](Resultado<std::optional<std::string>> r) {
          // The refusal there is about the number of instalments.
          terminarEdicao(r, [this](const QString& texto) { erroQuantidade_ = texto; });
        });
    return;
  }
  bills::NovaCompraParcelada nova;
  nova.descricao = c.descricao;
  nova.valorParcelaCentavos = c.valor;
  nova.quantidade = c.quantidade;
  // The first due date comes from the check, which resolved the date choice and the alternative
  // day.
  nova.primeiroVencimento = c.data;
  nova.categoriaId = categoriaEscolhida(categoriaId_);
  auto criar = operacoes_.criarCompraParcelada;
  emSegundoPlano(
      this, [criar, nova] { return criar(nova); },
      [this](Resultado<std::int64_t> r) {
        if (r.ok()) {
          concluir(TextosComum::salvo());
        } else {
          definirSalvando(false);
          mostrarMensagem(TextosContas::erroSalvar());
        }
      });
}

// ---- "Paguei" ----

PagarVM::PagarVM(QObject* pai) : PagarVM(operacoesFormulariosContaReais(), pai) {}
PagarVM::PagarVM(OperacoesFormulariosConta operacoes, QObject* pai)
    : FormularioContaVM(std::move(operacoes), pai), hoje_(qs(hoje())), outroDia_(hoje_) {}

void PagarVM::definirCompromisso(const QVariantMap& mapa) {
  // The raw map is kept for the property, the decoded bill for saving.
  compromissoMapa_ = mapa;
  compromisso_ = compromissoDeMapa(mapa);
  // The expected amount is preset without marking the form altered and without clearing erroValor.
  valor_ = qs(formatarDecimal(compromisso_.valorEsperadoCentavos));
  if (compromisso_.categoriaId) trocarCategoria(*compromisso_.categoriaId);
  emit compromissoMudou();
  emit camposMudaram();
}

void PagarVM::definirMesMostrado(const QString& mes) {
  if (mesMostrado_ == mes) return;
  mesMostrado_ = mes;
  // Shares compromissoMudou, so the subtitle is reread too.
  emit compromissoMudou();
}

QString PagarVM::subtitulo() const {
  // Empty until a bill has been set.
  if (compromissoMapa_.isEmpty()) return {};
  DadosVencimento d{
      std::string(bills::nomeDaOrigem(compromisso_.origem)), compromisso_.vencimento,
      compromisso_.numeroParcela ? std::optional<std::int64_t>(*compromisso_.numeroParcela)
                                 : std::nullopt,
      compromisso_.totalParcelas ? std::optional<std::int64_t>(*compromisso_.totalParcelas)
                                 : std::nullopt};
  return qs(subtituloPagamento(compromisso_.nome, d));
}

void PagarVM::definirValor(const QString& v) {
  if (trocar(valor_, v, erroValor_)) emit camposMudaram(), emit errosMudaram(), marcarAlterado();
}
void PagarVM::definirEscolhaData(const QString& v) {
  if (trocar(escolhaData_, v)) emit camposMudaram(), marcarAlterado();
}
void PagarVM::definirOutroDia(const QString& v) {
  if (trocar(outroDia_, v)) emit camposMudaram(), marcarAlterado();
}

void PagarVM::usarCodigo() {
  // Only the amount is taken from a code; name and date stay as they are.
  if (const auto v = codigo_->valor()) definirValor(qs(formatarDecimal(*v)));
}

void PagarVM::categoriasChegaram(bool ok) {
  if (!ok) {
    // Failure gives this form its own error text instead of the base one.
    erroCategoria_ = TextosContas::erroTipo();
    emit errosMudaram();
    return;
  }
  // The bill's own category stays chosen; only a bill without one takes the first.
  FormularioContaVM::categoriasChegaram(true);
}

void PagarVM::salvar() {
  if (salvando_) return;
  const auto c =
      checarPagamento(valor_.toStdString(), escolhaData_.toStdString(), outroDia_.toStdString());
  erroValor_ = qs(c.erroValor);
  erroData_ = qs(c.erroData);
  // The general error from a previous attempt is dropped before checking again.
  erroGeral_.clear();
  emit errosMudaram();
  if (!c.ok()) return;

  bills::EntradaPagamento entrada;
  try {
    // The bill, the month shown, amount, date and category become the payment entry; a throw is
    // shown as a general error and nothing is saved.
    entrada = bills::prepararPagamento(compromisso_, mesMostrado_.toStdString(), c.valor, c.data,
                                       categoriaEscolhida(categoriaId_));
  } catch (const std::exception&) {
    erroGeral_ = TextosContas::erroSalvar();
    emit errosMudaram();
    return;
  }
  // Attaches the code the reader kept, if it kept one.
  entrada.codigo = codigo_->codigoGuardado();
  definirSalvando(true);
  // Debts take their own route; every other origin is registered as a bill payment.
  auto registrar = compromisso_.origem == bills::Origem::divida
                       ? operacoes_.registrarPagamentoDeDivida
                       : operacoes_.registrarPagamentoDeConta;
  emSegundoPlano(
      this, [registrar, entrada] { return registrar(entrada); },
      [this](Resultado<bills::ResultadoPagamento> r) {
        if (r.ok() && r.valor->ok) {
          concluir(TextosComum::salvo());
          return;
        }
        // A bill already paid also goes back, with its own text instead of "saved".
        if (r.ok() && r.valor->motivo == bills::MotivoPagamento::jaPago) {
          concluir(TextosContas::jaFoiPaga());
          return;
        }
        definirSalvando(false);
        // The detail is read only from an ok result; a failed call gets the plain save error.
        const bool comDetalhe = r.ok() && !r.valor->detalhe.empty();
        erroGeral_ = comDetalhe ? TextosContas::erroSalvarComDetalhe(qs(r.valor->detalhe))
                                : TextosContas::erroSalvar();
        emit errosMudaram();
      });
}

}  // namespace lareo::ui
