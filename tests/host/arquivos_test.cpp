// The file service on a real temporary folder.
#include "host/arquivos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "apoio/ambiente.h"
#include "apoio/erros.h"

namespace lareo::host::arquivos {
namespace {

namespace fs = std::filesystem;

// Fixture over a real temporary folder; em places a relative path inside it.
class Arquivos : public ::testing::Test {
 protected:
  std::string em(const std::string& relativo) const { return temp_ / relativo; }
  // Names left in a folder, so a stray temporary file shows up.
  std::vector<std::string> conteudo(const std::string& pasta) { return listarPasta(em(pasta)); }

  lareo::teste::PastaTemporaria temp_;
};

// The replacement is checked growing, shrinking and emptying the content. Afterwards the folder
// holds only the target, so no temporary from a replacement may be left behind.
TEST_F(Arquivos, EscreverCriaESubstituiSemDeixarTemporarios) {
  criarPasta(em("d"));
  const std::string caminho = em("d/estado-app.json");
  EXPECT_FALSE(existe(caminho));
  escreverTexto(caminho, "{\"versao\":\"0.3.0\",\"nome\":\"Conceição\"}");
  EXPECT_TRUE(existe(caminho));
  EXPECT_EQ(lerTexto(caminho), "{\"versao\":\"0.3.0\",\"nome\":\"Conceição\"}");

  escreverTexto(caminho, "curto");
  EXPECT_EQ(lerTexto(caminho), "curto");
  escreverTexto(caminho, "");
  EXPECT_EQ(lerTexto(caminho), "");
  EXPECT_EQ(conteudo("d"), std::vector<std::string>{"estado-app.json"});
}

// The longest name a folder takes (255 bytes) is written and replaced like
// any other: the temporary beside it gives up the end of the name, never a
// character in half.
TEST_F(Arquivos, NomeNoLimiteTambemEhEscritoECopiado) {
  criarPasta(em("pendrive"));
  for (const std::string& letra : {std::string("x"), std::string("ç"), std::string("€")}) {
    std::string nome;
    while (nome.size() + letra.size() <= 251) nome += letra;
    nome.resize(251, 'x');
    nome += ".csv";
    ASSERT_EQ(nome.size(), 255u);
    const std::string caminho = em("pendrive/" + nome);
    escreverTexto(caminho, "primeira");
    escreverTexto(caminho, "segunda");
    // Copying a file onto itself must leave its content as it was.
    copiar(caminho, caminho);
    EXPECT_EQ(lerTexto(caminho), "segunda");
    EXPECT_EQ(conteudo("pendrive"), std::vector<std::string>{nome});
    remover(caminho);
  }
}

// Each folder made, and the folder that holds it, reach the device: a power
// cut after the files inside were flushed cannot lose the folder's entry.
std::vector<std::string> pastasGravadas;
// The observer is a captureless lambda, so the list it fills lives at namespace scope and is
// cleared first. Each entry is the folder holding a newly made one: making backups records dados,
// making auto records backups, and making the last folder records auto. The new leaf itself is not
// listed. Resetting the observer to nullptr keeps later tests from recording.
TEST_F(Arquivos, PastasNovasSaoGravadasComQuemAsGuarda) {
  criarPasta(em("dados"));
  pastasGravadas.clear();
  definirObservadorDePastasGravadas([](const std::string& p) { pastasGravadas.push_back(p); });
  criarPasta(em("dados/backups/auto/2026-03-15_0930_v0.4.0"));
  criarPasta(em("dados/backups/auto"));  // already there: nothing to push
  definirObservadorDePastasGravadas(nullptr);
  EXPECT_EQ(pastasGravadas, (std::vector<std::string>{em("dados"), em("dados/backups"),
                                                        em("dados/backups/auto")}));
}

// Links are reported by their target's kind, and a file without write permission is
// arquivoSomenteLeitura. A folder, a named pipe and a device all count as outro. A path that
// continues through a file throws instead of answering ausente.
TEST_F(Arquivos, ExaminarDizOQueHaNoCaminho) {
  criarPasta(em("p"));
  escreverTexto(em("p/comum.csv"), "x");
  escreverTexto(em("p/protegido.csv"), "x");
  ::chmod(em("p/protegido.csv").c_str(), 0444);
  ASSERT_EQ(::mkfifo(em("p/cano").c_str(), 0600), 0);
  fs::create_symlink(em("p/comum.csv"), em("p/link.csv"));
  fs::create_symlink(em("p/protegido.csv"), em("p/link-protegido.csv"));
  const struct {
    const char* nome;
    TipoCaminho tipo;
  } casos[] = {
      {"p/nada.csv", TipoCaminho::ausente},
      {"p/comum.csv", TipoCaminho::arquivo},
      {"p/link.csv", TipoCaminho::arquivo},
      {"p/protegido.csv", TipoCaminho::arquivoSomenteLeitura},
      {"p/link-protegido.csv", TipoCaminho::arquivoSomenteLeitura},
      {"p", TipoCaminho::outro},
      {"p/cano", TipoCaminho::outro},
  };
  for (const auto& c : casos) EXPECT_EQ(examinar(em(c.nome)), c.tipo) << c.nome;
  EXPECT_EQ(examinar("/dev/null"), TipoCaminho::outro);
  EXPECT_THROW(examinar(em("p/comum.csv/dentro")), ErroArquivo);  // a file is no folder
}

// A rewrite keeps the old file's mode: after chmod 0600, the new content is still 0600.
TEST_F(Arquivos, EscreverMantemAsPermissoesDoArquivoAntigo) {
  const std::string caminho = em("privado.json");
  escreverTexto(caminho, "a");
  ASSERT_EQ(::chmod(caminho.c_str(), 0600), 0);
  escreverTexto(caminho, "b");
  struct stat info {};
  ASSERT_EQ(::stat(caminho.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The copy replaces a longer destination entirely, so no tail of the old content survives. It
// keeps the embedded NUL, leaves the source in place and leaves no temporary. renomear then
// overwrites a destination that already exists.
TEST_F(Arquivos, CopiarERenomearSubstituemODestino) {
  criarPasta(em("origem"));
  criarPasta(em("destino"));
  escreverTexto(em("origem/app.db"), std::string("novo\0com zero", 13));
  escreverTexto(em("destino/app.db"), "antigo e mais comprido que o novo");

  copiar(em("origem/app.db"), em("destino/app.db"));
  EXPECT_EQ(lerTexto(em("destino/app.db")), std::string("novo\0com zero", 13));
  EXPECT_TRUE(existe(em("origem/app.db")));
  EXPECT_EQ(conteudo("destino"), std::vector<std::string>{"app.db"});

  escreverTexto(em("destino/outro.db"), "outro");
  renomear(em("destino/outro.db"), em("destino/app.db"));
  EXPECT_EQ(lerTexto(em("destino/app.db")), "outro");
  EXPECT_FALSE(existe(em("destino/outro.db")));
}

// A single file is removed directly; with the second argument true, the whole tree goes.
TEST_F(Arquivos, RemoverArquivoEPastaInteira) {
  criarPasta(em("backups/auto/0.3.0"));
  escreverTexto(em("backups/auto/0.3.0/app.db"), "x");
  escreverTexto(em("solto.txt"), "y");

  remover(em("solto.txt"));
  EXPECT_FALSE(existe(em("solto.txt")));
  // Without `recursivo` a folder with content stays.
  EXPECT_THROW(remover(em("backups")), ErroArquivo);
  EXPECT_TRUE(existe(em("backups/auto/0.3.0/app.db")));
  remover(em("backups"), true);
  EXPECT_FALSE(existe(em("backups")));
}

// Missing parents are made too, each with mode 0700. An existing folder is accepted by default,
// but with false the call throws both when the folder exists and when its parent is missing. A
// path through a file throws either way.
TEST_F(Arquivos, CriarPastaComPaisPrivadosEExistenteNaoEhErro) {
  criarPasta(em("a/b/c"));
  EXPECT_TRUE(fs::is_directory(em("a/b/c")));
  struct stat info {};
  ASSERT_EQ(::stat(em("a").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_NO_THROW(criarPasta(em("a/b/c")));
  EXPECT_THROW(criarPasta(em("a/b/c"), false), ErroArquivo);
  EXPECT_THROW(criarPasta(em("x/y"), false), ErroArquivo);
  escreverTexto(em("arquivo"), "");
  EXPECT_THROW(criarPasta(em("arquivo/sub")), ErroArquivo);
}

// Names come back sorted, not in creation order, and an empty folder gives an empty list.
TEST_F(Arquivos, ListarDaOsNomesDasEntradas) {
  criarPasta(em("lista/sub"));
  escreverTexto(em("lista/b.json"), "");
  escreverTexto(em("lista/a.db"), "");
  EXPECT_EQ(conteudo("lista"), (std::vector<std::string>{"a.db", "b.json", "sub"}));
  EXPECT_TRUE(conteudo("lista/sub").empty());
}

// A backslash splits parts like a slash, so the file lands at trabalho/nota.txt under the
// temporary folder.
TEST_F(Arquivos, BarraInvertidaTambemSeparaPartes) {
  criarPasta(em("trabalho"));
  const std::string caminho = temp_.texto() + "\\trabalho\\nota.txt";
  escreverTexto(caminho, "ok");
  EXPECT_TRUE(existe(em("trabalho/nota.txt")));
  EXPECT_EQ(lerTexto(caminho), "ok");
}

// Each error must carry the system's text for the failure and the path involved. The failed copy
// must leave no partial destination behind.
TEST_F(Arquivos, FalhasTrazemOTextoDoSistema) {
  struct Caso {
    const char* nome;
    std::function<void()> operacao;
    const char* texto;
  };
  const Caso casos[] = {
      {"ler ausente", [&] { lerTexto(em("nada.txt")); }, "No such file or directory"},
      {"escrever em pasta ausente", [&] { escreverTexto(em("nada/x.txt"), "x"); },
       "No such file or directory"},
      {"copiar origem ausente", [&] { copiar(em("nada.db"), em("copia.db")); },
       "No such file or directory"},
      {"renomear ausente", [&] { renomear(em("nada.db"), em("outro.db")); },
       "No such file or directory"},
      {"remover ausente", [&] { remover(em("nada.db")); }, "No such file or directory"},
      {"listar ausente", [&] { listarPasta(em("nada")); }, "No such file or directory"},
      {"gravar ausente", [&] { gravarNoDispositivo(em("nada.db")); }, "No such file or directory"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto erro = lareo::teste::mensagemDe<ErroArquivo>(caso.operacao);
    EXPECT_NE(erro.find(caso.texto), std::string::npos) << erro;
    EXPECT_NE(erro.find(temp_.texto()), std::string::npos) << erro;
  }
  EXPECT_FALSE(existe(em("copia.db")));
}

// Pushing an existing file to the device leaves its content unchanged.
TEST_F(Arquivos, GravarNoDispositivoAceitaArquivoExistente) {
  escreverTexto(em("Lareo - 2026-03-15.db"), "copia");
  EXPECT_NO_THROW(gravarNoDispositivo(em("Lareo - 2026-03-15.db")));
  EXPECT_EQ(lerTexto(em("Lareo - 2026-03-15.db")), "copia");
}

// Every file and folder the service makes is the owner's only, whatever the
// umask; a replaced file loses what group and others had.
TEST_F(Arquivos, PermissoesSoDoDonoQualquerQueSejaAUmask) {
  // Returns only the permission bits, without the file type.
  const auto modo = [](const std::string& c) {
    struct stat info {};
    EXPECT_EQ(::stat(c.c_str(), &info), 0) << c;
    return info.st_mode & 0777;
  };
  // Under umask 0, 022 and 0277, folders still end up 0700 and files 0600, though 0277 would even
  // take the owner's write bit. So the final mode does not come from the umask.
  for (const mode_t umask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
    SCOPED_TRACE(umask);
    const mode_t antiga = ::umask(umask);
    fs::remove_all(em("p"));
    criarPasta(em("p/q"));
    escreverTexto(em("p/q/estado.json"), "{}");
    copiar(em("p/q/estado.json"), em("p/copia.db"));
    ::umask(antiga);
    EXPECT_EQ(modo(em("p")), 0700u);
    EXPECT_EQ(modo(em("p/q")), 0700u);
    EXPECT_EQ(modo(em("p/q/estado.json")), 0600u);
    EXPECT_EQ(modo(em("p/copia.db")), 0600u);
  }
  // A 0644 file rewritten comes back as 0600: only the owner's bits of the old mode carry over.
  ASSERT_EQ(::chmod(em("p/copia.db").c_str(), 0644), 0);
  escreverTexto(em("p/copia.db"), "nova");
  EXPECT_EQ(modo(em("p/copia.db")), 0600u);
}

// Only a regular file is copied: a named pipe would wait for a writer for
// ever, a device would never end.
TEST_F(Arquivos, CopiarSoArquivoComum) {
  // Both the named pipe and the character device are refused by their type without hanging, and no
  // destination is left; the folder still holds only the pipe.
  const std::string cano = em("cano.db");
  ASSERT_EQ(::mkfifo(cano.c_str(), 0600), 0);
  for (const std::string& origem : {cano, std::string("/dev/zero")}) {
    const auto erro =
        lareo::teste::mensagemDe<ErroArquivo>([&] { copiar(origem, em("copia.db")); });
    EXPECT_NE(erro.find("não é um arquivo comum"), std::string::npos) << erro;
    EXPECT_FALSE(existe(em("copia.db")));
  }
  EXPECT_EQ(conteudo(""), std::vector<std::string>{"cano.db"});
}

// base/trabalho links to a folder outside the base and base/app.db to a file outside. By default,
// a link anywhere on the path below the base is refused, including as the last part.
TEST_F(Arquivos, LinksDentroDaBaseSaoRecusadosERemovidosComoLinks) {
  criarPasta(em("fora"));
  escreverTexto(em("fora/x.db"), "de fora");
  criarPasta(em("base"));
  fs::create_directory_symlink(em("fora"), em("base/trabalho"));
  fs::create_symlink(em("fora/x.db"), em("base/app.db"));

  for (const char* caminho : {"base/trabalho", "base/trabalho/x.db", "base/app.db"}) {
    SCOPED_TRACE(caminho);
    const auto erro =
        lareo::teste::mensagemDe<ErroArquivo>([&] { conferirSemLinks(em("base"), em(caminho)); });
    EXPECT_NE(erro.find("link simbólico"), std::string::npos) << erro;
  }
  // The link itself may be the last part when only the link is touched.
  EXPECT_NO_THROW(conferirSemLinks(em("base"), em("base/app.db"), true));
  // With the third argument true, only the last part may be a link; a link earlier in the path is
  // still refused.
  EXPECT_THROW(conferirSemLinks(em("base"), em("base/trabalho/x.db"), true), ErroArquivo);
  // Not below the base, or not there at all: nothing to refuse.
  EXPECT_NO_THROW(conferirSemLinks(em("base"), em("fora/x.db")));
  EXPECT_NO_THROW(conferirSemLinks(em("base"), em("base/nada/x.db")));

  // A recursive removal takes links away, never what they lead to.
  criarPasta(em("base/backups"));
  fs::create_directory_symlink(em("fora"), em("base/backups/pasta"));
  // The recursive removal deletes the folder link inside backups without entering it, and removing
  // base/trabalho takes away only the link. fora still holds x.db afterwards.
  remover(em("base/backups"), true);
  remover(em("base/trabalho"));
  EXPECT_EQ(conteudo("fora"), std::vector<std::string>{"x.db"});
  EXPECT_TRUE(ehLink(em("base/app.db")));
  EXPECT_FALSE(ehLink(em("fora/x.db")));
}

// A chain resolves to its final target, and a relative link resolves against its own folder. A
// dangling link gives the path it points to, a plain file gives itself, and a loop throws instead
// of spinning.
TEST_F(Arquivos, ResolverLinksDaOAlvoFinal) {
  criarPasta(em("pendrive"));
  escreverTexto(em("pendrive/copia.db"), "antiga");
  fs::create_symlink(em("pendrive/copia.db"), em("atalho.db"));
  fs::create_symlink("atalho.db", em("atalho2.db"));              // relative, chained
  fs::create_symlink(em("pendrive/nova.db"), em("pendente.db"));  // dangling
  EXPECT_EQ(resolverLinks(em("atalho2.db")), em("pendrive/copia.db"));
  EXPECT_EQ(resolverLinks(em("pendente.db")), em("pendrive/nova.db"));
  EXPECT_EQ(resolverLinks(em("pendrive/copia.db")), em("pendrive/copia.db"));
  fs::create_symlink(em("laco1"), em("laco2"));
  fs::create_symlink(em("laco2"), em("laco1"));
  EXPECT_THROW(resolverLinks(em("laco1")), ErroArquivo);
}

}  // namespace
}  // namespace lareo::host::arquivos
