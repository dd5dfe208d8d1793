#pragma once
// A temporary folder for the tests of the file operations, with the fault
// seams cleared before and after each test, and small helpers that write and
// read what it holds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/file_ops.h"

namespace roz {

namespace filefix {

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// The file's bytes, "<missing>" when it cannot be read.
inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return f.readAll();
}

// Every name in the folder, hidden ones (temporary files) included.
inline QStringList Listing(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class FileFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    clearFileFaults();
  }
  void TearDown() override { clearFileFaults(); }
  QString P(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

}  // namespace filefix

}  // namespace roz
