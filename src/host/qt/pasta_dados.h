#pragma once
// The per-user data folder: the platform's configuration folder named after
// the application identifier, readable by its owner only.
#include <QString>

namespace lareo::hostqt {

inline constexpr const char* kIdentificadorApp = "br.app.lareo";

struct PastaDados {
  QString caminho;  // native separators, no trailing separator
  QString erro;     // why it could not be determined or created; empty on success
};

// The folder under `base` (the user's configuration folder when empty),
// created with owner-only permissions when missing.
PastaDados prepararPastaDados(const QString& base = {});

}  // namespace lareo::hostqt
