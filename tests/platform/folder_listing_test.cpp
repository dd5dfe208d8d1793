// A folder's entries read straight from the system's listing give what QDir
// gives with the matching filters, for every kind of entry a frame folder or
// the temp folder may hold.
#include "platform/folder_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace roz {

namespace {

QStringList sorted(QStringList names) {
  names.sort();
  return names;
}

// One entry of each kind: files (one hidden, one with letters of both
// cases), a folder, links to a file, to a folder and to nothing, and a
// named pipe.
void fillFolder(const QString& folder) {
  for (const char* name : {"Tower_000000_Z1E_DT00.BMP", "a.tga", ".hidden", "Anim.inf"}) {
    QFile f(QDir(folder).filePath(QLatin1String(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub")));
  ASSERT_TRUE(
      QFile::link(QDir(folder).filePath(QStringLiteral("a.tga")), QDir(folder).filePath(QStringLiteral("toFile"))));
  ASSERT_TRUE(
      QFile::link(QDir(folder).filePath(QStringLiteral("sub")), QDir(folder).filePath(QStringLiteral("toFolder"))));
  ASSERT_TRUE(
      QFile::link(QDir(folder).filePath(QStringLiteral("gone")), QDir(folder).filePath(QStringLiteral("toNothing"))));
  ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(folder).filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
}

}  // namespace

TEST(FolderListing, GivesWhatQDirGivesWithTheSameFilters) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  fillFolder(dir.path());
  const QDir qdir(dir.path());

  EXPECT_EQ(sorted(folderEntryNames(dir.path())),
            sorted(qdir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)));
  EXPECT_EQ(sorted(folderFileNames(dir.path())), sorted(qdir.entryList(QDir::Files | QDir::Hidden | QDir::System)));
  EXPECT_EQ(sorted(folderPlainFileNames(dir.path())), sorted(qdir.entryList(QDir::Files)));
  // The kinds tell the lists apart.
  EXPECT_EQ(sorted(folderPlainFileNames(dir.path())),
            (QStringList{QStringLiteral("Anim.inf"), QStringLiteral("Tower_000000_Z1E_DT00.BMP"),
                         QStringLiteral("a.tga"), QStringLiteral("toFile")}));
}

TEST(FolderListing, AFolderThatCannotBeReadListsNothing) {
  QTemporaryDir dir;
  const QString missing = QDir(dir.path()).filePath(QStringLiteral("missing"));
  EXPECT_TRUE(folderEntryNames(missing).isEmpty());
  EXPECT_TRUE(folderFileNames(missing).isEmpty());
  EXPECT_TRUE(folderPlainFileNames(missing).isEmpty());
}

}  // namespace roz
