#include "framesets/frame_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/name_check.h"
#include "frame_set_fixture.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

using frame_set_fixture::Snapshot;

// A work folder and a temporary folder side by side, with a folder outside
// both for links to point at.
class FrameFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(QDir().mkpath(Roz()));
    ASSERT_TRUE(QDir().mkpath(Temp()));
    ASSERT_TRUE(QDir().mkpath(Outside()));
    WriteFile(QDir(Outside()).filePath(QStringLiteral("keep.bmp")), "outside");
    folders_.roz = Roz();
    folders_.temp = Temp();
  }
  void TearDown() override { clearFileFaults(); }

  QString Roz() const { return root_.filePath(QStringLiteral("ROZ")); }
  QString Temp() const { return root_.filePath(QStringLiteral("temp")); }
  QString Outside() const { return root_.filePath(QStringLiteral("outside")); }
  QString InRoz(const QString& name) const { return QDir(Roz()).filePath(name); }

  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  // A frame folder with an Anim.inf, two pictures and a sub-folder.
  void MakeFrameFolder(const QString& name) {
    ASSERT_TRUE(QDir().mkpath(QDir(InRoz(name)).filePath(QStringLiteral("notes"))));
    WriteFile(QDir(InRoz(name)).filePath(QStringLiteral("Anim.inf")), "frames 1\r\n");
    WriteFile(QDir(InRoz(name)).filePath(QStringLiteral("Tower_000000_Z1S_DT00.BMP")), "BM day");
    WriteFile(QDir(InRoz(name)).filePath(QStringLiteral("Tower_000000_Z1S_DA00.BMP")), "BM alpha");
    WriteFile(QDir(InRoz(name)).filePath(QStringLiteral("notes/read me.txt")), "notes");
  }

  QTemporaryDir root_;
  WorkFolders folders_;
};

// Every sub-folder is listed, a link to a folder too, sorted without regard
// to letter case; files, broken links and the program's staging folders are
// not.
TEST_F(FrameFoldersTest, ListsEverySubFolderSortedWithoutRegardToCase) {
  for (const char* name : {"tower_copy(1)", "Tower", "Tower_Copy(1)", "alpha", " Tower2 ", "No Anim",
                           "Tower.ROZ_OLD", "Tower.ROZ_OLD2", "Beta.ROZ_COPY", "Zoë Fountain", "tower"})
    ASSERT_TRUE(QDir().mkpath(InRoz(QString::fromUtf8(name))));
  WriteFile(InRoz(QStringLiteral("file.txt")), "a file");
  ASSERT_TRUE(QFile::link(Outside(), InRoz(QStringLiteral("Linked"))));
  ASSERT_TRUE(QFile::link(root_.filePath(QStringLiteral("gone")), InRoz(QStringLiteral("Broken"))));

  const QStringList expected = {QStringLiteral(" Tower2 "), QStringLiteral("alpha"),
                                QStringLiteral("Linked"),   QStringLiteral("No Anim"),
                                QStringLiteral("Tower"),    QStringLiteral("tower"),
                                QStringLiteral("Tower_Copy(1)"), QStringLiteral("tower_copy(1)"),
                                QString::fromUtf8("Zoë Fountain")};
  EXPECT_EQ(listFrameFolders(Roz()), expected);
  EXPECT_TRUE(listFrameFolders(root_.filePath(QStringLiteral("missing"))).isEmpty());
  EXPECT_TRUE(listFrameFolders(QString()).isEmpty());
}

TEST_F(FrameFoldersTest, StagingAndPlainNames) {
  for (const char* name : {"A.ROZ_OLD", "A.ROZ_OLD12", "A B.ROZ_COPY", "A.ROZ_COPY3"})
    EXPECT_TRUE(isStagingFolderName(QString::fromLatin1(name))) << name;
  for (const char* name : {"A", "ROZ_OLD", "A.ROZ_OLDx", "A.roz_old"})
    EXPECT_FALSE(isStagingFolderName(QString::fromLatin1(name))) << name;
  for (const char* name : {"Tower", " Tower2 ", "a.b", "..."})
    EXPECT_TRUE(isPlainChildName(QString::fromLatin1(name))) << name;
  for (const char* name : {"", ".", "..", "a/b", "a\\b", "a\tb"})
    EXPECT_FALSE(isPlainChildName(QString::fromLatin1(name))) << name;
}

