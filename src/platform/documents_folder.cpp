#include "platform/documents_folder.h"

#include <QStandardPaths>

namespace roz {

QString documentsFolder() {
  QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The root folder keeps its one separator; nothing else ends in one.
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

}  // namespace roz
