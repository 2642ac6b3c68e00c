#pragma once
// Test fixtures: a temporary data folder with its own host services installed,
// so nothing in the test suite touches the person's real data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/servicos.h"

namespace lareo::teste {

// A fresh folder under the system's temporary folder, removed at the end.
class PastaTemporaria {
 public:
  PastaTemporaria();
  ~PastaTemporaria();
  PastaTemporaria(const PastaTemporaria&) = delete;
  PastaTemporaria& operator=(const PastaTemporaria&) = delete;
  const std::filesystem::path& caminho() const { return caminho_; }
  std::string texto() const { return caminho_.string(); }
  std::string operator/(const std::string& relativo) const { return (caminho_ / relativo).string(); }

 private:
  std::filesystem::path caminho_;
};

// A run of the application over a temporary data folder: host services
// installed (with the app's migrations), connection slots empty, no start-up
// routine unless a test sets one. The data folder itself is "dados" inside the
// temporary folder and is not created beforehand, as on a first start.
class AmbienteTeste : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Ends this run and starts another over the same data folder.
  void novaExecucao();
  std::string dados(const std::string& relativo = "") const;

  PastaTemporaria temp_;
  std::shared_ptr<host::Host> host_;
};

}  // namespace lareo::teste
