#pragma once
// Taking the entries to a spreadsheet from a screen: every entry (settings)
// or the entries a search finds. One export at a time; the outcome is a
// passing message or an error line.
#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "store/busca.h"
#include "troca/exportacao/exportar_planilha.h"

namespace lareo::ui {

using ExportarPlanilhaOp = std::function<exportacao::ResultadoExportar(
    const std::optional<store::FiltroBusca>& filtro, exportacao::FormatoPlanilha formato)>;
ExportarPlanilhaOp exportarPlanilhaReal();

class ExportarPlanilhaVM : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool exportando READ exportando NOTIFY estadoMudou)
  Q_PROPERTY(QString erro READ erro NOTIFY estadoMudou)
  Q_PROPERTY(QString mensagem READ mensagem NOTIFY mensagemMudou)

 public:
  explicit ExportarPlanilhaVM(QObject* pai = nullptr);
  ExportarPlanilhaVM(ExportarPlanilhaOp exportar, QObject* pai = nullptr);

  // Every entry: a workbook, or CSV for other programs.
  Q_INVOKABLE void exportar(bool comoCsv = false);
  // The entries a search finds: its text, category name ("" for any) and
  // kind ("" for both).
  Q_INVOKABLE void exportarBusca(const QString& texto, const QString& categoria,
                                 const QString& tipo, bool comoCsv = false);

  bool exportando() const { return exportando_; }
  QString erro() const { return erro_; }
  QString mensagem() const { return mensagem_; }

 signals:
  void estadoMudou();
  void mensagemMudou();
  // An export ended (whatever its outcome).
  void concluido();

 private:
  void iniciar(std::optional<store::FiltroBusca> filtro, exportacao::FormatoPlanilha formato);

  ExportarPlanilhaOp exportar_;
  bool exportando_ = false;
  QString erro_;
  QString mensagem_;
  QTimer* temporizador_;
};

// The filter a search screen gives, as the store takes it.
store::FiltroBusca filtroDaTela(const QString& texto, const QString& categoria,
                                const QString& tipo);

}  // namespace lareo::ui
