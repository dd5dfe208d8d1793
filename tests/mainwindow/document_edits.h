#pragma once
// Test set-ups of the window's document that main does from the start's
// result: one of the work folders pointed elsewhere.
#include <QString>

#include "core/work_folders.h"
#include "mainwindow/document/document.h"

namespace roz::test {

inline void setWorkFolder(Document& document, QString WorkFolders::*folder, const QString& path) {
  WorkFolders folders = document.folders();
  folders.*folder = path;
  document.setFolders(folders);
}

}  // namespace roz::test
