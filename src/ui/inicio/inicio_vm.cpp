/*
 * Builds the home screen's state for QML. carregar hands a copy of the injected operations to a
 * background job. That job reads the expected income, the month's totals, the last five entries
 * and the month's amount still to pay, then builds a card, a month progress and plain rows. Each
 * load takes a number from contador_, and only the reply carrying the current number writes the
 * properties. One mudou signal announces every change. progressoDoMes and letraInicial are free
 * functions, so they can be used and checked without a view model.
 */
#include "inicio_vm.h"

#include <QVariantMap>

#include "core/datas.h"
#include "core/dinheiro.h"
#include "core/valor_diario.h"
#include "comum/datas_ui.h"
#include "comum/relogio.h"
#include "textos_inicio.h"

namespace lareo::ui {

// Adding dias before dividing by 2*dias adds half a unit, so integer division rounds to the
// nearest whole number. Day 10 of a 31-day month gives (2000 + 31) / 62 = 32, and day 31 gives
// 6231 / 62 = 100. The day is read from characters 8 and 9, so the text must be year-month-day
// with a two-digit day; std::stoi throws when those are not digits.
int progressoDoMes(const std::string& data) {
  const int dia = std::stoi(data.substr(8, 2));
  const int dias = diasNoMes(data);
  return (dia * 200 + dias) / (2 * dias);
}

QString letraInicial(const QString& nome) {
  const QString limpo = nome.trimmed();
  if (limpo.isEmpty()) return QStringLiteral("?");
  // A character outside the basic plane is stored as two UTF-16 units, the first a high surrogate;
  // taking both keeps such a character whole instead of returning half of it.
  const int tamanho = limpo.at(0).isHighSurrogate() && limpo.size() > 1 ? 2 : 1;
  return limpo.left(tamanho).toUpper();
}

namespace {

// What the background job hands to the reply in carregar: the card already built, the month
// progress and the raw rows, which linhas converts afterwards.
struct Carga {
  CartaoInicio cartao;
  int progresso = 0;
  std::vector<RegistroRecente> registros;
};

// Turns each entry into a map whose keys the home view reads. An entry without a category name
// shows the "Sem tipo" text, and its initial comes from that text. Every tipo other than "entrou"
// is worded as money going out.
QVariantList linhas(const std::vector<RegistroRecente>& registros) {
  QVariantList lista;
  for (const auto& r : registros) {
    const QString nome = r.categoriaNome.empty() ? TextosInicio::semTipo() : QString::fromStdString(r.categoriaNome);
    const QString data = DatasUi::dataCurta(QString::fromStdString(r.data));
    const QString valor = QString::fromStdString(formatarMoeda(Centavos(r.valorCentavos)));
    QVariantMap m;
    m[QStringLiteral("id")] = QVariant::fromValue<qint64>(r.id);
    m[QStringLiteral("tipo")] = QString::fromStdString(r.tipo);
    m[QStringLiteral("letra")] = letraInicial(nome);
    m[QStringLiteral("nome")] = nome;
    m[QStringLiteral("detalhe")] =
        r.nota.empty() ? data : TextosInicio::notaEData(QString::fromStdString(r.nota), data);
    // Drawn apart so that a long note is cut and the date stays in view.
    m[QStringLiteral("nota")] =
        r.nota.empty() ? QString()
                       : TextosInicio::notaEData(QString::fromStdString(r.nota), QString());
    m[QStringLiteral("data")] = data;
    m[QStringLiteral("valor")] =
        r.tipo == "entrou" ? TextosInicio::entrouValor(valor) : TextosInicio::saiuValor(valor);
    lista.push_back(m);
  }
  return lista;
}

}  // namespace

// Uses the real operations; the other constructor lets a different set be given.
InicioVM::InicioVM(QObject* pai) : InicioVM(operacoesInicioReais(), pai) {}

InicioVM::InicioVM(OperacoesInicio operacoes, QObject* pai) : QObject(pai), operacoes_(std::move(operacoes)) {}

void InicioVM::janelaAtivada(bool ativa) {
  if (ativa) carregar();
}

void InicioVM::carregar() {
  // This number travels into the reply lambda and is compared there, so a reply from an earlier
  // call is counted but changes nothing.
  const int numero = contador_.iniciar();
  // Only the first load shows "Carregando...": a later one (each time the
  // window comes back) keeps the figures on screen until the new ones arrive,
  // so the home does not blink and a screen reader does not lose its place.
  if (!temCartao_) carregando_ = true;
  erro_.clear();
  emit mudou();
  // The job captures a copy of operacoes_ and no pointer to this, so it touches no member of the
  // view model while it runs.
  emSegundoPlano(
      this,
      [ops = operacoes_]() {
        const std::string dia = hoje();
        const std::string mes = mesDaData(dia);
        // All four reads are started before any result is awaited, so they run at the same time;
        // their results are then collected in a fixed order.
        auto renda = lancar(ops.lerRendaEsperada);
        auto totais = lancar([&ops, mes] { return ops.totaisDoMes(mes); });
        auto ultimos = lancar([&ops] { return ops.listarUltimosLancamentos(5); });
        auto falta = lancar([&ops, mes] { return ops.faltaPagarDoMes(mes); });
        const auto rRenda = renda.result();
        const auto rTotais = totais.result();
        const auto rUltimos = ultimos.result();
        const auto rFalta = falta.result();
        // Any one failed read throws, so the whole load takes the error path and no card is built
        // from partial data.
        for (const std::string* e : {&rRenda.erro, &rTotais.erro, &rUltimos.erro, &rFalta.erro})
          if (!e->empty()) throw std::runtime_error(*e);
        const auto [entradas, saidas] = *rTotais.valor;
        EntradaValorDiario entrada;
        entrada.hoje = dia;
        entrada.rendaEsperada = *rRenda.valor;
        entrada.entradasDoMes = entradas;
        entrada.saidasDoMes = saidas;
        entrada.reservadoDoMes = *rFalta.valor;
        // The card has a base when a positive expected income is set or money came in this month;
        // montarCartaoInicio learns this only through temBase.
        const bool temBase = (entrada.rendaEsperada && *entrada.rendaEsperada > 0) || entradas > 0;
        Carga c;
        c.cartao = montarCartaoInicio(calcularValorPorDia(entrada), temBase);
        c.progresso = progressoDoMes(dia);
        c.registros = *rUltimos.valor;
        return c;
      },
      [this, numero](Resultado<Carga> r) {
        // Counted before the staleness check, so entregas includes replies that were dropped.
        ++entregas_;
        // A newer load started meanwhile: it alone may change the screen.
        if (!contador_.ehAtual(numero)) return;
        if (r.ok()) {
          const CartaoInicio& k = r.valor->cartao;
          temCartao_ = true;
          const auto codigo = codigoDoTom(k.tom);
          tom_ = QString::fromUtf8(codigo.data(), static_cast<qsizetype>(codigo.size()));
          titulo_ = QString::fromStdString(k.titulo);
          valorGrande_ = QString::fromStdString(k.valorGrande);
          apoio_ = QString::fromStdString(k.apoio);
          // An amount of zero leaves reservado_ empty, so the view has no line to show.
          reservado_ = k.reservadoCentavos.valor() > 0
                           ? TextosInicio::reservado(QString::fromStdString(formatarMoeda(k.reservadoCentavos)))
                           : QString();
          progresso_ = r.valor->progresso;
          registros_ = linhas(r.valor->registros);
        } else {
          // On failure only erro_ changes: the figures of the last good load and temCartao_ keep
          // their values.
          erro_ = TextosInicio::erroCarregar();
        }
        // Cleared on both paths but only by the current load, so a stale reply cannot end a newer
        // load's "Carregando..." state early.
        carregando_ = false;
        emit mudou();
      });
}

}  // namespace lareo::ui
