/*
 * Compares UTF-8 names with the ICU pt-BR collator. One model collator is created on first use and
 * kept for the run. Each ComparadorNomes gets its own clone, made under a mutex, and compares only
 * through that clone. compararNomes builds a throwaway comparer on every call, so repeated
 * comparisons should go through a kept ComparadorNomes.
 */
#include "bills/ordem_nomes.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <mutex>
#include <stdexcept>

namespace lareo::bills {

namespace {

// The one pt-BR collator of the run; only ever cloned, under the lock.
std::unique_ptr<icu::Collator> copiaDoCollator() {
  static std::mutex trava;
  static std::unique_ptr<icu::Collator> modelo;
  std::lock_guard guarda(trava);
  if (!modelo) {
    UErrorCode status = U_ZERO_ERROR;
    modelo.reset(icu::Collator::createInstance(icu::Locale("pt", "BR"), status));
    // On failure the model is cleared, so a later call tries to create it again instead of cloning
    // a broken one.
    if (U_FAILURE(status) || !modelo) {
      modelo.reset();
      throw std::runtime_error(std::string("collator pt-BR indisponível: ") + u_errorName(status));
    }
  }
  // Takes ownership of the clone that ICU allocates.
  std::unique_ptr<icu::Collator> copia(modelo->clone());
  if (!copia) throw std::runtime_error("collator pt-BR indisponível");
  return copia;
}

}  // namespace

ComparadorNomes::ComparadorNomes() : collator_(copiaDoCollator()) {}
ComparadorNomes::~ComparadorNomes() = default;
ComparadorNomes::ComparadorNomes(ComparadorNomes&&) noexcept = default;
ComparadorNomes& ComparadorNomes::operator=(ComparadorNomes&&) noexcept = default;

int ComparadorNomes::comparar(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  const auto r = collator_->compareUTF8(
      icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
      icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
  // If ICU reports an error, falls back to plain byte order. That result is only guaranteed by
  // sign, not limited to -1, 0 and 1.
  if (U_FAILURE(status)) return a.compare(b);
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int compararNomes(std::string_view a, std::string_view b) {
  return ComparadorNomes().comparar(a, b);
}

}  // namespace lareo::bills
