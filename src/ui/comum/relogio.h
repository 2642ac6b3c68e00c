#pragma once
// Today's date for the screens. The computer's local clock by default; tests
// put a fixed day in its place so date rules are checked without waiting.
#include <functional>
#include <string>

namespace lareo::ui {

std::string hoje();  // "AAAA-MM-DD"; callable from any thread
// An empty function restores the computer's clock.
void definirRelogio(std::function<std::string()> relogio);

// The day before a date, crossing month and year ends; checks the date first.
std::string diaAnterior(const std::string& data);

}  // namespace lareo::ui
