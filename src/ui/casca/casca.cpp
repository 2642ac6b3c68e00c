/*
 * Keeps the app's navigation state. iniciar launches three reads together (the welcome flag, the
 * income, and whether records exist), then reads the restore notice and, only when there is none,
 * the backup reminder; it publishes the outcome once. Every later screen change goes through
 * mudarTela, which remembers the previous screen and re-emits lembreteMudou, because the reminder
 * shows only on the home screen. The edit ids, the record kind and the record form's return screen
 * are set before the move, so each form finds them when it is built. Answers to the notice and the
 * reminder are stored without waiting, and the local state is cleared at once.
 */
#include "casca.h"

#include "comum/assincrono.h"
#include "core/aviso.h"
#include "core/datas.h"
#include "core/valor_diario.h"
#include "comum/relogio.h"

namespace lareo::ui {

namespace {

// Every name that irPara accepts; any other name is logged and ignored.
const QStringList kTelas = {QStringLiteral("inicio"),       QStringLiteral("registrar"),
                            QStringLiteral("registros"),    QStringLiteral("contas"),
                            QStringLiteral("novaContaFixa"), QStringLiteral("novaCompraParcelada"),
                            QStringLiteral("pagar"),        QStringLiteral("dividas"),
                            QStringLiteral("ajustes"),      QStringLiteral("tipos"),
                            QStringLiteral("boasVindas"),   QStringLiteral("importar"),
                            QStringLiteral("outroComputador")};
// Only these screens show the tab bar; mostrarBarra is re-read on each telaAtualMudou.
const QStringList kTelasComBarra = {QStringLiteral("inicio"), QStringLiteral("registros"),
                                    QStringLiteral("contas"), QStringLiteral("ajustes")};

// The outcome of the start-up work, passed from the background body to the callback.
struct Partida {
  bool boasVindas = false;
  bool temRegistros = false;
  std::optional<AvisoRestauracao> aviso;
  std::optional<std::string> lembrete;
};

}  // namespace

Casca::Casca(QObject* pai) : Casca(operacoesCascaReais(), pai) {}

Casca::Casca(OperacoesCasca operacoes, QObject* pai) : QObject(pai), operacoes_(std::move(operacoes)) {
  // The bills month starts as the month of hoje(), taken once when the shell is built.
  mesContas_ = QString::fromStdString(mesDaData(hoje()));
}

bool Casca::telaConhecida(const QString& tela) { return kTelas.contains(tela); }

void Casca::iniciar() {
  // Runs once per shell. iniciado_ is never reset, so a second call does nothing, even after a
  // failure.
  if (iniciado_) return;
  iniciado_ = true;
  emSegundoPlano(
      this,
      [ops = operacoes_]() {
        // The three reads wait for the same connection as the theme's read.
        auto viu = lancar(ops.lerBoasVindasVistas);
        auto renda = lancar(ops.lerRendaEsperada);
        auto registros = lancar(ops.existeRegistro);
        // All three reads are awaited before any result is checked. The first failure, in this
        // order, fails the whole start.
        const auto rViu = viu.result();
        const auto rRenda = renda.result();
        const auto rRegistros = registros.result();
        if (!rViu.ok()) throw std::runtime_error(rViu.erro);
        if (!rRenda.ok()) throw std::runtime_error(rRenda.erro);
        if (!rRegistros.ok()) throw std::runtime_error(rRegistros.erro);
        Partida p;
        // An income of zero counts as none.
        const bool temRenda = rRenda.valor->has_value() && **rRenda.valor > 0;
        p.temRegistros = *rRegistros.valor;
        p.boasVindas = mostrarBoasVindas(*rViu.valor, temRenda, p.temRegistros);
        // The restore notice and the backup reminder are extras: a failure to
        // read either is logged and the start goes on without it.
        try {
          p.aviso = ops.lerAvisoRestauracao();
        } catch (const std::exception& e) {
          registrarAviso("aviso-restauracao", e.what());
        }
        // With a restore notice the reminder is not checked, so at most one of the two is set
        // after start.
        if (!p.aviso) {
          try {
            p.lembrete = ops.verificarLembrete(p.temRegistros, hoje());
          } catch (const std::exception& e) {
            registrarAviso("lembrete-copia", e.what());
          }
        }
        return p;
      },
      [this](Resultado<Partida> r) {
        // A failure of the main reads sets falhou_ and leaves carregado_ false.
        if (!r.ok()) {
          registrarAviso("inicio", r.erro);
          falhou_ = true;
          emit estadoMudou();
          return;
        }
        const Partida& p = *r.valor;
        // The welcome screen replaces the default home screen before carregado_ becomes true.
        if (p.boasVindas) mudarTela(QStringLiteral("boasVindas"));
        if (p.aviso) {
          aviso_ = QString::fromStdString(p.aviso->tipo);
          avisoComCopia_ = p.aviso->comCopiaSeguranca;
          emit avisoMudou();
        }
        if (p.lembrete) {
          lembrete_ = QString::fromStdString(*p.lembrete);
          emit lembreteMudou();
        }
        carregado_ = true;
        emit estadoMudou();
      });
}

void Casca::mudarTela(const QString& tela) {
  // Moving to the current screen changes nothing, so telaAnterior_ is never overwritten with the
  // same name.
  if (tela == telaAtual_) return;
  telaAnterior_ = telaAtual_;
  telaAtual_ = tela;
  emit telaAtualMudou();
  // Emitted because mostrarLembrete depends on the current screen.
  emit lembreteMudou();
}

void Casca::irPara(const QString& tela) {
  if (!telaConhecida(tela)) {
    registrarAviso("navegacao", "tela desconhecida: " + tela.toStdString());
    return;
  }
  // The payment screen needs a chosen bill; without one the request is ignored.
  if (tela == QLatin1String("pagar") && contaAPagar_.isEmpty()) return;
  // Going somewhere by name never means editing: the forms open empty.
  definirEdicao(0, 0);
  mudarTela(tela);
}

void Casca::definirEdicao(qint64 registro, qint64 conta) {
  // Emits only when either id actually changed.
  if (registro == registroEmEdicao_ && conta == contaEmEdicao_) return;
  registroEmEdicao_ = registro;
  contaEmEdicao_ = conta;
  emit edicaoMudou();
}

// Each form reads what it edits as it is built, so that is set before the move.
void Casca::editarRegistro(qint64 id) {
  // Ids of zero or below are ignored, since 0 means a new entry.
  if (id <= 0) return;
  // Opening another entry from inside the form keeps the original return screen. For example,
  // editing from registros twice in a row still returns to registros.
  if (telaAtual_ != QLatin1String("registrar")) voltaDoRegistro_ = telaAtual_;
  definirEdicao(id, 0);
  mudarTela(QStringLiteral("registrar"));
}

void Casca::sairDoRegistro() {
  // With no remembered screen, as after registrar opened a new entry, the form returns home.
  const QString volta = voltaDoRegistro_.isEmpty() ? QStringLiteral("inicio") : voltaDoRegistro_;
  voltaDoRegistro_.clear();
  definirEdicao(0, 0);
  mudarTela(volta);
}

void Casca::editarContaFixa(qint64 id) {
  if (id <= 0) return;
  definirEdicao(0, id);
  mudarTela(QStringLiteral("novaContaFixa"));
}

void Casca::editarCompraParcelada(qint64 id) {
  if (id <= 0) return;
  definirEdicao(0, id);
  mudarTela(QStringLiteral("novaCompraParcelada"));
}

void Casca::registrar(const QString& tipo) {
  voltaDoRegistro_.clear();
  definirEdicao(0, 0);
  // Any kind other than entrou is treated as saiu.
  const QString t = tipo == QLatin1String("entrou") ? tipo : QStringLiteral("saiu");
  if (t != tipoRegistro_) {
    tipoRegistro_ = t;
    emit tipoRegistroMudou();
  }
  mudarTela(QStringLiteral("registrar"));
}

void Casca::comecar() {
  if (comecando_) return;
  comecando_ = true;
  emit comecandoMudou();
  // comecando_ blocks repeated presses until the store call answers.
  emSegundoPlano(this, operacoes_.marcarBoasVindasVistas, [this](Resultado<Nada> r) {
    // Failing to store the flag only brings the welcome back at the next start.
    if (!r.ok()) registrarAviso("boas-vindas", r.erro);
    // The person moves on to the settings whether or not the flag was stored.
    mudarTela(QStringLiteral("ajustes"));
    comecando_ = false;
    emit comecandoMudou();
  });
}

void Casca::entendiAviso() {
  if (aviso_.isEmpty()) return;
  // The mark is sent without waiting for it. lembreteMudou follows because the reminder stays
  // hidden while a notice is shown.
  semEsperar(operacoes_.marcarAvisoVisto);
  aviso_.clear();
  avisoComCopia_ = false;
  emit avisoMudou();
  emit lembreteMudou();
}

void Casca::responderLembrete() {
  if (lembrete_.isEmpty()) return;
  // The day is captured when the answer is given, not when the store call runs.
  semEsperar([registrar = operacoes_.registrarLembrete, dia = hoje()] { return registrar(dia); });
  lembrete_.clear();
  emit lembreteMudou();
}

void Casca::agoraNao() { responderLembrete(); }

void Casca::guardarAgora() {
  responderLembrete();
  mudarTela(QStringLiteral("ajustes"));
}

void Casca::definirMesContas(const QString& mes) {
  if (mes == mesContas_) return;
  mesContas_ = mes;
  emit mesContasMudou();
}

void Casca::pagar(const QVariantMap& compromisso) {
  contaAPagar_ = compromisso;
  emit contaAPagarMudou();
  // An empty map only clears the selection and stays on the current screen.
  if (!contaAPagar_.isEmpty()) mudarTela(QStringLiteral("pagar"));
}

void Casca::concluirPagamento() {
  contaAPagar_.clear();
  emit contaAPagarMudou();
  mudarTela(QStringLiteral("contas"));
}

bool Casca::mostrarLembrete() const {
  // The reminder shows only on the home screen, and never while a restore notice is up.
  return !lembrete_.isEmpty() && aviso_.isEmpty() && telaAtual_ == QLatin1String("inicio");
}

bool Casca::mostrarBarra() const { return kTelasComBarra.contains(telaAtual_); }

}  // namespace lareo::ui
