#pragma once
// Work run in a child process under limits (reading a bank statement, a
// bill's file): what the parent and the child share.
#include <sys/resource.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace lareo::host {

// In the child, before the work: at most `memoria` bytes of address space and
// the CPU seconds of `tempo` and two more, a guard should the parent be gone.
// Only async-signal-safe calls, so it may run between fork and exec.
void limitarFilho(rlim_t memoria, std::chrono::milliseconds tempo);

struct ColetaFilho {
  enum Interrupcao { nenhuma, cancelada, tempo, excesso, erro } interrupcao = nenhuma;
  std::string saida;
  int estado = 0;  // the child's wait status (its own end, when not interrupted)
};

// In the parent: reads what the child writes to `leitura` until it closes it,
// at most `maximo` bytes, until `prazo`, and while `cancelar` is not set; an
// interrupted child is killed. Closes `leitura` and reaps the child.
// With `aoChegar`, what has arrived is handed to it after each read, and it
// may take what it can use from the front of it (what it leaves is `saida`
// at the end); should it throw, the child is killed and reaped first.
ColetaFilho colherFilho(pid_t filho, int leitura, std::chrono::steady_clock::time_point prazo,
                        std::size_t maximo, const std::atomic<bool>* cancelar,
                        const std::function<void(std::string& chegou)>& aoChegar = {});

}  // namespace lareo::host
