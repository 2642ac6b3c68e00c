#include "gerador.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "oraculo.h"

namespace lareo::oraculo {

namespace {

// Draws from the seed's own sequence. The ranges are made here rather than
// by the standard distributions, whose results differ between libraries.
class Sorteio {
 public:
  explicit Sorteio(std::uint64_t semente) : motor_(semente) {}
  // From `de` to `ate`, both included.
  int entre(int de, int ate) { return de + static_cast<int>(motor_() % static_cast<std::uint64_t>(ate - de + 1)); }
  bool chance(int porCento) { return entre(1, 100) <= porCento; }
  std::uint32_t ref() { return static_cast<std::uint32_t>(motor_() % 1000); }
  template <typename T>
  const T& um(const std::vector<T>& opcoes) {
    return opcoes[static_cast<std::size_t>(entre(0, static_cast<int>(opcoes.size()) - 1))];
  }

 private:
  std::mt19937_64 motor_;
};

std::string mesDe(const std::string& data) { return data.substr(0, 7); }

std::string dois(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A day of the month leaning to its first and last days and to 28 to 31.
int diaNoMes(Sorteio& s, const std::string& mes) {
  const int ultimo = diasNoMes(mes);
  const int r = s.entre(1, 100);
  if (r <= 25) return 1;
  if (r <= 50) return ultimo;
  if (r <= 65) return std::min(s.entre(28, 31), ultimo);
  return s.entre(1, ultimo);
}

std::string diaPerto(Sorteio& s, const std::string& mes, int antes, int depois) {
  const std::string m = somarMeses(mes, s.entre(-antes, depois));
  return m + "-" + dois(diaNoMes(s, m));
}

// A due day leaning to 29, 30 and 31, which not every month has.
int diaDeVencimento(Sorteio& s) { return s.chance(40) ? s.entre(28, 31) : s.entre(1, 31); }

std::int64_t valor(Sorteio& s) {
  const int r = s.entre(1, 100);
  if (r <= 40) return s.entre(1, 40) * 2500;
  if (r <= 50) return s.entre(1, 99);
  return s.entre(1, 600000);
}

// Names that sort differently by bytes and by pt-BR text, some shared
// between kinds so that a bill and a debt can tie on name and day.
const std::vector<std::string> kNomes = {"Água", "academia", "Aluguel", "Luz", "Cartão", "cartão", "Escola",
                                         "Empréstimo", "Óculos", "Internet", "Mãe", "Sofá", "Geladeira", "TV"};

// The reference that picks `id` among the items `filtro` keeps.
template <typename T, typename F>
std::uint32_t refDe(const std::vector<T>& itens, std::int64_t id, F filtro) {
  std::uint32_t k = 0;
  for (const auto& i : itens) {
    if (!filtro(i)) continue;
    if (i.id == id) return k;
    ++k;
  }
  return 0;
}

// "Paguei" on a bill the bills screen lists in a month near today, mostly
// one still unpaid and at the amount expected.
std::optional<Acao> pagar(Sorteio& s, const Casa& casa, const std::string& hoje) {
  const std::string mes = somarMeses(mesDe(hoje), s.entre(-3, 4));
  auto lista = casa.contas(mes, mesDe(hoje)).contas;
  if (lista.empty()) return std::nullopt;
  std::stable_partition(lista.begin(), lista.end(), [](const Conta& c) { return !c.pago; });
  const Conta& c = !lista.front().pago && s.chance(85) ? lista.front() : s.um(lista);
  Pagar p;
  p.origem = c.origem;
  p.mes = mes;
  p.numero = std::max(c.numero, 1);
  p.valor = s.chance(70) ? c.esperado : valor(s);
  // Paid on a day up to today, this month or the one before.
  p.data = diaPerto(s, mesDe(hoje), 1, 0);
  if (p.data > hoje) p.data = hoje;
  const auto ativa = [](const auto& i) { return i.ativa; };
  if (c.origem == Origem::fixa) p.ref = refDe(casa.fixas(), c.id, ativa);
  if (c.origem == Origem::parcela) p.ref = refDe(casa.compras(), c.id, ativa);
  if (c.origem == Origem::divida)
    p.ref = refDe(casa.dividasCadastradas(), c.id, [](const auto& d) { return d.ativa && d.parcela.has_value(); });
  return p;
}

Acao sortearAcao(Sorteio& s, const Casa& casa, const std::string& hoje, int& categoriasCriadas) {
  const std::string mesHoje = mesDe(hoje);
  for (;;) {
    const int r = s.entre(1, 110);
    if (r <= 20) return NovoLancamento{s.chance(30), valor(s), diaPerto(s, mesHoje, 2, 2),
                                       static_cast<EscolhaCategoria>(s.entre(0, 4))};
    if (r <= 36) {
      if (auto p = pagar(s, casa, hoje)) return *p;
      continue;
    }
    if (r <= 44) return NovaContaFixa{s.um(kNomes), valor(s), diaDeVencimento(s), somarMeses(mesHoje, s.entre(-4, 1)),
                                      static_cast<EscolhaCategoria>(s.entre(0, 3))};
    if (r <= 49) {
      const auto ativa = [](const auto& c) { return c.ativa; };
      std::vector<const Casa::ContaFixa*> ativas;
      for (const auto& c : casa.fixas())
        if (c.ativa) ativas.push_back(&c);
      if (ativas.empty()) continue;
      const auto* c = ativas[static_cast<std::size_t>(s.entre(0, static_cast<int>(ativas.size()) - 1))];
      std::string aPartirDe = somarMeses(mesHoje, s.entre(-3, 3));
      const auto [valorAtual, diaAtual] = casa.valorNoMes(*c, aPartirDe);
      // Half of the edits only rename: the form then keeps the month's amount and day.
      const bool soNome = s.chance(40);
      return EditarContaFixa{refDe(casa.fixas(), c->id, ativa), s.um(kNomes), soNome ? valorAtual : valor(s),
                             soNome ? diaAtual : diaDeVencimento(s), aPartirDe};
    }
    if (r <= 51) return PararContaFixa{s.ref()};
    if (r <= 57) {
      const std::string mes = somarMeses(mesHoje, s.entre(-3, 2));
      return NovaCompra{s.um(kNomes), valor(s), s.chance(80) ? s.entre(1, 14) : s.entre(15, 120),
                        mes + "-" + dois(std::min(diaDeVencimento(s), diasNoMes(mes))),
                        static_cast<EscolhaCategoria>(s.entre(0, 3))};
    }
    if (r <= 61) return EditarCompra{s.ref(), s.um(kNomes), valor(s), s.chance(80) ? s.entre(1, 14) : s.entre(1, 120)};
    if (r <= 63) return ApagarCompra{s.ref()};
    if (r <= 69) {
      NovaDivida d{s.um(kNomes), valor(s) * s.entre(1, 4), std::nullopt, 1, "", static_cast<EscolhaCategoria>(s.entre(0, 3))};
      if (s.chance(75)) {
        d.parcela = s.chance(50) ? valor(s) : std::max<std::int64_t>(1, d.quantoFalta / s.entre(1, 6));
        d.dia = diaDeVencimento(s);
        d.mesInicio = somarMeses(mesHoje, s.entre(-3, 11));
      }
      return d;
    }
    if (r <= 72) return AtualizarQuantoFalta{s.ref(), s.chance(20) ? 0 : valor(s)};
    if (r <= 75) return EditarDivida{s.ref(), s.um(kNomes), valor(s), diaDeVencimento(s)};
    if (r <= 77) return ApagarDivida{s.ref()};
    if (r <= 83) return ApagarLancamento{s.ref()};
    if (r <= 88) {
      // A payment's day may be moved, never past today (that is refused).
      return EditarLancamento{s.ref(), s.chance(60) ? valor(s) : s.entre(1, 20) * 5000,
                              s.chance(10) ? diaPerto(s, mesHoje, 0, 2) : diaPerto(s, mesHoje, 2, 0)};
    }
    if (r <= 96) return Desfazer{};
    if (r <= 101) {
      // Now and then exactly the month's money out and bills, so that nothing is left.
      if (s.chance(40)) {
        const auto f = casa.inicio(hoje);
        return DefinirRenda{std::max<std::int64_t>(0, f.saidas + f.reservado + s.entre(-1, 1) * s.entre(0, 40))};
      }
      return DefinirRenda{s.chance(10) ? 0 : valor(s) * s.entre(1, 5)};
    }
    if (r <= 105) return NovaCategoria{s.chance(30), "Tipo " + std::to_string(++categoriasCriadas)};
    return ApagarCategoria{s.ref(), s.ref(), s.chance(15)};
  }
}

}  // namespace

Historia gerarHistoria(std::uint64_t semente) {
  Sorteio s(semente);
  Historia h;
  const int ano = s.um(std::vector<int>{2024, 2028, 2000, 2100, 2026, 2027, 2023, 2099});
  const int mes = s.chance(40) ? s.um(std::vector<int>{1, 2, 3, 12}) : s.entre(1, 12);
  const std::string mesHoje = std::to_string(ano) + "-" + dois(mes);
  h.hoje = mesHoje + "-" + dois(diaNoMes(s, mesHoje));

  Casa casa;
  int categoriasCriadas = 0;
  const int n = s.chance(20) ? s.entre(30, 60) : s.entre(3, 30);
  // Most households say their income first.
  if (s.chance(50)) h.acoes.push_back(DefinirRenda{valor(s) * s.entre(1, 8)});
  for (const auto& a : h.acoes) casa.aplicar(a, h.hoje);
  for (int i = 0; i < n; ++i) {
    Acao a = sortearAcao(s, casa, h.hoje, categoriasCriadas);
    casa.aplicar(a, h.hoje);
    h.acoes.push_back(std::move(a));
  }
  // The screens on days around today; the bills screen mostly on that day's month.
  h.vistas.push_back({h.hoje, mesHoje});
  for (int k = s.entre(1, 2); k > 0; --k) {
    const std::string dia = diaPerto(s, mesHoje, 2, 2);
    // Now and then a month so far back that even its six following months are past.
    const int passo = s.chance(50) ? 0 : s.chance(80) ? s.entre(-3, 7) : s.entre(-14, -7);
    h.vistas.push_back({dia, somarMeses(mesDe(dia), passo)});
  }
  return h;
}

}  // namespace lareo::oraculo
