#include "startup/data_files.h"

#include <QDir>
#include <QFileInfo>

#include "roz_install_dirs.h"

namespace roz {

QString installedDataFolder(const QString& appFolder) {
  if (appFolder.isEmpty()) return QString();
  return QDir::cleanPath(appFolder + QLatin1Char('/') + QLatin1String(kDataFolderFromProgram));
}

QString findDataFile(const QString& appFolder, const QString& relativePath) {
  const QString beside = appFolder + QLatin1Char('/') + relativePath;
  // Beside the program wins, so an unpacked build (or a file the user put
  // there) is used as it always was.
  if (QFileInfo::exists(beside)) return beside;
  const QString installed = installedDataFolder(appFolder);
  if (!installed.isEmpty()) {
    const QString candidate = installed + QLatin1Char('/') + relativePath;
    if (QFileInfo::exists(candidate)) return candidate;
  }
  return beside;
}

}  // namespace roz
