/*
 * Keeps one worker pool for the whole process, built on first use and never deleted, and one
 * closing flag shared by every caller.
 */
#include "assincrono.h"

#include <algorithm>
#include <atomic>

namespace lareo::ui {

QThreadPool* poolDeTrabalho() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool();
    // At least six threads, even where fewer cores are reported.
    p->setMaxThreadCount(std::max(6, QThread::idealThreadCount()));
    return p;
  }();
  return pool;
}

namespace {
std::atomic<bool> encerrado{false};
}

void esperarTrabalhos() { poolDeTrabalho()->waitForDone(); }

void encerrarTrabalhos() {
  encerrado.store(true);
  poolDeTrabalho()->waitForDone();
}

bool trabalhosEncerrados() { return encerrado.load(); }

const std::atomic<bool>* sinalDeEncerramento() { return &encerrado; }

}  // namespace lareo::ui
