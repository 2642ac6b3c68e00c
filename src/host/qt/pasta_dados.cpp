#include "host/qt/pasta_dados.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace lareo::hostqt {

namespace {

// The user's configuration folder by the XDG rules: XDG_CONFIG_HOME only when
// it is an absolute path (a relative one would make the data depend on the
// folder the app was started from), otherwise ~/.config.
QString pastaDeConfiguracao() {
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
  const QString casa = QDir::homePath();
  if (casa.isEmpty() || !QDir::isAbsolutePath(casa))
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return casa + QStringLiteral("/.config");
}

}  // namespace

PastaDados prepararPastaDados(const QString& base) {
  QString raiz = base.isEmpty() ? pastaDeConfiguracao() : base;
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
  // A folder left open to others (made by hand, or by an older version) is
  // closed to the owner only.
  const auto donoApenas = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  const auto permissoes = QFile::permissions(caminho);
  const auto deOutros = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
  if ((permissoes & deOutros) && !QFile::setPermissions(caminho, donoApenas))
    return {{},
            QStringLiteral("não consegui fechar a pasta %1 a outros usuários")
                .arg(QDir::toNativeSeparators(caminho))};
  if (!QFileInfo(caminho).isWritable())
    return {{},
            QStringLiteral("sem permissão para gravar na pasta %1")
                .arg(QDir::toNativeSeparators(caminho))};
  return {QDir::toNativeSeparators(caminho), {}};
}

}  // namespace lareo::hostqt
