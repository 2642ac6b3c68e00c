#include "exportar_planilha_vm.h"

#include "comum/assincrono.h"
#include "textos_planilha.h"

namespace lareo::ui {

namespace {
constexpr int kTempoMensagemMs = 3000;
}

ExportarPlanilhaOp exportarPlanilhaReal() {
  return [](const std::optional<store::FiltroBusca>& filtro) {
    return exportacao::exportarPlanilha({TextosPlanilha::dialogoTitulo().toStdString(),
                                     TextosPlanilha::dialogoFiltro().toStdString()},
                                    filtro);
  };
}

store::FiltroBusca filtroDaTela(const QString& texto, const QString& categoria,
                                const QString& tipo) {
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
  connect(temporizador_, &QTimer::timeout, this, [this] {
    mensagem_.clear();
    emit mensagemMudou();
  });
}

void ExportarPlanilhaVM::exportar() {
  iniciar(std::nullopt);
}

void ExportarPlanilhaVM::exportarBusca(const QString& texto, const QString& categoria,
                                       const QString& tipo) {
  iniciar(filtroDaTela(texto, categoria, tipo));
}

void ExportarPlanilhaVM::iniciar(std::optional<store::FiltroBusca> filtro) {
  if (exportando_) return;
  exportando_ = true;
  erro_.clear();
  emit estadoMudou();
  auto op = exportar_;
  emSegundoPlano(
      this, [op, filtro = std::move(filtro)] { return op(filtro); },
      [this](Resultado<exportacao::ResultadoExportar> r) {
        exportando_ = false;
        using Tipo = exportacao::ResultadoExportar::Tipo;
        if (!r.ok()) {
          erro_ = TextosPlanilha::erroGeral();
        } else if (r.valor->resultado == Tipo::ok) {
          mensagem_ = TextosPlanilha::sucesso();
          temporizador_->start();
          emit mensagemMudou();
        } else if (r.valor->resultado == Tipo::erro) {
          erro_ = r.valor->motivo == exportacao::MotivoExportar::destino_dentro_da_pasta_do_app
                      ? TextosPlanilha::erroDentroDoApp()
                      : TextosPlanilha::erroGeral();
        }
        emit estadoMudou();
        emit concluido();
      });
}

}  // namespace lareo::ui
