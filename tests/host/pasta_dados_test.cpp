// The data folder: where it is, and that it is closed to other users.
#include "host/qt/pasta_dados.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "apoio/ambiente.h"

namespace lareo::hostqt {
namespace {

namespace fs = std::filesystem;

// Points HOME at a fresh temporary folder for each test and restores the environment afterwards.
class PastaDadosTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only variables that were set before the test are saved.
    for (const char* v : {"HOME", "XDG_CONFIG_HOME"})
      if (const char* valor = std::getenv(v)) antigos_.emplace_back(v, valor);
    setenv("HOME", temp_.texto().c_str(), 1);
  }
  // XDG_CONFIG_HOME is cleared first, so a test that set it leaves no trace unless it had a saved
  // value, which is then restored.
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    for (const auto& [nome, valor] : antigos_) setenv(nome.c_str(), valor.c_str(), 1);
  }
  // Expected folder: the given root joined with the app's identifier.
  std::string esperado(const std::string& raiz) const {
    return (fs::path(raiz) / kIdentificadorApp).string();
  }

  lareo::teste::PastaTemporaria temp_;
  std::vector<std::pair<std::string, std::string>> antigos_;
};

// A relative XDG_CONFIG_HOME would make the folder depend on where the app
// was started; it is ignored, as the XDG rules say.
TEST_F(PastaDadosTeste, XdgRelativoEhIgnorado) {
  // The fallback is HOME/.config/identifier, with HOME being the temporary folder.
  const std::string padrao = esperado(temp_ / ".config");
  struct Caso {
    const char* xdg;
    std::string pasta;
  };
  // Unset, empty, plain relative and dot-relative values all fall back to the same folder.
  const Caso casos[] = {
      {nullptr, padrao},
      {"", padrao},
      {"config-relativo", padrao},
      {"./.config", padrao},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(sem)");
    if (c.xdg) {
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    const auto p = prepararPastaDados();
    EXPECT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
    EXPECT_EQ(p.caminho.toStdString(), c.pasta);
  }
  // An absolute XDG_CONFIG_HOME is used as given.
  setenv("XDG_CONFIG_HOME", (temp_ / "xdg").c_str(), 1);
  EXPECT_EQ(prepararPastaDados().caminho.toStdString(), esperado(temp_ / "xdg"));
}

TEST_F(PastaDadosTeste, PastaAbertaAOutrosEhFechada) {
  const fs::path pasta = esperado(temp_ / "base");
  fs::create_directories(pasta);
  // The folder exists before the call and is readable by everyone, so prepararPastaDados has to
  // tighten an existing folder, not just create a new one.
  ASSERT_EQ(::chmod(pasta.c_str(), 0755), 0);
  const auto p = prepararPastaDados(QString::fromStdString(temp_ / "base"));
  EXPECT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
  struct stat info {};
  ASSERT_EQ(::stat(pasta.c_str(), &info), 0);
  // The 0777 mask drops the file-type bits; only the owner may keep any permission.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace lareo::hostqt
