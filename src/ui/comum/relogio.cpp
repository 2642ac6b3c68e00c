/*
 * Supplies today's date through a clock function that can be swapped at run time and is kept
 * behind a mutex, and steps a date back one day with std::chrono calendar arithmetic.
 */
#include "relogio.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "core/datas.h"

namespace lareo::ui {

namespace {
std::mutex trava;
std::function<std::string()> relogioAtual;
}  // namespace

std::string hoje() {
  std::function<std::string()> r;
  {
    std::lock_guard<std::mutex> g(trava);
    // The function is copied under the lock and called after the lock is released, so a slow clock
    // never holds the mutex.
    r = relogioAtual;
  }
  return r ? r() : dataDeHoje();
}

void definirRelogio(std::function<std::string()> relogio) {
  std::lock_guard<std::mutex> g(trava);
  relogioAtual = std::move(relogio);
}

std::string diaAnterior(const std::string& data) {
  validarData(data);
  using namespace std::chrono;
  const int a = std::stoi(data.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(data.substr(5, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(data.substr(8, 2)));
  // Going through sys_days lets the subtraction cross month and year ends: 2024-03-01 gives
  // 2024-02-29, and 2024-01-01 gives 2023-12-31.
  const year_month_day ontem{sys_days{year{a} / month{m} / day{d}} - days{1}};
  char texto[16];
  std::snprintf(texto, sizeof texto, "%04d-%02u-%02u", static_cast<int>(ontem.year()),
                static_cast<unsigned>(ontem.month()), static_cast<unsigned>(ontem.day()));
  return texto;
}

}  // namespace lareo::ui
