/*
 * The restore card's view-model. Each button checks the phase and whether an action is running,
 * then hands one operation from OperacoesPainelRecuperacao to the pool through executar; the
 * outcome comes back on the UI thread and moves the phase with irPara. abrir reads the schedule
 * and the newest safety copy, and recuperar and desfazer wait for that read to finish. A ready
 * preparation leads to "confirmacao", where confirmar schedules and recusar discards; from
 * "agendada" or "erroReiniciar" the swap can be cancelled or the app restarted.
 */
#include "ajustes_recuperacao.h"

#include "comum/assincrono.h"
#include "core/aviso.h"
#include "core/nome_para_exibir.h"
#include "textos_ajustes.h"

namespace lareo::ui {

using safety::MotivoRecuperacao;
using safety::ResultadoRecuperacao;
using safety::SituacaoRecuperacao;

// Binds each operation to the safety function of the same name; the second constructor takes a set
// of operations given to it instead.
OperacoesPainelRecuperacao operacoesPainelRecuperacaoReais() {
  OperacoesPainelRecuperacao o;
  o.prepararRecuperacao = [] { return safety::prepararRecuperacao(); };
  o.prepararDesfazerTroca = [](const std::string& n) { return safety::prepararDesfazerTroca(n); };
  o.descartarPreparo = [](const std::string& r) { return safety::descartarPreparo(r); };
  o.agendarRecuperacao = [](const std::string& r) { return safety::agendarRecuperacao(r); };
  o.lerAgendamento = [] { return safety::lerAgendamento(); };
  o.cancelarAgendamento = [] { return safety::cancelarAgendamento(); };
  o.reiniciarAgora = [] { return safety::reiniciarAgora(); };
  o.buscarUltimaCopiaDeSeguranca = [] { return safety::buscarUltimaCopiaDeSeguranca(); };
  return o;
}

namespace {
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// The text of a preparing action that did not reach the confirmation.
QString textoDoPreparo(const ResultadoRecuperacao& r) {
  // A refused copy is explained by its reason, and an unknown reason gets the general text. Any
  // other outcome only singles out a choice inside the app's own folder.
  if (r.resultado == SituacaoRecuperacao::recusada) {
    if (r.motivo == MotivoRecuperacao::nao_e_copia)
      return TextosAjustes::recuperarRecusadaNaoECopia();
    if (r.motivo == MotivoRecuperacao::danificada)
      return TextosAjustes::recuperarRecusadaDanificada();
    if (r.motivo == MotivoRecuperacao::versao_mais_nova)
      return TextosAjustes::recuperarRecusadaMaisNova();
    return TextosAjustes::recuperarErroGeral();
  }
  if (r.motivo == MotivoRecuperacao::escolha_dentro_da_pasta_do_app)
    return TextosAjustes::recuperarErroDentroDoApp();
  return TextosAjustes::recuperarErroGeral();
}
}  // namespace

PainelRecuperacaoVM::PainelRecuperacaoVM(QObject* pai)
    : PainelRecuperacaoVM(operacoesPainelRecuperacaoReais(), pai) {}

PainelRecuperacaoVM::PainelRecuperacaoVM(OperacoesPainelRecuperacao operacoes, QObject* pai)
    : QObject(pai), operacoes_(std::move(operacoes)), toast_(this) {
  toast_.setObjectName(QStringLiteral("toast"));
  toast_.setSingleShot(true);
  toast_.setInterval(kRecuperacaoToastMs);
  // When the single-shot timer fires, the message is cleared. Clearing passes empty text, so it
  // does not restart the timer.
  connect(&toast_, &QTimer::timeout, this, [this] { mostrarMensagem({}); });
}

QString PainelRecuperacaoVM::linhaOrigem() const {
  if (fase_ != QLatin1String("confirmacao")) return {};
  return origem_ == QLatin1String("seguranca")
             ? TextosAjustes::recuperarConfirmarDesfazer(nomeEscolhido_)
             : TextosAjustes::recuperarConfirmarArquivo(nomeEscolhido_);
}

QString PainelRecuperacaoVM::erroCopias() const {
  return copiasIlegiveis_ ? TextosAjustes::recuperarErroPastaCopias() : QString();
}

bool PainelRecuperacaoVM::trocaEsperando() const {
  return fase_ == QLatin1String("agendada") || fase_ == QLatin1String("erroReiniciar");
}

void PainelRecuperacaoVM::definirNaTelaDeErro(bool sim) {
  if (sim == naTelaDeErro_) return;
  naTelaDeErro_ = sim;
  emit mudou();
}

bool PainelRecuperacaoVM::oferecerRecuperar() const {
  // The start's way of choosing a file is offered off the error screen, or without a safety copy,
  // or once irPara has gone back to "inicial". Only irPara sets voltouAoInicio_, and nothing here
  // clears it.
  return !naTelaDeErro_ || !copiaSeguranca_ || voltouAoInicio_;
}

void PainelRecuperacaoVM::mostrarMensagem(const QString& texto) {
  // Every non-empty text restarts the timer, even when it is the same text, so repeating a message
  // keeps it for another kRecuperacaoToastMs. mensagemMudou fires only when the text really
  // changes.
  if (!texto.isEmpty()) toast_.start();
  if (texto == mensagem_) return;
  mensagem_ = texto;
  emit mensagemMudou();
}

// irPara does not check the phase it leaves; the callers' guards decide which moves are allowed.
// Each move replaces erro_, so omitting the error text clears the previous one.
void PainelRecuperacaoVM::irPara(const QString& fase, const QString& erro) {
  fase_ = fase;
  erro_ = erro;
  // Back at the start after an action: whatever was tried did not end
  // scheduled, so every way is offered from now on.
  if (fase == QLatin1String("inicial")) voltouAoInicio_ = true;
  // The passing message belongs to the start phase only.
  if (fase != QLatin1String("inicial")) {
    toast_.stop();
    mostrarMensagem({});
  }
  emit mudou();
}

void PainelRecuperacaoVM::abrir() {
  struct Leitura {
    std::optional<safety::LeituraAgendamento> agendamento;
    std::optional<safety::UltimaCopiaDeSeguranca> copias;
    std::string falha;
  };
  // Both reads are started together and both are waited for. When both fail, falha keeps the copy
  // search's error, not the schedule's, and it is logged once.
  emSegundoPlano(
      this,
      [ops = operacoes_] {
        auto agendamento = lancar(ops.lerAgendamento);
        auto copia = lancar(ops.buscarUltimaCopiaDeSeguranca);
        const auto rA = agendamento.result();
        const auto rC = copia.result();
        Leitura l;
        if (rA.ok())
          l.agendamento = *rA.valor;
        else
          l.falha = rA.erro;
        if (rC.ok())
          l.copias = *rC.valor;
        else
          l.falha = rC.erro;
        return l;
      },
      [this](Resultado<Leitura> r) {
        if (r.ok()) {
          const Leitura& l = *r.valor;
          if (!l.falha.empty()) registrarAviso("recuperar-copia", l.falha);
          // Only a scheduled reading changes the phase. It sets fase_ directly, not through
          // irPara, so voltouAoInicio_ and the message stay untouched.
          if (l.agendamento && l.agendamento->tipo == safety::LeituraAgendamento::Tipo::agendada) {
            fase_ = QStringLiteral("agendada");
            arquivo_ = qs(l.agendamento->arquivoRelativo);
          }
          // A search that failed outright could not look at the folder either.
          copiasIlegiveis_ = !l.copias || l.copias->pastaIlegivel;
          if (l.copias && l.copias->copia) {
            copiaSeguranca_ = l.copias->copia;
            rotuloCopia_ = qs(safety::rotulo(copiaSeguranca_->dataISO, copiaSeguranca_->hhmm));
          }
        } else {
          registrarAviso("recuperar-copia", r.erro);
          copiasIlegiveis_ = true;
        }
        // Set even after a failure, so recuperar works once the read is over. desfazer still needs
        // a safety copy.
        carregado_ = true;
        emit mudou();
      });
}

void PainelRecuperacaoVM::executar(Acao acao,
                                   std::function<void(const ResultadoRecuperacao&)> aoTerminar) {
  // processando_ is raised before the work leaves, so every guarded button returns early until the
  // outcome arrives. A failure that escapes the action still reaches aoTerminar, as an "erro"
  // result carrying its text.
  processando_ = true;
  emit mudou();
  emSegundoPlano(this, std::move(acao),
                 [this, aoTerminar = std::move(aoTerminar)](Resultado<ResultadoRecuperacao> r) {
                   processando_ = false;
                   if (r.ok()) {
                     aoTerminar(*r.valor);
                   } else {
                     registrarAviso("recuperar-copia", r.erro);
                     ResultadoRecuperacao falha;
                     falha.resultado = SituacaoRecuperacao::erro;
                     falha.detalhe = r.erro;
                     aoTerminar(falha);
                   }
                   emit mudou();
                 });
}

void PainelRecuperacaoVM::preparar(Acao acao, const QString& origem) {
  // "conferindo" stays on screen while the copy is checked. A cancelled choice returns to the
  // start without error text; a refused or failed one returns with textoDoPreparo's text.
  irPara(QStringLiteral("conferindo"));
  executar(std::move(acao), [this, origem](const ResultadoRecuperacao& r) {
    if (r.resultado == SituacaoRecuperacao::pronta) {
      arquivo_ = qs(r.arquivoRelativo);
      // The person's file name as it may be shown; the action goes by arquivo_.
      nomeEscolhido_ = qs(nomeParaExibir(r.nomeEscolhido));
      origem_ = origem;
      // Only the ok_precisa_atualizar verdict marks that the copy will be brought up to date when
      // it opens.
      precisaAtualizar_ = r.classificacao == safety::Veredito::ok_precisa_atualizar;
      irPara(QStringLiteral("confirmacao"));
    } else if (r.resultado == SituacaoRecuperacao::cancelado) {
      irPara(QStringLiteral("inicial"));
    } else {
      irPara(QStringLiteral("inicial"), textoDoPreparo(r));
    }
  });
}

void PainelRecuperacaoVM::recuperar() {
  if (processando_ || !carregado_ || fase_ != QLatin1String("inicial")) return;
  preparar(operacoes_.prepararRecuperacao, QStringLiteral("arquivo"));
}

void PainelRecuperacaoVM::desfazer() {
  if (processando_ || !carregado_ || fase_ != QLatin1String("inicial") || !copiaSeguranca_) return;
  // The safety copy's folder name is captured at the moment of the press, not when the action
  // runs.
  preparar(
      [f = operacoes_.prepararDesfazerTroca, nome = copiaSeguranca_->nomePasta] { return f(nome); },
      QStringLiteral("seguranca"));
}

void PainelRecuperacaoVM::recusar() {
  if (processando_ || fase_ != QLatin1String("confirmacao")) return;
  // The file discarded is the arquivo_ that the ready preparation returned. Either outcome goes
  // back to "inicial"; only success shows the cancelled message.
  executar([f = operacoes_.descartarPreparo, a = arquivo_.toStdString()] { return f(a); },
           [this](const ResultadoRecuperacao& r) {
             if (r.resultado == SituacaoRecuperacao::ok) {
               irPara(QStringLiteral("inicial"));
               mostrarMensagem(TextosAjustes::recuperarTrocaCancelada());
             } else {
               irPara(QStringLiteral("inicial"), TextosAjustes::recuperarErroCancelar());
             }
           });
}

void PainelRecuperacaoVM::confirmar() {
  if (processando_ || fase_ != QLatin1String("confirmacao")) return;
  executar([f = operacoes_.agendarRecuperacao, a = arquivo_.toStdString()] { return f(a); },
           [this](const ResultadoRecuperacao& r) {
             // A successful schedule leads to "agendada", where trocaEsperando becomes true and
             // only cancelling or restarting is accepted.
             if (r.resultado == SituacaoRecuperacao::ok)
               irPara(QStringLiteral("agendada"));
             else
               irPara(QStringLiteral("inicial"), TextosAjustes::recuperarErroAgendar());
           });
}

void PainelRecuperacaoVM::cancelarTroca() {
  if (processando_ ||
      (fase_ != QLatin1String("agendada") && fase_ != QLatin1String("erroReiniciar")))
    return;
  executar(operacoes_.cancelarAgendamento,
           [this, faseAntes = fase_](const ResultadoRecuperacao& r) {
             if (r.resultado == SituacaoRecuperacao::ok) {
               irPara(QStringLiteral("inicial"));
               mostrarMensagem(TextosAjustes::recuperarTrocaCancelada());
             } else if (faseAntes == QLatin1String("agendada")) {
               irPara(QStringLiteral("agendada"), TextosAjustes::recuperarErroCancelar());
             }
             // From erroReiniciar a failed cancel changes nothing.
           });
}

// A failed restart moves to "erroReiniciar". From there both reiniciar and cancelarTroca stay
// allowed, so the restart can be tried again.
void PainelRecuperacaoVM::reiniciar() {
  if (processando_ ||
      (fase_ != QLatin1String("agendada") && fase_ != QLatin1String("erroReiniciar")))
    return;
  executar(operacoes_.reiniciarAgora, [this](const ResultadoRecuperacao& r) {
    // "ok" means the application is ending; the restore waits for the new start.
    if (r.resultado != SituacaoRecuperacao::ok)
      irPara(QStringLiteral("erroReiniciar"), TextosAjustes::recuperarErroReiniciar());
  });
}

}  // namespace lareo::ui
