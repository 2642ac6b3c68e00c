#pragma once
// Small helpers shared by the database tests of the host.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "apoio/erros.h"
#include "host/banco.h"
#include "host/migracoes.h"

namespace lareo::host::teste {

inline std::vector<Migracao> primeirasMigracoes(std::size_t quantas) {
  const auto& todas = migracoesDoApp();
  return {todas.begin(), todas.begin() + static_cast<std::ptrdiff_t>(quantas)};
}

inline std::int64_t inteiro(const Linha& linha, std::string_view coluna) {
  auto v = comoInteiro(campo(linha, coluna));
  EXPECT_TRUE(v.has_value()) << "coluna sem inteiro: " << coluna;
  return v.value_or(-999);
}

inline std::string texto(const Linha& linha, std::string_view coluna) {
  auto v = comoTexto(campo(linha, coluna));
  EXPECT_TRUE(v.has_value()) << "coluna sem texto: " << coluna;
  return v.value_or("<nada>");
}

// The error text of an operation that must fail with ErroBanco.
template <typename Operacao>
std::string erroDe(Operacao&& operacao) {
  return lareo::teste::mensagemDe<ErroBanco>(std::forward<Operacao>(operacao));
}

// A temporary data folder ("dados", not created beforehand) and services over it.
class BancoTeste : public ::testing::Test {
 protected:
  std::string dados(const std::string& relativo = "") const {
    return relativo.empty() ? temp_ / "dados" : temp_ / ("dados/" + relativo);
  }
  // A new run: a service with the given migrations for "sqlite:app.db".
  std::unique_ptr<ServicoBanco> novaExecucao(std::vector<Migracao> migracoes = migracoesDoApp()) {
    auto servico = std::make_unique<ServicoBanco>(dados());
    servico->registrarMigracoes(kEnderecoApp, std::move(migracoes));
    return servico;
  }
  // A run without migrations, to look at or tamper with a file directly.
  std::unique_ptr<ServicoBanco> servicoSemMigracoes() {
    return std::make_unique<ServicoBanco>(dados());
  }
  // A new database at the app's schema, loaded in `servico_`.
  void prepararBancoDoApp() {
    servico_ = novaExecucao();
    servico_->carregar(kEnderecoApp);
  }
  std::vector<Linha> sel(const std::string& sql, const std::vector<Valor>& valores = {}) {
    return servico_->selecionar(kEnderecoApp, sql, valores);
  }
  ResultadoExecucao exec(const std::string& sql, const std::vector<Valor>& valores = {}) {
    return servico_->executar(kEnderecoApp, sql, valores);
  }

  lareo::teste::PastaTemporaria temp_;
  std::unique_ptr<ServicoBanco> servico_;
};

}  // namespace lareo::host::teste