// The first free "_Copy(n)" of the name's base: rows count by exact letter
// case, and a file, folder or broken link of the name counts as taken.
TEST_F(FrameFoldersTest, CopyNames) {
  WriteFile(InRoz(QStringLiteral("Fountain_Copy(1)")), "a file");
  ASSERT_TRUE(QFile::link(root_.filePath(QStringLiteral("gone")), InRoz(QStringLiteral("Fountain_Copy(2)"))));
  struct Case {
    const char* name;
    QStringList listed;
    const char* copy;
  };
  const Case cases[] = {
      {"Tower", {"Tower", "Tower_Copy(1)"}, "Tower_Copy(2)"},
      {"Tower_Copy(1)", {"Tower", "Tower_Copy(1)"}, "Tower_Copy(2)"},
      {"Tower", {"Tower", "tower_copy(1)"}, "Tower_Copy(1)"},
      {"Tower_Copy(1)_Copy(3)", {"Tower_Copy(1)_Copy(3)"}, "Tower_Copy(1)"},
      {" Tower2 ", {" Tower2 "}, " Tower2 _Copy(1)"},
      {"Fountain", {"Fountain"}, "Fountain_Copy(3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(copyNameFor(QString::fromLatin1(c.name), c.listed, Roz()), QString::fromLatin1(c.copy));
  }
}

// A copy holds the same files under the new name, links inside copied as
// links; nothing is left in the temporary folder. Without a temporary
// folder, and where the rename from it is refused (another volume), the copy
// is built beside its place instead, with the same result.
TEST_F(FrameFoldersTest, CopyIsWholeUnderItsNewName) {
  MakeFrameFolder(QStringLiteral("Tower"));
  ASSERT_TRUE(QFile::link(Outside(), QDir(InRoz(QStringLiteral("Tower"))).filePath(QStringLiteral("elsewhere"))));
  const auto original = Snapshot(InRoz(QStringLiteral("Tower")));
  const auto outside = Snapshot(Outside());
  enum class Way { ThroughTemp, NoTemp, RenameRefused };
  for (Way way : {Way::ThroughTemp, Way::NoTemp, Way::RenameRefused}) {
    SCOPED_TRACE(int(way));
    WorkFolders folders = folders_;
    if (way == Way::NoTemp) folders.temp.clear();
    const QStringList listed = listFrameFolders(Roz());
    const QString expectedName = copyNameFor(QStringLiteral("Tower"), listed, Roz());
    if (way == Way::RenameRefused) injectFileFault(FileOp::Rename, InRoz(expectedName));

    const FolderResult r = copyFrameFolder(folders, QStringLiteral("Tower"), listed);

    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.name, expectedName);
    EXPECT_EQ(Snapshot(InRoz(r.name)), original);
    const QFileInfo link(QDir(InRoz(r.name)).filePath(QStringLiteral("elsewhere")));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), QFileInfo(Outside()).canonicalFilePath());
    EXPECT_TRUE(QDir(Temp()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_EQ(Snapshot(Outside()), outside);
  }
  EXPECT_EQ(listFrameFolders(Roz()), (QStringList{QStringLiteral("Tower"), QStringLiteral("Tower_Copy(1)"),
                                                  QStringLiteral("Tower_Copy(2)"), QStringLiteral("Tower_Copy(3)")}));
  EXPECT_EQ(QDir(Roz()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 4);
}

// A copy that fails part-way (a file it cannot copy, a folder it cannot
// make, the rename into place refused twice) leaves no folder behind, in
// the work folder or the temporary folder, and says why.
TEST_F(FrameFoldersTest, FailedCopyLeavesNothingBehind) {
  MakeFrameFolder(QStringLiteral("Tower"));
  const auto before = Snapshot(root_.path());
  struct Case {
    const char* name;
    FileOp op;
    QString path;
    int times;
  };
  const QString picture = QDir(InRoz(QStringLiteral("Tower"))).filePath(QStringLiteral("Tower_000000_Z1S_DT00.BMP"));
  const Case cases[] = {
      {"a picture", FileOp::Copy, picture, 1},
      {"a file in the sub-folder", FileOp::Copy,
       QDir(InRoz(QStringLiteral("Tower"))).filePath(QStringLiteral("notes/read me.txt")), 1},
      {"the staging folder", FileOp::MakeFolder, QDir(Temp()).filePath(QStringLiteral("ROZ_COPY/Tower_Copy(1)")), 1},
      {"the rename into place", FileOp::Rename, InRoz(QStringLiteral("Tower_Copy(1)")), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.times; ++i) injectFileFault(c.op, c.path);
    const FolderResult r = copyFrameFolder(folders_, QStringLiteral("Tower"), {QStringLiteral("Tower")});
    clearFileFaults();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QLatin1String("the operation was refused"))) << r.error.toStdString();
    EXPECT_EQ(Snapshot(root_.path()), before);
  }
}

