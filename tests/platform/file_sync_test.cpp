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

// Writes n files, f0.bmp to f(n-1).bmp, each flushed and passed to startWriteBack, and returns
// their paths in order. EXPECT_TRUE is used here instead of ASSERT_TRUE because gtest's ASSERT
// macros only work in functions returning void.
QStringList writeFiles(const QString& folder, int n) {
  QStringList paths;
  for (int i = 0; i < n; ++i) {
    QFile f(QDir(folder).filePath(QStringLiteral("f%1.bmp").arg(i)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Each file differs in size and content: f0.bmp is 1000 bytes of 0, and f39.bmp is 1039 bytes
    // of byte 39.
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
  // A sync that succeeds leaves the error empty.
  EXPECT_EQ(error, QString());
  // An empty file list with only the folder still succeeds.
  EXPECT_TRUE(syncFilesAndFolder({}, dir.path(), &error));
}

// The cause of the failure: a sync fault injected on one file, or on the folder, or a listed file
// that was never written.
enum class Faulty { AFile, TheFolder, AMissingFile };

class FileSyncFaultTest : public testing::TestWithParam<Faulty> {};

TEST_P(FileSyncFaultTest, AFailureNamesTheFileOrFolder) {
  QTemporaryDir dir;
  const QStringList files = writeFiles(dir.path(), 5);
  const QString gone = QDir(dir.path()).filePath(QStringLiteral("gone.bmp"));
  const bool missing = GetParam() == Faulty::AMissingFile;
  // The path the error must name: files[3] (f3.bmp), the folder itself, or gone.bmp.
  const QString faulty = GetParam() == Faulty::AFile ? files[3] : GetParam() == Faulty::TheFolder ? dir.path() : gone;
  // A missing file gets no injected fault; it fails simply because it does not exist.
  if (!missing) injectFileFault(FileOp::Sync, faulty);
  QString error;
  EXPECT_FALSE(syncFilesAndFolder(missing ? files + QStringList{gone} : files, dir.path(), &error));
  // Faults are cleared straight after the call, so the injected one affects only this sync.
  clearFileFaults();
  // The message must start with cannot sync, the path in native separators in double quotes, a
  // space and an opening parenthesis.
  EXPECT_TRUE(error.startsWith(QStringLiteral("cannot sync \"%1\" (").arg(QDir::toNativeSeparators(faulty))))
      << error.toStdString();
}

// Each case is named after its Faulty value; "Unknown" is returned only so that every path through
// the lambda returns a name.
INSTANTIATE_TEST_SUITE_P(Paths, FileSyncFaultTest,
                         testing::Values(Faulty::AFile, Faulty::TheFolder, Faulty::AMissingFile),
                         [](const testing::TestParamInfo<Faulty>& info) {
                           switch (info.param) {
                             case Faulty::AFile:
                               return "AFile";
                             case Faulty::TheFolder:
                               return "TheFolder";
                             case Faulty::AMissingFile:
                               return "AMissingFile";
                           }
                           return "Unknown";
                         });

}  // namespace roz
