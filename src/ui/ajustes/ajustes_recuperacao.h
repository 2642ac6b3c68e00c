#pragma once
// The restore card of the settings screen: choose a copy (or the newest
// safety copy, to undo the last swap), confirm, schedule, cancel, restart.
// One action at a time; an outcome that arrives after the screen was left
// changes nothing (the view-model is gone with it).
#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "safety/recuperacao.h"

namespace lareo::ui {

inline constexpr int kRecuperacaoToastMs = 3000;

struct OperacoesPainelRecuperacao {
  std::function<safety::ResultadoRecuperacao()> prepararRecuperacao;
  std::function<safety::ResultadoRecuperacao(const std::string& nomePasta)> prepararDesfazerTroca;
  std::function<safety::ResultadoRecuperacao(const std::string& relativo)> descartarPreparo;
  std::function<safety::ResultadoRecuperacao(const std::string& relativo)> agendarRecuperacao;
  std::function<safety::LeituraAgendamento()> lerAgendamento;
  std::function<safety::ResultadoRecuperacao()> cancelarAgendamento;
  std::function<safety::ResultadoRecuperacao()> reiniciarAgora;
  std::function<safety::UltimaCopiaDeSeguranca()> buscarUltimaCopiaDeSeguranca;
};
OperacoesPainelRecuperacao operacoesPainelRecuperacaoReais();

class PainelRecuperacaoVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // "inicial", "conferindo", "confirmacao", "agendada" or "erroReiniciar".
  Q_PROPERTY(QString fase READ fase NOTIFY mudou)
  Q_PROPERTY(QString erro READ erro NOTIFY mudou)
  Q_PROPERTY(QString mensagem READ mensagem NOTIFY mensagemMudou)
  Q_PROPERTY(bool processando READ processando NOTIFY mudou)
  Q_PROPERTY(bool carregado READ carregado NOTIFY mudou)
  Q_PROPERTY(bool temCopiaSeguranca READ temCopiaSeguranca NOTIFY mudou)
  Q_PROPERTY(QString rotuloCopiaSeguranca READ rotuloCopiaSeguranca NOTIFY mudou)
  // The folder of safety copies could not be read (the detail is in the
  // log): the way back may exist without being offered, so the panel says so.
  Q_PROPERTY(QString erroCopias READ erroCopias NOTIFY mudou)
  // Confirmation: "Arquivo: ..." or "Dados guardados em ...", and whether the
  // copy will be brought up to date when it opens.
  Q_PROPERTY(QString linhaOrigem READ linhaOrigem NOTIFY mudou)
  Q_PROPERTY(bool precisaAtualizar READ precisaAtualizar NOTIFY mudou)
  // A swap is scheduled for the next start (also after a failed restart).
  Q_PROPERTY(bool trocaEsperando READ trocaEsperando NOTIFY mudou)
  // On the start's error screen the way back is the safety copy when there is
  // one; choosing a file is offered there only without one, or once the way
  // back was tried and did not end scheduled.
  Q_PROPERTY(bool naTelaDeErro READ naTelaDeErro WRITE definirNaTelaDeErro NOTIFY mudou)
  Q_PROPERTY(bool oferecerRecuperar READ oferecerRecuperar NOTIFY mudou)

 public:
  explicit PainelRecuperacaoVM(QObject* pai = nullptr);
  explicit PainelRecuperacaoVM(OperacoesPainelRecuperacao operacoes, QObject* pai = nullptr);

  // Reads the schedule and the newest safety copy together.
  Q_INVOKABLE void abrir();
  Q_INVOKABLE void recuperar();
  Q_INVOKABLE void desfazer();
  Q_INVOKABLE void confirmar();
  Q_INVOKABLE void recusar();
  Q_INVOKABLE void cancelarTroca();
  Q_INVOKABLE void reiniciar();

  QString fase() const { return fase_; }
  QString erro() const { return erro_; }
  QString mensagem() const { return mensagem_; }
  bool processando() const { return processando_; }
  bool carregado() const { return carregado_; }
  bool temCopiaSeguranca() const { return copiaSeguranca_.has_value(); }
  QString rotuloCopiaSeguranca() const { return rotuloCopia_; }
  QString erroCopias() const;
  QString linhaOrigem() const;
  bool precisaAtualizar() const { return precisaAtualizar_; }
  bool trocaEsperando() const;
  bool naTelaDeErro() const { return naTelaDeErro_; }
  void definirNaTelaDeErro(bool sim);
  bool oferecerRecuperar() const;
  QString arquivoRelativo() const { return arquivo_; }

 signals:
  void mudou();
  void mensagemMudou();

 private:
  using Acao = std::function<safety::ResultadoRecuperacao()>;
  // Runs one action on the pool; `aoTerminar` gets its result on the UI
  // thread (an unexpected failure arrives as "erro" with its text, logged).
  void executar(Acao acao, std::function<void(const safety::ResultadoRecuperacao&)> aoTerminar);
  void preparar(Acao acao, const QString& origem);
  void irPara(const QString& fase, const QString& erro = {});
  void mostrarMensagem(const QString& texto);

  OperacoesPainelRecuperacao operacoes_;
  QString fase_ = QStringLiteral("inicial");
  QString erro_;
  QString mensagem_;
  bool processando_ = false;
  bool carregado_ = false;
  std::optional<safety::CopiaDeSeguranca> copiaSeguranca_;
  bool copiasIlegiveis_ = false;
  QString rotuloCopia_;
  QString arquivo_;
  QString nomeEscolhido_;
  QString origem_;
  bool precisaAtualizar_ = false;
  bool naTelaDeErro_ = false;
  bool voltouAoInicio_ = false;
  QTimer toast_;
};

}  // namespace lareo::ui
