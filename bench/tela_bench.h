#pragma once
// What the benchmarks that run the real screens in their own process share: a
// home of their own, running the event loop until something holds, and
// finding the screen the shell shows.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace lareo::bancada {

// A home of its own under `base`: nothing of the person's setup is read or
// written; offscreen unless a platform was named.
inline void casaPropria(const std::filesystem::path& base) {
  namespace fs = std::filesystem;
  fs::create_directories(base / "run");
  fs::permissions(base / "run", fs::perms::owner_all, fs::perm_options::replace);
  setenv("HOME", base.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (base / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (base / ".cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (base / ".local/share").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (base / "run").c_str(), 1);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Runs the event loop (deferred deletes included) until `pronto` or the
// limit. It sleeps while nothing happens, so waiting for the worker pool
// costs the main thread no CPU time; a light timer wakes it to look.
inline bool rodarAte(const std::function<bool()>& pronto, int limiteMs = 60000) {
  QElapsedTimer limite;
  limite.start();
  QTimer despertador;
  despertador.start(10);
  while (!pronto()) {
    if (limite.elapsed() > limiteMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

inline QQuickItem* acharItem(QQuickItem* item, const QString& nome) {
  if (item->objectName() == nome) return item;
  for (QQuickItem* filho : item->childItems())
    if (auto* achado = acharItem(filho, nome)) return achado;
  return nullptr;
}

// What the shell's Loader holds now.
inline QQuickItem* telaAtual(QQuickWindow* janela) {
  auto* loader = acharItem(janela->contentItem(), QStringLiteral("tela"));
  return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}

}  // namespace lareo::bancada
