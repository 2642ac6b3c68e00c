#pragma once
// The shared connection to "sqlite:app.db". The first request runs the
// start-up routine once for the whole run, then loads the database; every
// request made meanwhile waits for that same routine and load.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/banco.h"

namespace lareo::store {

// The loaded "sqlite:app.db"; every store runs its SQL through it.
class Banco {
 public:
  Banco(std::shared_ptr<host::ServicoBanco> servico, std::string endereco);
  host::ResultadoExecucao executar(const std::string& sql,
                                   const std::vector<host::Valor>& valores = {}) const;
  std::vector<host::Linha> selecionar(const std::string& sql,
                                      const std::vector<host::Valor>& valores = {}) const;
  const std::string& endereco() const { return endereco_; }

 private:
  std::shared_ptr<host::ServicoBanco> servico_;
  std::string endereco_;
};

// The routine that must finish before the first load (restore, clean-up,
// automatic backup). Returns the text of a problem to log, or nothing.
using RotinaInicio = std::function<std::optional<std::string>()>;
void definirRotinaInicio(RotinaInicio rotina);

// Throws host::ErroBanco with the load's text when the database cannot be loaded.
std::shared_ptr<Banco> obterBanco();
void fecharBanco();

// Empties the three slots as at the start of a run and restores the default
// loader (used by tests).
void reiniciarEstadoDaConexao();

// How a load is made: by default the host's database service loading
// "sqlite:app.db". Tests count or fail loads through it; an empty function
// restores the default.
using CarregadorBanco = std::function<std::shared_ptr<Banco>()>;
void definirCarregador(CarregadorBanco carregador);

}  // namespace lareo::store
