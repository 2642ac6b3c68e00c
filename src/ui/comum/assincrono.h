#pragma once
// How a view-model runs application-layer work: the call goes to the worker
// pool (never the UI thread) and its result comes back on the UI thread to a
// context object. A watcher owned by that object carries the result, so when a
// screen is destroyed before the work ends, its result is simply dropped.
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace lareo::ui {

// What a void call gives back.
struct Nada {};

// One call's outcome: the value, or the failure's text.
template <typename T>
struct Resultado {
  std::optional<T> valor;
  std::string erro;
  bool ok() const { return valor.has_value(); }
};

template <typename F>
using TipoDe = std::conditional_t<std::is_void_v<std::invoke_result_t<F>>, Nada, std::invoke_result_t<F>>;

// The screens' own pool: a few threads, so reads started together really
// overlap even on a two-core machine, and so a worker waiting for its sibling
// reads never starves the pool.
QThreadPool* poolDeTrabalho();

// Blocks until every piece of work handed to the pool has ended (tests call
// it before removing their temporary data folder).
void esperarTrabalhos();

// At exit: the pool takes no new work (later calls end at once with an
// error), and this returns once the work already running has ended, so the
// database can close under no one.
void encerrarTrabalhos();
bool trabalhosEncerrados();
// Set once the app is closing: long work given it (a child process reading a
// file) stops instead of holding the exit up.
const std::atomic<bool>* sinalDeEncerramento();

template <typename F>
Resultado<TipoDe<F>> executarProtegido(F& trabalho) {
  using T = TipoDe<F>;
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
      trabalho();
      return Resultado<T>{Nada{}, {}};
    } else {
      return Resultado<T>{trabalho(), {}};
    }
  } catch (const std::exception& e) {
    return Resultado<T>{std::nullopt, e.what()};
  } catch (...) {
    return Resultado<T>{std::nullopt, "falha desconhecida"};
  }
}

// Starts one call on the pool; its future never holds an exception.
template <typename F>
QFuture<Resultado<TipoDe<F>>> lancar(F trabalho) {
  if (trabalhosEncerrados())
    return QtFuture::makeReadyFuture(Resultado<TipoDe<F>>{std::nullopt, "o Lareo está fechando"});
  return QtConcurrent::run(poolDeTrabalho(),
                           [t = std::move(trabalho)]() mutable { return executarProtegido(t); });
}

// Runs `trabalho` on the pool and calls `entregar(Resultado<T>)` on the UI
// thread, unless `contexto` was destroyed first.
template <typename F, typename Entrega>
void emSegundoPlano(QObject* contexto, F trabalho, Entrega entregar) {
  using T = TipoDe<F>;
  auto* vigia = new QFutureWatcher<Resultado<T>>(contexto);
  QObject::connect(vigia, &QFutureWatcherBase::finished, contexto,
                   [vigia, entregar = std::move(entregar)]() mutable {
                     Resultado<T> r = vigia->result();
                     vigia->deleteLater();
                     entregar(std::move(r));
                   });
  vigia->setFuture(lancar(std::move(trabalho)));
}

// Starts work whose outcome nobody waits for ("start it and move on").
template <typename F>
void semEsperar(F trabalho) {
  (void)lancar(std::move(trabalho));
}

// The load-counter idiom: every load takes a new number; only the latest one
// may change the screen.
class ContadorCargas {
 public:
  int iniciar() { return ++atual_; }
  bool ehAtual(int numero) const { return numero == atual_; }
  int atual() const { return atual_; }

 private:
  int atual_ = 0;
};

}  // namespace lareo::ui
