#pragma once
// The settings screen: expected income, the copy card, the appearance and
// the version. Each card keeps its own busy flag and error line; the restore
// card has its own view-model (ajustes_recuperacao.h).
#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "safety/guardar_copia.h"

namespace lareo::ui {

class ControleTema;

inline constexpr int kAjustesToastMs = 3000;
inline constexpr int kAjustesRetornoMs = 1500;

struct OperacoesAjustes {
  std::function<std::optional<std::int64_t>()> lerRendaEsperada;
  std::function<void(std::int64_t centavos)> gravarRendaEsperada;
  std::function<std::optional<std::string>()> lerUltimaCopia;
  std::function<safety::ResultadoGuardarCopia()> guardarCopia;
  std::function<std::string()> lerTema;
  std::function<void(const std::string& tema)> gravarTema;
  std::function<std::string()> versao;
};
OperacoesAjustes operacoesAjustesReais();

// The income typed: centavos above zero, or nothing (empty, unreadable, zero, negative).
std::optional<std::int64_t> interpretarRenda(const QString& texto);

class AjustesVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString rendaTexto READ rendaTexto WRITE definirRendaTexto NOTIFY rendaTextoMudou)
  Q_PROPERTY(QString erroRenda READ erroRenda NOTIFY rendaMudou)
  Q_PROPERTY(QString rendaAtual READ rendaAtual NOTIFY rendaMudou)
  Q_PROPERTY(bool salvandoRenda READ salvandoRenda NOTIFY rendaMudou)
  Q_PROPERTY(QString mensagem READ mensagem NOTIFY mensagemMudou)
  Q_PROPERTY(QString ultimaCopia READ ultimaCopia NOTIFY copiaMudou)
  Q_PROPERTY(QString erroCopia READ erroCopia NOTIFY copiaMudou)
  Q_PROPERTY(bool guardandoCopia READ guardandoCopia NOTIFY copiaMudou)
  Q_PROPERTY(QString aparencia READ aparencia NOTIFY aparenciaMudou)
  Q_PROPERTY(QString erroAparencia READ erroAparencia NOTIFY aparenciaMudou)
  Q_PROPERTY(QString versao READ versao NOTIFY versaoMudou)
  // The window's theme controller: the choice is applied through it at once.
  Q_PROPERTY(
      QObject* controleTema READ controleTema WRITE definirControleTema NOTIFY controleTemaMudou)

 public:
  explicit AjustesVM(QObject* pai = nullptr);
  explicit AjustesVM(OperacoesAjustes operacoes, QObject* pai = nullptr);

  // Income, then last copy, then appearance, one after another; the version apart.
  Q_INVOKABLE void abrir();
  Q_INVOKABLE void salvarRenda();
  Q_INVOKABLE void guardarCopia();
  Q_INVOKABLE void escolherAparencia(const QString& valor);

  QString rendaTexto() const { return rendaTexto_; }
  void definirRendaTexto(const QString& texto);
  QString erroRenda() const { return erroRenda_; }
  QString rendaAtual() const { return rendaAtual_; }
  bool salvandoRenda() const { return salvandoRenda_; }
  QString mensagem() const { return mensagem_; }
  QString ultimaCopia() const { return ultimaCopia_; }
  QString erroCopia() const { return erroCopia_; }
  bool guardandoCopia() const { return guardandoCopia_; }
  QString aparencia() const { return aparencia_; }
  QString erroAparencia() const { return erroAparencia_; }
  QString versao() const { return versao_; }
  QObject* controleTema() const;
  void definirControleTema(QObject* controle);

 signals:
  void rendaTextoMudou();
  void rendaMudou();
  void mensagemMudou();
  void copiaMudou();
  void aparenciaMudou();
  void versaoMudou();
  void controleTemaMudou();
  // 1.5 s after the income was saved: the shell goes back home.
  void voltar();

 private:
  void mostrarMensagem(const QString& texto);
  void mostrarRendaAtual(std::optional<std::int64_t> centavos, bool preencher);
  void lerUltimaCopia();

  OperacoesAjustes operacoes_;
  QPointer<ControleTema> controle_;
  QString rendaTexto_;
  QString erroRenda_;
  QString rendaAtual_;
  bool salvandoRenda_ = false;
  QString mensagem_;
  QString ultimaCopia_;
  QString erroCopia_;
  bool guardandoCopia_ = false;
  QString aparencia_ = QStringLiteral("automatico");
  QString erroAparencia_;
  bool aparenciaEscolhida_ = false;  // a choice made here wins over the stored one read late
  QString versao_;
  QTimer toast_;
  QTimer retorno_;
};

}  // namespace lareo::ui
