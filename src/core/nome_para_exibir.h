#pragma once
// File names come from the person's disk and may hold anything but "/" and
// NUL: line breaks, terminal escapes, right-to-left overrides that make
// "fatura[RLO]fdp.exe" read as "fatura.exe.pdf", bytes that are no UTF-8.
#include <string>
#include <string_view>

namespace lareo {

// The name as it may be shown: control characters, line and paragraph
// separators and bidirectional controls become visible escapes ("\u202E"),
// and bytes that are not UTF-8 become U+FFFD. Only for display: operations
// keep the real name.
std::string nomeParaExibir(std::string_view nome);

}  // namespace lareo
