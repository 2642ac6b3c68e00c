#include "host/qt/reinicio.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>
#include <stdexcept>

namespace lareo::hostqt {

void reiniciarAplicacao() {
  if (!QCoreApplication::instance()) throw std::runtime_error("o aplicativo não está em execução");
  QString programa = QCoreApplication::applicationFilePath();
  if (!QProcess::startDetached(programa, {}))
    throw std::runtime_error("não consegui iniciar " + programa.toStdString());
  // Queued, so it also works when called from a worker thread.
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                            Qt::QueuedConnection);
}

}  // namespace lareo::hostqt
