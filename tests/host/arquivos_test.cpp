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

class Arquivos : public ::testing::Test {
 protected:
  std::string em(const std::string& relativo) const { return temp_ / relativo; }
  // Names left in a folder, so a stray temporary file shows up.
  std::vector<std::string> conteudo(const std::string& pasta) { return listarPasta(em(pasta)); }

  lareo::teste::PastaTemporaria temp_;
};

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

TEST_F(Arquivos, EscreverMantemAsPermissoesDoArquivoAntigo) {
  const std::string caminho = em("privado.json");
  escreverTexto(caminho, "a");
  ASSERT_EQ(::chmod(caminho.c_str(), 0600), 0);
  escreverTexto(caminho, "b");
  struct stat info {};
  ASSERT_EQ(::stat(caminho.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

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

TEST_F(Arquivos, ListarDaOsNomesDasEntradas) {
  criarPasta(em("lista/sub"));
  escreverTexto(em("lista/b.json"), "");
  escreverTexto(em("lista/a.db"), "");
  EXPECT_EQ(conteudo("lista"), (std::vector<std::string>{"a.db", "b.json", "sub"}));
  EXPECT_TRUE(conteudo("lista/sub").empty());
}

TEST_F(Arquivos, BarraInvertidaTambemSeparaPartes) {
  criarPasta(em("trabalho"));
  const std::string caminho = temp_.texto() + "\\trabalho\\nota.txt";
  escreverTexto(caminho, "ok");
  EXPECT_TRUE(existe(em("trabalho/nota.txt")));
  EXPECT_EQ(lerTexto(caminho), "ok");
}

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

TEST_F(Arquivos, GravarNoDispositivoAceitaArquivoExistente) {
  escreverTexto(em("Lareo - 2026-03-15.db"), "copia");
  EXPECT_NO_THROW(gravarNoDispositivo(em("Lareo - 2026-03-15.db")));
  EXPECT_EQ(lerTexto(em("Lareo - 2026-03-15.db")), "copia");
}

}  // namespace
}  // namespace lareo::host::arquivos
