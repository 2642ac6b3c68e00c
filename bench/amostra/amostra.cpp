/*
 * Builds a reproducible sample household in a data folder by calling the application's own store
 * and bills functions. instalarHostEm sets up the host and its migrations, then gerarAmostra draws
 * every value from one seeded Sorteio in a fixed order, so adding or reordering a draw changes
 * every row after it. It inserts plain entries day by day, creates fixed bills, instalment
 * purchases and debts, pays past months and every instalment already due, and counts each step in
 * the returned ResumoAmostra. Dates travel as zero-padded "YYYY-MM-DD" text, converted to and from
 * sys_days by the two helpers.
 */
#include "amostra/amostra.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

#include "bills/compras_parceladas.h"
#include "bills/compromissos.h"
#include "bills/contas_fixas.h"
#include "bills/dividas.h"
#include "core/datas.h"
#include "host/migracoes.h"
#include "store/categorias.h"
#include "store/conexao.h"
#include "store/lancamentos.h"

namespace lareo::amostra {
namespace {

using namespace std::chrono;

// Formats a day as zero-padded "YYYY-MM-DD"; the 16-byte buffer holds those ten characters plus
// the terminator.
std::string textoDoDia(sys_days d) {
  const year_month_day ymd(d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}

// Inverse of textoDoDia: validarData runs first, then fields are read at fixed offsets 0, 5 and 8,
// so "2026-03-31" gives 2026/3/31.
sys_days diaDoTexto(const std::string& t) {
  validarData(t);
  return sys_days(year(std::stoi(t.substr(0, 4))) /
                  month(static_cast<unsigned>(std::stoi(t.substr(5, 2)))) /
                  day(static_cast<unsigned>(std::stoi(t.substr(8, 2)))));
}

// Own draws from the engine's raw output: the standard distributions differ
// between library implementations, and the data must not.
class Sorteio {
 public:
  explicit Sorteio(std::uint64_t semente) : motor_(semente) {}
  // Inclusive at both ends: the raw 64-bit draw modulo (max - min + 1) is added to min, so
  // entre(1, 100) yields 1 to 100. Requires max >= min.
  std::int64_t entre(std::int64_t min, std::int64_t max) {
    return min + static_cast<std::int64_t>(motor_() % static_cast<std::uint64_t>(max - min + 1));
  }
  // chance(4) is true for draws 1 to 4 out of 100.
  bool chance(int porCento) { return entre(1, 100) <= porCento; }
  // v must not be empty, since the index is drawn from 0 to size - 1.
  template <class T>
  const T& um(const std::vector<T>& v) {
    return v[static_cast<std::size_t>(entre(0, static_cast<std::int64_t>(v.size()) - 1))];
  }

 private:
  std::mt19937_64 motor_;
};

// Three of the twelve notes are empty, so about one entry in four is stored without a note.
const std::vector<std::string> kNotas = {"",        "",         "",         "feira",
                                         "padaria", "uber",     "remédio",  "lanche das crianças",
                                         "gás",     "presente", "farmácia", "material escolar"};

struct Tamanhos {
  int contasFixas, compras, parcelasPorCompra, dividas;
};

// Any value other than leve gets the heavy sizes.
Tamanhos tamanhosDa(Casa casa) {
  return casa == Casa::leve ? Tamanhos{10, 5, 12, 2} : Tamanhos{60, 60, 120, 20};
}

// Turns a failed result into a runtime_error prefixed "amostra: ", stopping generation at the
// first failure.
void exigir(bool ok, const std::string& oque, const std::string& detalhe) {
  if (!ok) throw std::runtime_error("amostra: " + oque + ": " + detalhe);
}

}  // namespace

std::shared_ptr<host::Host> instalarHostEm(const std::string& pastaDados) {
  std::filesystem::create_directories(pastaDados);
  // Connection state is reset before the host is replaced; the benchmarks call this again each
  // time they switch folders.
  store::reiniciarEstadoDaConexao();
  store::definirRotinaInicio({});
  auto h = std::make_shared<host::Host>();
  h->pastaDados = pastaDados;
  h->banco = std::make_shared<host::ServicoBanco>(pastaDados);
  h->banco->registrarMigracoes(host::kEnderecoApp, host::migracoesDoApp());
  // Any call to reiniciar throws.
  h->reiniciar = [] { throw std::runtime_error("reinício indisponível na amostra"); };
  host::instalarHost(h);
  return h;
}

ResumoAmostra gerarAmostra(const std::string& pastaDados, const OpcoesAmostra& opcoes) {
  instalarHostEm(pastaDados);
  const auto banco = store::obterBanco();
  // Only benchmark data: a power cut while building it loses nothing of value.
  banco->executar("PRAGMA synchronous = OFF");

  Sorteio sorteio(opcoes.semente);
  ResumoAmostra resumo;

  // A dozen categories: the ten that come with the app and two of the household's.
  for (const char* nome : {"Farmácia", "Pets"}) {
    store::criarCategoria(nome, "saiu");
    ++resumo.categoriasCriadas;
  }
  std::vector<std::int64_t> gastos, ganhos;
  // Ids are split by kind so spending draws from gastos and income from ganhos; ganhos.front()
  // becomes the salary category.
  for (const auto& c : store::listarCategorias("saiu")) gastos.push_back(c.id);
  for (const auto& c : store::listarCategorias("entrou")) ganhos.push_back(c.id);
  const std::vector<std::int64_t> contas = {1, 2};

  // Plain entries, `porDia` a day (ten unless asked), ending on the last day.
  const std::int64_t porDia = std::max(1, opcoes.porDia);
  const sys_days fim = diaDoTexto(opcoes.ultimoDia);
  // Ceiling of entries over porDia: 10 000 entries at 10 a day give 1 000 days, while 10 005 give
  // 1 001, the last holding only 5.
  const std::int64_t dias = std::max<std::int64_t>(1, (opcoes.lancamentos + porDia - 1) / porDia);
  // Counting back dias - 1 days makes the range end exactly on ultimoDia.
  const sys_days inicio = fim - days(dias - 1);
  resumo.primeiroDia = textoDoDia(inicio);
  resumo.ultimoDia = opcoes.ultimoDia;
  std::int64_t feitos = 0;
  // Stops on the entry count, not the date; the inner check on feitos cuts the final day short.
  for (sys_days d = inicio; feitos < opcoes.lancamentos; d += days(1)) {
    const std::string data = textoDoDia(d);
    // On the fifth of each month the first entry is salary income of 250 000 to 450 000 cents.
    const bool diaDeSalario = static_cast<unsigned>(year_month_day(d).day()) == 5;
    for (std::int64_t i = 0; i < porDia && feitos < opcoes.lancamentos; ++i, ++feitos) {
      store::NovoLancamento n;
      n.data = data;
      const std::string& nota = sorteio.um(kNotas);
      if (!nota.empty()) n.nota = nota;
      if (diaDeSalario && i == 0) {
        n.tipo = "entrou";
        n.valor_centavos = sorteio.entre(250000, 450000);
        n.categoria_id = ganhos.front();
      } else if (sorteio.chance(4)) {
        n.tipo = "entrou";
        n.valor_centavos = sorteio.entre(2000, 60000);
        if (!sorteio.chance(20)) n.categoria_id = sorteio.um(ganhos);
      } else {
        n.tipo = "saiu";
        n.valor_centavos = sorteio.entre(150, 25000);
        if (!sorteio.chance(10)) n.categoria_id = sorteio.um(gastos);
      }
      n.conta_id = sorteio.um(contas);
      store::inserirLancamento(n);
    }
  }
  resumo.lancamentos = feitos;

  // Bills, purchases and debts, with payments for the months already past.
  const Tamanhos t = tamanhosDa(opcoes.casa);
  const std::string mesFim = mesDaData(opcoes.ultimoDia);
  const std::string mesInicio = somarMeses(mesFim, -5);
  // Ids and amounts are kept so each past month is paid with the exact bill value.
  std::vector<std::pair<std::int64_t, std::int64_t>> fixas;  // id, value
  for (int i = 1; i <= t.contasFixas; ++i) {
    bills::NovaContaFixa c;
    c.nome = "Conta fixa " + std::to_string(i);
    c.valorCentavos = Centavos(sorteio.entre(3000, 200000));
    c.diaVencimento = static_cast<int>(sorteio.entre(1, 31));
    c.categoriaId = sorteio.um(gastos);
    c.mesInicio = mesInicio;
    fixas.emplace_back(bills::criarContaFixa(c), c.valorCentavos.valor());
    ++resumo.contasFixas;
  }
  for (int i = 1; i <= t.compras; ++i) {
    bills::NovaCompraParcelada c;
    c.descricao = "Compra " + std::to_string(i);
    c.valorParcelaCentavos = Centavos(sorteio.entre(2000, 50000));
    c.quantidade = t.parcelasPorCompra;
    // The first due date falls one to eleven months before the end month, on day 10 or 28, so some
    // instalments are due by ultimoDia and get paid below.
    c.primeiroVencimento = somarMeses(mesFim, -static_cast<int>(sorteio.entre(1, 11))) + "-" +
                           (sorteio.chance(50) ? "10" : "28");
    c.categoriaId = sorteio.um(gastos);
    bills::criarCompraParcelada(c);
    ++resumo.compras;
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> dividas;  // id, instalment
  for (int i = 1; i <= t.dividas; ++i) {
    bills::NovaDivida d;
    d.nome = "Dívida " + std::to_string(i);
    const std::int64_t parcela = sorteio.entre(5000, 80000);
    // The amount owed is a whole number of instalments, 6 to 48.
    d.quantoFaltaCentavos = Centavos(parcela * sorteio.entre(6, 48));
    d.dataBase = mesInicio + "-01";
    d.parcelaCentavos = Centavos(parcela);
    d.diaVencimento = static_cast<int>(sorteio.entre(1, 28));
    d.mesInicio = mesInicio;
    d.categoriaId = sorteio.um(gastos);
    const auto r = bills::criarDivida(d);
    // Payments need the debt id, so a result lacking ok or an id stops generation.
    exigir(r.ok && r.id, "criarDivida", r.detalhe);
    dividas.emplace_back(*r.id, parcela);
    ++resumo.dividas;
  }

  // Pay every bill of the months from the start month to the one before the last.
  for (std::string mes = mesInicio; mes < mesFim; mes = somarMeses(mes, 1)) {
    const std::string dataPagamento = mes + "-20";
    for (const auto& [id, valor] : fixas) {
      bills::EntradaPagamento p;
      p.origem = bills::Origem::fixa;
      p.recorrenteId = id;
      p.mesReferencia = mes;
      p.valorCentavos = Centavos(valor);
      p.data = dataPagamento;
      p.nota = "Conta fixa";
      const auto r = bills::registrarPagamentoDeConta(p);
      exigir(r.ok, "pagamento de conta fixa", r.detalhe);
      ++resumo.pagamentos;
    }
    // One instalment per debt per month, with the amount drawn at creation.
    for (const auto& [id, parcela] : dividas) {
      const auto r = bills::registrarPagamentoDeDivida(id, mes, Centavos(parcela), dataPagamento,
                                                       std::nullopt);
      exigir(r.ok, "pagamento de dívida", r.detalhe);
      ++resumo.pagamentos;
    }
  }
  // Due dates compare as ISO text; each instalment due by ultimoDia is paid on its own due date
  // with its own category.
  for (const auto& p : bills::listarParcelasAtivas()) {
    if (p.vencimento > opcoes.ultimoDia) continue;
    bills::EntradaPagamento e;
    e.origem = bills::Origem::parcela;
    e.parcelaId = p.id;
    e.valorCentavos = p.valorCentavos;
    e.data = p.vencimento;
    e.categoriaId = p.categoriaId;
    e.nota = "Parcela";
    const auto r = bills::registrarPagamentoDeConta(e);
    exigir(r.ok, "pagamento de parcela", r.detalhe);
    ++resumo.pagamentos;
  }

  // Restores full syncing on the connection the caller keeps using.
  banco->executar("PRAGMA synchronous = FULL");
  return resumo;
}

}  // namespace lareo::amostra