// Refused names and taken names change nothing; the reason is the checker's
// or names what is in the way. A name with blanks around it is taken as
// typed.
TEST_F(FrameFoldersTest, RenameRefusesBadAndTakenNames) {
  MakeFrameFolder(QStringLiteral("Tower"));
  ASSERT_TRUE(QDir().mkpath(InRoz(QStringLiteral("Other"))));
  ASSERT_TRUE(QDir().mkpath(InRoz(QStringLiteral("Empty"))));
  WriteFile(InRoz(QStringLiteral("file.txt")), "a file");
  ASSERT_TRUE(QFile::link(root_.filePath(QStringLiteral("gone")), InRoz(QStringLiteral("Broken"))));
  const auto before = Snapshot(root_.path());
  struct Case {
    QString name;
    QString reason;
  };
  const QString taken = QStringLiteral("already exists");
  const Case cases[] = {
      {QStringLiteral("Tower,2"), nameProblemText(NameProblem::ForbiddenCharacter)},
      {QStringLiteral("To\\wer"), nameProblemText(NameProblem::ForbiddenCharacter)},
      {QStringLiteral("a/b"), nameProblemText(NameProblem::ForbiddenCharacter)},
      {QStringLiteral("   "), nameProblemText(NameProblem::Blank)},
      {QString(), nameProblemText(NameProblem::Blank)},
      {QStringLiteral(" "), nameProblemText(NameProblem::Blank)},
      {QStringLiteral("."), nameProblemText(NameProblem::DotsOnly)},
      {QStringLiteral(".."), nameProblemText(NameProblem::DotsOnly)},
      {QStringLiteral("Tab\tName"), nameProblemText(NameProblem::ControlCharacter)},
      {QStringLiteral("Other"), taken},
      {QStringLiteral("Empty"), taken},
      {QStringLiteral("file.txt"), taken},
      {QStringLiteral("Broken"), taken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const FolderResult r = renameFrameFolder(Roz(), QStringLiteral("Tower"), c.name);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(c.reason)) << r.error.toStdString();
    EXPECT_EQ(Snapshot(root_.path()), before);
  }
  // A folder that is gone, and one the system refuses to rename.
  EXPECT_FALSE(renameFrameFolder(Roz(), QStringLiteral("Gone"), QStringLiteral("New")).ok());
  injectFileFault(FileOp::Rename, InRoz(QStringLiteral("Tower")));
  const FolderResult refused = renameFrameFolder(Roz(), QStringLiteral("Tower"), QStringLiteral("New"));
  EXPECT_TRUE(refused.error.contains(QLatin1String("the operation was refused")));
  EXPECT_EQ(Snapshot(root_.path()), before);

  const auto files = Snapshot(InRoz(QStringLiteral("Tower")));
  const FolderResult r = renameFrameFolder(Roz(), QStringLiteral("Tower"), QStringLiteral(" Tower2 "));
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(InRoz(QStringLiteral("Tower"))));
  EXPECT_EQ(Snapshot(InRoz(QStringLiteral(" Tower2 "))), files);
}

// Names with blanks and letters outside ASCII are copied, renamed and
// deleted like any other.
TEST_F(FrameFoldersTest, NamesWithBlanksAndLettersOutsideAscii) {
  const QString name = QString::fromUtf8("Zoë Fontaine à l'eau");
  MakeFrameFolder(name);
  const auto files = Snapshot(InRoz(name));
  const FolderResult copied = copyFrameFolder(folders_, name, {name});
  ASSERT_TRUE(copied.ok()) << copied.error.toStdString();
  EXPECT_EQ(copied.name, name + QStringLiteral("_Copy(1)"));
  EXPECT_EQ(Snapshot(InRoz(copied.name)), files);
  const QString renamed = QString::fromUtf8(" Fontaine été ");
  ASSERT_TRUE(renameFrameFolder(Roz(), copied.name, renamed).ok());
  EXPECT_EQ(Snapshot(InRoz(renamed)), files);
  ASSERT_TRUE(deleteFrameFolder(Roz(), renamed).ok());
  EXPECT_EQ(listFrameFolders(Roz()), QStringList{name});
  EXPECT_EQ(Snapshot(InRoz(name)), files);
}

