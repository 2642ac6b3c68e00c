/*
 * View models for the debts screen. DividasVM holds the loaded list, the name of the open dialog,
 * a short-lived message and three child form models (new debt, "how much is left now", edit), all
 * wired to one OperacoesDividas bundle of callables. Each form checks its fields on the calling
 * thread, sets one error text per field, and then runs the save through emSegundoPlano. On success
 * the form emits salvo, which DividasVM turns into closing the dialog, showing a message and
 * reloading. A salvando_ flag in each form ignores further saves while one is running. Every load
 * is tagged by a counter so that only the newest reply fills the list.
 */
#include "dividas_vm.h"

#include <QRegularExpression>
#include <QVariantMap>

#include "bills/desfazer.h"
#include "comum/controle_desfazer.h"
#include "comum/datas_ui.h"
#include "comum/relogio.h"
#include "core/datas.h"
#include "core/dinheiro.h"
#include "textos_dividas.h"

namespace lareo::ui {

// Each callable forwards to the bills layer. The update one wraps the raw int64 cents into
// Centavos before the call.
OperacoesDividas operacoesDividasReais() {
  OperacoesDividas o;
  o.listar = [] { return bills::montarListaDeDividas(bills::listarDividasAtivas()); };
  o.criarDivida = [](const bills::NovaDivida& n) { return bills::criarDivida(n); };
  o.atualizarQuantoFalta = [](std::int64_t id, std::int64_t c, const std::string& data) {
    return bills::atualizarQuantoFalta(id, Centavos(c), data);
  };
  o.apagarDivida = [](std::int64_t id) { return bills::apagarDivida(id); };
  o.buscarDivida = [](std::int64_t id) { return bills::buscarDivida(id); };
  o.editarDivida = [](std::int64_t id, const bills::EdicaoDivida& e) {
    return bills::editarDivida(id, e);
  };
  return o;
}

namespace {
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}
QString moeda(Centavos c) {
  return qs(formatarMoeda(c));
}

// The failure's own text, or "Erro desconhecido" when it carries none.
QString detalheDe(const std::string& texto) {
  // The detalhe() prefix always comes first and is followed by the failure text, or by
  // erroDesconhecido() when that text is empty.
  return TextosDividas::detalhe() + (texto.empty() ? TextosDividas::erroDesconhecido() : qs(texto));
}

// Three outcomes so the forms can show a different error for an empty field and for one that does
// not parse.
enum class Leitura { vazio, invalido, ok };
struct Valor {
  Leitura leitura = Leitura::vazio;
  std::int64_t centavos = 0;
};
// Whitespace-only text counts as empty, and a parse exception counts as invalid. An ok reading can
// still be zero or negative, so each caller checks the sign itself.
Valor lerValor(const QString& texto) {
  if (texto.trimmed().isEmpty()) return {};
  try {
    return {Leitura::ok, interpretarValor(texto.trimmed().toStdString()).valor()};
  } catch (const std::exception&) {
    return {Leitura::invalido, 0};
  }
}

// Returns whether the value changed, so a setter given the value it already holds emits nothing.
bool trocar(QString& campo, const QString& valor) {
  if (campo == valor) return false;
  campo = valor;
  return true;
}
}  // namespace

std::optional<int> interpretarDia(const QString& texto) {
  // Accepts one or two ASCII digits after trimming, then the range 1–31: "123" fails the pattern,
  // and "0" or "00" fail the range.
  static const QRegularExpression formato(QStringLiteral("^[0-9]{1,2}$"));
  const QString t = texto.trimmed();
  if (!formato.match(t).hasMatch()) return std::nullopt;
  const int dia = t.toInt();
  if (dia < 1 || dia > 31) return std::nullopt;
  return dia;
}

bool mesValido(const QString& mes) {
  // Expects "YYYY-MM" with month 01–12 and does not trim, so surrounding spaces fail.
  static const QRegularExpression formato(QStringLiteral("^[0-9]{4}-(0[1-9]|1[0-2])$"));
  return formato.match(mes).hasMatch();
}

