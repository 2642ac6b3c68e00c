/*
 * Drives the screen that links this computer to a household kept in a shared folder, as a phase
 * machine over Fase. While the person is deciding (Nova or Casa) or an action is running, the
 * phase changes only through the person's steps. Otherwise seguirControle copies the state of the
 * followed ControleSincronia, and once a join or data request succeeds, pedida_ pins the screen on
 * Pedida. Folder checks, the dialog and the join request run through the injected operations in
 * emSegundoPlano; household changes run through the controller's comMotor. ocupado_ is set before
 * each of these and cleared in its reply, and most actions refuse to start while it is set.
 */
#include "outro_computador_vm.h"

#include <QUrl>
#include <filesystem>

#include "comum/assincrono.h"
#include "core/aviso.h"
#include "host/arquivos.h"
#include "host/servicos.h"
#include "textos_outro_computador.h"

namespace lareo::ui {

// The view model calls each of these only inside emSegundoPlano jobs.
OperacoesOutroComputador operacoesOutroComputadorReais() {
  OperacoesOutroComputador op;
  // The error_code overload reports a missing or unreadable path as false instead of throwing.
  op.pastaExiste = [](const std::string& pasta) {
    std::error_code ec;
    return std::filesystem::is_directory(pasta, ec);
  };
  op.lerCasa = [](const std::string& pasta) { return sincronia::Sincronia::lerCasa(pasta); };
  op.pedirEntrada = [](const std::string& pasta, bool trazerMeus) {
    sincronia::Sincronia::pedirEntrada(host::host().pastaDados, pasta, trazerMeus);
  };
  // A join already asked for is known by the entrada.json file in the app's data folder; abrir
  // checks it again each time the screen opens.
  op.entradaPedida = [] {
    return host::arquivos::existe(
        (std::filesystem::path(host::host().pastaDados) / "entrada.json").string());
  };
  op.escolherPasta = []() -> std::optional<std::string> {
    host::OpcoesDialogo opcoes;
    opcoes.titulo = TextosOutroComputador::tituloDialogo().toStdString();
    opcoes.pasta = true;
    return host::host().dialogos->abrir(opcoes);
  };
  op.reiniciar = [] { host::host().reiniciar(); };
  return op;
}

OutroComputadorVM::OutroComputadorVM(QObject* pai)
    : OutroComputadorVM(operacoesOutroComputadorReais(), pai) {}

OutroComputadorVM::OutroComputadorVM(OperacoesOutroComputador operacoes, QObject* pai)
    : QObject(pai), op_(std::move(operacoes)), nomeTexto_(TextosOutroComputador::nomePadrao()) {
  // The app's controller is attached at once, so the phase follows it from the start; nomeTexto_
  // starts with the default household name.
  definirControle(ControleSincronia::instancia());
}

// controle_ is a QPointer, so this returns null once the controller is destroyed. Callers check
// it, directly or through restaurada and perguntaNovaGeracao.
ControleSincronia* OutroComputadorVM::ctl() const {
  return controle_;
}

void OutroComputadorVM::definirControle(QObject* controle) {
  // A non-null object that is not a ControleSincronia casts to null and leaves the screen without
  // a controller.
  auto* c = qobject_cast<ControleSincronia*>(controle);
  if (c == controle_) return;
  // The old connection is dropped before the new one is made, so only one controller's mudou
  // reaches seguirControle.
  if (ligacao_) disconnect(ligacao_);
  controle_ = c;
  if (c) ligacao_ = connect(c, &ControleSincronia::mudou, this, &OutroComputadorVM::seguirControle);
  emit controleMudou();
  // Syncs the phase right away rather than at the controller's next change.
  seguirControle();
}

void OutroComputadorVM::mudar(Fase fase) {
  fase_ = fase;
  emit mudou();
}

// Outside a choice the person is making, the screen shows what the
// household's controller knows.
void OutroComputadorVM::seguirControle() {
  // Busy or deciding: the phase is left alone, so a controller round cannot pull the person out of
  // a choice or a running step.
  if (fase_ == Fase::Nova || fase_ == Fase::Casa || ocupado_) return;
  // Once a request has gone through, Pedida wins over the controller's state until abrir finds no
  // request file.
  if (pedida_) return mudar(Fase::Pedida);
  if (!ctl()) return;
  switch (ctl()->estado()) {
    case ControleSincronia::Estado::Carregando:
      return mudar(Fase::Carregando);
    case ControleSincronia::Estado::Fora:
      return mudar(Fase::Fora);
    // Every other state, Pausada and NovaGeracao included, is the in-household view; restaurada
    // and the two nova geração getters tell those apart.
    default:
      return mudar(Fase::NaCasa);
  }
}

void OutroComputadorVM::abrir() {
  ocupado_ = true;
  emit mudou();
  emSegundoPlano(this, [op = op_] { return op.entradaPedida(); }, [this](Resultado<bool> r) {
    ocupado_ = false;
    // A failed check counts as no request.
    pedida_ = r.ok() && *r.valor;
    seguirControle();
  });
}

QString OutroComputadorVM::pastaLimpa() const {
  auto pasta = pastaTexto_.trimmed();
  // A folder pasted as a link of the file manager.
  if (pasta.startsWith(QStringLiteral("file://"))) pasta = QUrl(pasta).toLocalFile();
  return pasta;
}

void OutroComputadorVM::definirPastaTexto(const QString& texto) {
  if (texto == pastaTexto_) return;
  pastaTexto_ = texto;
  emit pastaTextoMudou();
}

void OutroComputadorVM::definirNomeTexto(const QString& texto) {
  if (texto == nomeTexto_) return;
  nomeTexto_ = texto;
  emit nomeTextoMudou();
}

void OutroComputadorVM::definirTrazerMeus(bool sim) {
  if (sim == trazerMeus_) return;
  trazerMeus_ = sim;
  emit mudou();
}

void OutroComputadorVM::escolherPasta() {
  if (ocupado_) return;
  ocupado_ = true;
  erro_.clear();
  emit mudou();
  emSegundoPlano(this, [op = op_] { return op.escolherPasta(); },
                 [this](Resultado<std::optional<std::string>> r) {
                   ocupado_ = false;
                   if (!r.ok()) {
                     erro_ = TextosOutroComputador::erroGeral();
                     registrarAviso("outro-computador", r.erro);
                   } else if (*r.valor) {
                     definirPastaTexto(QString::fromStdString(**r.valor));
                     emit mudou();
                     // ocupado_ is already false here, which verPasta needs, since it returns at
                     // once while busy.
                     return verPasta();
                   }
                   emit mudou();
                 });
}

void OutroComputadorVM::verPasta() {
  if (ocupado_) return;
  const auto pasta = pastaLimpa();
  // An empty folder is reported without going busy or touching the disk.
  if (pasta.isEmpty()) {
    erro_ = TextosOutroComputador::erroSemPasta();
    emit mudou();
    return;
  }
  ocupado_ = true;
  erro_.clear();
  emit mudou();
  struct Visto {
    bool existe = false;
    std::optional<sincronia::DescricaoCasa> casa;
  };
  emSegundoPlano(
      this,
      [op = op_, pasta = pasta.toStdString()] {
        Visto v;
        v.existe = op.pastaExiste(pasta);
        // lerCasa runs only on an existing folder; an empty casa means no household is there yet.
        if (v.existe) v.casa = op.lerCasa(pasta);
        return v;
      },
      [this](Resultado<Visto> r) {
        ocupado_ = false;
        // A failed job and a missing folder give the same message.
        if (!r.ok() || !r.valor->existe) {
          erro_ = TextosOutroComputador::erroPastaNaoExiste();
          emit mudou();
          return;
        }
        if (r.valor->casa) {
          nomeEncontrado_ = QString::fromStdString(r.valor->casa->nome);
          codigoEncontrado_ = QString::fromStdString(r.valor->casa->codigo);
          mudar(Fase::Casa);
        } else {
          mudar(Fase::Nova);
        }
      });
}

void OutroComputadorVM::voltarParaPasta() {
  if (ocupado_) return;
  erro_.clear();
  // Leaving Nova or Casa first is what lets seguirControle act. The mudou below covers the case
  // where there is no controller and seguirControle changed nothing.
  fase_ = Fase::Fora;
  seguirControle();
  emit mudou();
}

void OutroComputadorVM::criarCasa() {
  if (ocupado_ || fase_ != Fase::Nova || !ctl()) return;
  // A blank name falls back to nomePadrao, the same text the field starts with.
  const auto nome = nomeTexto_.trimmed().isEmpty() ? TextosOutroComputador::nomePadrao()
                                                   : nomeTexto_.trimmed();
  ocupado_ = true;
  erro_.clear();
  emit mudou();
  ctl()->comMotor(
      this,
      [pasta = pastaLimpa().toStdString(), nome = nome.toStdString()](sincronia::Sincronia& m) {
        m.criarCasa(pasta, nome);
      },
      [this](const QString& erro) {
        ocupado_ = false;
        if (!erro.isEmpty()) {
          erro_ = erro;
          emit mudou();
          return;
        }
        // The controller's next status says the rest.
        mudar(Fase::NaCasa);
      });
}

void OutroComputadorVM::entrar() {
  if (ocupado_ || fase_ != Fase::Casa) return;
  ocupado_ = true;
  erro_.clear();
  emit mudou();
  emSegundoPlano(
      this,
      [op = op_, pasta = pastaLimpa().toStdString(), trazer = trazerMeus_] {
        op.pedirEntrada(pasta, trazer);
      },
      [this](Resultado<Nada> r) {
        ocupado_ = false;
        if (!r.ok()) {
          erro_ = QString::fromStdString(r.erro);
          emit mudou();
          return;
        }
        pedida_ = true;
        mudar(Fase::Pedida);
      });
}

void OutroComputadorVM::reiniciar() {
  // Only after a request. There is no busy guard here, and only a failure changes the screen.
  if (fase_ != Fase::Pedida) return;
  emSegundoPlano(this, [op = op_] { op.reiniciar(); }, [this](Resultado<Nada> r) {
    if (!r.ok()) {
      erro_ = QString::fromStdString(r.erro);
      emit mudou();
    }
  });
}

bool OutroComputadorVM::restaurada() const {
  // restaurada, perguntaNovaGeracao and novaGeracaoRecusada are all false outside NaCasa or
  // without a controller. The last two split NovaGeracao by whether the person already refused, so
  // at most one of them is true.
  return fase_ == Fase::NaCasa && ctl() && ctl()->estado() == ControleSincronia::Estado::Pausada;
}

bool OutroComputadorVM::perguntaNovaGeracao() const {
  return fase_ == Fase::NaCasa && ctl() &&
         ctl()->estado() == ControleSincronia::Estado::NovaGeracao && !ctl()->novaGeracaoRecusada();
}

bool OutroComputadorVM::novaGeracaoRecusada() const {
  return fase_ == Fase::NaCasa && ctl() &&
         ctl()->estado() == ControleSincronia::Estado::NovaGeracao && ctl()->novaGeracaoRecusada();
}

QString OutroComputadorVM::textoNovaGeracao() const {
  // Without a controller an empty time is passed, and the question is shown without one.
  return TextosOutroComputador::pergunta(ctl() ? ctl()->novaGeracaoEm() : QString());
}

// Needs a controller; each caller checks restaurada or perguntaNovaGeracao first, and both require
// one.
void OutroComputadorVM::noMotor(std::function<void(sincronia::Sincronia&)> trabalho,
                                std::function<void()> feito) {
  ocupado_ = true;
  erro_.clear();
  emit mudou();
  ctl()->comMotor(this, std::move(trabalho), [this, feito = std::move(feito)](const QString& erro) {
    ocupado_ = false;
    // enviando_ is cleared on success and on failure alike.
    enviando_ = false;
    if (!erro.isEmpty()) {
      erro_ = erro;
      emit mudou();
      return;
    }
    feito();
  });
}

void OutroComputadorVM::usarDadosDosOutros() {
  if (ocupado_ || !restaurada()) return;
  // Success pins the screen on Pedida, as a join does.
  noMotor([](sincronia::Sincronia& m) { m.pedirDadosDosOutros(); }, [this] {
    pedida_ = true;
    mudar(Fase::Pedida);
  });
}

void OutroComputadorVM::enviarEstesDados() {
  if (ocupado_ || !restaurada()) return;
  enviando_ = true;
  noMotor([](sincronia::Sincronia& m) { m.enviarEstesDados(); }, [this] {
    mensagem_ = TextosOutroComputador::enviados();
    // The controller's round that follows says the rest.
    emit mudou();
  });
}

void OutroComputadorVM::usarDadosEnviados() {
  // Accepted both while the question is open and after it was refused, so keeping this computer's
  // data can still be undone later.
  if (ocupado_ || !(perguntaNovaGeracao() || novaGeracaoRecusada())) return;
  noMotor([](sincronia::Sincronia& m) { m.pedirDadosDosOutros(); }, [this] {
    pedida_ = true;
    mudar(Fase::Pedida);
  });
}

void OutroComputadorVM::manterMeusDados() {
  // Only while the question is open; once refused, the refusal is not sent again.
  if (ocupado_ || !perguntaNovaGeracao()) return;
  // The controller's round that follows shows the data kept and what is still possible.
  noMotor([](sincronia::Sincronia& m) { m.recusarNovaGeracao(); }, [this] { emit mudou(); });
}

void OutroComputadorVM::sair() {
  if (ocupado_ || fase_ != Fase::NaCasa || !ctl()) return;
  ocupado_ = true;
  erro_.clear();
  emit mudou();
  ctl()->comMotor(
      this, [](sincronia::Sincronia& m) { m.sair(); },
      [this](const QString& erro) {
        ocupado_ = false;
        if (!erro.isEmpty()) {
          erro_ = erro;
          emit mudou();
          return;
        }
        mensagem_ = TextosOutroComputador::saiu();
        // On success the phase moves to Fora at once, with the saiu message, without waiting for
        // the controller.
        mudar(Fase::Fora);
      });
}

}  // namespace lareo::ui
