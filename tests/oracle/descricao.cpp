// Histories and figures written out as C++ initialisers, so a failing case
// can be pasted into a table of cases as it is printed.
#include <sstream>

#include "figuras.h"
#include "historia.h"

namespace lareo::oraculo {

namespace {

// Wraps the text in double quotes so that it reads as a string literal.
std::string t(const std::string& s) { return "\"" + s + "\""; }

// Prints the value with `operator<<` when one is present, and `std::nullopt` otherwise, so both
// cases read as an initialiser.
template <typename T>
std::string opcional(const std::optional<T>& v) {
  if (!v) return "std::nullopt";
  std::ostringstream o;
  o << *v;
  return o.str();
}

// Any value other than `fixa` or `parcela` is printed as `Origem::divida`.
std::string origem(Origem o) {
  return o == Origem::fixa ? "Origem::fixa" : o == Origem::parcela ? "Origem::parcela" : "Origem::divida";
}

std::string b(bool v) { return v ? "true" : "false"; }

}  // namespace

// Exactly one `if constexpr` branch matches the alternative held by the variant. It prints the
// type name and then its fields in braces, with strings quoted by `t` and booleans spelled out by
// `b`.
std::string descrever(const Acao& acao) {
  std::ostringstream o;
  std::visit(
      [&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, DefinirRenda>) o << "DefinirRenda{" << a.valor << "}";
        if constexpr (std::is_same_v<A, NovoLancamento>)
          o << "NovoLancamento{" << b(a.entrou) << ", " << a.valor << ", " << t(a.data) << ", " << a.categoria << "}";
        if constexpr (std::is_same_v<A, ApagarLancamento>) o << "ApagarLancamento{" << a.ref << "}";
        if constexpr (std::is_same_v<A, EditarLancamento>)
          o << "EditarLancamento{" << a.ref << ", " << a.valor << ", " << t(a.data) << "}";
        if constexpr (std::is_same_v<A, NovaContaFixa>)
          o << "NovaContaFixa{" << t(a.nome) << ", " << a.valor << ", " << a.dia << ", " << t(a.mesInicio) << ", "
            << a.categoria << "}";
        if constexpr (std::is_same_v<A, EditarContaFixa>)
          o << "EditarContaFixa{" << a.ref << ", " << t(a.nome) << ", " << a.valor << ", " << a.dia << ", "
            << t(a.aPartirDe) << "}";
        if constexpr (std::is_same_v<A, PararContaFixa>) o << "PararContaFixa{" << a.ref << "}";
        if constexpr (std::is_same_v<A, NovaCompra>)
          o << "NovaCompra{" << t(a.descricao) << ", " << a.valor << ", " << a.quantidade << ", "
            << t(a.primeiroVencimento) << ", " << a.categoria << "}";
        if constexpr (std::is_same_v<A, EditarCompra>)
          o << "EditarCompra{" << a.ref << ", " << t(a.descricao) << ", " << a.valor << ", " << a.quantidade << "}";
        if constexpr (std::is_same_v<A, ApagarCompra>) o << "ApagarCompra{" << a.ref << "}";
        // `parcela` is optional here, so it goes through `opcional` and prints `std::nullopt` when
        // the debt has no instalment.
        if constexpr (std::is_same_v<A, NovaDivida>)
          o << "NovaDivida{" << t(a.nome) << ", " << a.quantoFalta << ", " << opcional(a.parcela) << ", " << a.dia
            << ", " << t(a.mesInicio) << ", " << a.categoria << "}";
        if constexpr (std::is_same_v<A, AtualizarQuantoFalta>)
          o << "AtualizarQuantoFalta{" << a.ref << ", " << a.valor << "}";
        if constexpr (std::is_same_v<A, EditarDivida>)
          o << "EditarDivida{" << a.ref << ", " << t(a.nome) << ", " << a.parcela << ", " << a.dia << "}";
        if constexpr (std::is_same_v<A, ApagarDivida>) o << "ApagarDivida{" << a.ref << "}";
        if constexpr (std::is_same_v<A, Pagar>)
          o << "Pagar{" << origem(a.origem) << ", " << a.ref << ", " << a.numero << ", " << t(a.mes) << ", "
            << a.valor << ", " << t(a.data) << "}";
        if constexpr (std::is_same_v<A, NovaCategoria>) o << "NovaCategoria{" << b(a.entrou) << ", " << t(a.nome) << "}";
        if constexpr (std::is_same_v<A, ApagarCategoria>)
          o << "ApagarCategoria{" << a.ref << ", " << a.destino << ", " << b(a.semDestino) << "}";
        // `Desfazer` carries no fields, so it prints as an empty initialiser.
        if constexpr (std::is_same_v<A, Desfazer>) o << "Desfazer{}";
      },
      acao);
  return o.str();
}

