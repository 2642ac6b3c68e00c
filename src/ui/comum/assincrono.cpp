#include "assincrono.h"

#include <algorithm>

namespace lareo::ui {

QThreadPool* poolDeTrabalho() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool();
    p->setMaxThreadCount(std::max(6, QThread::idealThreadCount()));
    return p;
  }();
  return pool;
}

void esperarTrabalhos() { poolDeTrabalho()->waitForDone(); }

}  // namespace lareo::ui