// Where the system cannot rename without replacing, a folder is still never
// put over another, even an empty one.
TEST_F(FrameFoldersTest, RenameWithoutNoReplaceSupportStillReplacesNothing) {
  MakeFrameFolder(QStringLiteral("Tower"));
  ASSERT_TRUE(QDir().mkpath(InRoz(QStringLiteral("Empty"))));
  forceLinkRenameFallback(true);
  QString error;
  EXPECT_FALSE(renameFile(InRoz(QStringLiteral("Tower")), InRoz(QStringLiteral("Empty")), ReplaceMode::NoReplace, &error));
  EXPECT_TRUE(QFileInfo(InRoz(QStringLiteral("Tower/Anim.inf"))).isFile());
  EXPECT_TRUE(QDir(InRoz(QStringLiteral("Empty"))).isEmpty());
  const auto files = Snapshot(InRoz(QStringLiteral("Tower")));
  ASSERT_TRUE(renameFrameFolder(Roz(), QStringLiteral("Tower"), QStringLiteral("Tower2")).ok());
  EXPECT_EQ(Snapshot(InRoz(QStringLiteral("Tower2"))), files);
  EXPECT_FALSE(QFileInfo::exists(InRoz(QStringLiteral("Tower"))));
}

// A folder goes with everything in it, links inside removed as links; a
// listed link goes as a link. What they point to stays. Deleting the last
// folder leaves the list empty.
TEST_F(FrameFoldersTest, DeleteRemovesOnlyTheFolderOrTheLink) {
  MakeFrameFolder(QStringLiteral("Tower"));
  ASSERT_TRUE(QFile::link(Outside(), QDir(InRoz(QStringLiteral("Tower"))).filePath(QStringLiteral("elsewhere"))));
  ASSERT_TRUE(QFile::link(Outside(), InRoz(QStringLiteral("Linked"))));
  const auto outside = Snapshot(Outside());

  ASSERT_TRUE(deleteFrameFolder(Roz(), QStringLiteral("Linked")).ok());
  EXPECT_FALSE(QFileInfo(InRoz(QStringLiteral("Linked"))).isSymLink());
  EXPECT_EQ(Snapshot(Outside()), outside);

  ASSERT_TRUE(deleteFrameFolder(Roz(), QStringLiteral("Tower")).ok());
  EXPECT_EQ(Snapshot(Outside()), outside);
  EXPECT_TRUE(listFrameFolders(Roz()).isEmpty());

  EXPECT_FALSE(deleteFrameFolder(Roz(), QStringLiteral("Tower")).ok());
  for (const char* name : {"", ".", "..", "../outside"})
    EXPECT_FALSE(deleteFrameFolder(Roz(), QString::fromLatin1(name)).ok()) << name;
  EXPECT_EQ(Snapshot(Outside()), outside);
  EXPECT_TRUE(QDir(Roz()).exists());
}

// A file the system refuses to delete stops the delete with its reason; the
// folder stays with what was not removed.
TEST_F(FrameFoldersTest, FailedDeleteSaysWhyAndKeepsTheFolder) {
  MakeFrameFolder(QStringLiteral("Tower"));
  injectFileFault(FileOp::Delete, QDir(InRoz(QStringLiteral("Tower"))).filePath(QStringLiteral("Anim.inf")));
  const FolderResult r = deleteFrameFolder(Roz(), QStringLiteral("Tower"));
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.error.contains(QLatin1String("Anim.inf"))) << r.error.toStdString();
  EXPECT_TRUE(QFileInfo(InRoz(QStringLiteral("Tower/Anim.inf"))).isFile());
  EXPECT_EQ(listFrameFolders(Roz()), QStringList{QStringLiteral("Tower")});
}

}  // namespace

}  // namespace roz