// Only the actions are printed as initialisers, each indented and followed by a comma. The date
// and the views are plain lines for a person to read.
std::string descrever(const Historia& h) {
  std::ostringstream o;
  o << "hoje " << t(h.hoje) << "\n";
  for (const auto& a : h.acoes) o << "  " << descrever(a) << ",\n";
  for (const auto& v : h.vistas) o << "  vista: dia " << t(v.dia) << ", contas de " << t(v.mes) << "\n";
  return o.str();
}

// Writes all the home figures on one line: the totals, then the daily allowance, then the card.
// The card's shortfall is appended only when `faltaDinheiro` is set.
std::string descrever(const FigurasInicio& f) {
  std::ostringstream o;
  o << "entradas " << f.entradas << ", saídas " << f.saidas << ", reservado " << f.reservado << "; " << f.situacao
    << ", por dia " << f.valorPorDia << ", sobra " << f.sobraDoMes << ", faltou " << f.faltouNoMes << ", dias "
    << f.diasRestantes << ", base " << f.base << ", S " << f.sobraAposReservado << "; cartão " << f.tom << " | "
    << f.titulo << " | " << f.valorGrande << " | " << f.apoio << " | reservado " << f.reservadoNoCartao
    << (f.faltaDinheiro ? " | falta " + std::to_string(f.faltaNoCartao) : "");
  return o.str();
}

// Writes one line per bill. The instalment part appears only for a non-zero `numero`: `numero` 2
// with `total` 10 prints " nº 2/10". The paid amount appears only when `pago` is set.
std::string descrever(const FigurasContas& f) {
  std::ostringstream o;
  for (const auto& c : f.contas)
    o << "  " << origem(c.origem) << " " << c.id << (c.numero ? " nº " + std::to_string(c.numero) + "/" + std::to_string(c.total) : "")
      << " " << t(c.nome) << " " << c.vencimento << " esperado " << c.esperado << " tipo " << opcional(c.categoria)
      << (c.pago ? " pago " + opcional(c.valorPago) : "") << "\n";
  // Each following month is written as month=amount, for example "2024-04=1500", after the two
  // totals.
  o << "  falta pagar " << f.faltaPagar << ", já pago " << f.jaPago << "; próximos:";
  for (const auto& [mes, falta] : f.proximos) o << " " << mes << "=" << falta;
  return o.str();
}

// Writes one line per debt, marking the one to start with and the paid-off ones, then the name
// chosen to start with, or `std::nullopt` when there is none.
std::string descrever(const FigurasDividas& f) {
  std::ostringstream o;
  for (const auto& i : f.itens)
    o << "  " << i.id << " " << t(i.nome) << " falta " << i.falta << " parcela " << opcional(i.parcela) << " dia "
      << opcional(i.dia) << (i.comecePor ? " comece por" : "") << (i.quitada ? " quitada" : "") << "\n";
  o << "  comece por: " << opcional(f.comecoPor);
  return o.str();
}

}  // namespace lareo::oraculo
