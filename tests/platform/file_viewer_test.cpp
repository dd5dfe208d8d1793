// The desktop viewer: the file goes to the opener as its one argument, never
// through a shell, and an opener that cannot start says why.
#include "platform/file_viewer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "support/row_name.h"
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

// The start of an opener script that writes its process number into pidFile,
// renaming it into place once complete.
QByteArray pidRecordingScript(const QString& pidFile) {
  const QByteArray path = QFile::encodeName(pidFile);
  return "#!/bin/sh\necho $$ > \"" + path + ".part\"\nmv \"" + path + ".part\" \"" + path + "\"\n";
}

TEST(FileViewerTest, HandsTheAbsolutePathAsOneArgumentWithoutAShell) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The opener writes each argument it got on a line of its own, once all
  // are written renaming the file into place.
  const QString opener = dir.filePath("opener");
  const QString record = dir.filePath("record.txt");
  writeExecutable(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                              QFile::encodeName(record) + ".part\"\nmv \"" + QFile::encodeName(record) + ".part\" \"" +
                              QFile::encodeName(record) + "\"\n");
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

struct OpenerEnd {
  const char* name;
  int status;
  const char* reason;  // after the opener's path; "" when nothing is reported
};

const OpenerEnd kOpenerEnds[] = {
    {"Status0", 0, ""},
    {"Status1", 1, " did not understand its arguments (status 1)"},
    {"Status2", 2, " did not find the file (status 2)"},
    {"Status3", 3, " found no program that can show it (status 3)"},
    {"Status4", 4, " could not show it (status 4)"},
    {"Status7", 7, " ended with status 7"},
};

class OpenerEndTest : public testing::Test, public testing::WithParamInterface<OpenerEnd> {};

TEST_P(OpenerEndTest, AnOpenerThatEndsWithoutShowingTheFileIsReportedWhenItEnds) {
  const OpenerEnd& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString opener = dir.filePath("opener");
  writeExecutable(opener, pidRecordingScript(dir.filePath("pid")) + "exit " + QByteArray::number(c.status) + "\n");
  FileViewer viewer(opener);
  QStringList reasons;
  ASSERT_TRUE(viewer.open(dir.filePath("manual.html"), nullptr, [&](const QString& reason) { reasons << reason; }));
  // The opener's end is seen from the event loop, after open returned:
  // once it is reaped, its end has been handled.
  EXPECT_TRUE(reasons.isEmpty());
  ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(dir.filePath("pid")); }, 10000));
  const QString proc = QStringLiteral("/proc/") + QString::fromLatin1(readAll(dir.filePath("pid")).trimmed());
  ASSERT_TRUE(test::waitUntil([&] { return !QFile::exists(proc); }, 10000)) << c.status;
  if (c.status == 0)
    EXPECT_TRUE(reasons.isEmpty());
  else
    EXPECT_EQ(reasons, QStringList{opener + QLatin1String(c.reason)});
  EXPECT_EQ(openerFailure(QStringLiteral("xdg-open"), c.status),
            c.status == 0 ? QString() : QStringLiteral("xdg-open") + QLatin1String(c.reason));
}

INSTANTIATE_TEST_SUITE_P(Statuses, OpenerEndTest, testing::ValuesIn(kOpenerEnds), test::RowName());

TEST(FileViewerTest, AnOpenerStillRunningEndsWithTheViewerAndReportsNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString opener = dir.filePath("opener");
  const QString pidFile = dir.filePath("pid");
  writeExecutable(opener, pidRecordingScript(pidFile) + "exec sleep 60\n");
  QStringList reasons;
  {
    FileViewer viewer(opener);
    ASSERT_TRUE(viewer.open(dir.filePath("manual.html"), nullptr, [&](const QString& reason) { reasons << reason; }));
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(pidFile); }, 10000));
  }
  const QByteArray pid = readAll(pidFile).trimmed();
  ASSERT_FALSE(pid.isEmpty());
  // Gone, and reaped: no process of that number is left, not even a zombie.
  EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)));
  QCoreApplication::processEvents();
  EXPECT_TRUE(reasons.isEmpty());
}

}  // namespace

}  // namespace roz
