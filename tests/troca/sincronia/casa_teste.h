#pragma once
// Several computers of one household in one process: each its own data
// folder, database service and sync engine, all on one shared folder (or on
// a folder each, when a test carries the files itself).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "host/banco.h"
#include "host/migracoes.h"
#include "troca/sincronia/sincronia.h"

namespace lareo::sincronia::teste {

namespace fs = std::filesystem;
using host::Linha;
using host::Valor;

inline std::int64_t inteiro(const Linha& l, std::string_view coluna) {
  return host::comoInteiro(host::campo(l, coluna)).value_or(-999);
}

struct Computador {
  std::string dados;
  std::string pasta;  // the household folder as this computer sees it
  std::shared_ptr<std::int64_t> relogio = std::make_shared<std::int64_t>(1'780'000'000'000);  // 2026
  std::uint64_t semente = 1;
  std::optional<std::int64_t> guardaMs;  // nothing: as the app keeps them
  std::shared_ptr<host::ServicoBanco> banco;
  std::unique_ptr<Sincronia> sinc;

  void abrir() {
    banco = std::make_shared<host::ServicoBanco>(dados);
    banco->registrarMigracoes(host::kEnderecoApp, host::migracoesDoApp());
    banco->carregar(host::kEnderecoApp);
    auto r = relogio;
    auto s = std::make_shared<std::uint64_t>(semente);
    Ambiente ambiente{banco, host::kEnderecoApp, dados, [r] { return *r; }, [s] {
                        *s = *s * 6364136223846793005ULL + 1442695040888963407ULL;
                        return *s >> 11;
                      }};
    if (guardaMs) ambiente.guardaMs = *guardaMs;
    sinc = std::make_unique<Sincronia>(std::move(ambiente));
    sinc->iniciar();
  }
  void fechar() {
    sinc.reset();
    if (banco) banco->fechar();
    banco.reset();
  }
  host::ResultadoExecucao exe(const std::string& sql, const std::vector<Valor>& v = {}) {
    return banco->executar(host::kEnderecoApp, sql, v);
  }
  std::vector<Linha> sel(const std::string& sql, const std::vector<Valor>& v = {}) {
    return banco->selecionar(host::kEnderecoApp, sql, v);
  }
  std::int64_t contar(const std::string& sql, const std::vector<Valor>& v = {}) {
    return inteiro(sel(sql, v).at(0), "n");
  }
  // An entry as the entries' store writes it.
  std::int64_t lancar(std::int64_t centavos, const std::string& nota = "x",
                      const std::string& data = "2026-03-10") {
    return exe("INSERT INTO lancamentos (id, tipo, valor_centavos, data, nota) "
               "VALUES (novo_id('lancamentos'), 'saiu', $1, $2, $3)",
               {centavos, data, nota})
        .lastInsertId;
  }
  // Every row of every table that travels, in key order, without the
  // columns each computer's own triggers keep.
  std::string despejo() {
    std::string saida;
    const auto tabelas = sel(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND "
        "name NOT LIKE 'sincronia_%' AND name <> '_schema_migrations' ORDER BY name");
    for (const auto& t : tabelas) {
      const auto nome = *host::comoTexto(host::campo(t, "name"));
      saida += "[" + nome + "]\n";
      // The look is each computer's own.
      const std::string filtro = nome == "configuracoes" ? " WHERE chave <> 'tema'" : "";
      for (const auto& linha : sel("SELECT * FROM \"" + nome + "\"" + filtro + " ORDER BY 1")) {
        for (const auto& [coluna, valor] : linha) {
          if (coluna == "atualizado_em") continue;
          saida += coluna + "=";
          if (auto i = host::comoInteiro(valor)) saida += std::to_string(*i);
          else if (auto d = host::comoNumero(valor)) saida += std::to_string(*d);
          else if (auto s = host::comoTexto(valor)) saida += "'" + *s + "'";
          else saida += "NULL";
          saida += ' ';
        }
        saida += '\n';
      }
    }
    return saida;
  }
};

// One household in a temporary folder.
class Casa {
 public:
  Casa() = default;
  Casa(const Casa&) = delete;
  Casa& operator=(const Casa&) = delete;
  ~Casa() { fecharTodos(); }
  void fecharTodos() {
    for (auto& c : computadores_) c->fechar();
  }
  // Computer `i`'s data folder; the household folder is shared unless a test
  // gives each its own.
  Computador& computador(std::size_t i) {
    while (computadores_.size() <= i) {
      auto c = std::make_unique<Computador>();
      const auto n = std::to_string(computadores_.size());
      c->dados = temp_ / ("dados" + n);
      c->pasta = pastaPropria_ ? temp_ / ("nuvem" + n) : temp_ / "nuvem";
      c->semente = 1000 + computadores_.size() * 7919;
      c->guardaMs = guardaMs_;
      computadores_.push_back(std::move(c));
    }
    return *computadores_[i];
  }
  // Computer 0 makes the household; the others join it.
  void formarCasa(std::size_t quantos) {
    auto& a = computador(0);
    fs::create_directories(a.pasta);
    a.abrir();
    a.sinc->criarCasa(a.pasta);
    ASSERT_EQ(a.sinc->situacao(), Situacao::ativa);
    for (std::size_t i = 1; i < quantos; ++i) {
      auto& c = computador(i);
      if (pastaPropria_) copiarPasta(a.pasta, c.pasta);
      Sincronia::prepararEntrada(c.dados, c.pasta, c.semente);
      if (pastaPropria_) copiarPasta(c.pasta, a.pasta);
      c.abrir();
      ASSERT_EQ(c.sinc->situacao(), Situacao::ativa);
    }
    if (pastaPropria_)
      for (std::size_t i = 1; i < quantos; ++i) copiarPasta(a.pasta, computador(i).pasta);
  }
  static void copiarPasta(const std::string& de, const std::string& para) {
    fs::create_directories(para);
    fs::copy(de, para, fs::copy_options::recursive | fs::copy_options::skip_existing);
  }
  // Rounds until nobody has anything left to send or apply.
  void sincronizarTodos() {
    for (int rodada = 0; rodada < 10; ++rodada) {
      int algo = 0;
      for (auto& c : computadores_) {
        if (!c->sinc) continue;
        const auto r = c->sinc->sincronizar();
        algo += r.enviados + r.aplicados;
      }
      if (algo == 0) return;
    }
  }
  std::string pastaDoComputador(std::size_t i) {
    auto& c = computador(i);
    return (fs::path(c.pasta) / "lareo" / std::to_string(*c.sinc->computador())).string();
  }
  std::size_t quantos() const { return computadores_.size(); }

  ::lareo::teste::PastaTemporaria temp_;
  bool pastaPropria_ = false;
  std::optional<std::int64_t> guardaMs_;  // for the computers made from now on
  std::vector<std::unique_ptr<Computador>> computadores_;
};

class CasaTeste : public ::testing::Test, protected Casa {
 protected:
  void TearDown() override { fecharTodos(); }
};

}  // namespace lareo::sincronia::teste
