#pragma once
// The screen "Usar em outro computador": outside a household, the person
// names the shared folder; a folder without a household is made one from
// this computer's data, a folder with one is joined at the next start
// (bringing this computer's entries or starting from the household's). In a
// household: its name, code and status, what the rules settled between the
// computers, and leaving. After a restore, where the data comes from: the
// other computers, or this one for all of them; on the others, the question
// that brings.
#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "comum/controle_sincronia.h"
#include "troca/sincronia/sincronia.h"

namespace lareo::ui {

struct OperacoesOutroComputador {
  std::function<bool(const std::string& pasta)> pastaExiste;
  std::function<std::optional<sincronia::DescricaoCasa>(const std::string& pasta)> lerCasa;
  std::function<void(const std::string& pasta, bool trazerMeus)> pedirEntrada;
  std::function<bool()> entradaPedida;
  std::function<std::optional<std::string>()> escolherPasta;  // the dialog; nothing when cancelled
  std::function<void()> reiniciar;
};
OperacoesOutroComputador operacoesOutroComputadorReais();

class OutroComputadorVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Fase fase READ fase NOTIFY mudou)
  Q_PROPERTY(bool ocupado READ ocupado NOTIFY mudou)
  Q_PROPERTY(QString erro READ erro NOTIFY mudou)
  Q_PROPERTY(QString mensagem READ mensagem NOTIFY mudou)
  Q_PROPERTY(QString pastaTexto READ pastaTexto WRITE definirPastaTexto NOTIFY pastaTextoMudou)
  Q_PROPERTY(QString nomeTexto READ nomeTexto WRITE definirNomeTexto NOTIFY nomeTextoMudou)
  Q_PROPERTY(bool trazerMeus READ trazerMeus WRITE definirTrazerMeus NOTIFY mudou)
  // The household found in the folder (fase casa).
  Q_PROPERTY(QString nomeEncontrado READ nomeEncontrado NOTIFY mudou)
  Q_PROPERTY(QString codigoEncontrado READ codigoEncontrado NOTIFY mudou)
  // In the household after a restore: take the others' data or send this one's.
  Q_PROPERTY(bool restaurada READ restaurada NOTIFY mudou)
  // This computer's data is being written to the folder as the household's.
  Q_PROPERTY(bool enviando READ enviando NOTIFY mudou)
  // Another computer sent its data as the household's and the person has
  // not answered yet; `textoNovaGeracao` asks, naming when.
  Q_PROPERTY(bool perguntaNovaGeracao READ perguntaNovaGeracao NOTIFY mudou)
  Q_PROPERTY(QString textoNovaGeracao READ textoNovaGeracao NOTIFY mudou)
  // The person kept this computer's data: it stays paused and may take the sent data later.
  Q_PROPERTY(bool novaGeracaoRecusada READ novaGeracaoRecusada NOTIFY mudou)
  // The household's controller (the app's one unless a test gives another).
  Q_PROPERTY(QObject* controle READ controle WRITE definirControle NOTIFY controleMudou)

 public:
  enum class Fase { Carregando, Fora, Nova, Casa, Pedida, NaCasa };
  Q_ENUM(Fase)

  explicit OutroComputadorVM(QObject* pai = nullptr);
  explicit OutroComputadorVM(OperacoesOutroComputador operacoes, QObject* pai = nullptr);

  Q_INVOKABLE void abrir();
  Q_INVOKABLE void escolherPasta();
  // Looks at the folder typed or chosen: a household to join, or none yet.
  Q_INVOKABLE void verPasta();
  Q_INVOKABLE void voltarParaPasta();
  Q_INVOKABLE void criarCasa();
  Q_INVOKABLE void entrar();
  Q_INVOKABLE void reiniciar();
  Q_INVOKABLE void sair();
  // After a restore: the household's data at the next start, the restored kept aside.
  Q_INVOKABLE void usarDadosDosOutros();
  // After a restore: this computer's data becomes the household's; the others are asked.
  Q_INVOKABLE void enviarEstesDados();
  // The answers to another computer's data: take it at the next start (this
  // computer's kept in a safety copy), or keep this computer's for now.
  Q_INVOKABLE void usarDadosEnviados();
  Q_INVOKABLE void manterMeusDados();

  Fase fase() const { return fase_; }
  bool ocupado() const { return ocupado_; }
  QString erro() const { return erro_; }
  QString mensagem() const { return mensagem_; }
  QString pastaTexto() const { return pastaTexto_; }
  void definirPastaTexto(const QString& texto);
  QString nomeTexto() const { return nomeTexto_; }
  void definirNomeTexto(const QString& texto);
  bool trazerMeus() const { return trazerMeus_; }
  void definirTrazerMeus(bool sim);
  QString nomeEncontrado() const { return nomeEncontrado_; }
  QString codigoEncontrado() const { return codigoEncontrado_; }
  bool restaurada() const;
  bool enviando() const { return enviando_; }
  bool perguntaNovaGeracao() const;
  QString textoNovaGeracao() const;
  bool novaGeracaoRecusada() const;
  QObject* controle() const { return controle_; }
  void definirControle(QObject* controle);

 signals:
  void mudou();
  void pastaTextoMudou();
  void nomeTextoMudou();
  void controleMudou();

 private:
  ControleSincronia* ctl() const;
  void seguirControle();
  void mudar(Fase fase);
  QString pastaLimpa() const;
  // Runs an answer of the household in the engine; `feito` on success.
  void noMotor(std::function<void(sincronia::Sincronia&)> trabalho, std::function<void()> feito);

  OperacoesOutroComputador op_;
  QPointer<ControleSincronia> controle_;
  QMetaObject::Connection ligacao_;
  Fase fase_ = Fase::Carregando;
  bool ocupado_ = false;
  bool pedida_ = false;
  bool enviando_ = false;
  QString erro_;
  QString mensagem_;
  QString pastaTexto_;
  QString nomeTexto_;
  bool trazerMeus_ = true;
  QString nomeEncontrado_;
  QString codigoEncontrado_;
};

}  // namespace lareo::ui
