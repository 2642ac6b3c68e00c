#pragma once
// Names ordered as text of the pt-BR locale (accented letters beside their
// plain letters), the same way wherever a list is built.
#include <unicode/uversion.h>

#include <memory>
#include <string_view>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace lareo::bills {

// A private copy of the shared pt-BR collator: one per list being built, since
// an ICU collator must not be used from two threads at once.
class ComparadorNomes {
 public:
  ComparadorNomes();
  ~ComparadorNomes();
  ComparadorNomes(ComparadorNomes&&) noexcept;
  ComparadorNomes& operator=(ComparadorNomes&&) noexcept;
  // Negative, zero or positive, like strcmp. Texts are UTF-8.
  int comparar(std::string_view a, std::string_view b) const;

 private:
  std::unique_ptr<icu::Collator> collator_;
};

// One-off comparison (makes its own copy of the collator).
int compararNomes(std::string_view a, std::string_view b);

}  // namespace lareo::bills
