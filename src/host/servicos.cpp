/*
 * Holds the single Host of the run behind a mutex: instalarHost replaces it, and host() returns a
 * reference or throws when none is installed.
 */
#include "host/servicos.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace lareo::host {
namespace {
std::mutex mutexHost;
std::shared_ptr<Host>& atual() {
  static std::shared_ptr<Host> h;
  return h;
}
}  // namespace

Host& host() {
  std::lock_guard trava(mutexHost);
  if (!atual()) throw std::logic_error("serviços do host não instalados");
  return *atual();
}

void instalarHost(std::shared_ptr<Host> novo) {
  std::lock_guard trava(mutexHost);
  atual() = std::move(novo);
}

}  // namespace lareo::host
