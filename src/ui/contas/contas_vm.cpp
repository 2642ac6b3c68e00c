/*
 * View model of the bills screen. It keeps the chosen month, loads that month's bills and then the
 * next six months in the background, turns them into QVariantMaps for QML, and runs the
 * delete-with-undo flow. All data access goes through an OperacoesContas function table, and a
 * second constructor accepts any such table. iniciar must run before a month change loads
 * anything. Each load takes a ticket, and a result whose ticket is no longer current is dropped,
 * so only the newest load writes the screen.
 */
#include "contas_vm.h"

#include "bills/compras_parceladas.h"
#include "bills/contas_fixas.h"
#include "bills/desfazer.h"
#include "comum/controle_desfazer.h"
#include "comum/datas_ui.h"
#include "comum/relogio.h"
#include "contas_logica.h"
#include "core/datas.h"
#include "textos_contas.h"

namespace lareo::ui {

namespace {

// How long a message stays before the single-shot timer clears it.
constexpr int kTempoMensagemMs = 1500;
// Number of months after the chosen one that the following-months list covers.
constexpr int kMesesSeguintes = 6;

QString qs(const std::string& texto) { return QString::fromStdString(texto); }
// Builds from data and size, so a view without a trailing null converts correctly.
[[maybe_unused]] QString qs(std::string_view texto) { return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size())); }

// An absent optional becomes an invalid QVariant, which QML reads as undefined; 64-bit ids are
// stored as qint64.
QVariant opcional(const std::optional<std::int64_t>& v) {
  return v ? QVariant::fromValue<qint64>(*v) : QVariant();
}
QVariant opcional(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }

template <typename T>
std::optional<T> deOpcional(const QVariant& v) {
  // Invalid and null variants both mean no value. A value that toLongLong cannot convert also
  // gives nullopt instead of 0.
  if (!v.isValid() || v.isNull()) return std::nullopt;
  bool ok = false;
  const auto n = v.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return static_cast<T>(n);
}

// Reads the current month from the swappable clock, so fixing the day also fixes which month
// counts as current.
std::string mesCorrente() { return mesDaData(hoje()); }

DadosVencimento dadosVencimento(const bills::Compromisso& c) {
  return {std::string(bills::nomeDaOrigem(c.origem)), c.vencimento,
          c.numeroParcela ? std::optional<std::int64_t>(*c.numeroParcela) : std::nullopt,
          c.totalParcelas ? std::optional<std::int64_t>(*c.totalParcelas) : std::nullopt};
}

}  // namespace

// Every field goes into the map under its own name, with absent optionals as invalid variants, so
// compromissoDeMapa can rebuild the same bill from it.
QVariantMap compromissoParaMapa(const bills::Compromisso& c) {
  return {{QStringLiteral("origem"), qs(bills::nomeDaOrigem(c.origem))},
          {QStringLiteral("origemId"), QVariant::fromValue<qint64>(c.origemId)},
          {QStringLiteral("recorrenteId"), opcional(c.recorrenteId)},
          {QStringLiteral("parcelaId"), opcional(c.parcelaId)},
          {QStringLiteral("parcelamentoId"), opcional(c.parcelamentoId)},
          {QStringLiteral("dividaId"), opcional(c.dividaId)},
          {QStringLiteral("nome"), qs(c.nome)},
          {QStringLiteral("vencimento"), qs(c.vencimento)},
          {QStringLiteral("valorEsperadoCentavos"), QVariant::fromValue<qint64>(c.valorEsperadoCentavos.valor())},
          {QStringLiteral("categoriaId"), opcional(c.categoriaId)},
          {QStringLiteral("numeroParcela"), opcional(c.numeroParcela)},
          {QStringLiteral("totalParcelas"), opcional(c.totalParcelas)},
          {QStringLiteral("pago"), c.pago},
          {QStringLiteral("valorPagoCentavos"),
           c.valorPagoCentavos ? QVariant::fromValue<qint64>(c.valorPagoCentavos->valor()) : QVariant()}};
}

