// Reading changesets that come from outside: the framing is checked before
// SQLite's own reader sees the bytes (that reader spins for ever on some
// five-byte inputs), so every malformed input ends in a refusal.
#include "host/alteracoes.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "apoio/ambiente.h"
#include "host/banco.h"

namespace lareo::host::teste {
namespace {

struct Gravador : Captura {
  std::vector<std::string> changesets;
  bool capturaTabela(std::string_view) const override { return true; }
  void selar(const std::string& c, const Executor&) override { changesets.push_back(c); }
  void confirmado() override {}
  std::optional<std::int64_t> novoId(std::string_view) override { return std::nullopt; }
};

// A real changeset: an insert, an update and a delete over two tables.
std::string changesetDeVerdade(const std::string& pasta) {
  ServicoBanco banco(pasta);
  const std::string endereco = "sqlite:real.db";
  banco.registrarMigracoes(endereco, {{1, "real",
                                       "CREATE TABLE a (id INTEGER PRIMARY KEY, t TEXT, r REAL);"
                                       "CREATE TABLE b (k TEXT PRIMARY KEY, v BLOB);"
                                       "INSERT INTO a VALUES (1, 'um', 1.5), (2, 'dois', NULL);"}});
  banco.carregar(endereco);
  auto gravador = std::make_shared<Gravador>();
  banco.capturar(endereco, gravador);
  banco.executar(endereco,
                 "BEGIN; INSERT INTO a VALUES (3, 'três', 2.5); UPDATE a SET t = 'UM' WHERE id = 1;"
                 "DELETE FROM a WHERE id = 2; INSERT INTO b VALUES ('chave', x'00ff10'); COMMIT;");
  banco.fechar();
  EXPECT_EQ(gravador->changesets.size(), 1u);
  return gravador->changesets.empty() ? std::string() : gravador->changesets.front();
}

TEST(LerAlteracoes, EntradasMalFormadasSaoRecusadas) {
  struct Caso {
    const char* nome;
    std::string bytes;
  };
  const Caso casos[] = {
      // SQLite 3.40's reader never returns on these two.
      {"chave com marca inválida, nome sem fim", std::string("T\x01\x02zz", 5)},
      {"nome da tabela sem fim", std::string("T\x01\x01zz", 5)},
      {"tabela sem colunas", std::string("T\x00\x00zz", 5)},
      {"colunas demais", std::string("T\xff\xff\x7f", 4)},
      {"alteração antes da tabela", std::string("\x12\x00\x01", 3)},
      {"operação desconhecida", std::string("T\x01\x01t\x00\x07\x00\x05", 8)},
      {"tipo de valor desconhecido", std::string("T\x01\x01t\x00\x12\x00\x09", 8)},
      {"inteiro cortado", std::string("T\x01\x01t\x00\x12\x00\x01\x00\x00", 10)},
      {"texto maior que o resto", std::string("T\x01\x01t\x00\x12\x00\x03\x7f"
                                              "abc",
                                              12)},
      {"tamanho que não termina", std::string("T\x01\x01t\x00\x12\x00\x03\xff\xff\xff", 11)},
      {"atualização sem o valor novo", std::string("T\x01\x01t\x00\x17\x00\x05", 8)},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_THROW(lerAlteracoes(caso.bytes), ErroBanco);
  }
}

TEST(LerAlteracoes, UmChangesetDeVerdadeELidoEQualquerCorteDeleERecusado) {
  lareo::teste::PastaTemporaria pasta;
  const auto real = changesetDeVerdade(pasta.texto());
  ASSERT_FALSE(real.empty());
  const auto lista = lerAlteracoes(real);
  ASSERT_EQ(lista.size(), 4u);
  EXPECT_EQ(lista[0].tabela, "a");
  EXPECT_EQ(lerAlteracoes("").size(), 0u);

  // A cut short is refused, or reads as the changes before the cut when it
  // falls between two of them; none of them hangs.
  std::size_t recusados = 0;
  for (std::size_t n = 1; n < real.size(); ++n) {
    SCOPED_TRACE(n);
    try {
      EXPECT_LT(lerAlteracoes(real.substr(0, n)).size(), lista.size());
    } catch (const ErroBanco&) {
      ++recusados;
    }
  }
  EXPECT_GT(recusados, real.size() - 8);
  // Bytes changed at random: read or refused, never a hang or a crash.
  std::mt19937 sorteio(31);
  for (int i = 0; i < 2000; ++i) {
    auto mexido = real;
    for (int k = 0; k < 1 + i % 3; ++k)
      mexido[sorteio() % mexido.size()] = static_cast<char>(sorteio() & 0xff);
    try {
      lerAlteracoes(mexido);
    } catch (const ErroBanco&) {
    }
  }
}

}  // namespace
}  // namespace lareo::host::teste
