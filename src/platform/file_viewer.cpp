#include "platform/file_viewer.h"

#include <QFileInfo>
#include <QProcess>
#include <utility>

namespace roz {

FileViewer::FileViewer(QString opener) : opener_(std::move(opener)) {}

bool FileViewer::open(const QString& path, QString* error) {
  QProcess process;
  process.setProgram(opener_);
  // An absolute path never starts with "-", so the opener cannot take it for
  // one of its options.
  process.setArguments({QFileInfo(path).absoluteFilePath()});
  // Detached: the viewer outlives nothing of ours and leaves no zombie behind.
  if (process.startDetached()) return true;
  if (error) *error = QStringLiteral("%1 could not be started: %2").arg(opener_, process.errorString());
  return false;
}

}  // namespace roz