bills::Compromisso compromissoDeMapa(const QVariantMap& m) {
  bills::Compromisso c;
  const auto origem = m.value(QStringLiteral("origem")).toString();
  // Any other origin text, including a missing key, becomes a fixed bill.
  c.origem = origem == QLatin1String("parcela")  ? bills::Origem::parcela
             : origem == QLatin1String("divida") ? bills::Origem::divida
                                                 : bills::Origem::fixa;
  c.origemId = m.value(QStringLiteral("origemId")).toLongLong();
  c.recorrenteId = deOpcional<std::int64_t>(m.value(QStringLiteral("recorrenteId")));
  c.parcelaId = deOpcional<std::int64_t>(m.value(QStringLiteral("parcelaId")));
  c.parcelamentoId = deOpcional<std::int64_t>(m.value(QStringLiteral("parcelamentoId")));
  c.dividaId = deOpcional<std::int64_t>(m.value(QStringLiteral("dividaId")));
  c.nome = m.value(QStringLiteral("nome")).toString().toStdString();
  c.vencimento = m.value(QStringLiteral("vencimento")).toString().toStdString();
  // A missing amount key reads as 0 through toLongLong.
  c.valorEsperadoCentavos = Centavos(m.value(QStringLiteral("valorEsperadoCentavos")).toLongLong());
  c.categoriaId = deOpcional<std::int64_t>(m.value(QStringLiteral("categoriaId")));
  c.numeroParcela = deOpcional<int>(m.value(QStringLiteral("numeroParcela")));
  c.totalParcelas = deOpcional<int>(m.value(QStringLiteral("totalParcelas")));
  c.pago = m.value(QStringLiteral("pago")).toBool();
  // The paid amount is set only when the map holds one; otherwise it stays empty.
  if (auto pago = deOpcional<std::int64_t>(m.value(QStringLiteral("valorPagoCentavos"))))
    c.valorPagoCentavos = Centavos(*pago);
  return c;
}

OperacoesContas operacoesContasReais() {
  OperacoesContas o;
  o.contasDoMes = [](const std::string& mes, const std::string& corrente) { return bills::contasDoMes(mes, corrente); };
  // Amounts still due are computed first for the same six months and then passed in to build the
  // list.
  o.proximosMeses = [](const std::string& base, const std::string& corrente) {
    return bills::listaDosProximosMeses(base, kMesesSeguintes,
                                        bills::faltaPagarNosProximosMeses(base, kMesesSeguintes, corrente));
  };
  o.pararDeContarContaFixa = [](std::int64_t id) { bills::pararDeContarContaFixa(id); };
  o.desativarCompraParcelada = [](std::int64_t id) { bills::desativarCompraParcelada(id); };
  return o;
}

ContasVM::ContasVM(QObject* pai) : ContasVM(operacoesContasReais(), pai) {}

// The timer is parented to this object, so Qt deletes it together with the view model.
ContasVM::ContasVM(OperacoesContas operacoes, QObject* pai)
    : QObject(pai), operacoes_(std::move(operacoes)), temporizadorMensagem_(new QTimer(this)) {
  temporizadorMensagem_->setObjectName(QStringLiteral("temporizadorMensagem"));
  temporizadorMensagem_->setSingleShot(true);
  temporizadorMensagem_->setInterval(kTempoMensagemMs);
  // When the time runs out, the message is emptied and QML is told.
  connect(temporizadorMensagem_, &QTimer::timeout, this, [this] {
    mensagem_.clear();
    emit mensagemMudou();
  });
}

void ContasVM::iniciar() {
  // Only the first start picks the current month; a month set earlier through definirMes is kept.
  if (mes_.empty()) {
    mes_ = mesCorrente();
    emit mesMudou();
  }
  // Once this is set, later month changes load on their own; before it, definirMes only stores the
  // month.
  iniciado_ = true;
  carregarMes(true, true);
}

void ContasVM::definirMes(const QString& mes) {
  const auto novo = mes.toStdString();
  // Setting the same month does nothing: no signal and no reload.
  if (novo == mes_) return;
  mes_ = novo;
  emit mesMudou();
  if (iniciado_) carregarMes(true, true);
}

