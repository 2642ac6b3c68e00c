#pragma once
// What the start benchmark's floor windows share with the app: the time of
// the first frame, logged under "lareo.inicio".
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcInicio, "lareo.inicio", QtWarningMsg)

// Logs the first frame of the engine's window; false when it made none.
inline bool marcarPrimeiroQuadro(const QQmlApplicationEngine& engine, QElapsedTimer relogio) {
  auto* janela = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
  if (!janela) return false;
  QObject::connect(
      janela, &QQuickWindow::frameSwapped, janela,
      [relogio] {
        static bool feito = false;
        if (feito) return;
        feito = true;
        qCInfo(lcInicio, "primeiro quadro: %lld ms", static_cast<long long>(relogio.elapsed()));
      },
      Qt::DirectConnection);
  return true;
}