// Twelve options starting with today's month. Each holds "valor", the text somarMeses returns, and
// "rotulo", its title for display. abrir and definirTemParcela take the first as the default.
QVariantList opcoesDeMes(const std::string& hoje) {
  QVariantList opcoes;
  const std::string primeiro = mesDaData(hoje);
  for (int i = 0; i < 12; ++i) {
    const std::string mes = somarMeses(primeiro, i);
    QVariantMap m;
    m[QStringLiteral("valor")] = qs(mes);
    m[QStringLiteral("rotulo")] = qs(tituloDoMes(mes));
    opcoes.push_back(m);
  }
  return opcoes;
}

// --- Nova dívida ---

NovaDividaVM::NovaDividaVM(std::function<bills::ResultadoDivida(const bills::NovaDivida&)> criar,
                           QObject* pai)
    : QObject(pai), criar_(std::move(criar)) {}

// Resets every field, error and the saving flag, rebuilds the months from today and picks the
// first as default. All three signals are then emitted so QML reads everything again.
void NovaDividaVM::abrir() {
  nome_.clear();
  quantoFalta_.clear();
  parcela_.clear();
  dia_.clear();
  mes_.clear();
  temParcela_ = false;
  erroNome_.clear();
  erroQuantoFalta_.clear();
  erroParcela_.clear();
  erroDia_.clear();
  erroMes_.clear();
  erroGeral_.clear();
  salvando_ = false;
  meses_ = opcoesDeMes(hoje());
  if (!meses_.isEmpty()) mes_ = meses_.first().toMap().value(QStringLiteral("valor")).toString();
  emit camposMudaram();
  emit errosMudaram();
  emit salvandoMudou();
}

// Editing a field clears only that field's own error.
void NovaDividaVM::definirNome(const QString& v) {
  if (!trocar(nome_, v)) return;
  emit camposMudaram();
  if (trocar(erroNome_, {})) emit errosMudaram();
}

void NovaDividaVM::definirQuantoFalta(const QString& v) {
  if (!trocar(quantoFalta_, v)) return;
  emit camposMudaram();
  if (trocar(erroQuantoFalta_, {})) emit errosMudaram();
}

// Switching instalments on fills an empty month with the first option. Switching off clears the
// instalment errors but keeps the typed instalment, day and month, so switching back on shows them
// again.
void NovaDividaVM::definirTemParcela(bool v) {
  if (v == temParcela_) return;
  temParcela_ = v;
  if (v && mes_.isEmpty() && !meses_.isEmpty())
    mes_ = meses_.first().toMap().value(QStringLiteral("valor")).toString();
  emit camposMudaram();
  if (!v) {
    // "Não": the instalment fields no longer count, nor do their errors.
    const bool havia = !erroParcela_.isEmpty() || !erroDia_.isEmpty() || !erroMes_.isEmpty();
    erroParcela_.clear();
    erroDia_.clear();
    erroMes_.clear();
    if (havia) emit errosMudaram();
  }
}

void NovaDividaVM::definirParcela(const QString& v) {
  if (!trocar(parcela_, v)) return;
  emit camposMudaram();
  if (trocar(erroParcela_, {})) emit errosMudaram();
}

void NovaDividaVM::definirDiaVencimento(const QString& v) {
  if (!trocar(dia_, v)) return;
  emit camposMudaram();
  // Checked while typing: a wrong day shows at once, a right or empty one clears it.
  const QString erro = !v.isEmpty() && !interpretarDia(v) ? TextosDividas::erroDia() : QString();
  if (trocar(erroDia_, erro)) emit errosMudaram();
}

void NovaDividaVM::definirMesInicio(const QString& v) {
  if (!trocar(mes_, v)) return;
  emit camposMudaram();
  if (trocar(erroMes_, {})) emit errosMudaram();
}

