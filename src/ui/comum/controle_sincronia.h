#pragma once
// Keeps this computer's household in step while the app runs: a round
// (send what waits, apply what the others wrote) at the start, shortly after
// each local commit (a burst of commits makes one round), when the shared
// folder changes, and every minute in case a change went unnoticed. Rounds
// run on the worker pool, one at a time; when files of others were applied
// the screens read their figures again (`recebido`).
#include <QtQml/qqmlregistration.h>

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <memory>
#include <mutex>

#include "host/servicos.h"
#include "troca/sincronia/sincronia.h"

class QQmlEngine;
class QJSEngine;

namespace lareo::ui {

inline constexpr int kJuntarGravacoesMs = 300;
inline constexpr int kRodadaPeriodicaMs = 60'000;

class ControleSincronia : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(Estado estado READ estado NOTIFY mudou)
  Q_PROPERTY(int computadores READ computadores NOTIFY mudou)
  // When this computer's changes wait for another, "dd/MM às HH:mm"; else empty.
  Q_PROPERTY(QString esperandoDesde READ esperandoDesde NOTIFY mudou)
  // The status line: "Tudo em dia com 2 computadores" and its kin; empty outside a household.
  Q_PROPERTY(QString linha READ linha NOTIFY mudou)
  Q_PROPERTY(QString pasta READ pasta NOTIFY mudou)
  Q_PROPERTY(QString nomeCasa READ nomeCasa NOTIFY mudou)
  Q_PROPERTY(QString codigoCasa READ codigoCasa NOTIFY mudou)
  // The conflicts the rules settled that the person has not marked seen:
  // {id, mensagem, quando}.
  Q_PROPERTY(QVariantList avisos READ avisos NOTIFY mudou)
  // Another computer sent its data as the household's (estado NovaGeracao):
  // when, "dd/MM às HH:mm" (empty when unknown), and whether the person chose
  // to keep this computer's data for now.
  Q_PROPERTY(QString novaGeracaoEm READ novaGeracaoEm NOTIFY mudou)
  Q_PROPERTY(bool novaGeracaoRecusada READ novaGeracaoRecusada NOTIFY mudou)
  // Why the join asked for at the last start did not happen; else empty.
  Q_PROPERTY(QString erroEntrada READ erroEntrada NOTIFY mudou)

 public:
  enum class Estado { Carregando, Fora, EmDia, Esperando, PastaInacessivel, Pausada, NovaGeracao };
  Q_ENUM(Estado)

  // No default argument: QML must take the app's one through create(), not make its own.
  explicit ControleSincronia(QObject* pai);
  ~ControleSincronia() override;

  // The app's one controller (C++ ownership).
  static ControleSincronia* instancia();
  static ControleSincronia* create(QQmlEngine*, QJSEngine*);

  // Makes the app's loads of app.db carry out a join asked for, then start
  // the household's engine on the loaded database and hand it here.
  static void instalarNaCarga(std::shared_ptr<host::Host> servicos);

  // Takes an engine already started (iniciar) on its loaded database; from any thread.
  void comecar(std::shared_ptr<sincronia::Sincronia> motor, QString erroEntrada = {});
  std::shared_ptr<sincronia::Sincronia> motor() const;
  // Lets the engine go and forgets the status (tests, before their data folder goes).
  void parar();
  // Runs `trabalho` with the engine on the pool, after any round running, and
  // reads the status again; `entregar(erro)` on the UI thread (empty: done).
  void comMotor(QObject* contexto, std::function<void(sincronia::Sincronia&)> trabalho,
                std::function<void(const QString& erro)> entregar);

  // Asks for a round soon; rounds asked for meanwhile make one.
  Q_INVOKABLE void sincronizarAgora();
  Q_INVOKABLE void marcarAvisoVisto(qint64 id);

  Estado estado() const { return estado_; }
  int computadores() const { return panorama_.computadores; }
  QString esperandoDesde() const;
  QString linha() const;
  QString pasta() const { return QString::fromStdString(panorama_.pasta); }
  QString nomeCasa() const;
  QString codigoCasa() const;
  QVariantList avisos() const { return avisos_; }
  QString erroEntrada() const { return erroEntrada_; }
  QString novaGeracaoEm() const;
  bool novaGeracaoRecusada() const { return panorama_.novaGeracaoRecusada; }

  // The folders watched now (tests).
  QStringList vigiadas() const { return vigia_.directories(); }

 signals:
  void mudou();
  // Files of other computers were applied: what is on screen must be read again.
  void recebido();

 private:
  struct Rodada;
  void rodar();
  void terminarRodada(const Rodada& r);
  void rearmarVigia();

  std::shared_ptr<sincronia::Sincronia> motor_;
  // Held by every piece of work on the engine: rounds, joining, leaving.
  std::shared_ptr<std::mutex> exclusivo_ = std::make_shared<std::mutex>();
  // Reached from the writer's thread after each commit; emptied on destruction.
  struct Porta {
    std::mutex m;
    ControleSincronia* alvo = nullptr;
  };
  std::shared_ptr<Porta> porta_ = std::make_shared<Porta>();
  QFileSystemWatcher vigia_;
  QTimer juntar_;
  QTimer periodico_;
  bool rodando_ = false;
  bool pendente_ = false;
  Estado estado_ = Estado::Carregando;
  sincronia::Panorama panorama_;
  QVariantList avisos_;
  QString erroEntrada_;
};

}  // namespace lareo::ui
