/*
 * Backs the record form shown in QML: each setter updates its private field, emits its change
 * signal and marks the form as altered, while the amount and category checks run only when the
 * amount field is left or the form is saved. Store work runs through emSegundoPlano, and its
 * result callback updates the object's state: loading categories and the account, reading an entry
 * to edit, inserting, editing, deleting and paying a suggested bill. salvando_ blocks overlapping
 * saves and, after a success, stays set until retorno_ emits voltar. A code read by LeitorCodigo
 * fills the amount and note and starts a lookup for a matching fixed bill. buscasConta_ numbers
 * these lookups so that an answer that arrives late is dropped.
 */
#include "registrar_vm.h"

#include <QVariantMap>

#include "bills/desfazer.h"
#include "comum/assincrono.h"
#include "comum/controle_desfazer.h"
#include "comum/relogio.h"
#include "comum/textos_comum.h"
#include "core/dinheiro.h"
#include "textos_registrar.h"
#include "codigo/textos_codigo.h"
#include "comum/datas_ui.h"
#include "comum/textos_dinheiro.h"
#include "contas/textos_contas.h"
#include "core/datas.h"

namespace lareo::ui {

QString limitarNota(const QString& nota) {
  if (nota.size() <= kLimiteNota) return nota;
  int fim = kLimiteNota;
  // Keeping 80 units would split a surrogate pair if unit 79 is its high half, so one more unit is
  // dropped. Example: 79 ASCII letters followed by one emoji make size 81, at(79) is the high
  // surrogate, and the result has 79 units.
  if (nota.at(fim - 1).isHighSurrogate()) --fim;
  return nota.left(fim);
}

// Delegates with the real store operations. The second constructor takes any OperacoesRegistrar,
// so a caller can inject its own.
RegistrarVM::RegistrarVM(QObject* pai) : RegistrarVM(operacoesRegistrarReais(), pai) {}

RegistrarVM::RegistrarVM(OperacoesRegistrar operacoes, QObject* pai)
    : QObject(pai),
      operacoes_(std::move(operacoes)),
      toast_(this),
      retorno_(this),
      codigo_(new LeitorCodigo(operacoes_.dataDoCodigo, this)) {
  connect(codigo_, &LeitorCodigo::codigoLido, this, &RegistrarVM::usarCodigo);
  connect(codigo_, &LeitorCodigo::leituraMudou, this, [this] {
    // When the reader no longer holds a code, the suggested bill is dropped. definirContaSugerida
    // with nullopt also makes any pending lookup stale.
    if (!codigo_->lido()) definirContaSugerida(std::nullopt);
  });
  toast_.setObjectName(QStringLiteral("toast"));
  toast_.setSingleShot(true);
  toast_.setInterval(kToastMs);
  retorno_.setObjectName(QStringLiteral("retorno"));
  retorno_.setSingleShot(true);
  // retorno_ (1,500 ms) is shorter than toast_ (3,000 ms), so after a success the form leaves
  // before the toast would hide itself.
  retorno_.setInterval(kRetornoMs);
  connect(&toast_, &QTimer::timeout, this, [this] { mostrarMensagem({}); });
  connect(&retorno_, &QTimer::timeout, this, [this] {
    // Stops the toast so that its timeout does not fire after the form has already been left.
    toast_.stop();
    mostrarMensagem({});
    emit voltar();
  });
}

void RegistrarVM::abrir() {
  struct Aberto {
    std::vector<OpcaoCategoria> categorias;
    std::optional<std::int64_t> conta;
  };
  emSegundoPlano(
      this,
      [ops = operacoes_, tipo = tipo_.toStdString()]() {
        // The kind is captured as a std::string copy, so the worker never reads tipo_.
        auto categorias = lancar([&ops, tipo] { return ops.listarCategorias(tipo); });
        auto conta = lancar(ops.primeiraContaAtiva);
        // A list that cannot be read offers no category: saving then stops
        // at the category error. Without an account the entry has none.
        Aberto a;
        // Each read fails on its own. A failed category list leaves the list empty, and a failed
        // account leaves conta_ unset; neither fails the whole open.
        if (auto r = categorias.result(); r.ok()) a.categorias = *r.valor;
        if (auto r = conta.result(); r.ok()) a.conta = *r.valor;
        return a;
      },
      [this](Resultado<Aberto> r) {
        if (r.ok()) {
          definirCategorias(r.valor->categorias);
          conta_ = r.valor->conta;
        }
        // Set even when the task itself failed, so the form is marked open with whatever state it
        // already had.
        aberto_ = true;
        emit abertoMudou();
      });
}

// Rebuilds the list as maps with "id" (qint64) and "nome", the shape QML reads. It always emits,
// even when the list has not changed.
void RegistrarVM::definirCategorias(const std::vector<OpcaoCategoria>& categorias) {
  categorias_.clear();
  for (const auto& c : categorias) {
    QVariantMap m;
    m[QStringLiteral("id")] = QVariant::fromValue<qint64>(c.id);
    m[QStringLiteral("nome")] = QString::fromStdString(c.nome);
    categorias_.push_back(m);
  }
  emit categoriasMudaram();
}

void RegistrarVM::abrirEdicao(qint64 id) {
  editando_ = true;
  idEdicao_ = id;
  emit edicaoMudou();
  // titulo and aceitaCodigo depend on editando_ and are notified through tipoMudou, so both
  // signals go out before loading starts.
  emit tipoMudou();
  struct Aberto {
    std::optional<store::LancamentoCompleto> registro;
    std::vector<OpcaoCategoria> categorias;
  };
  emSegundoPlano(
      this,
      [ops = operacoes_, id]() {
        Aberto a;
        a.registro = ops.buscarLancamento(id);
        // Without its categories the entry keeps the one it has.
        if (a.registro) {
          auto listar = [&] { return ops.listarCategorias(a.registro->tipo); };
          // A failed category read becomes an empty list instead of failing the entry.
          a.categorias = executarProtegido(listar).valor.value_or(std::vector<OpcaoCategoria>{});
        }
        return a;
      },
      [this](Resultado<Aberto> r) {
        // A missing entry (nullopt) and a failed read give the same error, and the form is still
        // marked open.
        if (!r.ok() || !r.valor->registro) {
          erroAbrir_ = TextosRegistrar::erroAbrirRegistro();
          emit edicaoMudou();
        } else {
          const auto& l = *r.valor->registro;
          definirTipo(QString::fromStdString(l.tipo));
          definirCategorias(r.valor->categorias);
          ehPagamento_ = l.ehPagamento();
          valorTexto_ = QString::fromStdString(formatarDecimal(l.valor_centavos));
          categoria_ = l.categoria_id;
          // Remembers that the entry had no category, so salvar lets an edit keep having none.
          semCategoria_ = !l.categoria_id;
          conta_ = l.conta_id;
          const std::string dia = hoje();
          // The stored date is mapped onto the three choices: today's date gives "hoje", the day
          // before gives "ontem", and any other date gives "outro" with the date kept in
          // outroDia_.
          if (l.data == dia) {
            escolhaData_ = QStringLiteral("hoje");
          } else if (l.data == diaAnterior(dia)) {
            escolhaData_ = QStringLiteral("ontem");
          } else {
            escolhaData_ = QStringLiteral("outro");
            outroDia_ = QString::fromStdString(l.data);
          }
          nota_ = l.nota ? QString::fromStdString(*l.nota) : QString();
          // These fields are set directly, not through the setters, so loading an entry never
          // calls marcarAlterado.
          emit valorMudou();
          emit categoriaMudou();
          emit dataMudou();
          emit notaMudou();
          emit edicaoMudou();
        }
        aberto_ = true;
        emit abertoMudou();
      });
}

void RegistrarVM::definirTipo(const QString& tipo) {
  // Any value other than "entrou", the empty string included, is treated as "saiu".
  const QString t = tipo == QLatin1String("entrou") ? tipo : QStringLiteral("saiu");
  if (t == tipo_) return;
  tipo_ = t;
  emit tipoMudou();
}

QString RegistrarVM::titulo() const {
  if (editando_) return TextosRegistrar::tituloEditar();
  return tipo_ == QLatin1String("entrou") ? TextosRegistrar::tituloEntrou()
                                          : TextosRegistrar::tituloSaiu();
}

void RegistrarVM::definirValorTexto(const QString& texto) {
  if (texto == valorTexto_) return;
  valorTexto_ = texto;
  emit valorMudou();
  // usarCodigo also calls this, so an amount filled from a code counts as a change.
  marcarAlterado();
  // Typing clears the amount error; only leaving the field or saving sets it.
  if (!erroValor_.isEmpty()) {
    erroValor_.clear();
    emit errosMudaram();
  }
}

// Empty or blank text, text interpretarValor cannot parse, and a value exigirPositivo rejects all
// end in the same error, because every std::exception is swallowed. This method sets erroValor_
// but never clears it, and it returns cents.
std::optional<std::int64_t> RegistrarVM::checarValor() {
  std::optional<std::int64_t> valor;
  if (!valorTexto_.trimmed().isEmpty()) {
    try {
      const Centavos c = interpretarValor(valorTexto_.toStdString());
      exigirPositivo(c.valor());
      valor = c.valor();
    } catch (const std::exception&) {
    }
  }
  if (!valor) {
    erroValor_ = TextosRegistrar::erroValor();
    emit errosMudaram();
  }
  return valor;
}

void RegistrarVM::sairDoValor() {
  checarValor();
}

void RegistrarVM::escolherCategoria(const QVariant& id) {
  bool ok = false;
  const qint64 valor = id.toLongLong(&ok);
  // A variant that cannot convert to a number clears the choice.
  const std::optional<std::int64_t> nova = ok ? std::optional<std::int64_t>(valor) : std::nullopt;
  if (nova == categoria_) return;
  categoria_ = nova;
  emit categoriaMudou();
  marcarAlterado();
}

void RegistrarVM::marcarAlterado() {
  if (alterado_) return;
  alterado_ = true;
  emit alteradoMudou();
}

QVariant RegistrarVM::categoriaId() const {
  // QML receives -1 when no category is chosen.
  return categoria_ ? QVariant::fromValue<qint64>(*categoria_) : QVariant(-1);
}

void RegistrarVM::definirEscolhaData(const QString& escolha) {
  if (escolha == escolhaData_) return;
  // Unknown choices are ignored, with no signal and no change mark.
  if (escolha != QLatin1String("hoje") && escolha != QLatin1String("ontem") &&
      escolha != QLatin1String("outro"))
    return;
  escolhaData_ = escolha;
  emit dataMudou();
  marcarAlterado();
}

void RegistrarVM::definirOutroDia(const QString& data) {
  if (data == outroDia_) return;
  outroDia_ = data;
  emit dataMudou();
  marcarAlterado();
}

void RegistrarVM::definirNota(const QString& nota) {
  const QString limitada = limitarNota(nota);
  if (limitada == nota_) {
    // The field may hold more than was kept: tell it to show the kept text.
    if (limitada != nota) emit notaMudou();
    return;
  }
  nota_ = limitada;
  emit notaMudou();
  marcarAlterado();
}

QString RegistrarVM::contador() const {
  // Below 60 units the counter is empty. From 60 on it reads, for example, "63/80".
  if (nota_.size() < kContadorNotaDesde) return {};
  return TextosRegistrar::contador(QString::number(nota_.size()));
}

void RegistrarVM::mostrarMensagem(const QString& texto) {
  if (texto == mensagem_) return;
  mensagem_ = texto;
  emit mensagemMudou();
}

void RegistrarVM::salvar() {
  // Calls made while a save or delete is running are ignored.
  if (salvando_) return;
  // Old errors are cleared first, and the signal is sent only if there were any. checarValor and
  // the category check below then set them again where they still apply.
  const bool haviaErros = !erroValor_.isEmpty() || !erroCategoria_.isEmpty();
  erroValor_.clear();
  erroCategoria_.clear();
  if (haviaErros) emit errosMudaram();

  const auto valor = checarValor();
  if (!valor) return;
  // An entry edited keeps having no category when it had none.
  if (!categoria_ && !(editando_ && semCategoria_)) {
    erroCategoria_ = tipo_ == QLatin1String("entrou") ? TextosRegistrar::erroCategoriaEntrou()
                                                      : TextosRegistrar::erroCategoriaSaiu();
    emit errosMudaram();
    return;
  }
  NovoRegistro novo;
  novo.tipo = tipo_.toStdString();
  novo.valorCentavos = *valor;
  // "outro" goes as picked: the store checks the date.
  novo.data = dataEscolhida();
  const QString nota = nota_.trimmed();
  // The note is trimmed, and a blank note is sent as none.
  if (!nota.isEmpty()) novo.nota = nota.toStdString();
  novo.categoriaId = categoria_;
  novo.contaId = conta_;
  // A kept code goes with the entry only for money going out on a new entry.
  if (aceitaCodigo()) novo.codigo = codigo_->codigoGuardado();

  salvando_ = true;
  emit salvandoMudou();
  if (editando_) {
    gravarEdicao(novo);
  } else {
    inserir(novo);
  }
}

void RegistrarVM::terminarSalvar(const QString& mensagem, bool sucesso) {
  mostrarMensagem(mensagem);
  // The toast starts in both cases. Only a failure releases salvando_, which lets the person try
  // again.
  toast_.start();
  if (sucesso) {
    // Stays "saving" until the form closes, so a second click cannot store it again.
    retorno_.start();
    return;
  }
  salvando_ = false;
  emit salvandoMudou();
}

void RegistrarVM::inserir(const NovoRegistro& novo) {
  emSegundoPlano(
      this, [inserir = operacoes_.inserirLancamento, novo] { return inserir(novo); },
      [this](Resultado<std::int64_t> r) {
        if (!r.ok()) return terminarSalvar(TextosComum::erroSalvar(), false);
        // The window's message says it too, with "Desfazer", after the form has left.
        ControleDesfazer::instancia()->oferecer(TextosComum::salvo(),
                                                bills::DesfazerNovoLancamento{*r.valor});
        terminarSalvar(TextosComum::salvo(), true);
      });
}

void RegistrarVM::gravarEdicao(const NovoRegistro& novo) {
  // Only amount, date, note and category are passed on; the kind and account in novo are left out.
  const store::EdicaoLancamento edicao{Centavos(novo.valorCentavos), novo.data, novo.nota,
                                       novo.categoriaId};
  emSegundoPlano(
      this,
      [editar = operacoes_.editarLancamento, id = idEdicao_, edicao, dia = hoje()] {
        return editar(id, edicao, dia);
      },
      [this](Resultado<std::optional<std::string>> r) {
        if (!r.ok()) return terminarSalvar(TextosComum::erroSalvar(), false);
        // A string in the result is a refusal message from the store, shown as a failure.
        if (*r.valor) return terminarSalvar(QString::fromStdString(**r.valor), false);
        terminarSalvar(TextosComum::salvo(), true);
      });
}

void RegistrarVM::apagar() {
  // Deleting only makes sense while editing, and only when no save is running.
  if (salvando_ || !editando_) return;
  salvando_ = true;
  emit salvandoMudou();
  emSegundoPlano(
      this, [apagar = operacoes_.apagarLancamento, id = idEdicao_] { return apagar(id); },
      [this](Resultado<std::optional<store::LancamentoCompleto>> r) {
        salvando_ = false;
        emit salvandoMudou();
        if (!r.ok()) {
          mostrarMensagem(TextosRegistrar::erroApagar());
          toast_.start();
          return;
        }
        // The deleted entry that comes back is offered for undo. nullopt offers nothing, but the
        // form still leaves.
        if (*r.valor) {
          ControleDesfazer::instancia()->oferecer(TextosRegistrar::registroApagado(),
                                                  bills::DesfazerApagarLancamento{**r.valor});
        }
        // Stops any pending retorno_ so that voltar is emitted only once.
        retorno_.stop();
        emit voltar();
      });
}

std::string RegistrarVM::dataEscolhida() const {
  if (escolhaData_ == QLatin1String("hoje")) return hoje();
  if (escolhaData_ == QLatin1String("ontem")) return diaAnterior(hoje());
  // "outro" returns outroDia_ exactly as typed, even when it is empty.
  return outroDia_.toStdString();
}

// A code read fills the amount and, when the note is empty, names the entry;
// the person can still change both before saving.
void RegistrarVM::usarCodigo() {
  if (!aceitaCodigo()) return;
  if (const auto valor = codigo_->valor()) {
    definirValorTexto(QString::fromStdString(formatarDecimal(*valor)));
  }
  if (nota_.trimmed().isEmpty()) definirNota(codigo_->nomeSugerido());
  // Any earlier suggestion is cleared, and its lookups are made stale, before a new lookup may
  // start.
  definirContaSugerida(std::nullopt);
  const auto valor = codigo_->valor();
  const auto vencimento = codigo_->vencimento();
  // A lookup needs both an amount and a due date from the code.
  if (valor && vencimento) procurarConta(*valor, *vencimento);
}

void RegistrarVM::procurarConta(Centavos valor, const std::string& vencimento) {
  // Without a contasDoMes operation no bill is ever suggested.
  if (!operacoes_.contasDoMes) return;
  // iniciar returns the number of this lookup, and ehAtual(n) later checks that no newer one has
  // started.
  const int n = buscasConta_.iniciar();
  emSegundoPlano(
      this,
      [contas = operacoes_.contasDoMes, valor, vencimento] {
        // The first seven characters are the year-month prefix of a date such as "2026-03-15",
        // which gives "2026-03".
        return bills::contaFixaQueCombina(contas(vencimento.substr(0, 7)), valor, vencimento);
      },
      [this, n](Resultado<std::optional<bills::Compromisso>> r) {
        // The counter goes up before the stale check, so every answer is counted, current or not.
        ++contasProcuradas_;
        // Without the month's bills there is just no offer.
        if (!buscasConta_.ehAtual(n) || !r.ok() || !codigo_->lido()) return;
        definirContaSugerida(*r.valor);
      });
}

void RegistrarVM::definirContaSugerida(std::optional<bills::Compromisso> conta) {
  // Clearing the suggestion starts a new count, so a lookup still running cannot bring it back.
  if (!conta) buscasConta_.iniciar();
  // Going from none to none emits nothing.
  if (!conta && !contaSugerida_) return;
  contaSugerida_ = std::move(conta);
  emit contaSugeridaMudou();
}

QString RegistrarVM::contaSugerida() const {
  if (!contaSugerida_) return {};
  const auto& c = *contaSugerida_;
  QString mes = QString::fromStdString(tituloDoMes(c.vencimento.substr(0, 7)));
  // Mid-sentence the month is written in lower case ("de março de 2026").
  if (!mes.isEmpty()) mes[0] = mes[0].toLower();
  return TextosCodigo::contaQueCombina(QString::fromStdString(c.nome), mes,
                                       TextosDinheiro::moeda(c.valorEsperadoCentavos.valor()),
                                       QString::number(std::stoi(c.vencimento.substr(8, 2))));
}

QString RegistrarVM::nomeContaSugerida() const {
  if (!contaSugerida_) return {};
  return TextosCodigo::marcarPagaNome(QString::fromStdString(contaSugerida_->nome));
}

void RegistrarVM::pagarContaSugerida() {
  if (salvando_ || !contaSugerida_ || !operacoes_.registrarPagamento) return;
  // As in salvar, old errors are cleared first, and checarValor then sets the amount error again
  // if it still applies.
  if (!erroValor_.isEmpty() || !erroCategoria_.isEmpty()) {
    erroValor_.clear();
    erroCategoria_.clear();
    emit errosMudaram();
  }
  const auto valor = checarValor();
  if (!valor) return;
  const auto& conta = *contaSugerida_;
  bills::EntradaPagamento entrada;
  try {
    const std::string data = dataEscolhida();
    // A date that fails validarData, or a payment prepararPagamento cannot prepare, throws. Either
    // one ends as the generic save error, and salvando_ is never set.
    validarData(data);
    entrada = bills::prepararPagamento(conta, conta.vencimento.substr(0, 7), Centavos(*valor), data,
                                       conta.categoriaId);
  } catch (const std::exception&) {
    mostrarMensagem(TextosComum::erroSalvar());
    toast_.start();
    return;
  }
  // Unlike salvar, the kept code is always attached here.
  entrada.codigo = codigo_->codigoGuardado();
  salvando_ = true;
  emit salvandoMudou();
  emSegundoPlano(
      this, [registrar = operacoes_.registrarPagamento, entrada] { return registrar(entrada); },
      [this](Resultado<bills::ResultadoPagamento> r) {
        // A successful payment leaves the form. A bill that is already paid shows its own message
        // and keeps the form open, and any other outcome shows the generic error.
        if (r.ok() && r.valor->ok) return terminarSalvar(TextosComum::salvo(), true);
        if (r.ok() && r.valor->motivo == bills::MotivoPagamento::jaPago)
          return terminarSalvar(TextosContas::jaFoiPaga(), false);
        terminarSalvar(TextosComum::erroSalvar(), false);
      });
}

}  // namespace lareo::ui