// Both step through definirMes, so they reload only after iniciar.
void ContasVM::mesAnterior() { definirMes(qs(somarMeses(mes_, -1))); }
void ContasVM::proximoMes() { definirMes(qs(somarMeses(mes_, 1))); }
// A retry shows the loading state but does not ask for the following months, unless an earlier
// request is still pending.
void ContasVM::tentarDeNovo() { carregarMes(true, false); }

QString ContasVM::titulo() const {
  try {
    // A month that tituloDoMes cannot turn into a title is shown as its raw text instead of
    // failing.
    return mes_.empty() ? QString() : qs(tituloDoMes(mes_));
  } catch (const std::exception&) {
    return qs(mes_);
  }
}

QString ContasVM::jaPago() const { return qs(formatarMoeda(dados_.resumo.jaPagoCentavos)); }
QString ContasVM::faltaPagar() const { return qs(formatarMoeda(dados_.resumo.faltaPagarCentavos)); }
// Whole percent from the loaded summary, rounded half up by partePaga.
int ContasVM::partePagaDoMes() const {
  return partePaga(dados_.resumo.jaPagoCentavos.valor(), dados_.resumo.faltaPagarCentavos.valor());
}

void ContasVM::carregarMes(bool comCarregando, bool eProximos) {
  // The new ticket makes any load still in flight stale.
  const int numero = cargasMes_.iniciar();
  // Kept across superseded loads, so a retry that overtakes a month change still
  // brings the following months.
  if (eProximos) proximosPendentes_ = true;
  if (comCarregando) carregando_ = true;
  erro_.clear();
  emit estadoMudou();
  // Both months and the function are copied into the job, so it uses the values of this moment and
  // never touches this object off the main thread.
  const std::string mes = mes_;
  const std::string corrente = mesCorrente();
  auto ler = operacoes_.contasDoMes;
  emSegundoPlano(
      this, [ler, mes, corrente] { return ler(mes, corrente); },
      [this, numero](Resultado<bills::ContasDoMes> r) {
        // A newer load (another month, or a reload) owns the screen and its loading state.
        if (!cargasMes_.ehAtual(numero)) return;
        if (r.ok()) {
          dados_ = std::move(*r.valor);
          contas_.clear();
          for (const auto& c : dados_.compromissos) {
            auto mapa = compromissoParaMapa(c);
            // A paid bill shows what was actually paid when known; otherwise it shows the expected
            // amount.
            const auto valor = c.pago && c.valorPagoCentavos ? *c.valorPagoCentavos : c.valorEsperadoCentavos;
            mapa.insert(QStringLiteral("linha"), qs(linhaVencimento(dadosVencimento(c))));
            mapa.insert(QStringLiteral("valor"), qs(formatarMoeda(valor)));
            // Debts cannot be deleted here, in line with pedirApagar ignoring them.
            mapa.insert(QStringLiteral("podeApagar"), c.origem != bills::Origem::divida);
            contas_.push_back(mapa);
          }
          emit dadosMudaram();
        } else {
          // On failure the previous bills stay on screen and only the error text is set.
          erro_ = TextosContas::erroCarregar();
        }
        // Loading ends for both outcomes and carregado fires. Only then do the following months
        // load, if any load asked for them.
        carregando_ = false;
        emit estadoMudou();
        emit carregado();
        if (proximosPendentes_) {
          proximosPendentes_ = false;
          carregarProximos();
        }
      });
}

void ContasVM::carregarProximos() {
  // Has its own ticket counter, so month loads and following-months loads never make each other
  // stale.
  const int numero = cargasProximos_.iniciar();
  const std::string mes = mes_;
  const std::string corrente = mesCorrente();
  auto ler = operacoes_.proximosMeses;
  emSegundoPlano(
      this, [ler, mes, corrente] { return ler(mes, corrente); },
      [this, numero](Resultado<std::vector<bills::MesSeguinte>> r) {
        if (!cargasProximos_.ehAtual(numero)) return;
        // Cleared before the result is checked, so a failed read leaves the list empty rather than
        // stale.
        proximos_.clear();
        if (r.ok()) {
          for (const auto& m : *r.valor) {
            proximos_.push_back(QVariantMap{
                {QStringLiteral("mes"), qs(m.mes)},
                {QStringLiteral("titulo"), qs(tituloDoMes(m.mes))},
                {QStringLiteral("valor"), m.vazio ? TextosContas::nenhumaConta()
                                                  : qs(formatarMoeda(m.faltaPagarCentavos))}});
          }
        }
        emit proximosMudaram();
        emit proximosCarregados();
      });
}

