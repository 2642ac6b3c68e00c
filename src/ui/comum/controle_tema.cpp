/*
 * Works out the effective theme from the preference and the dark-mode source through the injected
 * operations; aplicar alone recomputes it and emits only when it changes. iniciar shows a theme at
 * once, then takes the stored preference from the pool, unless aplicarPreferencia already set one.
 */
#include "controle_tema.h"

#include "assincrono.h"

namespace lareo::ui {

ControleTema::ControleTema(QObject* pai)
    : ControleTema(new ModoEscuroDoSistema(), operacoesTemaReais(), pai) {}

ControleTema::ControleTema(FonteModoEscuro* fonte, OperacoesTema operacoes, QObject* pai)
    : QObject(pai), fonte_(fonte), operacoes_(std::move(operacoes)) {
  fonte_->setParent(this);
  connect(fonte_, &FonteModoEscuro::mudou, this, [this] {
    // Changes of the computer's dark setting matter only while the preference follows it.
    if (preferencia_ == QLatin1String("automatico")) aplicar();
  });
  aplicar();
}

QString ControleTema::aplicarPreferencia(const QString& valor) {
  // Set even when the value is unchanged, so a stored preference read later is ignored.
  aplicada_ = true;
  if (valor != preferencia_) {
    preferencia_ = valor;
    emit preferenciaMudou();
  }
  aplicar();
  return temaEfetivo_;
}

void ControleTema::iniciar() {
  aplicar();
  emSegundoPlano(this, operacoes_.lerTema, [this](Resultado<std::string> r) {
    // A choice made on the settings screen meanwhile is newer than the stored one.
    if (!aplicada_) {
      // A failed read falls back to following the computer's setting.
      const QString lido = r.ok() ? QString::fromStdString(*r.valor) : QStringLiteral("automatico");
      if (lido != preferencia_) {
        preferencia_ = lido;
        emit preferenciaMudou();
      }
    }
    aplicar();
    // Emitted even when the stored preference was set aside for a newer choice.
    emit iniciado(temaEfetivo_);
  });
}

void ControleTema::aplicar() {
  const QString efetivo = QString::fromStdString(
      operacoes_.temaEfetivo(preferencia_.toStdString(), fonte_->escuro()));
  if (efetivo != temaEfetivo_) {
    temaEfetivo_ = efetivo;
    emit temaEfetivoMudou();
  }
}

}  // namespace lareo::ui
