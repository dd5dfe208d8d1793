#pragma once
// A file viewer for the tests: records every file it is handed instead of
// starting a viewer, fails at once with the reason given when told to, and
// keeps what to tell when a started viewer fails later.
#include <QString>
#include <QStringList>
#include <utility>

#include "platform/file_viewer.h"

namespace roz::test {

class RecordingFileViewer : public FileViewer {
 public:
  QStringList opened;
  // When not empty, every open fails at once with this reason.
  QString failure;
  // Told the reason when the last viewer started fails after all.
  FailureHandler failLater;

  bool open(const QString& path, QString* error = nullptr, FailureHandler failed = {}) override {
    opened << path;
    if (failure.isEmpty()) {
      failLater = std::move(failed);
      return true;
    }
    if (error) *error = failure;
    return false;
  }
};

}  // namespace roz::test
