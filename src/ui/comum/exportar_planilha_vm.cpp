/*
 * Runs one spreadsheet export at a time and turns its outcome into either an error text or a
 * success message that clears itself after kTempoMensagemMs. exportar and exportarBusca differ
 * only in the filter they hand to iniciar: none for every entry, or the search filter built from
 * the screen's fields. The export itself is a stored ExportarPlanilhaOp, so the second constructor
 * can take another one in place of exportarPlanilhaReal. The work goes to emSegundoPlano, and
 * exportando_ stays set from the start until the completion callback clears it.
 */
#include "exportar_planilha_vm.h"

#include "comum/assincrono.h"
#include "textos_planilha.h"

namespace lareo::ui {

namespace {
constexpr int kTempoMensagemMs = 3000;

QString textoDoErro(std::optional<exportacao::MotivoExportar> motivo) {
  using M = exportacao::MotivoExportar;
  // A missing reason is read as falha_ao_gravar; that one, like any reason without its own case,
  // falls to the general error text.
  switch (motivo.value_or(M::falha_ao_gravar)) {
    case M::destino_dentro_da_pasta_do_app:
      return TextosPlanilha::erroDentroDoApp();
    case M::destino_nao_e_arquivo:
      return TextosPlanilha::erroNaoEArquivo();
    case M::destino_somente_leitura:
      return TextosPlanilha::erroSomenteLeitura();
    default:
      return TextosPlanilha::erroGeral();
  }
}
}  // namespace

ExportarPlanilhaOp exportarPlanilhaReal() {
  // CSV gets its own dialog title and file-type filter, and any other format gets the workbook
  // pair; the texts become std::string for the export layer.
  return [](const std::optional<store::FiltroBusca>& filtro, exportacao::FormatoPlanilha formato) {
    const bool csv = formato == exportacao::FormatoPlanilha::csv;
    const exportacao::DialogoPlanilha dialogo{
        (csv ? TextosPlanilha::dialogoTituloCsv() : TextosPlanilha::dialogoTitulo()).toStdString(),
        (csv ? TextosPlanilha::dialogoFiltroCsv() : TextosPlanilha::dialogoFiltro()).toStdString()};
    return exportacao::exportarPlanilha(dialogo, filtro, formato);
  };
}

store::FiltroBusca filtroDaTela(const QString& texto, const QString& categoria,
                                const QString& tipo) {
  // An empty category or type leaves that optional unset, so it does not narrow the search; the
  // text is copied even when empty.
  store::FiltroBusca f;
  f.texto = texto.toStdString();
  if (!categoria.isEmpty()) f.categoria = categoria.toStdString();
  if (!tipo.isEmpty()) f.tipo = tipo.toStdString();
  return f;
}

ExportarPlanilhaVM::ExportarPlanilhaVM(QObject* pai)
    : ExportarPlanilhaVM(exportarPlanilhaReal(), pai) {}

ExportarPlanilhaVM::ExportarPlanilhaVM(ExportarPlanilhaOp exportar, QObject* pai)
    : QObject(pai), exportar_(std::move(exportar)), temporizador_(new QTimer(this)) {
  temporizador_->setObjectName(QStringLiteral("temporizadorMensagem"));
  temporizador_->setSingleShot(true);
  temporizador_->setInterval(kTempoMensagemMs);
  // A new success restarts the single-shot timer, so each message stays the full interval from its
  // own start.
  connect(temporizador_, &QTimer::timeout, this, [this] {
    mensagem_.clear();
    emit mensagemMudou();
  });
}

namespace {
exportacao::FormatoPlanilha formatoDe(bool comoCsv) {
  return comoCsv ? exportacao::FormatoPlanilha::csv : exportacao::FormatoPlanilha::xlsx;
}
}  // namespace

void ExportarPlanilhaVM::exportar(bool comoCsv) {
  iniciar(std::nullopt, formatoDe(comoCsv));
}

void ExportarPlanilhaVM::exportarBusca(const QString& texto, const QString& categoria,
                                       const QString& tipo, bool comoCsv) {
  iniciar(filtroDaTela(texto, categoria, tipo), formatoDe(comoCsv));
}

void ExportarPlanilhaVM::iniciar(std::optional<store::FiltroBusca> filtro,
                                 exportacao::FormatoPlanilha formato) {
  // A call made while an export runs is dropped, not queued.
  if (exportando_) return;
  exportando_ = true;
  // Only the old error is cleared here; a success message still showing keeps its own timer.
  erro_.clear();
  emit estadoMudou();
  // The work lambda captures a copy of the operation, so it never reads exportar_ through this.
  auto op = exportar_;
  emSegundoPlano(
      this, [op, filtro = std::move(filtro), formato] { return op(filtro, formato); },
      [this, formato](Resultado<exportacao::ResultadoExportar> r) {
        exportando_ = false;
        using Tipo = exportacao::ResultadoExportar::Tipo;
        // A failed Resultado gives the general error, and Tipo::erro gives the text for its
        // reason. Any other result type sets neither error nor message, but estadoMudou and
        // concluido are still emitted.
        if (!r.ok()) {
          erro_ = TextosPlanilha::erroGeral();
        } else if (r.valor->resultado == Tipo::ok) {
          mensagem_ = formato == exportacao::FormatoPlanilha::csv ? TextosPlanilha::sucessoCsv()
                                                                  : TextosPlanilha::sucesso();
          temporizador_->start();
          emit mensagemMudou();
        } else if (r.valor->resultado == Tipo::erro) {
          erro_ = textoDoErro(r.valor->motivo);
        }
        emit estadoMudou();
        emit concluido();
      });
}

}  // namespace lareo::ui
