/*
 * Implements the debt edit form: abrir loads a debt in the background through the Buscar hook and
 * fills the fields, and salvar checks them and sends a bills::EdicaoDivida through the Editar hook
 * in the background. The carga_ counter drops replies of older loads, and pronto_ blocks saving
 * until a load has filled the form. Failures of either step end up in erroGeral as the "Detalhe: "
 * prefix followed by the cause.
 */
#include "editar_divida_vm.h"

#include "comum/assincrono.h"
#include "core/dinheiro.h"
#include "dividas_vm.h"
#include "textos_dividas.h"

namespace lareo::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

EditarDividaVM::EditarDividaVM(Buscar buscar, Editar editar, QObject* pai)
    : QObject(pai), buscar_(std::move(buscar)), editar_(std::move(editar)) {}

void EditarDividaVM::abrir(qint64 id) {
  id_ = id;
  // Each call gets a new number. If abrir(5) and then abrir(7) run before the first reply, the
  // reply for 5 carries 1 while carga_ is 2, and it is ignored.
  const int carga = ++carga_;
  // Cleared before the fetch so salvar refuses a half-loaded form.
  pronto_ = false;
  nome_.clear();
  parcela_.clear();
  dia_.clear();
  temParcela_ = false;
  erroNome_.clear();
  erroParcela_.clear();
  erroDia_.clear();
  erroGeral_.clear();
  emit camposMudaram();
  emit errosMudaram();
  // Captures a copy of the hook and the id, so the background work never reads members of this.
  emSegundoPlano(
      this, [buscar = buscar_, id] { return buscar(id); },
      [this, carga](Resultado<std::optional<bills::Divida>> r) {
        if (carga != carga_) return;
        // Two failures: the fetch succeeded but found no debt (naoEncontrada), or the fetch itself
        // failed (its error text after "Detalhe: ").
        if (!r.ok() || !*r.valor) {
          erroGeral_ =
              r.ok() ? TextosDividas::naoEncontrada() : TextosDividas::detalhe() + qs(r.erro);
          emit errosMudaram();
          return;
        }
        const auto& d = **r.valor;
        nome_ = qs(d.nome);
        temParcela_ = d.temParcela();
        // Instalment and day are filled only for a debt that has an instalment; otherwise they
        // stay empty, as abrir left them.
        if (temParcela_) {
          parcela_ = qs(formatarDecimal(*d.parcelaCentavos));
          dia_ = QString::number(*d.diaVencimento);
        }
        pronto_ = true;
        emit camposMudaram();
        emit focar(QStringLiteral("nome"));
      });
}

void EditarDividaVM::definirNome(const QString& v) {
  if (v == nome_) return;
  nome_ = v;
  erroNome_.clear();
  emit camposMudaram();
  emit errosMudaram();
}

void EditarDividaVM::definirParcela(const QString& v) {
  if (v == parcela_) return;
  parcela_ = v;
  erroParcela_.clear();
  emit camposMudaram();
  emit errosMudaram();
}

void EditarDividaVM::definirDia(const QString& v) {
  if (v == dia_) return;
  dia_ = v;
  // As in "Nova dívida", the day is checked while it is typed.
  erroDia_ = v.isEmpty() || interpretarDia(v) ? QString() : TextosDividas::erroDia();
  emit camposMudaram();
  emit errosMudaram();
}

void EditarDividaVM::salvar() {
  // A second tap during a save, or a tap before the load finished, does nothing.
  if (salvando_ || !pronto_) return;
  erroGeral_.clear();
  // A name of only spaces counts as empty; the saved name is trimmed too.
  erroNome_ = nome_.trimmed().isEmpty() ? TextosDividas::erroNome() : QString();
  bills::EdicaoDivida edicao;
  edicao.nome = nome_.trimmed().toStdString();
  erroParcela_.clear();
  erroDia_.clear();
  if (temParcela_) {
    if (parcela_.trimmed().isEmpty()) {
      erroParcela_ = TextosDividas::erroParcela();
    } else {
      try {
        // A value that interpretarValor rejects by throwing gets the "invalid" text; a parsed
        // value of zero or less gets the "write the instalment" text.
        const Centavos c = interpretarValor(parcela_.trimmed().toStdString());
        if (c.valor() <= 0) erroParcela_ = TextosDividas::erroParcela();
        edicao.parcelaCentavos = c;
      } catch (const std::exception&) {
        erroParcela_ = TextosDividas::erroParcelaInvalida();
      }
    }
    // Without an instalment, neither parcelaCentavos nor diaVencimento is set in the edition.
    edicao.diaVencimento = interpretarDia(dia_.trimmed());
    if (!edicao.diaVencimento) erroDia_ = TextosDividas::erroDia();
  }
  emit errosMudaram();
  // Only a name error moves the focus; instalment and day errors just show.
  if (!erroNome_.isEmpty()) return emit focar(QStringLiteral("nome"));
  if (!erroParcela_.isEmpty() || !erroDia_.isEmpty()) return;
  salvando_ = true;
  emit salvandoMudou();
  emSegundoPlano(
      this, [editar = editar_, id = id_, edicao] { return editar(id, edicao); },
      [this](Resultado<bills::ResultadoDivida> r) {
        salvando_ = false;
        emit salvandoMudou();
        // Success needs both the background call to finish and the returned ResultadoDivida to say
        // ok.
        if (r.ok() && r.valor->ok) return emit salvo();
        const std::string detalhe = r.ok() ? r.valor->detalhe : r.erro;
        // An empty detail, from either source, is replaced by erroDesconhecido, so the message
        // never ends at "Detalhe: ".
        erroGeral_ = TextosDividas::detalhe() +
                     (detalhe.empty() ? TextosDividas::erroDesconhecido() : qs(detalhe));
        emit errosMudaram();
      });
}

}  // namespace lareo::ui
