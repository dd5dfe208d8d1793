#include "core/help_file.h"

#include <QDir>
#include <QFileInfo>

#include "platform/file_viewer.h"

namespace roz {

namespace {

QString quoted(const QString& path) { return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"'); }

}  // namespace

QString helpFilePath(const QString& appFolder) {
  const QDir folder(appFolder);
  const QString help = folder.filePath(QLatin1String(kHelpFileName));
  return QFileInfo(help).isFile() ? help : folder.filePath(QLatin1String(kManualFileName));
}

QString showHelpFile(const QString& appFolder, FileViewer& viewer) {
  const QString path = helpFilePath(appFolder);
  // Without a file the viewer would open on nothing, or say so in a window
  // of its own that may never appear.
  if (!QFileInfo(path).isFile()) return QStringLiteral("Can't show %1: the file is not there.").arg(quoted(path));
  QString reason;
  if (viewer.open(path, &reason)) return QString();
  return QStringLiteral("Can't show %1: %2").arg(quoted(path), reason);
}

}  // namespace roz
