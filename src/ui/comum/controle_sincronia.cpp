/*
 * Drives the household sync engine from the UI thread. instalarNaCarga hooks the database load so
 * a requested join is tried and the engine is started, then handed to comecar, which moves it onto
 * this object's thread and starts the minute timer. Rounds come from that start, from the 300 ms
 * timer fed by commits and folder changes, from the minute timer and after comMotor work; rodar
 * keeps at most one in flight and folds requests made during a round into one follow-up. Rounds
 * and comMotor jobs share the exclusivo_ mutex on the pool, and terminarRodada turns a round into
 * the state, warnings and watched folders that QML reads.
 */
#include "controle_sincronia.h"

#include <QDateTime>
#include <QDir>
#include <QJSEngine>
#include <QTimeZone>
#include <random>

#include "assincrono.h"
#include "core/aviso.h"
#include "host/migracoes.h"
#include "store/conexao.h"
#include "textos_sincronia.h"

namespace lareo::ui {

namespace {

using sincronia::Situacao;

// An active household counts as Esperando only while esperandoDesdeMs holds a value; otherwise it
// is EmDia.
ControleSincronia::Estado estadoDe(const sincronia::Panorama& p) {
  using E = ControleSincronia::Estado;
  switch (p.situacao) {
    case Situacao::fora:
      return E::Fora;
    case Situacao::pasta_inacessivel:
      return E::PastaInacessivel;
    case Situacao::pausada_restauracao:
      return E::Pausada;
    case Situacao::pausada_nova_geracao:
      return E::NovaGeracao;
    case Situacao::ativa:
      return p.esperandoDesdeMs ? E::Esperando : E::EmDia;
  }
  // Reached only for a situacao value outside the listed cases, which is shown as Fora.
  return E::Fora;
}

}  // namespace

// Built on the pool and carried back by value to the UI thread; aplicados counts the other
// computers' files applied, which decides whether recebido is emitted.
struct ControleSincronia::Rodada {
  sincronia::Panorama panorama;
  std::vector<sincronia::Aviso> avisos;
  int aplicados = 0;
};

// juntar_ is single-shot, so a burst of knocks makes one round; periodico_ repeats but only starts
// in comecar's queued step. The watch's changes go through sincronizarAgora, so they join the same
// burst.
ControleSincronia::ControleSincronia(QObject* pai) : QObject(pai), juntar_(this), periodico_(this) {
  porta_->alvo = this;
  juntar_.setSingleShot(true);
  juntar_.setInterval(kJuntarGravacoesMs);
  connect(&juntar_, &QTimer::timeout, this, &ControleSincronia::rodar);
  periodico_.setInterval(kRodadaPeriodicaMs);
  connect(&periodico_, &QTimer::timeout, this, &ControleSincronia::rodar);
  connect(&vigia_, &QFileSystemWatcher::directoryChanged, this,
          &ControleSincronia::sincronizarAgora);
}

// Clearing alvo under the door's lock means a writer callback already holding the lock finishes
// its post first, and any later one finds nullptr and posts nothing.
ControleSincronia::~ControleSincronia() {
  {
    std::lock_guard trava(porta_->m);
    porta_->alvo = nullptr;
  }
  if (motor_) motor_->aoGravar(nullptr);
}

ControleSincronia* ControleSincronia::instancia() {
  // Created on the first call and never deleted, so the pointer stays valid for the whole process.
  static auto* unico = new ControleSincronia(nullptr);
  return unico;
}

ControleSincronia* ControleSincronia::create(QQmlEngine*, QJSEngine*) {
  auto* c = instancia();
  // CppOwnership keeps the QML engine from deleting the shared instance when it collects its
  // objects.
  QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
  return c;
}

void ControleSincronia::instalarNaCarga(std::shared_ptr<host::Host> servicos) {
  // Made here, on the UI thread, which its timers and watch need: the load
  // that first reaches it runs on a worker.
  instancia();
  store::definirCarregador([servicos]() -> std::shared_ptr<store::Banco> {
    static std::random_device dispositivo;
    // Two draws of the random device, one shifted into the upper half and xor-ed with the other,
    // are handed to entrarSePedido.
    const auto sorteio = (static_cast<std::uint64_t>(dispositivo()) << 32) ^ dispositivo();
    // erro holds a message only when a requested join did not happen; it becomes erroEntrada.
    const auto erro = sincronia::Sincronia::entrarSePedido(servicos->pastaDados, sorteio);
    const std::string endereco = servicos->banco->carregar(host::kEnderecoApp);
    auto motor = std::make_shared<sincronia::Sincronia>(
        sincronia::Ambiente{servicos->banco, endereco, servicos->pastaDados, {}, {}});
    // Before any screen writes: a commit made earlier would not travel.
    try {
      // A failure to start is only logged; the engine is still handed over and the load goes on.
      motor->iniciar();
    } catch (const std::exception& e) {
      registrarAviso("sincronia", std::string("não iniciou: ") + e.what());
    }
    // This runs on the loading worker; comecar only posts the adoption to the UI thread.
    instancia()->comecar(motor, erro ? QString::fromStdString(*erro) : QString());
    return std::make_shared<store::Banco>(servicos->banco, endereco);
  });
}

void ControleSincronia::comecar(std::shared_ptr<sincronia::Sincronia> motor, QString erroEntrada) {
  // The writer's thread calls this after each commit: it only knocks.
  motor->aoGravar([porta = porta_] {
    std::lock_guard trava(porta->m);
    if (porta->alvo)
      QMetaObject::invokeMethod(
          porta->alvo, [alvo = porta->alvo] { alvo->sincronizarAgora(); }, Qt::QueuedConnection);
  });
  // Adoption is queued onto this object's thread, so motor_, the timers and rodar are touched only
  // there, whatever thread comecar is called from.
  QMetaObject::invokeMethod(
      this,
      [this, motor = std::move(motor), erroEntrada] {
        // A different older engine stops knocking; the same engine passed again keeps the hook
        // just set above.
        if (motor_ && motor_ != motor) motor_->aoGravar(nullptr);
        motor_ = motor;
        erroEntrada_ = erroEntrada;
        periodico_.start();
        // The first round starts at once rather than after the join delay.
        rodar();
      },
      Qt::QueuedConnection);
}

std::shared_ptr<sincronia::Sincronia> ControleSincronia::motor() const {
  return motor_;
}

// A round still running holds its own engine copy; its result is dropped later because motor_ no
// longer matches it.
void ControleSincronia::parar() {
  juntar_.stop();
  periodico_.stop();
  if (!vigia_.directories().isEmpty()) vigia_.removePaths(vigia_.directories());
  if (motor_) motor_->aoGravar(nullptr);
  motor_.reset();
  panorama_ = {};
  avisos_.clear();
  erroEntrada_.clear();
  estado_ = Estado::Carregando;
  emit mudou();
}

void ControleSincronia::sincronizarAgora() {
  // Starts the timer only when it is idle, so later knocks do not push the round back: commits at
  // 0, 100 and 250 ms give one round at 300 ms.
  if (!juntar_.isActive()) juntar_.start();
}

void ControleSincronia::rodar() {
  // Requests made before the adoption step or after parar are dropped, not kept for later.
  if (!motor_) return;
  if (rodando_) {
    // A flag, not a count: any number of requests during a round yield a single follow-up round.
    pendente_ = true;
    return;
  }
  rodando_ = true;
  emSegundoPlano(
      this,
      [motor = motor_, exclusivo = exclusivo_] {
        // The same mutex comMotor's jobs take, so a round and other engine work never overlap.
        std::lock_guard trava(*exclusivo);
        Rodada r;
        r.aplicados = motor->sincronizar().aplicados;
        r.panorama = motor->panorama();
        r.avisos = motor->avisosPendentes();
        return r;
      },
      [this, motor = motor_](Resultado<Rodada> r) {
        rodando_ = false;
        // A failed round is only logged; state and warnings keep the last good round's values.
        if (!r.ok())
          registrarAviso("sincronia", r.erro);
        else if (motor == motor_)  // else: stopped or replaced meanwhile
          terminarRodada(*r.valor);
        // The follow-up runs even after an error or a replaced engine, then with the current
        // motor_.
        if (pendente_) {
          pendente_ = false;
          rodar();
        }
      });
}

void ControleSincronia::terminarRodada(const Rodada& r) {
  panorama_ = r.panorama;
  estado_ = estadoDe(panorama_);
  avisos_.clear();
  for (const auto& a : r.avisos) {
    // The stored text is read as UTC and shown in local time: a stored 14:30 shows as 11:30 on a
    // computer three hours behind UTC; unparsable text leaves quando empty.
    auto quando = QDateTime::fromString(QString::fromStdString(a.criadoEm),
                                        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    quando.setTimeZone(QTimeZone::utc());
    avisos_.append(QVariantMap{
        {QStringLiteral("id"), QVariant::fromValue<qint64>(a.id)},
        {QStringLiteral("mensagem"), QString::fromStdString(a.mensagem)},
        {QStringLiteral("quando"),
         quando.isValid() ? quando.toLocalTime().toString(TextosSincronia::formatoMomento())
                          : QString()}});
  }
  // Re-armed after each round, since the folder, generation and computer folders may have changed.
  rearmarVigia();
  emit mudou();
  // Screens reload only when files were applied, not after an empty round.
  if (r.aplicados > 0) emit recebido();
}

// The household's folder (a new generation's folder appears there), this
// generation's folder and each other computer's folder in it (a new
// computer's folder appears in the one above); the shared folder itself
// while the household's is missing (another computer may bring it).
void ControleSincronia::rearmarVigia() {
  QStringList querer;
  // Outside a household or without a folder the wanted list stays empty, and the loop below drops
  // every watched folder.
  if (!panorama_.pasta.empty() && panorama_.situacao != Situacao::fora) {
    const QDir pasta(QString::fromStdString(panorama_.pasta));
    const QDir lareo(pasta.filePath(QStringLiteral("lareo")));
    const QDir geracao(panorama_.pastaGeracao.empty()
                           ? lareo.absolutePath()
                           : QString::fromStdString(panorama_.pastaGeracao));
    if (lareo.exists()) {
      querer << lareo.absolutePath();
      const auto minha = motor_ && motor_->computador()
                             ? QString::number(*motor_->computador())
                             : QString();
      // A generation's folder in the household's: its declaration lands in it.
      for (const auto& nome : lareo.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (nome != minha || geracao != lareo) querer << lareo.absoluteFilePath(nome);
      if (geracao != lareo && geracao.exists()) {
        // In a separate generation folder each computer's folder but this one's is watched.
        for (const auto& nome : geracao.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
          if (nome != minha) querer << geracao.absoluteFilePath(nome);
      }
    } else if (pasta.exists()) {
      querer << pasta.absolutePath();
    }
  }
  // Only the differences touch the watcher: folders no longer wanted are removed, new ones added.
  const auto atuais = vigia_.directories();
  bool novas = false;
  for (const auto& p : atuais)
    if (!querer.contains(p)) vigia_.removePath(p);
  for (const auto& p : querer) {
    if (!atuais.contains(p)) {
      vigia_.addPath(p);
      novas = true;
    }
  }
  // A file written in a folder before it was watched is not missed.
  if (novas && !atuais.isEmpty()) sincronizarAgora();
}

void ControleSincronia::comMotor(QObject* contexto,
                                 std::function<void(sincronia::Sincronia&)> trabalho,
                                 std::function<void(const QString&)> entregar) {
  // Without an engine nothing runs and the caller gets the "verificando" text as its error at
  // once, before this returns.
  if (!motor_) {
    entregar(TextosSincronia::verificando());
    return;
  }
  emSegundoPlano(
      contexto,
      [motor = motor_, exclusivo = exclusivo_, trabalho = std::move(trabalho)] {
        // The job waits for any running round, and a round waits for the job.
        std::lock_guard trava(*exclusivo);
        trabalho(*motor);
      },
      [this, entregar = std::move(entregar)](Resultado<Nada> r) {
        // Asks for a round so the status is read again after the job; it follows rodar's
        // one-at-a-time rule.
        rodar();
        entregar(r.ok() ? QString() : QString::fromStdString(r.erro));
      });
}

void ControleSincronia::marcarAvisoVisto(qint64 id) {
  // The warning leaves the list at once, before the engine records it; a failure to record is only
  // logged, and the next round rebuilds the list from the engine's pending warnings.
  for (qsizetype i = 0; i < avisos_.size(); ++i) {
    if (avisos_[i].toMap().value(QStringLiteral("id")).toLongLong() == id) {
      avisos_.removeAt(i);
      emit mudou();
      break;
    }
  }
  comMotor(
      this, [id](sincronia::Sincronia& m) { m.marcarAvisoVisto(id); },
      [](const QString& erro) {
        if (!erro.isEmpty()) registrarAviso("sincronia", erro.toStdString());
      });
}

QString ControleSincronia::esperandoDesde() const {
  // Empty when nothing waits; otherwise the millisecond timestamp in local time with the shared
  // moment format.
  if (!panorama_.esperandoDesdeMs) return {};
  return QDateTime::fromMSecsSinceEpoch(*panorama_.esperandoDesdeMs)
      .toLocalTime()
      .toString(TextosSincronia::formatoMomento());
}

QString ControleSincronia::novaGeracaoEm() const {
  if (!panorama_.novaGeracaoEmMs) return {};
  return QDateTime::fromMSecsSinceEpoch(*panorama_.novaGeracaoEmMs)
      .toLocalTime()
      .toString(TextosSincronia::formatoMomento());
}

QString ControleSincronia::linha() const {
  switch (estado_) {
    case Estado::EmDia:
      // With 3 computers this gives emDia(3); with one, the generation number chooses between the
      // two texts below.
      if (panorama_.computadores > 1) return TextosSincronia::emDia(panorama_.computadores);
      // Sent as the household's data: the others have yet to take it.
      return panorama_.geracao > 1 ? TextosSincronia::dadosEnviados() : TextosSincronia::sozinho();
    case Estado::Esperando:
      return TextosSincronia::esperando(esperandoDesde());
    case Estado::PastaInacessivel:
      return TextosSincronia::pastaInacessivel();
    case Estado::Pausada:
      return TextosSincronia::pausada();
    case Estado::NovaGeracao:
      return TextosSincronia::novaGeracao(novaGeracaoEm());
    case Estado::Carregando:
    case Estado::Fora:
      return {};
  }
  return {};
}

QString ControleSincronia::nomeCasa() const {
  // Empty until a round reports a household.
  return panorama_.casa ? QString::fromStdString(panorama_.casa->nome) : QString();
}

QString ControleSincronia::codigoCasa() const {
  return panorama_.casa ? QString::fromStdString(panorama_.casa->codigo) : QString();
}

}  // namespace lareo::ui
