#include "startup/help_file.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

#include "platform/file_viewer.h"
#include "startup/data_files.h"

namespace roz {

namespace {

// Three lines, so that a long path does not push the reason out of the
// message box.
QString cannotShow(const QString& path, const QString& reason) {
  return QStringLiteral("Can't show the help file\n\"%1\":\n%2").arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

QString helpFilePath(const QString& appFolder) {
  const QDir folder(appFolder);
  const QString help = folder.filePath(QLatin1String(kHelpFileName));
  return QFileInfo(help).isFile() ? help : findDataFile(appFolder, QLatin1String(kManualFileName));
}

QString showHelpFile(const QString& appFolder, FileViewer& viewer,
                     std::function<void(const QString& failure)> failedLater) {
  const QString path = helpFilePath(appFolder);
  // Without a file the viewer would open on nothing, or say so in a window
  // of its own that may never appear.
  if (!QFileInfo(path).isFile()) return cannotShow(path, QStringLiteral("the file is not there"));
  QString reason;
  const bool started = viewer.open(path, &reason, [path, failedLater = std::move(failedLater)](const QString& late) {
    if (failedLater) failedLater(cannotShow(path, late));
  });
  return started ? QString() : cannotShow(path, reason);
}

}  // namespace roz
