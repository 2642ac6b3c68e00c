#include "oraculo.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>

#include "core/dinheiro.h"

namespace lareo::oraculo {

// --- Calendar ---

bool anoBissexto(int ano) { return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0; }

int diasNoMes(const std::string& mesOuData) {
  const int ano = std::stoi(mesOuData.substr(0, 4));
  const int mes = std::stoi(mesOuData.substr(5, 2));
  static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return mes == 2 && anoBissexto(ano) ? 29 : dias[mes - 1];
}

namespace {

int indice(const std::string& mes) { return std::stoi(mes.substr(0, 4)) * 12 + std::stoi(mes.substr(5, 2)) - 1; }

std::string doisDigitos(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string mesDe(const std::string& data) { return data.substr(0, 7); }

std::string moeda(std::int64_t centavos) { return formatarMoeda(Centavos(centavos)); }

}  // namespace

std::string somarMeses(const std::string& mes, int n) {
  const int t = indice(mes) + n;
  std::string ano = std::to_string(t / 12);
  while (ano.size() < 4) ano = "0" + ano;
  return ano + "-" + doisDigitos(t % 12 + 1);
}

// The day clamped to the month's last day, always from the day asked for.
std::string vencimentoNoMes(const std::string& mes, int dia) {
  return mes + "-" + doisDigitos(std::min(dia, diasNoMes(mes)));
}

int contarMeses(const std::string& de, const std::string& ate) { return indice(ate) - indice(de) + 1; }

// --- The household ---

Casa::Casa() {
  // The ten categories that come with the app: eight for money out, then two for money in.
  for (std::int64_t id = 1; id <= 10; ++id) categorias_.push_back({id, id > 8, true, true});
}

std::optional<std::int64_t> Casa::escolherCategoria(EscolhaCategoria escolha, bool entrou) const {
  if (escolha == 0) return std::nullopt;
  std::vector<std::int64_t> ativas;
  for (const auto& c : categorias_)
    if (c.ativa && c.entrou == entrou) ativas.push_back(c.id);
  return ativas[(escolha - 1) % ativas.size()];
}

namespace {

// The k-th element (modulo their number) of those that pass `filtro`, or null.
template <typename T, typename F>
T* escolher(std::vector<T>& itens, std::uint32_t ref, F filtro) {
  std::vector<T*> candidatos;
  for (auto& i : itens)
    if (filtro(i)) candidatos.push_back(&i);
  return candidatos.empty() ? nullptr : candidatos[ref % candidatos.size()];
}

bool ehPagamento(const Casa::Lancamento& l) { return l.fixa || l.parcela || l.divida; }

}  // namespace

Efeito Casa::aplicar(const Acao& acao, const std::string& hoje) {
  if (std::holds_alternative<Desfazer>(acao)) {
    Efeito e;
    const Desfazivel d = std::exchange(desfazivel_, Desfazivel{});
    using T = Desfazivel::Tipo;
    if (d.tipo == T::nada) return e;
    e.desfecho = {true, true};
    e.alvo = d.tipo == T::apagarLancamento ? d.lancamento.id : d.id;
    switch (d.tipo) {
      case T::novoLancamento:
        std::erase_if(lancamentos_, [&](const Lancamento& l) { return l.id == d.id; });
        break;
      case T::apagarLancamento:
        // Back with its own id, links and amount.
        lancamentos_.insert(std::upper_bound(lancamentos_.begin(), lancamentos_.end(), d.lancamento.id,
                                             [](std::int64_t id, const Lancamento& l) { return id < l.id; }),
                            d.lancamento);
        break;
      case T::pararFixa:
        fixas_[d.id - 1].ativa = true;
        break;
      case T::apagarCompra:
        compras_[d.id - 1].ativa = true;
        break;
      case T::apagarDivida:
        dividas_[d.id - 1].ativa = true;
        break;
      case T::apagarCategoria:
        categorias_[d.id - 1].ativa = true;
        // Only the rows that still sit in the destination go back.
        for (const auto& [tabela, id] : d.movidos) {
          auto voltar = [&](std::optional<std::int64_t>& categoria) {
            if (categoria == d.destino) categoria = d.id;
          };
          if (tabela == 0) {
            for (auto& l : lancamentos_)
              if (l.id == id) voltar(l.categoria);
          } else if (tabela == 1) {
            voltar(fixas_[id - 1].categoria);
          } else if (tabela == 2) {
            voltar(compras_[id - 1].categoria);
          } else {
            voltar(dividas_[id - 1].categoria);
          }
        }
        break;
      case T::nada:
        break;
    }
    return e;
  }
  Desfazivel novo;
  Efeito e = aplicarSemDesfazer(acao, hoje, novo);
  if (e.desfecho.oferecida) desfazivel_ = e.desfecho.aceita ? novo : Desfazivel{};
  return e;
}

Efeito Casa::aplicarSemDesfazer(const Acao& acao, const std::string& hoje, Desfazivel& guardar) {
  using T = Desfazivel::Tipo;
  Efeito e;
  auto aceitar = [&](std::int64_t alvo) {
    e.desfecho = {true, true};
    e.alvo = alvo;
  };
  auto recusar = [&](std::int64_t alvo) {
    e.desfecho = {true, false};
    e.alvo = alvo;
  };
  auto maiorId = [&] { return lancamentos_.empty() ? std::int64_t{0} : lancamentos_.back().id; };
  auto novoLancamento = [&](Lancamento l) {
    l.id = proximoLancamento_++;  // ids are never reused
    lancamentos_.push_back(l);
    e.novoId = l.id;
  };
  const auto ativa = [](const auto& item) { return item.ativa; };

  if (const auto* a = std::get_if<DefinirRenda>(&acao)) {
    renda_ = a->valor;
    aceitar(0);
  } else if (const auto* a = std::get_if<NovoLancamento>(&acao)) {
    Lancamento l;
    l.entrou = a->entrou;
    l.valor = a->valor;
    l.data = a->data;
    l.categoria = e.categoria = escolherCategoria(a->categoria, a->entrou);
    aceitar(0);
    novoLancamento(l);
    guardar = {T::novoLancamento, e.novoId, {}, {}, {}};
  } else if (const auto* a = std::get_if<ApagarLancamento>(&acao)) {
    if (lancamentos_.empty()) return e;
    const auto it = lancamentos_.begin() + a->ref % lancamentos_.size();
    aceitar(it->id);
    guardar = {T::apagarLancamento, 0, *it, {}, {}};
    lancamentos_.erase(it);
  } else if (const auto* a = std::get_if<EditarLancamento>(&acao)) {
    if (lancamentos_.empty()) return e;
    Lancamento& l = lancamentos_[a->ref % lancamentos_.size()];
    // A payment records the day it was paid, so never a day still to come.
    if (ehPagamento(l) && a->data > hoje) {
      recusar(l.id);
      return e;
    }
    l.valor = a->valor;
    l.data = a->data;
    aceitar(l.id);
  } else if (const auto* a = std::get_if<NovaContaFixa>(&acao)) {
    ContaFixa c;
    c.id = static_cast<std::int64_t>(fixas_.size()) + 1;
    c.nome = a->nome;
    c.categoria = e.categoria = escolherCategoria(a->categoria, false);
    c.mesInicio = a->mesInicio;
    c.valores[a->mesInicio] = {a->valor, a->dia};
    fixas_.push_back(c);
    aceitar(0);
    e.novoId = c.id;
  } else if (const auto* a = std::get_if<EditarContaFixa>(&acao)) {
    ContaFixa* c = escolher(fixas_, a->ref, ativa);
    if (!c) return e;
    // The name changes in every month. A new amount or due day counts from
    // the month shown until the next change already set, which stays;
    // earlier months keep theirs. An edit that leaves both as they are in
    // that month (a rename) changes no month's amount.
    c->nome = a->nome;
    if (valorNoMes(*c, a->aPartirDe) != std::pair(a->valor, a->dia))
      c->valores[std::max(a->aPartirDe, c->mesInicio)] = {a->valor, a->dia};
    aceitar(c->id);
  } else if (const auto* a = std::get_if<PararContaFixa>(&acao)) {
    ContaFixa* c = escolher(fixas_, a->ref, ativa);
    if (!c) return e;
    c->ativa = false;
    aceitar(c->id);
    guardar = {T::pararFixa, c->id, {}, {}, {}};
  } else if (const auto* a = std::get_if<NovaCompra>(&acao)) {
    Compra c;
    c.id = static_cast<std::int64_t>(compras_.size()) + 1;
    c.descricao = a->descricao;
    c.categoria = e.categoria = escolherCategoria(a->categoria, false);
    c.primeiroVencimento = a->primeiroVencimento;
    const int dia = std::stoi(a->primeiroVencimento.substr(8, 2));
    // Consecutive months, each day clamped from the first due date's day.
    for (int i = 1; i <= a->quantidade; ++i)
      c.parcelas.push_back(
          {proximaParcela_++, i, vencimentoNoMes(somarMeses(mesDe(a->primeiroVencimento), i - 1), dia), a->valor});
    compras_.push_back(c);
    aceitar(0);
    e.novoId = c.id;
  } else if (const auto* a = std::get_if<EditarCompra>(&acao)) {
    Compra* c = escolher(compras_, a->ref, ativa);
    if (!c) return e;
    int maiorPaga = 0;
    for (const auto& p : c->parcelas)
      if (pagamentoDeParcela(p.id)) maiorPaga = p.numero;
    // The count never goes below an instalment already paid.
    if (a->quantidade < maiorPaga) {
      recusar(c->id);
      return e;
    }
    c->descricao = a->descricao;
    // Paid instalments keep the amount they had; the others take the new one.
    for (auto& p : c->parcelas)
      if (!pagamentoDeParcela(p.id)) p.valor = a->valor;
    const int dia = std::stoi(c->primeiroVencimento.substr(8, 2));
    for (int i = static_cast<int>(c->parcelas.size()) + 1; i <= a->quantidade; ++i)
      c->parcelas.push_back(
          {proximaParcela_++, i, vencimentoNoMes(somarMeses(mesDe(c->primeiroVencimento), i - 1), dia), a->valor});
    if (static_cast<int>(c->parcelas.size()) > a->quantidade) c->parcelas.resize(a->quantidade);
    aceitar(c->id);
  } else if (const auto* a = std::get_if<ApagarCompra>(&acao)) {
    Compra* c = escolher(compras_, a->ref, ativa);
    if (!c) return e;
    c->ativa = false;
    aceitar(c->id);
    guardar = {T::apagarCompra, c->id, {}, {}, {}};
  } else if (const auto* a = std::get_if<NovaDivida>(&acao)) {
    Divida d;
    d.id = static_cast<std::int64_t>(dividas_.size()) + 1;
    d.nome = a->nome;
    d.quantoFalta = a->quantoFalta;
    // Every entry recorded so far is taken as counted in the amount stated.
    d.baseId = maiorId();
    d.parcela = a->parcela;
    if (a->parcela) {
      d.dia = a->dia;
      d.mesInicio = a->mesInicio;
    }
    d.categoria = e.categoria = escolherCategoria(a->categoria, false);
    dividas_.push_back(d);
    aceitar(0);
    e.novoId = d.id;
  } else if (const auto* a = std::get_if<AtualizarQuantoFalta>(&acao)) {
    // Offered only on an open debt.
    Divida* d = escolher(dividas_, a->ref, [&](const Divida& d) { return d.ativa && saldo(d) > 0; });
    if (!d) return e;
    d->quantoFalta = a->valor;
    d->baseId = maiorId();
    aceitar(d->id);
  } else if (const auto* a = std::get_if<EditarDivida>(&acao)) {
    Divida* d = escolher(dividas_, a->ref, ativa);
    if (!d) return e;
    d->nome = a->nome;
    if (d->parcela) {
      d->parcela = a->parcela;
      d->dia = a->dia;
    }
    aceitar(d->id);
  } else if (const auto* a = std::get_if<ApagarDivida>(&acao)) {
    Divida* d = escolher(dividas_, a->ref, ativa);
    if (!d) return e;
    d->ativa = false;
    aceitar(d->id);
    guardar = {T::apagarDivida, d->id, {}, {}, {}};
  } else if (const auto* a = std::get_if<Pagar>(&acao)) {
    Lancamento l;
    l.valor = a->valor;
    l.data = a->data;
    if (a->origem == Origem::fixa) {
      ContaFixa* c = escolher(fixas_, a->ref, ativa);
      if (!c || a->mes < c->mesInicio) return e;
      if (pagamentoDeFixa(c->id, a->mes)) {
        recusar(c->id);  // one payment per bill and month
        return e;
      }
      l.fixa = c->id;
      l.mesReferencia = a->mes;
      l.categoria = c->categoria;
      aceitar(c->id);
    } else if (a->origem == Origem::parcela) {
      Compra* c = escolher(compras_, a->ref, ativa);
      if (!c) return e;
      const Parcela& p = c->parcelas[(a->numero - 1) % c->parcelas.size()];
      if (mesDe(p.vencimento) != a->mes) return e;  // listed in its own month only
      e.numero = p.numero;
      if (pagamentoDeParcela(p.id)) {
        recusar(c->id);
        return e;
      }
      l.parcela = p.id;
      l.categoria = c->categoria;
      aceitar(c->id);
    } else {
      Divida* d = escolher(dividas_, a->ref, [](const Divida& d) { return d.ativa && d.parcela; });
      if (!d) return e;
      // Offered where the bills screen of that month lists the debt's instalment.
      const auto lista = contas(a->mes, mesDe(hoje)).contas;
      if (std::none_of(lista.begin(), lista.end(),
                       [&](const Conta& k) { return k.origem == Origem::divida && k.id == d->id; }))
        return e;
      if (pagamentosDaDivida(d->id).count(a->mes)) {
        recusar(d->id);
        return e;
      }
      l.divida = d->id;
      l.mesReferencia = a->mes;
      l.categoria = d->categoria;
      aceitar(d->id);
    }
    novoLancamento(l);
  } else if (const auto* a = std::get_if<NovaCategoria>(&acao)) {
    const auto criadas = std::count_if(categorias_.begin(), categorias_.end(), [&](const Categoria& c) {
      return c.ativa && !c.padrao && c.entrou == a->entrou;
    });
    if (criadas >= 12) {  // at most twelve created categories of a kind at a time
      recusar(0);
      return e;
    }
    categorias_.push_back({proximaCategoria_++, a->entrou, false, true});
    aceitar(0);
    e.novoId = categorias_.back().id;
  } else if (const auto* a = std::get_if<ApagarCategoria>(&acao)) {
    Categoria* c = escolher(categorias_, a->ref, [](const Categoria& c) { return c.ativa && !c.padrao; });
    if (!c) return e;
    const std::int64_t id = c->id;
    guardar = {T::apagarCategoria, id, {}, {}, {}};
    if (usosDaCategoria(id) > 0) {
      // Whatever uses it moves first, to another active category of its kind.
      if (a->semDestino) {
        recusar(id);
        return e;
      }
      const bool entrou = c->entrou;
      e.destino = escolherCategoria(a->destino + 1, entrou);
      if (e.destino == id) {
        recusar(id);
        return e;
      }
      guardar.destino = e.destino;
      auto mover = [&](int tabela, std::int64_t linha, std::optional<std::int64_t>& categoria) {
        if (categoria != id) return;
        categoria = e.destino;
        guardar.movidos.push_back({tabela, linha});
      };
      for (auto& l : lancamentos_) mover(0, l.id, l.categoria);
      for (auto& f : fixas_) mover(1, f.id, f.categoria);
      for (auto& k : compras_) mover(2, k.id, k.categoria);
      for (auto& d : dividas_) mover(3, d.id, d.categoria);
    }
    categorias_[id - 1].ativa = false;
    aceitar(id);
  }
  return e;
}

// --- Reading the household ---

std::int64_t Casa::usosDaCategoria(std::int64_t id) const {
  std::int64_t n = 0;
  for (const auto& l : lancamentos_) n += l.categoria == id;
  for (const auto& f : fixas_) n += f.categoria == id;
  for (const auto& c : compras_) n += c.categoria == id;
  for (const auto& d : dividas_) n += d.categoria == id;
  return n;
}

const Casa::Lancamento* Casa::pagamentoDeFixa(std::int64_t fixa, const std::string& mes) const {
  for (const auto& l : lancamentos_)
    if (l.fixa == fixa && l.mesReferencia == mes) return &l;
  return nullptr;
}

const Casa::Lancamento* Casa::pagamentoDeParcela(std::int64_t parcela) const {
  for (const auto& l : lancamentos_)
    if (l.parcela == parcela) return &l;
  return nullptr;
}

std::map<std::string, std::int64_t> Casa::pagamentosDaDivida(std::int64_t divida) const {
  std::map<std::string, std::int64_t> porMes;
  for (const auto& l : lancamentos_)
    if (l.divida == divida && !l.entrou && l.mesReferencia) porMes[*l.mesReferencia] = l.valor;
  return porMes;
}

// What was stated, less the payments recorded after it was stated; never below zero.
std::int64_t Casa::saldo(const Divida& d) const {
  std::int64_t pago = 0;
  for (const auto& l : lancamentos_)
    if (l.divida == d.id && !l.entrou && l.id > d.baseId) pago += l.valor;
  return std::max<std::int64_t>(0, d.quantoFalta - pago);
}

// The latest amount and day counting from `mes` or before.
std::pair<std::int64_t, int> Casa::valorNoMes(const ContaFixa& c, const std::string& mes) const {
  auto it = c.valores.upper_bound(mes);
  if (it != c.valores.begin()) --it;
  return it->second;
}

std::vector<Conta> Casa::contasSemDividas(const std::string& mes) const {
  std::vector<Conta> lista;
  // A fixed bill falls due in every month from its first one on, while it counts.
  for (const auto& c : fixas_) {
    if (!c.ativa || mes < c.mesInicio) continue;
    const auto [valor, dia] = valorNoMes(c, mes);
    const Lancamento* pago = pagamentoDeFixa(c.id, mes);
    lista.push_back({Origem::fixa, c.id, 0, 0, c.nome, vencimentoNoMes(mes, dia), valor, c.categoria, pago != nullptr,
                     pago ? std::optional(pago->valor) : std::nullopt});
  }
  // An instalment falls in the month of its due date; its payment may be dated anywhere.
  for (const auto& c : compras_) {
    if (!c.ativa) continue;
    for (const auto& p : c.parcelas) {
      if (mesDe(p.vencimento) != mes) continue;
      const Lancamento* pago = pagamentoDeParcela(p.id);
      lista.push_back({Origem::parcela, c.id, p.numero, static_cast<int>(c.parcelas.size()), c.descricao,
                       p.vencimento, p.valor, c.categoria, pago != nullptr,
                       pago ? std::optional(pago->valor) : std::nullopt});
    }
  }
  return lista;
}

// The balance spread over the unpaid months from the window's first month,
// one instalment a month, the last one what is left; a month with a payment
// shows that payment and takes nothing from the balance.
std::vector<Conta> Casa::parcelasDeDividas(const std::string& primeiro, int meses) const {
  std::vector<Conta> lista;
  for (const auto& d : dividas_) {
    if (!d.ativa || !d.parcela) continue;
    std::int64_t resto = saldo(d);
    const auto pagos = pagamentosDaDivida(d.id);
    for (int k = 0; k < meses; ++k) {
      const std::string mes = somarMeses(primeiro, k);
      if (mes < d.mesInicio) continue;
      const std::string vencimento = vencimentoNoMes(mes, d.dia);
      if (const auto p = pagos.find(mes); p != pagos.end()) {
        lista.push_back({Origem::divida, d.id, 0, 0, d.nome, vencimento, p->second, d.categoria, true, p->second});
      } else if (resto > 0) {
        const std::int64_t parcela = std::min(resto, *d.parcela);
        resto -= parcela;
        lista.push_back({Origem::divida, d.id, 0, 0, d.nome, vencimento, parcela, d.categoria, false, std::nullopt});
      }
    }
  }
  return lista;
}

namespace {

// Names as text of the pt-BR locale: accented letters beside their plain ones.
int compararNomes(const std::string& a, const std::string& b) {
  thread_local std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode erro = U_ZERO_ERROR;
    return std::unique_ptr<icu::Collator>(icu::Collator::createInstance(icu::Locale("pt", "BR"), erro));
  }();
  UErrorCode erro = U_ZERO_ERROR;
  return collator->compareUTF8(a, b, erro);
}

}  // namespace

// By due date, then name, then kind ("divida" before "fixa" before "parcela").
bool antesNaLista(const Conta& a, const Conta& b) {
  if (a.vencimento != b.vencimento) return a.vencimento < b.vencimento;
  if (const int c = compararNomes(a.nome, b.nome)) return c < 0;
  return a.origem < b.origem;
}

FigurasContas Casa::contas(const std::string& mes, const std::string& corrente) const {
  FigurasContas f;
  f.contas = contasSemDividas(mes);
  // Debts are projected from the current month on; a past month is projected
  // alone, from today's balance.
  const auto dividas = mes >= corrente ? parcelasDeDividas(corrente, contarMeses(corrente, mes))
                                       : parcelasDeDividas(mes, 1);
  for (const auto& k : dividas)
    if (mesDe(k.vencimento) == mes) f.contas.push_back(k);
  std::stable_sort(f.contas.begin(), f.contas.end(), antesNaLista);
  // A paid bill counts what was paid, never what was expected.
  for (const auto& k : f.contas) (k.pago ? f.jaPago : f.faltaPagar) += k.pago ? *k.valorPago : k.esperado;

  const std::string ultimo = somarMeses(mes, 6);
  const auto dividasSeguintes = ultimo >= corrente ? parcelasDeDividas(corrente, contarMeses(corrente, ultimo))
                                                   : parcelasDeDividas(somarMeses(mes, 1), 6);
  for (int k = 1; k <= 6; ++k) {
    const std::string m = somarMeses(mes, k);
    std::int64_t falta = 0;
    for (const auto& c : contasSemDividas(m))
      if (!c.pago) falta += c.esperado;
    for (const auto& c : dividasSeguintes)
      if (mesDe(c.vencimento) == m && !c.pago) falta += c.esperado;
    f.proximos.push_back({m, falta});
  }
  return f;
}

FigurasInicio Casa::inicio(const std::string& hoje) const {
  FigurasInicio f;
  const std::string mes = mesDe(hoje);
  for (const auto& l : lancamentos_)
    if (mesDe(l.data) == mes) (l.entrou ? f.entradas : f.saidas) += l.valor;
  // Set aside: what is still to pay for this month's bills.
  f.reservado = contas(mes, mes).faltaPagar;

  // The daily allowance.
  f.base = std::max(renda_.value_or(0), f.entradas);
  const std::int64_t s = f.base - f.saidas - f.reservado;
  f.sobraAposReservado = s;
  f.diasRestantes = diasNoMes(hoje) - std::stoi(hoje.substr(8, 2)) + 1;
  if (s > 0) {
    f.situacao = "ok";
    f.valorPorDia = s / f.diasRestantes;
    f.sobraDoMes = s;
  } else if (s == 0) {
    f.situacao = "no_limite";
  } else {
    f.situacao = "passou";
    f.faltouNoMes = -s;
  }

  // The card: the first row that matches.
  const bool temBase = (renda_ && *renda_ > 0) || f.entradas > 0;
  const std::int64_t a = f.reservado + s;  // money out against the base, before the reserve
  const bool ultimoDia = f.diasRestantes == 1;
  const std::string faltam = "Faltam " + std::to_string(f.diasRestantes) + " dias neste mês, contando hoje.";
  const std::string fimDoMes = ultimoDia ? "Hoje é o último dia do mês." : faltam;
  f.tom = "atencao";
  f.reservadoNoCartao = f.reservado;
  if (!temBase) {
    f.tom = "comecar";
    f.titulo = "Vamos começar?";
    f.apoio = "Conte quanto a casa recebe por mês, mais ou menos. Com isso eu calculo quanto você pode gastar por dia.";
    f.reservadoNoCartao = 0;
  } else if (f.situacao == "ok" && f.valorPorDia > 0) {
    f.tom = "ok";
    f.titulo = "Hoje você pode gastar";
    f.valorGrande = moeda(f.valorPorDia);
    f.apoio = ultimoDia ? "Hoje é o último dia do mês. Ainda sobram " + moeda(f.sobraDoMes) + "."
                        : faltam + " Ainda sobram " + moeda(f.sobraDoMes) + " no mês.";
  } else if (f.situacao == "ok" || f.situacao == "no_limite") {
    f.titulo = "O dinheiro do mês chegou ao fim";
    f.apoio = "Por hoje, o ideal é não gastar. " + fimDoMes;
  } else if (f.reservado > 0 && a >= 0) {
    f.titulo = "Hoje não sobra para gastar";
    f.valorGrande = "0";
    f.apoio = "Este mês faltam " + moeda(f.faltouNoMes) + " para as contas. Vamos com calma: dá para ajustar. " +
              fimDoMes;
    f.faltaDinheiro = true;
    f.faltaNoCartao = f.faltouNoMes;
  } else {
    f.titulo = "Este mês já saiu mais do que entrou";
    f.apoio = "Passou " + moeda(-a) + " do que estava previsto. Sem pressão: vá com calma e evite o que pode esperar. " +
              fimDoMes;
  }
  return f;
}

FigurasDividas Casa::dividas() const {
  std::vector<std::pair<const Divida*, std::int64_t>> abertas, quitadas;
  for (const auto& d : dividas_) {
    if (!d.ativa) continue;
    const std::int64_t s = saldo(d);
    (s > 0 ? abertas : quitadas).push_back({&d, s});
  }
  // Least left first, the one registered first between equals; it is the one to finish first.
  std::stable_sort(abertas.begin(), abertas.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  FigurasDividas f;
  auto item = [](const Divida& d, std::int64_t falta, bool comece, bool quitada) {
    return ItemDivida{d.id, d.nome, falta, d.parcela, d.parcela ? std::optional(d.dia) : std::nullopt, comece, quitada};
  };
  for (std::size_t i = 0; i < abertas.size(); ++i) f.itens.push_back(item(*abertas[i].first, abertas[i].second, i == 0, false));
  for (const auto& [d, s] : quitadas) f.itens.push_back(item(*d, 0, false, true));
  if (!abertas.empty()) f.comecoPor = abertas.front().first->nome;
  return f;
}

}  // namespace lareo::oraculo
