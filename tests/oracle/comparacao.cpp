/*
 * Replays a history on a fresh oracle household (`Casa`) and on the application in step, and
 * reports the first disagreement as readable text. The comparison stops at the first action whose
 * outcome differs. If every action agrees, it compares the home and bills figures for each view,
 * then the debts figures. `diferenca` empties the application's database before each replay.
 * `encolher` calls `diferenca` again and again on smaller copies of the history, keeping any copy
 * that still differs.
 */
#include "comparacao.h"

#include <algorithm>
#include <exception>

#include "oraculo.h"

namespace lareo::oraculo {

namespace {

// Bills that tie on due date, name and kind may come in either order (the
// rules leave it open), so the lists are compared with ties put in id order,
// after checking the application's own order.
std::optional<std::string> compararContas(FigurasContas esperado, FigurasContas obtido) {
  // The order is checked on the application's list before any sorting, because the sorts below
  // would hide a list that came out of order.
  for (std::size_t i = 1; i < obtido.contas.size(); ++i)
    if (antesNaLista(obtido.contas[i], obtido.contas[i - 1]))
      return "contas fora de ordem na posição " + std::to_string(i) + "\n" + descrever(obtido);
  const auto ordem = [](const Conta& a, const Conta& b) {
    if (antesNaLista(a, b)) return true;
    if (antesNaLista(b, a)) return false;
    // Instalments of one purchase share the same id, so `numero` breaks the tie between them.
    return std::pair(a.id, a.numero) < std::pair(b.id, b.numero);
  };
  // This copy is taken before sorting, so the message shows the bills in the order the application
  // listed them.
  const FigurasContas mostrado = obtido;
  std::sort(esperado.contas.begin(), esperado.contas.end(), ordem);
  std::sort(obtido.contas.begin(), obtido.contas.end(), ordem);
  if (esperado == obtido) return std::nullopt;
  return "contas\n oráculo:\n" + descrever(esperado) + "\n aplicação:\n" + descrever(mostrado);
}

std::optional<std::string> comparar(const Historia& h, Aplicacao& app) {
  Casa casa;
  for (std::size_t i = 0; i < h.acoes.size(); ++i) {
    const Efeito efeito = casa.aplicar(h.acoes[i], h.hoje);
    const Desfecho obtido = app.aplicar(h.acoes[i], efeito, h.hoje);
    // Only `oferecida` and `aceita` are compared per action; the figures are compared once, after
    // all actions have been played.
    if (obtido.oferecida != efeito.desfecho.oferecida || obtido.aceita != efeito.desfecho.aceita) {
      auto como = [](Desfecho d) {
        return std::string(!d.oferecida ? "não oferecida" : d.aceita ? "aceita" : "recusada");
      };
      return "ação " + std::to_string(i) + " " + descrever(h.acoes[i]) + ": oráculo " + como(efeito.desfecho) +
             ", aplicação " + como(obtido);
    }
  }
  for (const auto& v : h.vistas) {
    const auto inicio = casa.inicio(v.dia);
    if (const auto obtido = app.inicio(v.dia); obtido != inicio)
      return "início em " + v.dia + "\n oráculo:   " + descrever(inicio) + "\n aplicação: " + descrever(obtido);
    // The current month is the first seven characters of the view's day: a day of "2024-03-15"
    // gives "2024-03".
    if (auto d = compararContas(casa.contas(v.mes, v.dia.substr(0, 7)), app.contas(v.mes, v.dia.substr(0, 7))))
      return "contas de " + v.mes + " vistas em " + v.dia + ": " + *d;
  }
  const auto dividas = casa.dividas();
  if (const auto obtido = app.dividas(); obtido != dividas)
    return "dívidas\n oráculo:\n" + descrever(dividas) + "\n aplicação:\n" + descrever(obtido);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> diferenca(const Historia& historia, Aplicacao& aplicacao) {
  // The database is emptied before every replay, so rows and ids left by the previous history
  // cannot affect this one.
  aplicacao.esvaziar();
  try {
    return comparar(historia, aplicacao);
  } catch (const std::exception& e) {
    return std::string("a aplicação falhou: ") + e.what();
  }
}

Historia encolher(Historia h, Aplicacao& app) {
  // Fewer views first (each replay is cheaper), then chunks of actions,
  // halving the chunk until single actions are tried.
  for (std::size_t i = 0; h.vistas.size() > 1 && i < h.vistas.size();) {
    Historia menor = h;
    menor.vistas.erase(menor.vistas.begin() + static_cast<std::ptrdiff_t>(i));
    if (diferenca(menor, app)) h = std::move(menor);
    else ++i;
  }
  // The chunk size starts at half the action count and halves each pass: 10 actions try chunks of
  // 5, then 2, then 1. With no actions, the size is 1 and the loop ends at once.
  for (std::size_t tamanho = std::max<std::size_t>(1, h.acoes.size() / 2);; tamanho /= 2) {
    for (std::size_t i = 0; i < h.acoes.size();) {
      Historia menor = h;
      const auto inicio = menor.acoes.begin() + static_cast<std::ptrdiff_t>(i);
      // The last chunk may be shorter than `tamanho`, so the erase is capped at the actions that
      // remain from `i`.
      menor.acoes.erase(inicio, inicio + static_cast<std::ptrdiff_t>(std::min(tamanho, h.acoes.size() - i)));
      // After a successful removal, `i` is not advanced: the actions that followed the chunk now
      // start at `i`.
      if (diferenca(menor, app)) h = std::move(menor);
      else i += tamanho;
    }
    if (tamanho == 1) break;
  }
  return h;
}

}  // namespace lareo::oraculo
