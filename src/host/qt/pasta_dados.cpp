#include "host/qt/pasta_dados.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace lareo::hostqt {

PastaDados prepararPastaDados(const QString& base) {
  QString raiz = base.isEmpty()
                     ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                     : base;
  if (raiz.isEmpty())
    return {{}, QStringLiteral("não encontrei a pasta de configuração do usuário")};
  QString caminho = QDir::cleanPath(raiz + QLatin1Char('/') + QLatin1String(kIdentificadorApp));
  QFileInfo info(caminho);
  if (info.exists() && !info.isDir())
    return {{},
            QStringLiteral("%1 existe e não é uma pasta").arg(QDir::toNativeSeparators(caminho))};
  if (!info.exists()) {
    if (!QDir().mkpath(raiz))
      return {{},
              QStringLiteral("não consegui criar a pasta %1").arg(QDir::toNativeSeparators(raiz))};
    // Created owner-only from the start: the folder holds a family's finances.
    if (!QDir().mkdir(caminho, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
        !QFileInfo(caminho).isDir())
      return {
          {},
          QStringLiteral("não consegui criar a pasta %1").arg(QDir::toNativeSeparators(caminho))};
  }
  if (!QFileInfo(caminho).isWritable())
    return {{},
            QStringLiteral("sem permissão para gravar na pasta %1")
                .arg(QDir::toNativeSeparators(caminho))};
  return {QDir::toNativeSeparators(caminho), {}};
}

}  // namespace lareo::hostqt