// Every error is cleared before checking, so errors from an earlier attempt never stay next to a
// corrected field.
void NovaDividaVM::salvar() {
  if (salvando_) return;
  erroGeral_.clear();
  erroNome_.clear();
  erroQuantoFalta_.clear();
  erroParcela_.clear();
  erroDia_.clear();
  erroMes_.clear();

  bills::NovaDivida nova;
  const QString nome = nome_.trimmed();
  if (nome.isEmpty()) erroNome_ = TextosDividas::erroNome();
  // Zero or a negative amount gets the same text as an empty field, and only text that does not
  // parse gets the "invalid" text.
  const Valor falta = lerValor(quantoFalta_);
  if (falta.leitura == Leitura::vazio)
    erroQuantoFalta_ = TextosDividas::erroQuantoFalta();
  else if (falta.leitura == Leitura::invalido)
    erroQuantoFalta_ = TextosDividas::erroQuantoFaltaInvalido();
  else if (falta.centavos <= 0)
    erroQuantoFalta_ = TextosDividas::erroQuantoFalta();
  // The instalment fields are read only when the debt has instalments. Otherwise the instalment
  // members of nova keep their defaults.
  if (temParcela_) {
    const Valor parcela = lerValor(parcela_);
    if (parcela.leitura == Leitura::vazio)
      erroParcela_ = TextosDividas::erroParcela();
    else if (parcela.leitura == Leitura::invalido)
      erroParcela_ = TextosDividas::erroParcelaInvalida();
    else if (parcela.centavos <= 0)
      erroParcela_ = TextosDividas::erroParcela();
    else
      nova.parcelaCentavos = Centavos(parcela.centavos);
    const auto dia = interpretarDia(dia_);
    if (!dia) erroDia_ = TextosDividas::erroDia();
    // Assigned even when empty. The erroDia check below stops the save in that case.
    nova.diaVencimento = dia;
    if (!mesValido(mes_))
      erroMes_ = TextosDividas::erroMes();
    else
      nova.mesInicio = mes_.toStdString();
  }
  // One errosMudaram for the whole check. Focus goes to the first failing field in the order name,
  // then amount.
  emit errosMudaram();
  if (!erroNome_.isEmpty()) {
    emit focar(QStringLiteral("nome"));
    return;
  }
  if (!erroQuantoFalta_.isEmpty()) {
    emit focar(QStringLiteral("quantoFalta"));
    return;
  }
  // Instalment errors stop the save without asking for focus.
  if (!erroParcela_.isEmpty() || !erroDia_.isEmpty() || !erroMes_.isEmpty()) return;

  nova.nome = nome.toStdString();
  nova.quantoFaltaCentavos = Centavos(falta.centavos);
  // The base date is taken when the user saves, not when the form opened.
  nova.dataBase = hoje();
  salvando_ = true;
  emit salvandoMudou();
  // The worker lambda gets copies of criar_ and nova, so the background call does not read the
  // view model's members.
  emSegundoPlano(
      this, [criar = criar_, nova] { return criar(nova); },
      [this](Resultado<bills::ResultadoDivida> r) {
        // salvando_ is cleared before any signal, so a handler reacting to salvandoMudou already
        // sees the form as idle.
        salvando_ = false;
        if (r.ok() && r.valor->ok) {
          emit salvandoMudou();
          emit salvo();
          return;
        }
        // Shows either the call's own error or the detalhe of the result it returned.
        erroGeral_ = detalheDe(r.ok() ? r.valor->detalhe : r.erro);
        emit errosMudaram();
        emit salvandoMudou();
      });
}

// --- Quanto falta pagar agora? ---

QuantoFaltaVM::QuantoFaltaVM(Atualizar atualizar, QObject* pai)
    : QObject(pai), atualizar_(std::move(atualizar)) {}

void QuantoFaltaVM::abrir(qint64 id) {
  // The id is kept for the later save. Clearing the value and the errors keeps a previous debt's
  // text out of the dialog.
  id_ = id;
  valor_.clear();
  erroValor_.clear();
  erroGeral_.clear();
  salvando_ = false;
  emit valorMudou();
  emit errosMudaram();
  emit salvandoMudou();
}

