/*
 * Drives the month view of the records screen. Each load reads the month's entries and its totals
 * through emSegundoPlano, and only when both have answered does aplicar turn them into the chart
 * maps, the totals and the rows. Every load takes a number from cargas_, so when the user steps
 * through months quickly only the newest load reaches the screen. A delete waits for a
 * confirmation held in aConfirmar_, runs, reloads the month and only then shows its message and
 * offers the undo. The store calls sit behind OperacoesRegistros, so the same flow runs with
 * replaced ones.
 */
#include "registros_vm.h"

#include <memory>

#include "bills/desfazer.h"
#include "comum/controle_desfazer.h"
#include "comum/datas_ui.h"
#include "comum/relogio.h"
#include "core/datas.h"
#include "store/lancamentos.h"
#include "textos_registros.h"

namespace lareo::ui {

namespace {

// How long a message stays before the single-shot timer clears it.
constexpr int kTempoMensagemMs = 1500;

QString qs(const std::string& texto) {
  return QString::fromStdString(texto);
}

}  // namespace

// Wires each screen call to the store, copying each store row in the field order of RegistroDoMes.
// The strings are moved out because the store's list is dropped right after.
OperacoesRegistros operacoesRegistrosReais() {
  OperacoesRegistros o;
  o.listarLancamentosDoMes = [](const std::string& mes) {
    std::vector<RegistroDoMes> lista;
    for (auto& l : store::listarLancamentosDoMes(mes))
      lista.push_back({l.id, std::move(l.tipo), l.valor_centavos, std::move(l.data),
                       std::move(l.nota), std::move(l.categoria_nome)});
    return lista;
  };
  o.totaisDoMes = [](const std::string& mes) {
    const auto t = store::totaisDoMes(mes);
    return TotaisRegistros{t.entradas.valor(), t.saidas.valor()};
  };
  o.apagarLancamento = [](std::int64_t id) { return store::apagarLancamentoGuardando(id); };
  return o;
}

RegistrosVM::RegistrosVM(QObject* pai) : RegistrosVM(operacoesRegistrosReais(), pai) {}

// The rows model and the timer have this object as parent, so Qt deletes them with it.
RegistrosVM::RegistrosVM(OperacoesRegistros operacoes, QObject* pai)
    : QObject(pai),
      operacoes_(std::move(operacoes)),
      linhas_(new LinhasDoMes(this)),
      temporizadorMensagem_(new QTimer(this)) {
  temporizadorMensagem_->setObjectName(QStringLiteral("temporizadorMensagem"));
  temporizadorMensagem_->setSingleShot(true);
  temporizadorMensagem_->setInterval(kTempoMensagemMs);
  connect(temporizadorMensagem_, &QTimer::timeout, this, [this] {
    mensagem_.clear();
    emit mensagemMudou();
  });
}

void RegistrosVM::iniciar() {
  // mesMudou goes out before the load, so the title changes at once while the new month's entries
  // are still on their way.
  mes_ = mesDaData(hoje());
  emit mesMudou();
  carregar();
}

QString RegistrosVM::titulo() const {
  if (mes_.empty()) return {};
  return qs(tituloDoMes(mes_));
}

QString RegistrosVM::entradas() const {
  return qs(formatarMoeda(Centavos(somas_.entradas)));
}
QString RegistrosVM::saidas() const {
  return qs(formatarMoeda(Centavos(somas_.saidas)));
}

QString RegistrosVM::textoConfirmacao() const {
  return aConfirmar_ ? qs(textoConfirmarApagar(*aConfirmar_)) : QString();
}

void RegistrosVM::mesAnterior() {
  mes_ = somarMeses(mes_, -1);
  emit mesMudou();
  carregar();
}

void RegistrosVM::proximoMes() {
  mes_ = somarMeses(mes_, 1);
  emit mesMudou();
  carregar();
}

void RegistrosVM::irParaMes(const QString& mes) {
  const std::string alvo = mes.toStdString();
  try {
    store::validarMesDoFiltro(alvo);
  } catch (const std::exception&) {
    return;
  }
  // Asking for the month already shown starts no load.
  if (alvo == mes_) return;
  mes_ = alvo;
  emit mesMudou();
  carregar();
}

void RegistrosVM::recarregar(bool mostrarCarregando) {
  // Turns the loading state on only when asked and not already on. carregar turns it off when the
  // load ends, so vazio stays false in between.
  if (mostrarCarregando && !carregandoInicial_) {
    carregandoInicial_ = true;
    emit estadoMudou();
  }
  carregar();
}

void RegistrosVM::carregar(std::function<void()> depois) {
  // An error from the previous load is cleared before the new one starts, so a retry does not keep
  // showing it.
  if (!erro_.isEmpty()) {
    erro_.clear();
    emit estadoMudou();
  }
  const int numero = cargas_.iniciar();
  // The month is copied so the results are applied to the month they were read for, even if mes_
  // moves meanwhile.
  const std::string mes = mes_;

  // The two reads run together; the load ends when both have answered.
  struct Junta {
    std::optional<Resultado<std::vector<RegistroDoMes>>> lista;
    std::optional<Resultado<TotaisRegistros>> somas;
  };
  auto junta = std::make_shared<Junta>();
  auto concluir = [this, numero, mes, junta, depois = std::move(depois)] {
    // Each callback calls concluir. The first to answer finds the other slot empty and returns, so
    // the work below runs once per load.
    if (!junta->lista || !junta->somas) return;
    if (!cargas_.ehAtual(numero)) {
      // A newer load owns the screen; a delete still reports that it happened.
      if (depois) depois();
      return;
    }
    // If either read failed, both results are dropped. The rows and totals held before stay, and
    // only the error text changes.
    if (junta->lista->ok() && junta->somas->ok()) {
      aplicar(mes, std::move(*junta->lista->valor), *junta->somas->valor);
    } else {
      erro_ = TextosRegistros::erroCarregar();
    }
    carregandoInicial_ = false;
    emit estadoMudou();
    // carregado is sent only by a load that is still current; a stale one just runs depois.
    emit carregado();
    if (depois) depois();
  };
  // The functions are copied into the lambdas rather than read from operacoes_ through this.
  auto listar = operacoes_.listarLancamentosDoMes;
  auto totais = operacoes_.totaisDoMes;
  emSegundoPlano(
      this, [listar, mes] { return listar(mes); },
      [junta, concluir](Resultado<std::vector<RegistroDoMes>> r) mutable {
        junta->lista = std::move(r);
        concluir();
      });
  emSegundoPlano(
      this, [totais, mes] { return totais(mes); },
      [junta, concluir](Resultado<TotaisRegistros> r) mutable {
        junta->somas = std::move(r);
        concluir();
      });
}

void RegistrosVM::aplicar(const std::string& mes, std::vector<RegistroDoMes> registros,
                          TotaisRegistros somas) {
  somas_ = somas;
  grafico_.clear();
  const auto g = agruparPorCategoria(registros);
  // largura measures each bar against the first item's cents. front() is only reached inside the
  // loop, so an empty chart never calls it.
  for (const auto& item : g.itens) {
    grafico_.push_back(QVariantMap{
        {QStringLiteral("nome"), qs(item.nome)},
        {QStringLiteral("valor"), qs(formatarMoeda(Centavos(item.centavos))) + QLatin1Char(' ') +
                                      qs(rotuloPercentual(item.percentual))},
        {QStringLiteral("largura"), larguraBarra(item.centavos, g.itens.front().centavos)}});
  }
  // The same month again (after a delete, an undo): only the rows that changed
  // move, so the cards in view stay put. Another month: all rows at once.
  if (mes == mesDasLinhas_) {
    linhas_->atualizar(std::move(registros));
  } else {
    mesDasLinhas_ = mes;
    linhas_->substituir(std::move(registros));
  }
  emit dadosMudaram();
}

void RegistrosVM::pedirApagar(qint64 id) {
  // Only an id among the rows now shown opens the confirmation. A copy of the entry is kept, so
  // the text stays right even if the rows reload.
  for (const auto& r : linhas_->registros()) {
    if (r.id == id) {
      aConfirmar_ = r;
      emit confirmacaoMudou();
      return;
    }
  }
}

void RegistrosVM::cancelarApagar() {
  if (!aConfirmar_) return;
  aConfirmar_.reset();
  emit confirmacaoMudou();
}

void RegistrosVM::confirmarApagar() {
  if (!aConfirmar_) return;
  const auto id = aConfirmar_->id;
  // The confirmation is closed before the delete starts, so a second press finds nothing to
  // confirm.
  aConfirmar_.reset();
  emit confirmacaoMudou();
  auto apagar = operacoes_.apagarLancamento;
  emSegundoPlano(
      this, [apagar, id] { return apagar(id); },
      [this](Resultado<std::optional<store::LancamentoCompleto>> r) {
        // A failed delete shows its message but does not reload, so the list stays as it was.
        if (!r.ok()) {
          mostrarMensagem(TextosRegistros::erroApagar());
          return;
        }
        // The message waits for the reload, so totals and list are already right when it shows.
        carregar([this, apagado = *r.valor] {
          mostrarMensagem(TextosRegistros::registroApagado());
          // An empty result means there was nothing to delete. The message still shows, but no
          // undo is offered.
          if (apagado) {
            ControleDesfazer::instancia()->oferecer(TextosRegistros::registroApagado(),
                                                    bills::DesfazerApagarLancamento{*apagado});
          }
        });
      });
}

void RegistrosVM::mostrarMensagem(const QString& texto) {
  mensagem_ = texto;
  emit mensagemMudou();
  // start() on a running single-shot timer restarts it, so each message gets the full 1500 ms.
  temporizadorMensagem_->start();
}

}  // namespace lareo::ui
