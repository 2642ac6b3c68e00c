#pragma once
// Reading a statement in a child process. The OFX library can take minutes
// (or fault) on an odd file and keeps process-wide state; in a child it runs
// with a time and memory limit, can be stopped at any moment, and nothing in
// the window's process waits on a lock for it.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace lareo::importacao {

struct LimitesLeitura {
  std::chrono::milliseconds tempo{15000};
  std::size_t memoria = std::size_t{1} << 30;  // the child's address space
};

enum class FimIsolado { ok, falhou, tempo, cancelado };
struct ResultadoIsolado {
  FimIsolado fim = FimIsolado::falhou;
  std::string saida;  // what the work returned, when it ended well
};

// Runs `trabalho` in a forked child, with `pastaTemporaria` as the child's
// temporary folder (TMPDIR), and hands back the text it returned. Never
// throws for the child's own failures: they come back as `fim`.
ResultadoIsolado rodarIsolado(const std::function<std::string()>& trabalho,
                              const std::string& pastaTemporaria, const LimitesLeitura& limites,
                              const std::atomic<bool>* cancelar);

// Like rodarIsolado, for work that has its result in parts: the child hands
// each part to `entregar` as soon as it has it, and the parent gets it whole,
// in order, in `aoReceber` (on the calling thread) while the child goes on.
// The limits cover the whole of the work. A part comes only from a child
// still within them; `saida` stays empty. Should `aoReceber` throw, the child
// is killed and waited for, and the exception goes on to the caller.
using EntregaParte = std::function<void(std::string_view parte)>;
ResultadoIsolado rodarIsoladoEmPartes(const std::function<void(const EntregaParte&)>& trabalho,
                                      const std::function<void(std::string parte)>& aoReceber,
                                      const std::string& pastaTemporaria,
                                      const LimitesLeitura& limites,
                                      const std::atomic<bool>* cancelar);

// The user's private folder for statements being read ("lareo-<uid>" in the
// system's temporary folder, closed to others). Throws ErroExtrato(nao_abriu)
// when it cannot be had safely (someone else's, or a link).
std::string pastaDeExtratos();

// One read's own folder inside it, removed with everything in it when done.
class PastaDeLeitura {
 public:
  PastaDeLeitura();
  ~PastaDeLeitura();
  PastaDeLeitura(const PastaDeLeitura&) = delete;
  PastaDeLeitura& operator=(const PastaDeLeitura&) = delete;
  const std::string& caminho() const { return caminho_; }
  // Writes `conteudo` to a file of the folder (created 0600); returns its path.
  std::string gravar(const std::string& nome, std::string_view conteudo) const;

 private:
  std::string caminho_;
};

// Removes what reads of earlier runs left when they were killed: folders of
// processes that are gone, and the loose files older versions wrote to the
// system's temporary folder. Called once at start.
void limparTemporariosDeExtratos();

}  // namespace lareo::importacao
