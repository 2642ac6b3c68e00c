#pragma once
// Collects the developer-log warnings of a scope, so tests can check what was
// logged without anything reaching standard error.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/aviso.h"

namespace lareo::teste {

// While it lives, warnings are kept here as "tag: detail" lines; the previous
// output comes back when it ends.
class CapturaAvisos {
 public:
  CapturaAvisos() {
    anterior_ = definirSaidaAvisos([this](std::string_view tag, std::string_view detalhe) {
      std::lock_guard trava(mutex_);
      linhas_.push_back(std::string(tag) + ": " + std::string(detalhe));
      tags_.emplace_back(tag);
    });
  }
  ~CapturaAvisos() { definirSaidaAvisos(std::move(anterior_)); }
  CapturaAvisos(const CapturaAvisos&) = delete;
  CapturaAvisos& operator=(const CapturaAvisos&) = delete;

  std::vector<std::string> linhas() const {
    std::lock_guard trava(mutex_);
    return linhas_;
  }
  std::vector<std::string> tags() const {
    std::lock_guard trava(mutex_);
    return tags_;
  }
  bool contem(const std::string& trecho) const {
    for (const auto& l : linhas())
      if (l.find(trecho) != std::string::npos) return true;
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> linhas_;
  std::vector<std::string> tags_;
  SaidaAvisos anterior_;
};

}  // namespace lareo::teste
