/*
 * Caps a child process's resources and collects what it writes to a pipe. In the child,
 * limitarFilho sets hard limits on address space and CPU time. In the parent, colherFilho polls
 * the pipe in waits of at most 50 ms, so it rechecks the cancel flag and the deadline between
 * reads, and stops at end of file, the byte ceiling or an error. Every exit, including a throw,
 * closes the pipe, kills the child if it was interrupted, and reaps it.
 */
#include "host/filho.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lareo::host {

void limitarFilho(rlim_t memoria, std::chrono::milliseconds tempo) {
  const rlimit limiteMemoria{memoria, memoria};
  setrlimit(RLIMIT_AS, &limiteMemoria);
  // Truncating division plus two: 4500 ms gives 4 + 2 = 6 CPU seconds.
  const rlim_t segundos = static_cast<rlim_t>(tempo.count() / 1000 + 2);
  const rlimit cpu{segundos, segundos};
  setrlimit(RLIMIT_CPU, &cpu);
}

ColetaFilho colherFilho(pid_t filho, int leitura, std::chrono::steady_clock::time_point prazo,
                        std::size_t maximo, const std::atomic<bool>* cancelar,
                        const std::function<void(std::string& chegou)>& aoChegar) {
  ColetaFilho c;
  // The child is killed only when interrupted, so a child that ended by itself keeps its own wait
  // status; waitpid is retried through EINTR so it is always reaped.
  const auto encerrar = [&] {
    ::close(leitura);
    if (c.interrupcao != ColetaFilho::nenhuma) ::kill(filho, SIGKILL);
    while (::waitpid(filho, &c.estado, 0) < 0 && errno == EINTR) {
    }
  };
  char bloco[65536];
  std::size_t total = 0;
  try {
    while (true) {
      if (cancelar && cancelar->load()) {
        c.interrupcao = ColetaFilho::cancelada;
        break;
      }
      const auto agora = std::chrono::steady_clock::now();
      if (agora >= prazo) {
        c.interrupcao = ColetaFilho::tempo;
        break;
      }
      // Short waits, so a cancel is seen quickly.
      const auto espera = std::min<std::int64_t>(
          50, std::chrono::duration_cast<std::chrono::milliseconds>(prazo - agora).count() + 1);
      pollfd p{leitura, POLLIN, 0};
      const int pronto = ::poll(&p, 1, static_cast<int>(espera));
      if (pronto < 0 && errno != EINTR) {
        c.interrupcao = ColetaFilho::erro;
        break;
      }
      // A timeout or an EINTR poll returns to the top to recheck cancel and deadline.
      if (pronto <= 0) continue;
      const auto n = ::read(leitura, bloco, sizeof bloco);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the child closed its end: it has ended
      total += static_cast<std::size_t>(n);
      // `total` counts every byte read, not what is left in `saida` after `aoChegar` takes from
      // its front, so `maximo` bounds the whole stream.
      if (total > maximo) {
        c.interrupcao = ColetaFilho::excesso;
        break;
      }
      c.saida.append(bloco, static_cast<std::size_t>(n));
      if (aoChegar) aoChegar(c.saida);
    }
  } catch (...) {
    // Setting erro before encerrar makes the cleanup kill the child rather than wait for it.
    c.interrupcao = ColetaFilho::erro;
    encerrar();
    throw;
  }
  encerrar();
  return c;
}

}  // namespace lareo::host
