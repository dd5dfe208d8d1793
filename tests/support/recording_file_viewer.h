#pragma once
// A file viewer for the tests: records every file it is handed instead of
// starting a viewer, and fails with the reason given when told to.
#include <QString>
#include <QStringList>

#include "platform/file_viewer.h"

namespace roz::test {

class RecordingFileViewer : public FileViewer {
 public:
  QStringList opened;
  // When not empty, every open fails with this reason.
  QString failure;

  bool open(const QString& path, QString* error = nullptr) override {
    opened << path;
    if (failure.isEmpty()) return true;
    if (error) *error = failure;
    return false;
  }
};

}  // namespace roz::test
