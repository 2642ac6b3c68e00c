#pragma once
// A statement is read in the user's folder for statements inside TMPDIR:
// these tests give TMPDIR a temporary folder of their own, and put back the
// one they found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "apoio/ambiente.h"

namespace lareo::importacao {

class TemporariosProprios : public teste::AmbienteTeste {
 protected:
  void SetUp() override {
    AmbienteTeste::SetUp();
    if (const char* antes = std::getenv("TMPDIR")) tmpdirAntes_ = antes;
    std::filesystem::create_directories(temp_.caminho() / "tmp");
    setenv("TMPDIR", (temp_.caminho() / "tmp").c_str(), 1);
  }
  void TearDown() override {
    if (tmpdirAntes_) {
      setenv("TMPDIR", tmpdirAntes_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    AmbienteTeste::TearDown();
  }

 private:
  std::optional<std::string> tmpdirAntes_;
};

}  // namespace lareo::importacao
