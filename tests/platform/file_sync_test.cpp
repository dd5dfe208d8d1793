// Syncing the files a job wrote: every file and the folder, and a failure
// that names what could not be synced.
#include "platform/file_sync.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/file_ops.h"

namespace roz {

namespace {

QStringList writeFiles(const QString& folder, int n) {
  QStringList paths;
  for (int i = 0; i < n; ++i) {
    QFile f(QDir(folder).filePath(QStringLiteral("f%1.bmp").arg(i)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1000 + i, char(i)));
    f.flush();
    startWriteBack(f);
    paths << f.fileName();
  }
  return paths;
}

}  // namespace

TEST(FileSync, SyncsEveryFileAndTheFolder) {
  QTemporaryDir dir;
  const QStringList files = writeFiles(dir.path(), 40);
  QString error;
  EXPECT_TRUE(syncFilesAndFolder(files, dir.path(), &error));
  EXPECT_EQ(error, QString());
  EXPECT_TRUE(syncFilesAndFolder({}, dir.path(), &error));
}

TEST(FileSync, AFailureNamesTheFileOrFolder) {
  QTemporaryDir dir;
  const QStringList files = writeFiles(dir.path(), 5);
  struct Case {
    QString faulty;
    bool missing;
  };
  const QString gone = QDir(dir.path()).filePath(QStringLiteral("gone.bmp"));
  for (const Case& c : {Case{files[3], false}, Case{dir.path(), false}, Case{gone, true}}) {
    SCOPED_TRACE(c.faulty.toStdString());
    if (!c.missing) injectFileFault(FileOp::Sync, c.faulty);
    QString error;
    EXPECT_FALSE(syncFilesAndFolder(c.missing ? files + QStringList{gone} : files, dir.path(), &error));
    clearFileFaults();
    EXPECT_TRUE(error.startsWith(QStringLiteral("cannot sync \"%1\" (").arg(QDir::toNativeSeparators(c.faulty))))
        << error.toStdString();
  }
}

}  // namespace roz
