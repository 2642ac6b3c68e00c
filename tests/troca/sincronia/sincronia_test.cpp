// Capturing each committed transaction as one numbered file, applying the
// other computers' files in order, and what is waited for or refused.
#include <fstream>

#include "apoio/avisos.h"
#include "casa_teste.h"
#include "host/alteracoes.h"
#include "troca/sincronia/arquivo.h"

namespace lareo::sincronia::teste {
namespace {

// Collects the names of the `.changeset` files directly inside `pasta`, sorted by the number each
// name starts with, so "10.changeset" comes after "2.changeset". A missing folder gives an empty
// list. Every name must begin with digits, or `std::stoll` throws.
std::vector<std::string> arquivosEm(const std::string& pasta) {
  std::vector<std::string> nomes;
  if (!fs::exists(pasta)) return nomes;
  for (const auto& e : fs::directory_iterator(pasta))
    if (e.path().extension() == ".changeset") nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end(), [](const std::string& a, const std::string& b) {
    return std::stoll(a) < std::stoll(b);
  });
  return nomes;
}

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string, since
// both iterators are then at end.
std::string ler(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Replaces the file's content byte for byte. Truncation keeps a shorter write from leaving the
// tail of an older, longer file.
void escrever(const std::string& caminho, const std::string& conteudo) {
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  f << conteudo;
}

// Keeps the changeset of each transaction, to forge files a peer never wrote.
struct Gravador : host::Captura {
  // Holds one entry per transaction that reached `selar`, in the order they were sealed.
  std::vector<std::string> changesets;
  bool capturaTabela(std::string_view) const override { return true; }
  void selar(const std::string& c, const host::Executor&) override { changesets.push_back(c); }
  void confirmado() override {}
  // Returns no value for any table, so `novo_id` does not get an id from this hook.
  std::optional<std::int64_t> novoId(std::string_view) override { return std::nullopt; }
};

// The changeset of `escrita` on a database made by `esquema`.
std::string forjar(const std::string& pasta, const std::string& esquema,
                   const std::string& escrita) {
  // Builds a throwaway database in its own folder with a single migration, so the changeset
  // describes the forged schema and not the app's.
  host::ServicoBanco banco(pasta);
  banco.registrarMigracoes("sqlite:forja.db", {{1, "forja", esquema}});
  banco.carregar("sqlite:forja.db");
  auto gravador = std::make_shared<Gravador>();
  banco.capturar("sqlite:forja.db", gravador);
  banco.executar("sqlite:forja.db", escrita);
  banco.fechar();
  // The forged write is one statement, so exactly one changeset is expected. If none was sealed,
  // an empty string is returned instead of reading past the end.
  EXPECT_EQ(gravador->changesets.size(), 1u);
  return gravador->changesets.empty() ? std::string() : gravador->changesets.front();
}

class Sincronia2 : public CasaTeste {};

// Checks that a computer outside any household keeps SQLite's ids, queues nothing, sends nothing
// and writes no `sincronia.json`.
TEST_F(Sincronia2, SemCasaNadaMudaNemEhCapturado) {
  auto& a = computador(0);
  a.abrir();
  EXPECT_EQ(a.sinc->situacao(), Situacao::fora);
  const auto id = a.lancar(500);
  EXPECT_EQ(id, 1);  // SQLite's own id, as before any household
  EXPECT_EQ(a.exe("INSERT INTO categorias (id, nome, tipo) VALUES (novo_id('categorias'), 'Pets', "
                  "'saiu')")
                .lastInsertId,
            11);
  // Nothing is queued for sending while the computer is outside a household.
  EXPECT_EQ(a.contar("SELECT count(*) AS n FROM sincronia_saida"), 0);
  EXPECT_EQ(a.sinc->sincronizar().enviados, 0);
  EXPECT_FALSE(fs::exists(computador(0).dados + "/sincronia.json"));
}

// Checks that each committed transaction that changes data becomes one numbered file, and that the
// other computer applies these files to reach the same data.
TEST_F(Sincronia2, CadaTransacaoViraUmArquivoNumeradoQueOOutroAplica) {
  auto& a = computador(0);
  a.abrir();
  const auto antigo = a.lancar(100, "de antes da casa");
  // The row made before the household is formed must reach B too, as the equal dumps right after
  // show.
  formarCasa(2);
  auto& b = computador(1);
  EXPECT_EQ(b.despejo(), a.despejo());

  // A lone write, a transaction of several statements, a rollback, a failure.
  const auto novo = a.lancar(200, "novo");
  // Several statements in one explicit transaction give a single changeset, not one per statement.
  a.exe("BEGIN IMMEDIATE; UPDATE lancamentos SET nota = 'mudou' WHERE id = $1;"
        "DELETE FROM lancamentos WHERE id = $2; COMMIT;",
        {novo, antigo});
  // A rolled-back transaction, the failing insert and the plain SELECT after it produce no file.
  // That is why exactly two are published below.
  a.exe("BEGIN; UPDATE lancamentos SET valor_centavos = 1 WHERE id = $1; ROLLBACK;", {novo});
  EXPECT_THROW(a.exe("INSERT INTO lancamentos (id, tipo, valor_centavos, data) VALUES "
                     "(novo_id('lancamentos'), 'saiu', -5, '2026-01-01')"),
               host::ErroBanco);
  a.exe("SELECT * FROM lancamentos");

  // A new id carries its computer and comes after every row before it.
  EXPECT_EQ(novo & 0xfff, *a.sinc->computador());
  EXPECT_GT(novo, antigo);
  EXPECT_LT(antigo, 100);  // rows from before keep their ids

  // `publicar` returns how many files it wrote, here the lone insert and the three-statement
  // transaction. The files are numbered 1 and 2 in commit order, and the outbox table is emptied
  // once they are written.
  EXPECT_EQ(a.sinc->publicar(), 2);
  EXPECT_EQ(arquivosEm(pastaDoComputador(0)),
            (std::vector<std::string>{"1.changeset", "2.changeset"}));
  EXPECT_EQ(a.contar("SELECT count(*) AS n FROM sincronia_saida"), 0);

  // B applies both files in order, and its dump then matches A's.
  const auto r = b.sinc->receber();
  EXPECT_EQ(r.aplicados, 2);
  EXPECT_TRUE(r.recusas.empty());
  EXPECT_EQ(b.despejo(), a.despejo());
  // Applying again changes nothing.
  EXPECT_EQ(b.sinc->receber().aplicados, 0);
  EXPECT_EQ(b.despejo(), a.despejo());

  // And back: B's rows carry B's number, never A's.
  const auto deB = b.lancar(300, "de B");
  EXPECT_EQ(deB & 0xfff, *b.sinc->computador());
  sincronizarTodos();
  EXPECT_EQ(a.despejo(), b.despejo());
  // Two rows remain: `antigo` was deleted in the transaction, leaving `novo` and B's new row.
  EXPECT_EQ(a.contar("SELECT count(*) AS n FROM lancamentos"), 2);
}

// Rows are listed in the order they were made and a debt counts the payments
// made after its amount was stated, by comparing ids: that holds whichever
// computer made each row, and ids stay within what the screens' numbers hold.
TEST_F(Sincronia2, IdsSeguemAOrdemEmQueAsLinhasForamFeitasEmQualquerComputador) {
  formarCasa(2);
  auto& a = computador(0);
  auto& b = computador(1);
  ASSERT_NE(*a.sinc->computador(), *b.sinc->computador());
  // States a debt whose base is the largest entry id the computer can see at that moment. Only
  // payments with a larger id count against it.
  auto declarar = [](Computador& c, const char* nome) {
    return c.exe("INSERT INTO dividas (id, nome, quanto_falta_centavos, data_base, "
                 "lancamento_base_id) VALUES (novo_id('dividas'), $1, 100000, '2026-03-01', "
                 "(SELECT COALESCE(MAX(id), 0) FROM lancamentos))",
                 {std::string(nome)})
        .lastInsertId;
  };
  // Records a payment of `centavos` tied to `divida`, and returns the new entry's id.
  auto paga = [](Computador& c, std::int64_t divida, std::int64_t centavos) {
    return c.exe("INSERT INTO lancamentos (id, tipo, valor_centavos, data, divida_id, "
                 "mes_referencia) VALUES (novo_id('lancamentos'), 'saiu', $1, '2026-03-05', $2, "
                 "'2026-03')",
                 {centavos, divida})
        .lastInsertId;
  };
  std::vector<std::int64_t> feitos;
  // Each write is synced before the next one on the other computer. This makes the order of
  // creation across computers well defined, and `feitos` records it.
  feitos.push_back(a.lancar(1, "primeiro"));
  sincronizarTodos();
  feitos.push_back(b.lancar(2, "segundo"));
  sincronizarTodos();
  // Each computer states a debt that the other one pays.
  const auto deA = declarar(a, "Empréstimo de A");
  const auto deB = declarar(b, "Empréstimo de B");
  sincronizarTodos();
  feitos.push_back(paga(b, deA, 3000));
  sincronizarTodos();
  feitos.push_back(paga(a, deB, 5000));
  sincronizarTodos();
  // On both computers each debt sums only its own later payment: 3000 for A's debt paid by B, and
  // 5000 for B's debt paid by A. The entries sorted by id must come out in the order they were
  // made.
  for (auto* c : {&a, &b}) {
    for (const auto& [divida, pago] : {std::pair{deA, 3000}, std::pair{deB, 5000}}) {
      EXPECT_EQ(c->contar("SELECT COALESCE(SUM(l.valor_centavos), 0) AS n FROM lancamentos l, "
                          "dividas d WHERE d.id = $1 AND l.divida_id = d.id AND l.tipo = 'saiu' "
                          "AND l.id > d.lancamento_base_id",
                          {divida}),
                pago);
    }
    const auto linhas = c->sel("SELECT id FROM lancamentos ORDER BY id");
    ASSERT_EQ(linhas.size(), feitos.size());
    for (std::size_t i = 0; i < feitos.size(); ++i) EXPECT_EQ(inteiro(linhas[i], "id"), feitos[i]);
  }
  // Every id stays below 2^53.
  for (const auto id : feitos) EXPECT_LT(id, std::int64_t{1} << 53);
}

// Checks that writes made while the shared folder is missing wait in the database, survive a
// restart, and go out in order once the folder returns.
TEST_F(Sincronia2, PastaInacessivelGuardaNoBancoEEnviaDepoisNaOrdem) {
  formarCasa(2);
  auto& a = computador(0);
  const auto longe = a.pasta + "-longe";
  // Renaming the folder away makes it unreachable without deleting anything in it.
  fs::rename(a.pasta, longe);
  a.lancar(1);
  a.lancar(2);
  // Nothing is written, and both transactions stay in `sincronia_saida`.
  EXPECT_EQ(a.sinc->publicar(), 0);
  EXPECT_EQ(a.sinc->situacao(), Situacao::pasta_inacessivel);
  EXPECT_EQ(a.contar("SELECT count(*) AS n FROM sincronia_saida"), 2);

  // Still waiting after a restart.
  a.fechar();
  a.abrir();
  EXPECT_EQ(a.sinc->situacao(), Situacao::pasta_inacessivel);
  a.lancar(3);

  fs::rename(longe, a.pasta);
  // All three queued transactions go out once the folder is back, as files 1, 2 and 3 in commit
  // order, and the state returns to active.
  EXPECT_EQ(a.sinc->publicar(), 3);
  EXPECT_EQ(a.sinc->situacao(), Situacao::ativa);
  EXPECT_EQ(arquivosEm(pastaDoComputador(0)),
            (std::vector<std::string>{"1.changeset", "2.changeset", "3.changeset"}));
  auto& b = computador(1);
  EXPECT_EQ(b.sinc->receber().aplicados, 3);
  EXPECT_EQ(b.despejo(), a.despejo());
}

// Checks that missing, truncated, wrongly named or repeated files never change B's data. Anything
// incomplete is waited for, not refused.
TEST_F(Sincronia2, ArquivosCortadosForaDeOrdemOuRepetidosEsperamSemEstragar) {
  formarCasa(2);
  auto& a = computador(0);
  auto& b = computador(1);
  a.lancar(10);
  a.lancar(20);
  a.lancar(30);
  a.sinc->publicar();
  const auto pasta = pastaDoComputador(0);
  // Keeps the exact bytes of files 1 and 2 so they can be put back later, whole or cut short.
  const auto um = ler(pasta + "/1.changeset");
  const auto dois = ler(pasta + "/2.changeset");
  const auto antes = b.despejo();

  // Only the later files arrived: nothing is applied.
  fs::remove(pasta + "/1.changeset");
  auto r = b.sinc->receber();
  EXPECT_EQ(r.aplicados, 0);
  EXPECT_EQ(b.despejo(), antes);

  // The first arrives cut short, at several points: waited for.
  for (std::size_t corte : {std::size_t{5}, std::size_t{60}, um.size() - 1}) {
    SCOPED_TRACE(corte);
    escrever(pasta + "/1.changeset", um.substr(0, corte));
    r = b.sinc->receber();
    EXPECT_EQ(r.aplicados, 0);
    EXPECT_EQ(r.esperando, 1);
    EXPECT_TRUE(r.recusas.empty());
    EXPECT_EQ(b.despejo(), antes);
  }
  // A sync program's copy of a file under another name is not ours.
  escrever(pasta + "/2 (cópia em conflito).changeset", dois);
  escrever(pasta + "/1.changeset", um);
  r = b.sinc->receber();
  // Once the whole file 1 arrives, all three files apply in one pass.
  EXPECT_EQ(r.aplicados, 3);
  EXPECT_TRUE(r.recusas.empty());
  EXPECT_EQ(b.despejo(), a.despejo());

  // A file arriving again (an old copy over the new one) changes nothing.
  escrever(pasta + "/2.changeset", dois);
  EXPECT_EQ(b.sinc->receber().aplicados, 0);
  EXPECT_EQ(b.despejo(), a.despejo());
}

// Checks that a file depending on a row from a third computer is held back until that computer's
// file is present too.
TEST_F(Sincronia2, UmArquivoEsperaOQueDependeDeOutroComputador) {
  pastaPropria_ = true;
  formarCasa(3);
  auto& a = computador(0);
  auto& b = computador(1);
  auto& c = computador(2);
  // A creates a category; B, having seen it, files an entry in it.
  a.exe("INSERT INTO categorias (id, nome, tipo) VALUES (novo_id('categorias'), 'Pets', 'saiu')");
  a.sinc->publicar();
  // Files reach B and C only through the explicit `copiarPasta` calls in this test.
  copiarPasta(a.pasta, b.pasta);
  EXPECT_EQ(b.sinc->receber().aplicados, 1);
  b.exe("INSERT INTO lancamentos (id, tipo, valor_centavos, data, categoria_id) VALUES "
        "(novo_id('lancamentos'), 'saiu', 9, '2026-03-01', (SELECT id FROM categorias WHERE "
        "nome = 'Pets'))");
  b.sinc->publicar();
  // C gets B's file first: it waits for A's.
  const auto deB = "/lareo/" + std::to_string(*b.sinc->computador());
  copiarPasta(b.pasta + deB, c.pasta + deB);
  auto r = c.sinc->receber();
  EXPECT_EQ(r.aplicados, 0);
  EXPECT_EQ(r.esperando, 1);
  copiarPasta(a.pasta, c.pasta);
  r = c.sinc->receber();
  // With A's file present, both apply: A's category and then B's entry that refers to it.
  EXPECT_EQ(r.aplicados, 2);
  EXPECT_EQ(c.despejo(), b.despejo());
}

// Checks that each malformed or foreign file, and each folder that is not a member computer, is
// refused with a reason that is both returned and logged, and that nothing is applied.
TEST_F(Sincronia2, ArquivosHostisSaoRecusadosComMotivoENadaEhAplicado) {
  formarCasa(2);
  auto& a = computador(0);
  auto& b = computador(1);
  const auto eu = *a.sinc->computador();
  a.lancar(1);
  a.sinc->publicar();
  const auto primeiro = ler(pastaDoComputador(0) + "/1.changeset");  // a good file
  // The household id is taken from a genuine file, so forged headers differ from a real one only
  // in what each case changes.
  const std::string casa = std::get<ArquivoAlteracoes>(lerArquivo(primeiro)).cabecalho.casa;
  fs::remove(pastaDoComputador(0) + "/1.changeset");
  const std::string forja = temp_ / "forja";
  // Builds a header claiming to be file number 1 of `computador` in this household.
  auto cabecalho = [&](std::int64_t computador) {
    CabecalhoAlteracoes c;
    c.casa = casa;
    c.computador = computador;
    c.numero = 1;
    c.relogio = 1;
    return c;
  };
  // Has the same columns as the real `lancamentos` plus `segredo`, 16 in all, which the refusal
  // message names.
  const auto lancamentosComColunaAMais =
      forjar(forja + "1",
             "CREATE TABLE lancamentos (id INTEGER PRIMARY KEY, tipo TEXT, valor_centavos INTEGER,"
             " data TEXT, nota TEXT, criado_em TEXT, atualizado_em TEXT, categoria_id INTEGER,"
             " conta_id INTEGER, recorrente_id INTEGER, mes_referencia TEXT, parcela_id INTEGER,"
             " divida_id INTEGER, importacao_id INTEGER, codigo_pagamento TEXT, segredo TEXT)",
             "INSERT INTO lancamentos (id, tipo, valor_centavos, data, segredo) VALUES "
             "(77, 'saiu', 5, '2026-01-01', 'x')");
  const auto tabelaIntrusa = forjar(forja + "2", "CREATE TABLE intrusa (id INTEGER PRIMARY KEY, x)",
                                    "INSERT INTO intrusa VALUES (1, 'x')");
  // Pairs each hostile file with the text its refusal must contain.
  struct Caso {
    const char* nome;
    std::string conteudo;  // empty: a sparse file past the size limit
    const char* motivo;
    bool link = false;  // the name is a link to a file with the content
  };
  const std::vector<Caso> casos = {
      {"lixo", std::string(300, '\x07'), "não é um arquivo de alterações"},
      {"tabela desconhecida", montarArquivo(cabecalho(eu), tabelaIntrusa), "tabela desconhecida"},
      {"coluna que o esquema não tem", montarArquivo(cabecalho(eu), lancamentosComColunaAMais),
       "não tem 16 colunas"},
      {"resumo que não confere",
       [&] {
         auto t = montarArquivo(cabecalho(eu), tabelaIntrusa);
         // Flips one bit in the last byte, so the content no longer matches its header.
         t.back() ^= 1;
         return t;
       }(),
       "não confere"},
      // Five bytes on which SQLite's own reader would spin for ever.
      {"alterações ilegíveis", montarArquivo(cabecalho(eu), std::string("\x54\x01\x02zz", 5)),
       "ilegível"},
      {"nome de tabela sem fim", montarArquivo(cabecalho(eu), std::string("\x54\x01\x01zz", 5)),
       "ilegível"},
      {"enorme", "", "grande demais"},
      {"link para um arquivo bom", primeiro, "não é um arquivo comum", true},
  };
  // B's dump before any case. Every refusal must leave it unchanged.
  const auto antes = b.despejo();
  const auto pasta = pastaDoComputador(0);
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    lareo::teste::CapturaAvisos avisos;
    // Each time as a fresh engine: refusals are logged once per run.
    b.fechar();
    b.abrir();
    // Clears whatever the previous case left under the name, including a link.
    fs::remove(pasta + "/1.changeset");
    if (caso.link) {
      const std::string alvo = temp_ / "alvo.changeset";
      escrever(alvo, caso.conteudo);
      fs::create_symlink(alvo, pasta + "/1.changeset");
    } else if (caso.conteudo.empty()) {
      // Makes a 65 MiB file by resizing an empty one, so the file is sparse and its large size is
      // never written out byte by byte.
      escrever(pasta + "/1.changeset", "");
      fs::resize_file(pasta + "/1.changeset", 65u * 1024u * 1024u);
    } else {
      escrever(pasta + "/1.changeset", caso.conteudo);
    }
    const auto r = b.sinc->receber();
    EXPECT_EQ(r.aplicados, 0);
    // Exactly one refusal is expected, and its text must contain the case's reason.
    ASSERT_EQ(r.recusas.size(), 1u);
    EXPECT_NE(r.recusas.front().find(caso.motivo), std::string::npos) << r.recusas.front();
    EXPECT_TRUE(avisos.contem(caso.motivo));
    EXPECT_EQ(b.despejo(), antes);
  }

  // Folders that are no computer of this household: their files are not read.
  fs::remove(pasta + "/1.changeset");
  // Each strange folder is made under `lareo` in B's folder, next to the computers' own folders.
  const auto lareo = fs::path(b.pasta) / "lareo";
  struct CasoPasta {
    const char* nome;
    const char* membro;  // membro.json, nullptr: none
    const char* motivo;
    bool link = false;   // the folder is a link to A's
  };
  // Shows that "42" is refused when it has no `membro.json`, one naming another household, one
  // with mistyped fields, or broken JSON. Names that do not look like a computer number ("042",
  // "99999") and a folder that is a link are refused for their own reasons.
  const CasoPasta pastas[] = {
      {"42", nullptr, "não entrou nesta casa"},
      {"42", R"({"casa": "outra", "computador": 42})", "não entrou nesta casa"},
      {"42", R"({"casa": 7, "computador": "42"})", "não entrou nesta casa"},
      {"42", "[", "não entrou nesta casa"},
      {"042", nullptr, "não é de um computador"},
      {"99999", nullptr, "não é de um computador"},
      {"43", nullptr, "não é uma pasta comum", true},
  };
  for (const auto& caso : pastas) {
    SCOPED_TRACE(std::string(caso.nome) + " " + (caso.membro ? caso.membro : "-"));
    lareo::teste::CapturaAvisos avisos;
    b.fechar();
    b.abrir();
    const auto estranho = lareo / caso.nome;
    if (caso.link) {
      fs::create_directory_symlink(pasta, estranho);
    } else {
      fs::create_directories(estranho);
      if (caso.membro) escrever((estranho / "membro.json").string(), caso.membro);
      // The header claims the computer named by the folder, so `std::stoll("042")` gives 42.
      escrever((estranho / "1.changeset").string(),
               montarArquivo(cabecalho(std::stoll(caso.nome)), lancamentosComColunaAMais));
    }
    const auto r = b.sinc->receber();
    EXPECT_EQ(r.aplicados, 0);
    ASSERT_EQ(r.recusas.size(), 1u);
    EXPECT_NE(r.recusas.front().find(caso.motivo), std::string::npos) << r.recusas.front();
    EXPECT_TRUE(avisos.contem(caso.motivo));
    EXPECT_EQ(b.despejo(), antes);
    // Removes the strange folder before the next case. For the link case, `remove_all` deletes the
    // link itself and leaves A's folder in place.
    fs::remove_all(estranho);
  }
}

// Checks that finding a different `app.db` at start, whether an older copy of its own or another
// computer's, pauses sync, so nothing is queued or sent.
TEST_F(Sincronia2, DepoisDeRestaurarUmaCopiaASincroniaFicaParada) {
  formarCasa(2);
  auto& a = computador(0);
  const std::string copia = temp_ / "copia.db";
  // The copy is taken before `lancar(1)`, so it predates file 1, which is already published.
  a.exe("VACUUM INTO $1", {copia});
  a.lancar(1);
  a.sinc->publicar();

  // Another app.db at the next start: this computer's own, from before, or another's.
  for (const std::string& origem : std::vector<std::string>{copia, "o outro computador"}) {
    SCOPED_TRACE(origem);
    a.fechar();
    const std::string copiaDaOrigem = temp_ / "origem.db";
    fs::remove(copiaDaOrigem);
    if (origem == copia) {
      fs::copy_file(copia, copiaDaOrigem);
    } else {
      computador(1).exe("VACUUM INTO $1", {copiaDaOrigem});
    }
    // Deletes the old `-wal` and `-shm` files as well, so SQLite cannot replay the replaced
    // database's journal onto the restored file.
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(a.dados + "/app.db" + s);
    fs::copy_file(copiaDaOrigem, a.dados + "/app.db");
    a.abrir();
    EXPECT_EQ(a.sinc->situacao(), Situacao::pausada_restauracao);
    a.lancar(2);
    EXPECT_EQ(a.contar("SELECT count(*) AS n FROM sincronia_saida"), 0);
    EXPECT_EQ(a.sinc->sincronizar().enviados, 0);
    // Only the file published before the restore exists.
    EXPECT_EQ(arquivosEm(pastaDoComputador(0)), (std::vector<std::string>{"1.changeset"}));
  }
}

// Checks that a header with dependencies survives a write and read unchanged, and that one
// trailing extra byte makes the file refused.
TEST(ArquivoAlteracoes, CabecalhoIdaEVolta) {
  CabecalhoAlteracoes c;
  c.casa = "abc";
  c.computador = 7;
  c.numero = 12;
  c.relogio = 99;
  c.depende = {{3, 4}, {5, 0}};
  // The body holds a NUL byte and blank lines, so its 8-byte length is given explicitly and the
  // header must not be fooled by either.
  const std::string corpo("\x00\x01\x02\n\nfim", 8);
  const auto lido = lerArquivo(montarArquivo(c, corpo));
  ASSERT_TRUE(std::holds_alternative<ArquivoAlteracoes>(lido));
  const auto& a = std::get<ArquivoAlteracoes>(lido);
  EXPECT_EQ(a.cabecalho.casa, "abc");
  EXPECT_EQ(a.cabecalho.computador, 7);
  EXPECT_EQ(a.cabecalho.numero, 12);
  EXPECT_EQ(a.cabecalho.relogio, 99);
  EXPECT_EQ(a.cabecalho.depende, c.depende);
  EXPECT_EQ(a.changeset, corpo);
  const auto maior = montarArquivo(c, corpo) + "x";
  EXPECT_TRUE(std::holds_alternative<Recusado>(lerArquivo(maior)));
}

}  // namespace
}  // namespace lareo::sincronia::teste
