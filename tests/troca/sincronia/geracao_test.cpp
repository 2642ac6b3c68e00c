// A computer that restored an older copy sends that data as the household's
// (a new generation): the others stop and ask; whoever accepts takes it at
// the next start keeping its own in a safety copy; whoever declines stays
// paused and sends nothing; a computer joining later gets only the new data;
// the old generation's files are never applied onto it.
#include <gtest/gtest.h>

#include <fstream>

#include "host/arquivos.h"
#include "troca/sincronia/casa_teste.h"

namespace lareo::sincronia::teste {
namespace {

std::vector<std::string> notas(Computador& c) {
  std::vector<std::string> saida;
  for (const auto& l : c.sel("SELECT nota FROM lancamentos ORDER BY nota"))
    saida.push_back(host::comoTexto(host::campo(l, "nota")).value_or(""));
  return saida;
}

// The notes of the entries of a database file beside the computer's own.
std::vector<std::string> notasDoArquivo(Computador& c, const std::string& arquivo) {
  c.exe("ATTACH $1 AS outro", {arquivo});
  std::vector<std::string> saida;
  for (const auto& l : c.sel("SELECT nota FROM outro.lancamentos ORDER BY nota"))
    saida.push_back(host::comoTexto(host::campo(l, "nota")).value_or(""));
  c.exe("DETACH outro");
  return saida;
}

std::vector<std::string> geracoesNaPasta(const std::string& pasta) {
  std::vector<std::string> saida;
  for (const auto& e : fs::directory_iterator(fs::path(pasta) / "lareo"))
    if (e.path().filename().string().rfind("geracao-", 0) == 0)
      saida.push_back(e.path().filename().string());
  return saida;
}

std::size_t arquivosDe(const std::string& pasta) {
  std::size_t n = 0;
  if (!fs::exists(pasta)) return 0;
  for (const auto& e : fs::directory_iterator(pasta))
    if (e.path().extension() == ".changeset") ++n;
  return n;
}

class Geracao : public CasaTeste {
 protected:
  // Three computers with the same entries: "da casa", then A keeps a copy,
  // then "depois da copia" (A) and "de B" (B) travel.
  void SetUp() override {
    formarCasa(3);
    computador(0).lancar(100, "da casa");
    sincronizarTodos();
    copia_ = temp_ / "copia.db";
    computador(0).exe("VACUUM INTO $1", {copia_});
    computador(0).lancar(200, "depois da copia");
    computador(1).lancar(300, "de B");
    sincronizarTodos();
    for (std::size_t i = 0; i < 3; ++i)
      ASSERT_EQ(notas(computador(i)),
                (std::vector<std::string>{"da casa", "de B", "depois da copia"}));
  }
  // The copy goes back in as app.db (what the start-up restore does): sync pauses.
  void restaurar(Computador& c, const std::string& copia) {
    c.fechar();
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(c.dados + "/app.db" + s);
    fs::copy_file(copia, c.dados + "/app.db");
    c.abrir();
    ASSERT_EQ(c.sinc->situacao(), Situacao::pausada_restauracao);
  }
  // A join asked for from the screen, carried out at the next start.
  void reiniciar(Computador& c) {
    c.fechar();
    ASSERT_EQ(Sincronia::entrarSePedido(c.dados, c.semente), std::nullopt);
    c.abrir();
  }
  std::string copia_;
};

TEST_F(Geracao, TheOthersChangeOnlyWhenTheyAcceptAndKeepTheirOwnDataAside) {
  auto& a = computador(0);
  auto& b = computador(1);
  auto& c = computador(2);
  restaurar(a, copia_);
  *a.relogio += 60'000;
  const auto enviadoEm = *a.relogio;
  a.sinc->enviarEstesDados();
  EXPECT_EQ(a.sinc->situacao(), Situacao::ativa);
  EXPECT_EQ(a.sinc->panorama().geracao, 2);
  EXPECT_EQ(geracoesNaPasta(a.pasta).size(), 1u);
  // The household keeps its name and code.
  EXPECT_EQ(a.sinc->panorama().casa->codigo, Sincronia::lerCasa(a.pasta)->codigo);

  // B saved something before its round noticed: it stays here and is not sent.
  b.lancar(400, "B esperando");
  const auto arquivosDeB = arquivosDe(pastaDoComputador(1));
  a.lancar(500, "A na nova");
  sincronizarTodos();
  EXPECT_EQ(notas(a), (std::vector<std::string>{"A na nova", "da casa"}));
  for (auto* outro : {&b, &c}) {
    EXPECT_EQ(outro->sinc->situacao(), Situacao::pausada_nova_geracao);
    const auto p = outro->sinc->panorama();
    EXPECT_EQ(p.novaGeracaoEmMs, enviadoEm);
    EXPECT_FALSE(p.novaGeracaoRecusada);
  }
  EXPECT_EQ(notas(b), (std::vector<std::string>{"B esperando", "da casa", "de B", "depois da copia"}));
  EXPECT_EQ(notas(c), (std::vector<std::string>{"da casa", "de B", "depois da copia"}));
  EXPECT_EQ(arquivosDe(pastaDoComputador(1)), arquivosDeB);

  // C keeps its data: still paused, across a restart, sending nothing of what it saves.
  c.sinc->recusarNovaGeracao();
  EXPECT_TRUE(c.sinc->panorama().novaGeracaoRecusada);
  const auto pastaDeC = pastaDoComputador(2);
  const auto arquivosDeC = arquivosDe(pastaDeC);
  c.fechar();
  c.abrir();
  EXPECT_EQ(c.sinc->situacao(), Situacao::pausada_nova_geracao);
  EXPECT_TRUE(c.sinc->panorama().novaGeracaoRecusada);
  c.lancar(600, "C sozinho");
  sincronizarTodos();
  EXPECT_EQ(c.contar("SELECT COUNT(*) AS n FROM sincronia_saida"), 0);
  EXPECT_EQ(arquivosDe(pastaDeC), arquivosDeC);
  EXPECT_EQ(notas(a), (std::vector<std::string>{"A na nova", "da casa"}));

  // B accepts. An earlier safety copy of B's stays under a name of its own.
  const auto antes = fs::path(b.dados) / "app-antes-de-entrar.db";
  { std::ofstream(antes) << "copia anterior"; }
  b.sinc->pedirDadosDosOutros();
  reiniciar(b);
  ASSERT_EQ(b.sinc->situacao(), Situacao::ativa);
  EXPECT_EQ(b.sinc->panorama().geracao, 2);
  sincronizarTodos();
  EXPECT_EQ(b.despejo(), a.despejo());
  EXPECT_EQ(notasDoArquivo(b, antes.string()),
            (std::vector<std::string>{"B esperando", "da casa", "de B", "depois da copia"}));
  EXPECT_EQ(host::arquivos::lerTexto((fs::path(b.dados) / "app-antes-de-entrar-1.db").string()),
            "copia anterior");
  // And from now on they share the new data both ways; C stays out of it.
  b.lancar(700, "B na nova");
  a.lancar(800, "A de novo");
  sincronizarTodos();
  EXPECT_EQ(b.despejo(), a.despejo());
  EXPECT_EQ(a.sinc->panorama().computadores, 2);
  EXPECT_EQ(notas(c), (std::vector<std::string>{"C sozinho", "da casa", "de B", "depois da copia"}));

  // C changes its mind later: the data sent, its own aside.
  c.sinc->pedirDadosDosOutros();
  reiniciar(c);
  sincronizarTodos();
  EXPECT_EQ(c.despejo(), a.despejo());
  EXPECT_EQ(notasDoArquivo(c, (fs::path(c.dados) / "app-antes-de-entrar.db").string()),
            (std::vector<std::string>{"C sozinho", "da casa", "de B", "depois da copia"}));
}

TEST_F(Geracao, AComputerJoiningAfterwardsGetsOnlyTheNewData) {
  auto& a = computador(0);
  restaurar(a, copia_);
  a.sinc->enviarEstesDados();
  a.lancar(500, "A na nova");
  sincronizarTodos();
  // The old generation's files all stay in the folder.
  EXPECT_GT(arquivosDe(pastaDoComputador(1)), 0u);

  auto& d = computador(3);
  Sincronia::prepararEntrada(d.dados, d.pasta, d.semente);
  d.abrir();
  ASSERT_EQ(d.sinc->situacao(), Situacao::ativa);
  EXPECT_EQ(d.sinc->panorama().geracao, 2);
  sincronizarTodos();
  EXPECT_EQ(notas(d), (std::vector<std::string>{"A na nova", "da casa"}));
  EXPECT_EQ(d.despejo(), a.despejo());
  EXPECT_NE(*d.sinc->computador(), *computador(1).sinc->computador());
  EXPECT_NE(*d.sinc->computador(), *computador(2).sinc->computador());
}

// Old files put where the new generation's are (a sync program, a person
// copying folders by hand): refused, nothing of them applied.
TEST_F(Geracao, OldFilesInTheNewGenerationsFolderAreRefused) {
  auto& a = computador(0);
  restaurar(a, copia_);
  a.sinc->enviarEstesDados();
  const auto esperado = a.despejo();
  const auto nova = fs::path(a.pasta) / "lareo" / geracoesNaPasta(a.pasta).at(0);
  const auto deB = fs::path(pastaDoComputador(1));
  const auto idNova = geracoesNaPasta(a.pasta).at(0).substr(8);
  struct Caso {
    const char* nome;
    bool membroDaNova;  // its membro.json names the new generation
    const char* motivo;
  };
  for (const auto& caso : {Caso{"as they were", false, "computador que não entrou nesta casa"},
                           Caso{"named a member", true, "cabeçalho de outra casa"}}) {
    SCOPED_TRACE(caso.nome);
    const auto destino = nova / deB.filename();
    fs::remove_all(destino);
    fs::copy(deB, destino, fs::copy_options::recursive);
    if (caso.membroDaNova)
      host::arquivos::escreverTexto((destino / "membro.json").string(),
                                    "{\"casa\": \"" + idNova + "\", \"computador\": " +
                                        deB.filename().string() + "}");
    const auto r = a.sinc->receber();
    EXPECT_EQ(r.aplicados, 0);
    ASSERT_FALSE(r.recusas.empty());
    EXPECT_NE(r.recusas.front().find(caso.motivo), std::string::npos) << r.recusas.front();
    EXPECT_EQ(a.despejo(), esperado);
  }
}

TEST_F(Geracao, OnlyOneComputerSendsAndTheOthersCannotSendOverIt) {
  auto& a = computador(0);
  auto& c = computador(2);
  // A sends; C restored a copy too but hears of A's first.
  restaurar(c, copia_);
  restaurar(a, copia_);
  a.sinc->enviarEstesDados();
  EXPECT_THROW(c.sinc->enviarEstesDados(), std::runtime_error);
  EXPECT_EQ(c.sinc->situacao(), Situacao::pausada_nova_geracao);
  EXPECT_EQ(geracoesNaPasta(a.pasta).size(), 1u);
  // Sending is only for a computer paused by a restore.
  EXPECT_THROW(computador(1).sinc->enviarEstesDados(), std::runtime_error);
  EXPECT_THROW(a.sinc->enviarEstesDados(), std::runtime_error);
}

// Two computers that each sent before the other's folder reached them: every
// computer settles on the same one and the other is asked like the rest.
TEST(GeracaoSeparada, TwoSendingAtOnceSettleOnTheSameOne) {
  Casa casa;
  casa.pastaPropria_ = true;
  casa.formarCasa(3);
  auto& a = casa.computador(0);
  auto& c = casa.computador(2);
  const std::string copia = casa.temp_ / "copia.db";
  a.exe("VACUUM INTO $1", {copia});
  a.lancar(100, "depois");
  a.sinc->publicar();
  c.lancar(100, "de C");
  c.sinc->publicar();
  for (auto* quem : {&a, &c}) {
    quem->fechar();
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(quem->dados + "/app.db" + s);
    fs::copy_file(copia, quem->dados + "/app.db");
    quem->abrir();
    ASSERT_EQ(quem->sinc->situacao(), Situacao::pausada_restauracao);
  }
  a.lancar(1, "não vai");  // paused: not captured
  a.sinc->enviarEstesDados();
  c.sinc->enviarEstesDados();
  // The sync program brings every folder to every computer.
  for (std::size_t de = 0; de < 3; ++de)
    for (std::size_t para = 0; para < 3; ++para)
      if (de != para) Casa::copiarPasta(casa.computador(de).pasta, casa.computador(para).pasta);
  int ativos = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    casa.computador(i).sinc->sincronizar();
    if (casa.computador(i).sinc->situacao() == Situacao::ativa) ++ativos;
    else EXPECT_EQ(casa.computador(i).sinc->situacao(), Situacao::pausada_nova_geracao);
  }
  EXPECT_EQ(ativos, 1);
  EXPECT_NE(casa.computador(1).sinc->situacao(), Situacao::ativa);
}

}  // namespace
}  // namespace lareo::sincronia::teste
