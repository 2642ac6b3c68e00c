// What a person does with a household: sees its name and code, joins it from
// a running app (bringing this computer's entries or not), and leaves it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "host/arquivos.h"
#include "troca/sincronia/casa_teste.h"

namespace lareo::sincronia::teste {
namespace {

class EntradaSaida : public CasaTeste {
 protected:
  // Computer 0 makes the household "Casa da Ana"; computer 1 has entries of its own.
  void SetUp() override {
    auto& a = computador(0);
    fs::create_directories(a.pasta);
    a.abrir();
    a.lancar(1000, "da casa");
    a.sinc->criarCasa(a.pasta, "Casa da Ana");
    auto& b = computador(1);
    b.abrir();
    ASSERT_EQ(b.sinc->situacao(), Situacao::fora);
    b.exe("INSERT INTO lancamentos (tipo, valor_centavos, data, nota, categoria_id) "
          "VALUES ('saiu', 2500, '2026-03-01', 'feira', "
          "(SELECT id FROM categorias WHERE tipo = 'saiu' ORDER BY id LIMIT 1))");
    b.lancar(700, "padaria");
    b.fechar();
  }
};

TEST_F(EntradaSaida, TheHouseholdShowsTheSameNameAndCodeEverywhere) {
  const auto casa = Sincronia::lerCasa(computador(0).pasta);
  ASSERT_TRUE(casa);
  EXPECT_EQ(casa->nome, "Casa da Ana");
  EXPECT_TRUE(std::regex_match(casa->codigo, std::regex("[0-9A-HJKMNP-TV-Z]{4}-[0-9A-HJKMNP-TV-Z]{4}")))
      << casa->codigo;
  const auto visto = computador(0).sinc->panorama();
  ASSERT_TRUE(visto.casa);
  EXPECT_EQ(visto.casa->codigo, casa->codigo);
  EXPECT_EQ(visto.computadores, 1);
  EXPECT_FALSE(Sincronia::lerCasa(computador(1).dados));
}

TEST_F(EntradaSaida, JoiningAtTheNextStartBringsThisComputersEntriesOnlyWhenAsked) {
  struct Caso {
    bool trazer;
    std::int64_t esperadosEmB;  // the household's one entry, and B's two when brought
  };
  for (const auto& caso : {Caso{false, 1}, Caso{true, 3}}) {
    SCOPED_TRACE(caso.trazer);
    auto& b = computador(1);
    Sincronia::pedirEntrada(b.dados, b.pasta, caso.trazer);
    // Until the next start nothing changed on this computer.
    b.abrir();
    EXPECT_EQ(b.sinc->situacao(), Situacao::fora);
    EXPECT_EQ(b.contar("SELECT COUNT(*) AS n FROM lancamentos"), 2);
    b.fechar();

    EXPECT_EQ(Sincronia::entrarSePedido(b.dados, b.semente), std::nullopt);
    b.abrir();
    ASSERT_EQ(b.sinc->situacao(), Situacao::ativa);
    EXPECT_EQ(b.contar("SELECT COUNT(*) AS n FROM lancamentos"), caso.esperadosEmB);
    // Its own data stays as it was beside the household's.
    EXPECT_TRUE(host::arquivos::existe((fs::path(b.dados) / "app-antes-de-entrar.db").string()));
    sincronizarTodos();
    auto& a = computador(0);
    EXPECT_EQ(a.despejo(), b.despejo());
    if (caso.trazer) {
      // The entry's type was found by its name in the household's types.
      EXPECT_EQ(a.contar("SELECT COUNT(*) AS n FROM lancamentos l JOIN categorias c ON "
                         "c.id = l.categoria_id WHERE l.nota = 'feira'"),
                1);
    }
    // Leaving keeps this computer's data and stops the traffic both ways.
    b.sinc->sair();
    EXPECT_EQ(b.sinc->situacao(), Situacao::fora);
    const auto antes = b.contar("SELECT COUNT(*) AS n FROM lancamentos");
    b.lancar(4200, "depois de sair");
    a.lancar(4300, "depois que b saiu");
    sincronizarTodos();
    EXPECT_EQ(b.contar("SELECT COUNT(*) AS n FROM lancamentos"), antes + 1);
    EXPECT_EQ(a.contar("SELECT COUNT(*) AS n FROM lancamentos WHERE valor_centavos = 4200"), 0);
    EXPECT_EQ(a.sinc->panorama().computadores, 1);
    // Back to the start for the next case: B's own data as it was, A's household as it was.
    b.fechar();
    for (const char* sufixo : {"", "-wal", "-shm"}) {
      const auto de = fs::path(b.dados) / (std::string("app-antes-de-entrar.db") + sufixo);
      const auto para = fs::path(b.dados) / (std::string("app.db") + sufixo);
      fs::remove(para);
      if (fs::exists(de)) fs::rename(de, para);
    }
    a.exe("DELETE FROM lancamentos WHERE valor_centavos <> 1000");
  }
}

TEST_F(EntradaSaida, AJoinCutShortGivesBackThisComputersOwnData) {
  auto& b = computador(1);
  Sincronia::pedirEntrada(b.dados, b.pasta, false);
  // As if the last start stopped while it replaced app.db by the household's.
  const fs::path dados = b.dados;
  fs::rename(dados / "app.db", dados / "app-antes-de-entrar.db");
  if (fs::exists(dados / "app.db-wal")) fs::rename(dados / "app.db-wal", dados / "app-antes-de-entrar.db-wal");
  fs::remove(dados / "app.db-shm");
  { std::ofstream meio(dados / "app.db"); meio << "SQLite format 3"; }
  host::arquivos::escreverTexto((dados / "entrada.json").string(),
                                "{\"pasta\": \"" + b.pasta + "\", \"trazer\": true, \"etapa\": \"entrando\"}");

  EXPECT_EQ(Sincronia::entrarSePedido(b.dados, b.semente), std::nullopt);
  b.abrir();
  ASSERT_EQ(b.sinc->situacao(), Situacao::ativa);
  // The household's entry and both of its own: its data was found and brought.
  EXPECT_EQ(b.contar("SELECT COUNT(*) AS n FROM lancamentos"), 3);
}

TEST_F(EntradaSaida, AfterARestoreTheOthersDataIsTakenAtTheNextStart) {
  auto& a = computador(0);
  auto& b = computador(1);
  b.fechar();
  fs::remove_all(b.dados);
  Sincronia::prepararEntrada(b.dados, b.pasta, b.semente);
  b.abrir();
  a.lancar(1100, "antes da copia");
  b.lancar(2200, "do outro");
  sincronizarTodos();
  // A copy from before those entries is restored on A: its app.db is not the one it left.
  a.fechar();
  a.abrir();
  a.exe("UPDATE sincronia_local SET marca = 'de uma copia'");
  a.exe("DELETE FROM lancamentos WHERE nota = 'antes da copia' OR nota = 'do outro'");
  a.fechar();
  a.abrir();
  ASSERT_EQ(a.sinc->situacao(), Situacao::pausada_restauracao);

  a.sinc->pedirDadosDosOutros();
  EXPECT_EQ(a.sinc->situacao(), Situacao::fora);
  a.fechar();
  EXPECT_EQ(Sincronia::entrarSePedido(a.dados, a.semente), std::nullopt);
  a.abrir();
  ASSERT_EQ(a.sinc->situacao(), Situacao::ativa);
  sincronizarTodos();
  // Both entries are back, its own from its earlier files; the restored copy stays beside.
  EXPECT_EQ(a.despejo(), b.despejo());
  EXPECT_EQ(a.contar("SELECT COUNT(*) AS n FROM lancamentos WHERE nota IN ('antes da copia', 'do outro')"), 2);
  EXPECT_TRUE(host::arquivos::existe((fs::path(a.dados) / "app-antes-de-entrar.db").string()));
}

TEST_F(EntradaSaida, AFolderWithoutAHouseholdIsRefused) {
  auto& b = computador(1);
  const auto vazia = (fs::path(b.dados) / "vazia").string();
  fs::create_directories(vazia);
  EXPECT_THROW(Sincronia::pedirEntrada(b.dados, vazia, true), std::runtime_error);
  EXPECT_FALSE(host::arquivos::existe((fs::path(b.dados) / "entrada.json").string()));
  EXPECT_THROW(computador(0).sinc->criarCasa(computador(0).pasta), std::runtime_error);
}

}  // namespace
}  // namespace lareo::sincronia::teste
