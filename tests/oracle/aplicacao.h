#pragma once
// The same histories played on the application: its own operations (stores,
// bills, undo) write the household into the database the installed host
// serves, and the figures are read back the way the home, bills and debts
// screens read them, translated to the oracle's ids.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bills/compromissos.h"
#include "bills/desfazer.h"
#include "figuras.h"
#include "oraculo.h"

namespace lareo::oraculo {

class Aplicacao {
 public:
  // Empties the database for the next household: its rows and its id
  // counters, the categories that come with the app kept.
  void esvaziar();

  // Plays the action the oracle resolved as `efeito`; only what the oracle
  // found offered is tried, so a difference shows in the outcome.
  Desfecho aplicar(const Acao& acao, const Efeito& efeito, const std::string& hoje);

  FigurasInicio inicio(const std::string& hoje);
  FigurasContas contas(const std::string& mes, const std::string& corrente);
  FigurasDividas dividas();

 private:
  struct Ids {
    std::map<std::int64_t, std::int64_t> doOraculo, daAplicacao;
    void ligar(std::int64_t oraculo, std::int64_t aplicacao) {
      doOraculo[oraculo] = aplicacao;
      daAplicacao[aplicacao] = oraculo;
    }
    std::int64_t app(std::int64_t oraculo) const;
    // -1 for an id the oracle never made.
    std::int64_t oraculo(std::int64_t aplicacao) const;
    std::optional<std::int64_t> oraculo(std::optional<std::int64_t> aplicacao) const;
  };
  Conta conta(const bills::Compromisso& c) const;

  Ids lancamentos_, fixas_, compras_, dividas_, categorias_;
  std::optional<bills::Desfazer> desfazer_;
};

}  // namespace lareo::oraculo
