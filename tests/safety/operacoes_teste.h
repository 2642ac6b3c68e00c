#pragma once
// Helpers for the data-safety tests: real file operations over a temporary
// data folder, single operations made to fail, and small file helpers.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/aviso.h"
#include "host/arquivos.h"
#include "safety/operacoes.h"

namespace lareo::teste {

// Makes an operation throw whenever one of its path arguments contains
// `trecho`; otherwise it runs as before.
template <typename R, typename... A>
void falharEm(std::function<R(A...)>& op, std::string trecho) {
  auto original = op;
  op = [original, trecho](A... args) -> R {
    if (((std::string(args).find(trecho) != std::string::npos) || ...))
      throw host::ErroArquivo("falha simulada em " + trecho);
    return original(args...);
  };
}

// Makes an operation throw on every call.
template <typename R, typename... A>
void falharSempre(std::function<R(A...)>& op) {
  op = [](A...) -> R { throw host::ErroArquivo("falha simulada"); };
}

inline void escrever(const std::filesystem::path& caminho, const std::string& texto) {
  std::filesystem::create_directories(caminho.parent_path());
  std::ofstream(caminho, std::ios::binary) << texto;
}

inline std::string ler(const std::filesystem::path& caminho) {
  std::ifstream entrada(caminho, std::ios::binary);
  std::stringstream s;
  s << entrada.rdbuf();
  return s.str();
}

inline bool existe(const std::filesystem::path& caminho) {
  return std::filesystem::exists(caminho);
}

// The local time zone of the test process, so folder names are predictable.
inline void fusoUtc() {
  setenv("TZ", "UTC0", 1);
  tzset();
}

// 2026-03-15 09:30:00 UTC.
inline safety::Instante instanteFixo(int minutosDepois = 0) {
  using namespace std::chrono;
  return sys_days{year{2026} / 3 / 15} + hours{9} + minutes{30 + minutosDepois};
}

// Collects the warnings logged while it lives, as "tag: detail" lines.
class CapturaAvisos {
 public:
  CapturaAvisos() {
    anterior_ = definirSaidaAvisos([this](std::string_view tag, std::string_view detalhe) {
      std::lock_guard trava(mutex_);
      linhas_.push_back(std::string(tag) + ": " + std::string(detalhe));
    });
  }
  ~CapturaAvisos() { definirSaidaAvisos(std::move(anterior_)); }
  std::vector<std::string> linhas() const {
    std::lock_guard trava(mutex_);
    return linhas_;
  }
  bool contem(const std::string& trecho) const {
    for (const auto& l : linhas())
      if (l.find(trecho) != std::string::npos) return true;
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> linhas_;
  SaidaAvisos anterior_;
};

}  // namespace lareo::teste
