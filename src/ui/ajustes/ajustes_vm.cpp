/*
 * Backs the settings screen, which shows expected income, the last copy date, the appearance and
 * the version. Reads and writes go through an OperacoesAjustes bundle on background tasks started
 * with emSegundoPlano, and the second callback of each call updates the fields and emits the
 * property signals. Each card has its own busy flag and error line. Two single-shot timers act on
 * the toast: toast_ clears the message after kAjustesToastMs, and retorno_, started after a
 * successful income save, clears it and emits voltar. A theme chosen here sets
 * aparenciaEscolhida_, so a stored theme that abrir reads later cannot replace it.
 */
#include "ajustes_vm.h"

#include "comum/assincrono.h"
#include "comum/controle_tema.h"
#include "core/datas.h"
#include "core/dinheiro.h"
#include "host/servicos.h"
#include "store/configuracoes.h"
#include "textos_ajustes.h"

namespace lareo::ui {

// Converts between Centavos and a plain count of centavos at this boundary: a stored value is
// unwrapped with valor(), and a value to save is wrapped back.
OperacoesAjustes operacoesAjustesReais() {
  OperacoesAjustes o;
  o.lerRendaEsperada = []() -> std::optional<std::int64_t> {
    const auto renda = store::lerRendaEsperada();
    if (!renda) return std::nullopt;
    return renda->valor();
  };
  o.gravarRendaEsperada = [](std::int64_t c) { store::gravarRendaEsperada(Centavos(c)); };
  o.lerUltimaCopia = [] { return safety::lerUltimaCopia(); };
  o.guardarCopia = [] { return safety::guardarCopia(); };
  o.lerTema = [] { return store::lerTema(); };
  o.gravarTema = [](const std::string& t) { store::gravarTema(t); };
  o.versao = [] { return host::host().versaoApp; };
  return o;
}

// Blank or whitespace-only text is caught before parsing, so it never reaches interpretarValor.
// Any std::exception that interpretarValor throws becomes nullopt.
std::optional<std::int64_t> interpretarRenda(const QString& texto) {
  if (texto.trimmed().isEmpty()) return std::nullopt;
  try {
    const Centavos c = interpretarValor(texto.toStdString());
    if (c.valor() <= 0) return std::nullopt;
    return c.valor();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

namespace {
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// "AAAA-MM-DD" as DD/MM/AAAA; empty for anything that is not a real date.
QString dataParaPessoas(const std::optional<std::string>& iso) {
  // No stored date means no line on the card. A string that makes dataCompleta throw also gives an
  // empty text, and lerUltimaCopia treats that as nothing to show.
  if (!iso) return {};
  try {
    return qs(dataCompleta(*iso));
  } catch (const std::exception&) {
    return {};
  }
}

// Both the controller's preference and the stored theme pass through this filter, so any other
// value leaves aparencia_ as it was.
bool aparenciaValida(const QString& v) {
  return v == QLatin1String("automatico") || v == QLatin1String("claro") ||
         v == QLatin1String("escuro");
}
}  // namespace

// Delegates to the main constructor with the real operations; a different bundle can be given to
// the second constructor instead.
AjustesVM::AjustesVM(QObject* pai) : AjustesVM(operacoesAjustesReais(), pai) {}

AjustesVM::AjustesVM(OperacoesAjustes operacoes, QObject* pai)
    : QObject(pai), operacoes_(std::move(operacoes)), toast_(this), retorno_(this) {
  toast_.setObjectName(QStringLiteral("toast"));
  toast_.setSingleShot(true);
  toast_.setInterval(kAjustesToastMs);
  retorno_.setObjectName(QStringLiteral("retorno"));
  retorno_.setSingleShot(true);
  retorno_.setInterval(kAjustesRetornoMs);
  // A toast timeout only clears the message. mostrarMensagem with an empty text does not restart
  // the timer.
  connect(&toast_, &QTimer::timeout, this, [this] { mostrarMensagem({}); });
  // toast_ is stopped first so its own timeout cannot fire later, and the message is cleared
  // before voltar is emitted.
  connect(&retorno_, &QTimer::timeout, this, [this] {
    toast_.stop();
    mostrarMensagem({});
    emit voltar();
  });
}

QObject* AjustesVM::controleTema() const {
  return controle_.data();
}

void AjustesVM::definirControleTema(QObject* controle) {
  auto* c = qobject_cast<ControleTema*>(controle);
  // Setting the same controller again emits nothing. An object that is not a ControleTema becomes
  // null through qobject_cast, which clears the controller.
  if (c == controle_) return;
  controle_ = c;
  // Until the stored setting answers, the controller's preference is the selection.
  if (c && aparenciaValida(c->preferencia()) && c->preferencia() != aparencia_) {
    aparencia_ = c->preferencia();
    emit aparenciaMudou();
  }
  emit controleTemaMudou();
}

// Every non-empty message restarts the toast timer, even when the text is unchanged, so showing
// the same message twice keeps it up another kAjustesToastMs. The signal fires only when the text
// really changes.
void AjustesVM::mostrarMensagem(const QString& texto) {
  if (!texto.isEmpty()) toast_.start();
  if (texto == mensagem_) return;
  mensagem_ = texto;
  emit mensagemMudou();
}

// With preencher true, the edit field is also filled, but only while it is still empty. rendaMudou
// is emitted in both branches, so a missing income also clears the summary line.
void AjustesVM::mostrarRendaAtual(std::optional<std::int64_t> centavos, bool preencher) {
  if (centavos) {
    rendaAtual_ = qs(formatarMoedaEspacoSimples(Centavos(*centavos)));
    if (preencher && rendaTexto_.isEmpty()) {
      rendaTexto_ = qs(formatarDecimal(Centavos(*centavos)));
      emit rendaTextoMudou();
    }
  } else {
    rendaAtual_.clear();
  }
  emit rendaMudou();
}

void AjustesVM::abrir() {
  struct Abertura {
    std::optional<std::int64_t> renda;
    bool rendaLida = false;
    std::optional<std::string> ultimaCopia;
    std::optional<std::string> tema;
  };
  // ops is a by-value copy of the operations, so the background body uses no member of this
  // object.
  emSegundoPlano(
      this,
      [ops = operacoes_] {
        // One after another, each failure on its own: a card that cannot be
        // read simply shows nothing.
        Abertura a;
        // rendaLida stays false when the read fails, which keeps whatever income line is already
        // shown. A successful read that returns nothing still clears it.
        if (auto r = executarProtegido(ops.lerRendaEsperada); r.ok()) {
          a.renda = *r.valor;
          a.rendaLida = true;
        }
        if (auto r = executarProtegido(ops.lerUltimaCopia); r.ok()) a.ultimaCopia = *r.valor;
        if (auto r = executarProtegido(ops.lerTema); r.ok()) a.tema = *r.valor;
        return a;
      },
      [this](Resultado<Abertura> r) {
        if (!r.ok()) return;
        const Abertura& a = *r.valor;
        // A renda of zero counts as unknown: nothing to show or prefill.
        if (a.rendaLida) mostrarRendaAtual(a.renda && *a.renda > 0 ? a.renda : std::nullopt, true);
        // Set in every case, so a failed or unreadable copy date empties the card line.
        ultimaCopia_ = dataParaPessoas(a.ultimaCopia);
        emit copiaMudou();
        // If the person picked a theme before this read returned, the stored value is ignored.
        if (!aparenciaEscolhida_ && a.tema && aparenciaValida(qs(*a.tema)) &&
            qs(*a.tema) != aparencia_) {
          aparencia_ = qs(*a.tema);
          emit aparenciaMudou();
        }
      });
  // The version is read by its own task. A failed read or an empty answer leaves versao_
  // untouched.
  emSegundoPlano(this, operacoes_.versao, [this](Resultado<std::string> r) {
    if (!r.ok() || r.valor->empty()) return;
    versao_ = qs(*r.valor);
    emit versaoMudou();
  });
}

// Typing clears a shown income error at once; rendaMudou fires only when there was an error to
// clear.
void AjustesVM::definirRendaTexto(const QString& texto) {
  if (texto == rendaTexto_) return;
  rendaTexto_ = texto;
  emit rendaTextoMudou();
  if (!erroRenda_.isEmpty()) {
    erroRenda_.clear();
    emit rendaMudou();
  }
}

void AjustesVM::salvarRenda() {
  // Presses during a save are ignored.
  if (salvandoRenda_) return;
  erroRenda_.clear();
  const auto centavos = interpretarRenda(rendaTexto_);
  if (!centavos) {
    erroRenda_ = TextosAjustes::rendaErro();
    emit rendaMudou();
    return;
  }
  // For example, text that interpretarRenda reads as 150000 centavos is captured by value in both
  // lambdas, so editing the field afterwards does not change what is written or shown.
  salvandoRenda_ = true;
  emit rendaMudou();
  emSegundoPlano(
      this, [gravar = operacoes_.gravarRendaEsperada, c = *centavos] { gravar(c); },
      [this, c = *centavos](Resultado<Nada> r) {
        // On success the summary line shows c, but the field is left as typed, because preencher
        // is false.
        salvandoRenda_ = false;
        if (r.ok()) {
          mostrarRendaAtual(c, false);
          mostrarMensagem(TextosAjustes::mensagemSalvo());
          // A second success restarts the wait.
          retorno_.start();
        } else {
          erroRenda_ = TextosAjustes::rendaErro();
          emit rendaMudou();
        }
      });
}

// Unlike abrir, a failed or empty read leaves the date already shown as it is.
void AjustesVM::lerUltimaCopia() {
  emSegundoPlano(this, operacoes_.lerUltimaCopia, [this](Resultado<std::optional<std::string>> r) {
    if (!r.ok()) return;
    const QString data = dataParaPessoas(*r.valor);
    if (data.isEmpty()) return;
    ultimaCopia_ = data;
    emit copiaMudou();
  });
}

void AjustesVM::guardarCopia() {
  // Guards against double presses. The old error is cleared and the busy flag shown with a single
  // copiaMudou.
  if (guardandoCopia_) return;
  erroCopia_.clear();
  guardandoCopia_ = true;
  emit copiaMudou();
  emSegundoPlano(this, operacoes_.guardarCopia, [this](Resultado<safety::ResultadoGuardarCopia> r) {
    using Tipo = safety::ResultadoGuardarCopia::Tipo;
    guardandoCopia_ = false;
    if (r.ok() && r.valor->resultado == Tipo::ok) {
      mostrarMensagem(TextosAjustes::copiaSucesso());
      // The card's date is refreshed from storage rather than set here.
      lerUltimaCopia();
    } else if (r.ok() && r.valor->resultado == Tipo::cancelado) {
      // The person closed the dialog: nothing changes.
    } else if (r.ok() && r.valor->motivo == safety::MotivoGuardar::destino_dentro_da_pasta_do_app) {
      // Three destination reasons get their own texts. Any other outcome, including a failed
      // background call, gets the general error.
      erroCopia_ = TextosAjustes::copiaErroDentroDoApp();
    } else if (r.ok() && r.valor->motivo == safety::MotivoGuardar::destino_nao_e_arquivo) {
      erroCopia_ = TextosAjustes::copiaErroNaoEArquivo();
    } else if (r.ok() && r.valor->motivo == safety::MotivoGuardar::destino_somente_leitura) {
      erroCopia_ = TextosAjustes::copiaErroSomenteLeitura();
    } else {
      erroCopia_ = TextosAjustes::copiaErroGeral();
    }
    emit copiaMudou();
  });
}

void AjustesVM::escolherAparencia(const QString& valor) {
  // Invalid values are dropped silently. A valid value is marked as the person's choice first, so
  // a late read in abrir cannot undo it.
  if (!aparenciaValida(valor)) return;
  erroAparencia_.clear();
  aparenciaEscolhida_ = true;
  aparencia_ = valor;
  emit aparenciaMudou();
  // Applied before it is stored, so a failed save still changes the colours.
  if (controle_) controle_->aplicarPreferencia(valor);
  emSegundoPlano(
      this, [gravar = operacoes_.gravarTema, v = valor.toStdString()] { gravar(v); },
      [this](Resultado<Nada> r) {
        // Only a failed save is reported. aparencia_ keeps the chosen value even then, matching
        // what the controller already applied.
        if (r.ok()) return;
        erroAparencia_ = TextosAjustes::aparenciaErro();
        emit aparenciaMudou();
      });
}

}  // namespace lareo::ui