void QuantoFaltaVM::definirValor(const QString& v) {
  if (!trocar(valor_, v)) return;
  emit valorMudou();
  if (trocar(erroValor_, {})) emit errosMudaram();
}

void QuantoFaltaVM::salvar() {
  if (salvando_) return;
  erroGeral_.clear();
  erroValor_.clear();
  const Valor v = lerValor(valor_);
  // Zero is accepted here: it marks the debt as paid off.
  if (v.leitura == Leitura::vazio)
    erroValor_ = TextosDividas::erroQuantoFalta();
  else if (v.leitura == Leitura::invalido)
    erroValor_ = TextosDividas::erroAtualizarInvalido();
  // Only an empty or unparsable value stops the save; the sign is not checked here.
  emit errosMudaram();
  if (!erroValor_.isEmpty()) {
    emit focar();
    return;
  }
  salvando_ = true;
  emit salvandoMudou();
  emSegundoPlano(
      this, [f = atualizar_, id = id_, c = v.centavos, data = hoje()] { return f(id, c, data); },
      [this](Resultado<bills::ResultadoDivida> r) {
        salvando_ = false;
        if (r.ok() && r.valor->ok) {
          emit salvandoMudou();
          emit salvo();
          return;
        }
        erroGeral_ = detalheDe(r.ok() ? r.valor->detalhe : r.erro);
        emit errosMudaram();
        emit salvandoMudou();
      });
}

// --- The screen ---

DividasVM::DividasVM(QObject* pai) : DividasVM(operacoesDividasReais(), pai) {}

// The child initializers read operacoes_ after it has been moved in. This relies on operacoes_
// being declared before nova_, atualizacao_ and edicao_ in the class. The children take this as
// their parent, so Qt deletes them with the screen.
DividasVM::DividasVM(OperacoesDividas operacoes, QObject* pai)
    : QObject(pai),
      operacoes_(std::move(operacoes)),
      nova_(new NovaDividaVM(operacoes_.criarDivida, this)),
      atualizacao_(new QuantoFaltaVM(operacoes_.atualizarQuantoFalta, this)),
      edicao_(new EditarDividaVM(operacoes_.buscarDivida, operacoes_.editarDivida, this)),
      toast_(this) {
  toast_.setObjectName(QStringLiteral("toast"));
  // Single-shot timer: each message is cleared once, kDividasMensagemMs after it was last shown.
  toast_.setSingleShot(true);
  toast_.setInterval(kDividasMensagemMs);
  connect(&toast_, &QTimer::timeout, this, [this] {
    mensagem_.clear();
    emit mensagemMudou();
  });
  // All three forms end the same way, through aposSalvar.
  connect(nova_, &NovaDividaVM::salvo, this, &DividasVM::aposSalvar);
  connect(atualizacao_, &QuantoFaltaVM::salvo, this, &DividasVM::aposSalvar);
  connect(edicao_, &EditarDividaVM::salvo, this, &DividasVM::aposSalvar);
}

void DividasVM::mostrarMensagem(const QString& texto) {
  // A new message replaces the one shown and restarts the time.
  mensagem_ = texto;
  toast_.start();
  emit mensagemMudou();
}

// The dialog is closed before the reload starts, so the list refresh is not hidden behind a dialog
// that is still open.
void DividasVM::aposSalvar() {
  fecharDialogo();
  mostrarMensagem(TextosDividas::salvo());
  carregar();
}

