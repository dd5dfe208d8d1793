// The desktop viewer: the file goes to the opener as its one argument, never
// through a shell, and an opener that cannot start says why.
#include "platform/file_viewer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/wait.h"

namespace roz {

namespace {

QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void writeExecutable(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  file.close();
  ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

TEST(FileViewerTest, HandsTheAbsolutePathAsOneArgumentWithoutAShell) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The opener writes each argument it got on a line of its own, once all
  // are written renaming the file into place.
  const QString opener = dir.filePath("opener");
  const QString record = dir.filePath("record.txt");
  writeExecutable(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + QFile::encodeName(record) +
                              ".part\"\nmv \"" + QFile::encodeName(record) + ".part\" \"" + QFile::encodeName(record) +
                              "\"\n");
  // Words a shell would split or run.
  const QString name = QStringLiteral("my manual $(touch pwned); `touch pwned2` 'x'.html");
  QFile(dir.filePath(name)).open(QIODevice::WriteOnly);

  FileViewer viewer(opener);
  QString error;
  // A relative path is made absolute, so that it cannot pass for an option.
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(dir.path());
  const bool started = viewer.open(name, &error);
  QDir::setCurrent(cwd);
  ASSERT_TRUE(started) << error.toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(record); }, 10000));
  EXPECT_EQ(readAll(record), QFile::encodeName(dir.filePath(name)) + "\n");
  EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
  EXPECT_FALSE(QFile::exists(dir.filePath("pwned2")));
}

TEST(FileViewerTest, AnOpenerThatCannotStartGivesTheReason) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString missing = dir.filePath("no-such-opener");
  FileViewer viewer(missing);
  QString error;
  EXPECT_FALSE(viewer.open(dir.filePath("manual.html"), &error));
  EXPECT_TRUE(error.startsWith(missing + " could not be started: ")) << error.toStdString();
  EXPECT_GT(error.size(), (missing + " could not be started: ").size());
  // Without a place for the reason it still fails, quietly.
  EXPECT_FALSE(viewer.open(dir.filePath("manual.html")));
}

}  // namespace

}  // namespace roz
