#include "controle_desfazer.h"

#include <QJSEngine>
#include <algorithm>

#include "assincrono.h"
#include "core/erros_recusa.h"
#include "textos_desfazer.h"

namespace lareo::ui {

namespace {

// What an undo ended with: empty, or the refusal's own text.
struct Desfecho {
  std::optional<std::string> recusa;
};

}  // namespace

ControleDesfazer::ControleDesfazer(QObject* pai) : QObject(pai), prazo_(this) {
  prazo_.setObjectName(QStringLiteral("prazoDesfazer"));
  prazo_.setSingleShot(true);
  // Held and released, the rest of the time runs: a coarse timer would
  // report (and keep) up to a twentieth more than was left.
  prazo_.setTimerType(Qt::PreciseTimer);
  connect(&prazo_, &QTimer::timeout, this, &ControleDesfazer::fechar);
}

ControleDesfazer* ControleDesfazer::instancia() {
  static auto* unico = new ControleDesfazer();
  return unico;
}

ControleDesfazer* ControleDesfazer::create(QQmlEngine*, QJSEngine*) {
  auto* c = instancia();
  c->reiniciar();
  QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
  return c;
}

void ControleDesfazer::mostrar(const QString& mensagem, int ms) {
  mensagem_ = mensagem;
  if (segurando_)
    restanteMs_ = ms;
  else
    prazo_.start(ms);
  emit mudou();
}

void ControleDesfazer::segurar(bool sim) {
  if (sim == segurando_) return;
  segurando_ = sim;
  if (sim) {
    restanteMs_ = prazo_.isActive() ? std::max(1, prazo_.remainingTime()) : 0;
    prazo_.stop();
  } else if (restanteMs_ > 0) {
    prazo_.start(restanteMs_);
    restanteMs_ = 0;
  }
  emit seguradoMudou();
}

void ControleDesfazer::oferecer(const QString& mensagem, bills::Desfazer acao) {
  ++geracao_;
  acao_ = std::move(acao);
  mostrar(mensagem, kOfertaDesfazerMs);
}

void ControleDesfazer::fechar() {
  prazo_.stop();
  restanteMs_ = 0;
  acao_.reset();
  mensagem_.clear();
  emit mudou();
}

void ControleDesfazer::desfazer() {
  if (!podeDesfazer()) return;
  desfazendo_ = true;
  prazo_.stop();
  restanteMs_ = 0;
  emit mudou();
  const int geracao = geracao_;
  emSegundoPlano(
      this,
      [acao = *acao_, operacao = operacao_] {
        Desfecho d;
        try {
          operacao ? operacao(acao) : bills::desfazer(acao);
        } catch (const Recusa& r) {
          d.recusa = r.what();
        }
        return d;
      },
      [this, geracao](Resultado<Desfecho> r) {
        desfazendo_ = false;
        if (geracao != geracao_) {
          emit mudou();  // a newer offer came meanwhile and keeps its message
          return;
        }
        if (!r.ok()) {
          // A failure of the database: the offer stays, so it can be tried again.
          mostrar(TextosDesfazer::erro(), kOfertaDesfazerMs);
          return;
        }
        acao_.reset();
        if (r.valor->recusa) {
          mostrar(QString::fromStdString(*r.valor->recusa), kAvisoDesfazerMs);
          return;
        }
        mostrar(TextosDesfazer::desfeito(), kAvisoDesfazerMs);
        emit desfeito();
      });
}

void ControleDesfazer::definirOperacao(Operacao operacao) {
  operacao_ = std::move(operacao);
}

void ControleDesfazer::reiniciar() {
  ++geracao_;
  desfazendo_ = false;
  operacao_ = nullptr;
  segurando_ = false;
  fechar();
}

}  // namespace lareo::ui