void DividasVM::carregar() {
  // Each load takes a new number. A reply whose number is no longer current returns without
  // touching the list or carregando_.
  const int numero = contador_.iniciar();
  carregando_ = true;
  erroCarga_.clear();
  emit listaMudou();
  emSegundoPlano(this, operacoes_.listar, [this, numero](Resultado<bills::ListaDeDividas> r) {
    if (!contador_.ehAtual(numero)) return;
    if (r.ok()) {
      // The list is rebuilt only on success. On failure the previous items and comecoPorNome_
      // stay, and only erroCarga_ is set.
      itens_.clear();
      for (const auto& d : r.valor->itens) {
        QVariantMap m;
        m[QStringLiteral("id")] = QVariant::fromValue<qint64>(d.id);
        m[QStringLiteral("nome")] = qs(d.nome);
        m[QStringLiteral("ehComecePor")] = d.ehComecePor;
        m[QStringLiteral("quitada")] = d.quitada;
        // Paid-off debts show no "left to pay" text.
        m[QStringLiteral("faltaPagar")] =
            d.quitada ? QString() : TextosDividas::faltaPagar(moeda(d.faltaCentavos));
        // The instalment line appears only when both the instalment amount and the due day are
        // known.
        m[QStringLiteral("linhaParcela")] =
            d.parcelaCentavos && d.diaVencimento
                ? TextosDividas::linhaParcela(moeda(*d.parcelaCentavos),
                                              QString::number(*d.diaVencimento))
                : QString();
        itens_.push_back(m);
      }
      comecoPorNome_ = r.valor->comecoPorNome ? qs(*r.valor->comecoPorNome) : QString();
    } else {
      erroCarga_ = TextosDividas::erroCarregar() + QLatin1Char(' ') + detalheDe(r.erro);
    }
    carregando_ = false;
    emit listaMudou();
  });
}

void DividasVM::tentarDeNovo() {
  carregar();
}

void DividasVM::abrirDialogo(const QString& qual, qint64 id) {
  // dialogo_ names the dialog QML shows, and an empty name means none is open. dialogoId_ is the
  // debt it refers to, or 0.
  dialogo_ = qual;
  dialogoId_ = id;
  emit dialogoMudou();
}

void DividasVM::abrirNova() {
  // The child form is reset before the dialog opens, so QML never shows the previous contents.
  nova_->abrir();
  abrirDialogo(QStringLiteral("nova"), 0);
}

void DividasVM::abrirAtualizar(qint64 id) {
  atualizacao_->abrir(id);
  abrirDialogo(QStringLiteral("atualizar"), id);
}

void DividasVM::abrirEditar(qint64 id) {
  edicao_->abrir(id);
  abrirDialogo(QStringLiteral("editar"), id);
}

void DividasVM::pedirApagar(qint64 id) {
  // An error from an earlier delete attempt is cleared when a new one starts.
  fecharErroApagar();
  abrirDialogo(QStringLiteral("apagar"), id);
}

void DividasVM::fecharDialogo() {
  // With no dialog open, nothing is reset and no signal is emitted.
  if (dialogo_.isEmpty()) return;
  abrirDialogo({}, 0);
}

void DividasVM::fecharErroApagar() {
  if (erroApagar_.isEmpty()) return;
  erroApagar_.clear();
  emit erroApagarMudou();
}

void DividasVM::confirmarApagar() {
  // Acts only while the delete dialog is open, so a second confirmation after it closed does
  // nothing.
  if (dialogo_ != QLatin1String("apagar")) return;
  // The id is read before closing, because fecharDialogo resets dialogoId_ to 0.
  const qint64 id = dialogoId_;
  fecharDialogo();
  emSegundoPlano(
      this, [f = operacoes_.apagarDivida, id] { return f(id); },
      [this, id](Resultado<bills::ResultadoDivida> r) {
        if (r.ok() && r.valor->ok) {
          mostrarMensagem(TextosDividas::apagada());
          // The undo offer carries the deleted id, so undoing can refer to the same debt.
          ControleDesfazer::instancia()->oferecer(TextosDividas::apagada(),
                                                  bills::DesfazerApagarDivida{id});
          carregar();
          fecharErroApagar();
          return;
        }
        // The dialog is already closed, so the failure is shown through erroApagar_ on the screen
        // rather than in the dialog.
        erroApagar_ = TextosDividas::erroApagar() + QLatin1Char(' ') +
                      detalheDe(r.ok() ? r.valor->detalhe : r.erro);
        emit erroApagarMudou();
      });
}

}  // namespace lareo::ui
