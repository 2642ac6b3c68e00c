#include "host/qt/dialogos_qt.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <functional>
#include <stdexcept>

namespace lareo::hostqt {
namespace {

QString qtexto(const std::string& s) {
  return QString::fromStdString(s);
}

// {"Cópia do Lareo", {"db"}} -> "Cópia do Lareo (*.db)", filters joined by ";;".
QString filtros(const host::OpcoesDialogo& opcoes) {
  QStringList partes;
  for (const auto& f : opcoes.filtros) {
    QStringList padroes;
    for (const auto& e : f.extensoes) padroes << QStringLiteral("*.") + qtexto(e);
    if (padroes.isEmpty()) padroes << QStringLiteral("*");
    partes << qtexto(f.nome) + QStringLiteral(" (") + padroes.join(QLatin1Char(' ')) +
                  QLatin1Char(')');
  }
  return partes.join(QStringLiteral(";;"));
}

std::optional<std::string> resposta(const QString& escolhido) {
  if (escolhido.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(escolhido).toStdString();
}

std::optional<std::string> naThreadDaInterface(
    const std::function<std::optional<std::string>()>& dialogo) {
  if (!qApp) throw std::runtime_error("a janela do aplicativo não está aberta");
  if (QThread::currentThread() == qApp->thread()) return dialogo();
  std::optional<std::string> resultado;
  bool entregue = QMetaObject::invokeMethod(
      qApp, [&] { resultado = dialogo(); }, Qt::BlockingQueuedConnection);
  if (!entregue) throw std::runtime_error("não consegui abrir a janela de arquivos");
  return resultado;
}

}  // namespace

std::optional<std::string> QtDialogos::abrir(const host::OpcoesDialogo& opcoes) {
  return naThreadDaInterface([&]() -> std::optional<std::string> {
    return resposta(
        QFileDialog::getOpenFileName(nullptr, qtexto(opcoes.titulo), QString(), filtros(opcoes)));
  });
}

std::optional<std::string> QtDialogos::salvar(const host::OpcoesDialogo& opcoes) {
  return naThreadDaInterface([&]() -> std::optional<std::string> {
    // A bare suggested name starts in the person's documents folder.
    QString sugerido = qtexto(opcoes.caminhoPadrao);
    if (!sugerido.isEmpty() && QFileInfo(sugerido).isRelative()) {
      QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      if (!documentos.isEmpty()) sugerido = documentos + QLatin1Char('/') + sugerido;
    }
    QString escolhido =
        QFileDialog::getSaveFileName(nullptr, qtexto(opcoes.titulo), sugerido, filtros(opcoes));
    // A name typed without its extension gets the filter's one, so the copy
    // shows up later in the open dialog's "*.db" filter. An existing file of
    // that name was not confirmed by the person: then the name stays as typed.
    if (!escolhido.isEmpty() && QFileInfo(escolhido).suffix().isEmpty() &&
        !opcoes.filtros.empty() && !opcoes.filtros.front().extensoes.empty()) {
      QString comExtensao =
          escolhido + QLatin1Char('.') + qtexto(opcoes.filtros.front().extensoes.front());
      if (!QFileInfo::exists(comExtensao)) escolhido = comExtensao;
    }
    return resposta(escolhido);
  });
}

}  // namespace lareo::hostqt