QVariantMap ContasVM::compromisso(int indice) const {
  // An index out of range gives an empty map.
  if (indice < 0 || indice >= static_cast<int>(dados_.compromissos.size())) return {};
  return compromissoParaMapa(dados_.compromissos[static_cast<std::size_t>(indice)]);
}

void ContasVM::pedirApagar(int indice) {
  if (indice < 0 || indice >= static_cast<int>(dados_.compromissos.size())) return;
  const auto& c = dados_.compromissos[static_cast<std::size_t>(indice)];
  // A fixed bill is stopped through its recurring id, and an instalment purchase is deleted
  // through its purchase id. A row lacking that id opens no confirmation.
  if (c.origem == bills::Origem::fixa && c.recorrenteId) {
    aApagar_ = Apagar{c.origem, *c.recorrenteId, c.nome};
  } else if (c.origem == bills::Origem::parcela && c.parcelamentoId) {
    aApagar_ = Apagar{c.origem, *c.parcelamentoId, c.nome};
  } else {
    return;  // debt instalments are deleted on the debts screen
  }
  emit confirmacaoMudou();
}

void ContasVM::cancelarApagar() {
  // No signal when nothing was pending.
  if (!aApagar_) return;
  aApagar_.reset();
  emit confirmacaoMudou();
}

QString ContasVM::tituloConfirmacao() const {
  if (!aApagar_) return {};
  return aApagar_->origem == bills::Origem::fixa ? TextosContas::pararTitulo() : TextosContas::apagarCompraTitulo();
}

QString ContasVM::textoConfirmacao() const {
  if (!aApagar_) return {};
  return aApagar_->origem == bills::Origem::fixa ? TextosContas::pararTexto() : TextosContas::apagarCompraTexto();
}

void ContasVM::recarregar() {
  // Reloads without the loading state and refreshes the following months too.
  carregarMes(false, true);
}

void ContasVM::confirmarApagar() {
  // apagando_ blocks a second confirm while a delete is running.
  if (!aApagar_ || apagando_) return;
  apagando_ = true;
  // The target is copied, so the result handler still knows what was deleted after aApagar_ is
  // reset.
  const auto alvo = *aApagar_;
  auto trabalho = alvo.origem == bills::Origem::fixa ? operacoes_.pararDeContarContaFixa
                                                     : operacoes_.desativarCompraParcelada;
  emSegundoPlano(
      this, [trabalho, id = alvo.id] { trabalho(id); },
      [this, alvo](Resultado<Nada> r) {
        apagando_ = false;
        if (!r.ok()) {
          // The dialog stays (or opens again) so the person can try again or cancel.
          mostrarMensagem(TextosContas::erroApagar());
          emit confirmacaoMudou();
          return;
        }
        // On success the confirmation closes, the month reloads quietly, the message shows, and
        // the shared undo controller receives the undo matching the kind of delete, for the same
        // id.
        aApagar_.reset();
        emit confirmacaoMudou();
        carregarMes(false, true);
        mostrarMensagem(TextosContas::apagado());
        ControleDesfazer::instancia()->oferecer(
            TextosContas::apagado(), alvo.origem == bills::Origem::fixa
                                         ? bills::Desfazer(bills::DesfazerPararContaFixa{alvo.id})
                                         : bills::Desfazer(bills::DesfazerApagarCompra{alvo.id}));
      });
}

void ContasVM::mostrarMensagem(const QString& texto) {
  mensagem_ = texto;
  emit mensagemMudou();
  // Restarting the single-shot timer gives each new message the full time, even if an earlier one
  // was still showing.
  temporizadorMensagem_->start();
}

}  // namespace lareo::ui
