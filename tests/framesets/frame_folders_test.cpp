#include "framesets/folders/frame_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/name_check.h"
#include "frame_folders_fixture.h"
#include "frame_set_fixture.h"
#include "platform/file_ops.h"
#include "platform/owned_folder.h"
#include "support/row_name.h"

namespace roz {

namespace {

using frame_set_fixture::Snapshot;

// Every sub-folder is listed, a link to a folder too, sorted without regard
// to letter case; files and broken links are not, nor the program's own
// working folders: those carry a program suffix and its marker. A folder
// named like one by hand, a marked folder of another name and a link to a
// marked folder are the user's and listed.
TEST_F(FrameFoldersTest, ListsEverySubFolderSortedWithoutRegardToCase) {
  for (const char* name : {"tower_copy(1)", "Tower", "Tower_Copy(1)", "alpha", " Tower2 ", "No Anim", "Beta.ROZ_OLD7",
                           "Beta.ROZ_COPY", "Zoë Fountain", "tower"})
    ASSERT_TRUE(QDir().mkpath(InRoz(QString::fromUtf8(name))));
  for (const char* name : {"Tower.ROZ_OLD", "Tower.ROZ_OLD2", "Keep.ROZ_COPY3", "Gamma.ROZ_NEW", "Old.ROZ_DEL1",
                           "Marked", "Lower.roz_old"})
    MakeOwnedFolder(QString::fromLatin1(name));
  WriteFile(InRoz(QStringLiteral("file.txt")), "a file");
  ASSERT_TRUE(QFile::link(Outside(), InRoz(QStringLiteral("Linked"))));
  ASSERT_TRUE(QFile::link(InRoz(QStringLiteral("Tower.ROZ_OLD")), InRoz(QStringLiteral("Link.ROZ_OLD"))));
  ASSERT_TRUE(QFile::link(root_.filePath(QStringLiteral("gone")), InRoz(QStringLiteral("Broken"))));

  const QStringList expected = {
      QStringLiteral(" Tower2 "),      QStringLiteral("alpha"),          QStringLiteral("Beta.ROZ_COPY"),
      QStringLiteral("Beta.ROZ_OLD7"), QStringLiteral("Link.ROZ_OLD"),   QStringLiteral("Linked"),
      QStringLiteral("Lower.roz_old"), QStringLiteral("Marked"),         QStringLiteral("No Anim"),
      QStringLiteral("Tower"),         QStringLiteral("tower"),          QStringLiteral("Tower_Copy(1)"),
      QStringLiteral("tower_copy(1)"), QString::fromUtf8("Zoë Fountain")};
  EXPECT_EQ(listFrameFolders(Roz()), expected);
  EXPECT_TRUE(listFrameFolders(root_.filePath(QStringLiteral("missing"))).isEmpty());
  EXPECT_TRUE(listFrameFolders(QString()).isEmpty());
}

TEST_F(FrameFoldersTest, PlainChildNames) {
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
// is built beside its place instead, under a staging name marked as the
// program's (so never listed) while it grows, with the same result. A marker
// the source holds is not copied; the copy holds none.
TEST_F(FrameFoldersTest, CopyIsWholeUnderItsNewName) {
  MakeFrameFolder(QStringLiteral("Tower"));
  ASSERT_TRUE(QFile::link(Outside(), QDir(InRoz(QStringLiteral("Tower"))).filePath(QStringLiteral("elsewhere"))));
  const auto original = Snapshot(InRoz(QStringLiteral("Tower")));
  QString why;
  ASSERT_TRUE(markFolderAsOwned(InRoz(QStringLiteral("Tower")), &why)) << why.toStdString();
  const auto outside = Snapshot(Outside());
  enum class Way { ThroughTemp, NoTemp, RenameRefused };
  struct Case {
    Way way;
    QStringList staged;  // where the copy grew, at each file
  };
  const QStringList inTemp(5, QStringLiteral("temp"));
  const QStringList besideItsPlace(5, QStringLiteral("owned"));
  const Case cases[] = {
      {Way::ThroughTemp, inTemp}, {Way::NoTemp, besideItsPlace}, {Way::RenameRefused, inTemp + besideItsPlace}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.way));
    WorkFolders folders = folders_;
    if (c.way == Way::NoTemp) folders.temp.clear();
    const QStringList listed = listFrameFolders(Roz());
    const QString expectedName = copyNameFor(QStringLiteral("Tower"), listed, Roz());
    if (c.way == Way::RenameRefused) injectFileFault(FileOp::Rename, InRoz(expectedName));
    QStringList staged;
    const FolderProgress progress = [&](int64_t done, int64_t total) {
      EXPECT_EQ(total, 5);
      if (done == 0) return true;
      const QString beside = expectedName + QStringLiteral(".ROZ_COPY");
      if (QFileInfo::exists(InRoz(beside)))
        staged << (isOwnedFolder(InRoz(beside)) && !listFrameFolders(Roz()).contains(beside)
                       ? QStringLiteral("owned")
                       : QStringLiteral("listed"));
      else if (QFileInfo::exists(QDir(Temp()).filePath(QStringLiteral("ROZ_COPY/") + expectedName)))
        staged << QStringLiteral("temp");
      return true;
    };

    const FolderResult r = copyFrameFolder(folders, QStringLiteral("Tower"), listed, progress);

    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.name, expectedName);
    EXPECT_EQ(staged, c.staged);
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

struct CopyFault {
  const char* name;
  FileOp op;
  // The path made to fail, in the fixture's folders.
  std::function<QString(const FrameFoldersTest&)> path;
  bool noTemp;
  int errorNumber;
  int times;
  const char* reason;
};

QString InTower(const FrameFoldersTest& t, const char* name) {
  return QDir(t.InRoz(QStringLiteral("Tower"))).filePath(QLatin1String(name));
}
QString InTempCopy(const FrameFoldersTest& t, const char* name) {
  return QDir(QDir(t.Temp()).filePath(QStringLiteral("ROZ_COPY/Tower_Copy(1)"))).filePath(QLatin1String(name));
}
QString InCopyBeside(const FrameFoldersTest& t, const char* name) {
  return QDir(t.InRoz(QStringLiteral("Tower_Copy(1).ROZ_COPY"))).filePath(QLatin1String(name));
}

const CopyFault kCopyFaults[] = {
    {"a picture", FileOp::Copy, [](const FrameFoldersTest& t) { return InTower(t, "Tower_000000_Z1S_DT00.BMP"); },
     false, 0, 1, "the operation was refused"},
    {"a file in the sub-folder", FileOp::Copy,
     [](const FrameFoldersTest& t) { return InTower(t, "notes/read me.txt"); }, false, 0, 1,
     "the operation was refused"},
    {"the staging folder", FileOp::MakeFolder,
     [](const FrameFoldersTest& t) { return QDir(t.Temp()).filePath(QStringLiteral("ROZ_COPY/Tower_Copy(1)")); }, false,
     0, 1, "the operation was refused"},
    {"the rename into place", FileOp::Rename,
     [](const FrameFoldersTest& t) { return t.InRoz(QStringLiteral("Tower_Copy(1)")); }, false, 0, 2,
     "the operation was refused"},
    {"a full disk", FileOp::Write, [](const FrameFoldersTest& t) { return InTempCopy(t, "Anim.inf"); }, false, ENOSPC,
     1, "Anim.inf\": No space left on device"},
    {"a full work folder", FileOp::Write,
     [](const FrameFoldersTest& t) { return InCopyBeside(t, "Tower_000000_Z1S_DA00.BMP"); }, true, ENOSPC, 1,
     "DA00.BMP\": No space left on device"},
    {"the staging folder's marker", FileOp::Write,
     [](const FrameFoldersTest& t) { return InCopyBeside(t, kOwnedMarkerName); }, true, EROFS, 1,
     "Read-only file system"},
};

class CopyFaultTest : public FrameFoldersTest, public testing::WithParamInterface<CopyFault> {};

// A copy that fails part-way (a file it cannot copy, a full disk, a folder
// it cannot make or mark, the rename into place refused twice) leaves no
// folder behind, in the work folder or the temporary folder, and says why in
// the system's words.
TEST_P(CopyFaultTest, FailedCopyLeavesNothingBehind) {
  const CopyFault& c = GetParam();
  MakeFrameFolder(QStringLiteral("Tower"));
  const auto before = Snapshot(root_.path());
  const QString path = c.path(*this);
  for (int i = 0; i < c.times; ++i) injectFileFault(c.op, path, c.errorNumber);
  WorkFolders folders = folders_;
  if (c.noTemp) folders.temp.clear();
  const FolderResult r = copyFrameFolder(folders, QStringLiteral("Tower"), {QStringLiteral("Tower")});
  clearFileFaults();
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.stopped);
  EXPECT_TRUE(r.error.contains(QLatin1String(c.reason))) << r.error.toStdString();
  EXPECT_FALSE(r.error.contains(QLatin1String("Unknown error"))) << r.error.toStdString();
  EXPECT_EQ(Snapshot(root_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, CopyFaultTest, testing::ValuesIn(kCopyFaults), test::RowName());

enum class CopyWay { ThroughTemp, NoTemp, RenameRefused };

struct CopyStop {
  CopyWay way;
  int stopAt;  // the progress call that asks to stop, from 1
};

// Each way asks before the first file and after each of the four, the
// carried copy again after each.
std::vector<CopyStop> CopyStops() {
  std::vector<CopyStop> stops;
  for (CopyWay way : {CopyWay::ThroughTemp, CopyWay::NoTemp, CopyWay::RenameRefused}) {
    const int asks = way == CopyWay::RenameRefused ? 9 : 5;
    for (int stopAt = 1; stopAt <= asks; ++stopAt) stops.push_back({way, stopAt});
  }
  return stops;
}

std::string WayName(CopyWay way) {
  switch (way) {
    case CopyWay::ThroughTemp:
      return "ThroughTemp";
    case CopyWay::NoTemp:
      return "NoTemp";
    case CopyWay::RenameRefused:
      return "RenameRefused";
  }
  return "Unknown";
}

class CopyStopTest : public FrameFoldersTest, public testing::WithParamInterface<CopyStop> {};

// A copy stopped at any file, in any of its ways, leaves nothing behind and
// reports no failure.
TEST_P(CopyStopTest, StoppedCopyLeavesNothingBehind) {
  const CopyWay way = GetParam().way;
  const int stopAt = GetParam().stopAt;
  MakeFrameFolder(QStringLiteral("Tower"));
  const auto before = Snapshot(root_.path());
  WorkFolders folders = folders_;
  if (way == CopyWay::NoTemp) folders.temp.clear();
  if (way == CopyWay::RenameRefused) injectFileFault(FileOp::Rename, InRoz(QStringLiteral("Tower_Copy(1)")));
  int asked = 0;
  const FolderResult r = copyFrameFolder(folders, QStringLiteral("Tower"), {QStringLiteral("Tower")},
                                         [&](int64_t, int64_t) { return ++asked != stopAt; });
  clearFileFaults();
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  EXPECT_EQ(asked, stopAt);
  EXPECT_EQ(Snapshot(root_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, CopyStopTest, testing::ValuesIn(CopyStops()),
                         [](const testing::TestParamInfo<CopyStop>& info) {
                           return WayName(info.param.way) + "StopAt" + std::to_string(info.param.stopAt);
                         });

// A copy killed while it grows beside its place leaves a folder marked as
// the program's, which the list does not show and the start-up recovery
// removes.
TEST_F(FrameFoldersTest, KilledCopyLeavesOnlyTheProgramsStagingFolder) {
  MakeFrameFolder(QStringLiteral("Tower"));
  WorkFolders folders = folders_;
  folders.temp.clear();
  injectFileKill(FileOp::Copy,
                 QDir(InRoz(QStringLiteral("Tower"))).filePath(QStringLiteral("Tower_000000_Z1S_DT00.BMP")));
  EXPECT_THROW(copyFrameFolder(folders, QStringLiteral("Tower"), {QStringLiteral("Tower")}), FileOpKilled);
  EXPECT_TRUE(isOwnedFolder(InRoz(QStringLiteral("Tower_Copy(1).ROZ_COPY"))));
  EXPECT_EQ(listFrameFolders(Roz()), QStringList{QStringLiteral("Tower")});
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
      // Names the program gives its own working folders.
      {QStringLiteral("Keep.ROZ_COPY"), nameProblemText(NameProblem::ProgramSuffix)},
      {QStringLiteral("Other.ROZ_OLD"), nameProblemText(NameProblem::ProgramSuffix)},
      {QStringLiteral("Beta.ROZ_OLD7"), nameProblemText(NameProblem::ProgramSuffix)},
      {QStringLiteral("Tower.roz_del"), nameProblemText(NameProblem::ProgramSuffix)},
      {QStringLiteral("Tower.ROZ_NEW12"), nameProblemText(NameProblem::ProgramSuffix)},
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
  EXPECT_FALSE(
      renameFile(InRoz(QStringLiteral("Tower")), InRoz(QStringLiteral("Empty")), ReplaceMode::NoReplace, &error));
  EXPECT_TRUE(QFileInfo(InRoz(QStringLiteral("Tower/Anim.inf"))).isFile());
  EXPECT_TRUE(QDir(InRoz(QStringLiteral("Empty"))).isEmpty());
  const auto files = Snapshot(InRoz(QStringLiteral("Tower")));
  ASSERT_TRUE(renameFrameFolder(Roz(), QStringLiteral("Tower"), QStringLiteral("Tower2")).ok());
  EXPECT_EQ(Snapshot(InRoz(QStringLiteral("Tower2"))), files);
  EXPECT_FALSE(QFileInfo::exists(InRoz(QStringLiteral("Tower"))));
}

// A folder goes with everything in it, links inside removed as links; a
// listed link goes as a link. What they point to stays, and nothing is left
// in the work folder. Deleting the last folder leaves the list empty.
TEST_F(FrameFoldersTest, DeleteRemovesOnlyTheFolderOrTheLink) {
  MakeFrameFolder(QStringLiteral("Tower"));
  ASSERT_TRUE(QFile::link(Outside(), QDir(InRoz(QStringLiteral("Tower"))).filePath(QStringLiteral("elsewhere"))));
  ASSERT_TRUE(QFile::link(Outside(), InRoz(QStringLiteral("Linked"))));
  const auto outside = Snapshot(Outside());

  const FolderResult link = deleteFrameFolder(Roz(), QStringLiteral("Linked"));
  ASSERT_TRUE(link.ok()) << link.error.toStdString();
  EXPECT_TRUE(link.gone);
  EXPECT_FALSE(QFileInfo(InRoz(QStringLiteral("Linked"))).isSymLink());
  EXPECT_EQ(Snapshot(Outside()), outside);

  const FolderResult folder = deleteFrameFolder(Roz(), QStringLiteral("Tower"));
  ASSERT_TRUE(folder.ok()) << folder.error.toStdString();
  EXPECT_TRUE(folder.gone);
  EXPECT_EQ(Snapshot(Outside()), outside);
  EXPECT_TRUE(listFrameFolders(Roz()).isEmpty());
  EXPECT_TRUE(QDir(Roz()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));

  EXPECT_FALSE(deleteFrameFolder(Roz(), QStringLiteral("Tower")).ok());
  for (const char* name : {"", ".", "..", "../outside"})
    EXPECT_FALSE(deleteFrameFolder(Roz(), QString::fromLatin1(name)).ok()) << name;
  EXPECT_EQ(Snapshot(Outside()), outside);
  EXPECT_TRUE(QDir(Roz()).exists());
}

// The steps of a delete, as the fault seam names them, and where each leaves
// the set: whole under its name, or gone from the list.
struct DeleteStep {
  const char* name;
  FileOp op;
  const char* path;  // in the work folder
  bool gone;
};
const DeleteStep kDeleteSteps[] = {
    {"marking", FileOp::Write, "Tower/.sc4roz-owned", false},
    {"leaving its name", FileOp::Rename, "Tower", false},
    {"removing Anim.inf", FileOp::Delete, "Tower.ROZ_DEL/Anim.inf", true},
    {"removing a picture", FileOp::Delete, "Tower.ROZ_DEL/Tower_000000_Z1S_DA00.BMP", true},
    {"removing a file of the sub-folder", FileOp::Delete, "Tower.ROZ_DEL/notes/read me.txt", true},
    {"removing the sub-folder", FileOp::Delete, "Tower.ROZ_DEL/notes", true},
    {"removing the marker", FileOp::Delete, "Tower.ROZ_DEL/.sc4roz-owned", true},
};

// A delete ended at any step, by a kill or by a step the system refuses,
// leaves either the whole set listed under its name or nothing listed: what
// is left of it is a ".ROZ_DEL" folder marked as the program's, for the
// start-up recovery. A refusal says why; one before the folder has left its
// name takes the marker away again.
class DeleteStepTest : public FrameFoldersTest, public testing::WithParamInterface<std::tuple<bool, DeleteStep>> {};

TEST_P(DeleteStepTest, DeleteEndedAtAnyStepLeavesTheSetWholeOrUnlisted) {
  const auto& [killed, step] = GetParam();
  MakeFrameFolder(QStringLiteral("Tower"));
  const auto original = Snapshot(InRoz(QStringLiteral("Tower")));
  if (killed) {
    injectFileKill(step.op, InRoz(QLatin1String(step.path)));
    EXPECT_THROW(deleteFrameFolder(Roz(), QStringLiteral("Tower")), FileOpKilled);
  } else {
    injectFileFault(step.op, InRoz(QLatin1String(step.path)), EACCES);
    const FolderResult r = deleteFrameFolder(Roz(), QStringLiteral("Tower"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.gone, step.gone);
    EXPECT_TRUE(r.error.contains(QFileInfo(QLatin1String(step.path)).fileName())) << r.error.toStdString();
    EXPECT_TRUE(r.error.endsWith(QLatin1String(": Permission denied"))) << r.error.toStdString();
  }
  clearFileFaults();
  if (step.gone) {
    EXPECT_TRUE(listFrameFolders(Roz()).isEmpty());
    EXPECT_TRUE(isOwnedFolder(InRoz(QStringLiteral("Tower.ROZ_DEL"))));
  } else {
    EXPECT_EQ(listFrameFolders(Roz()), QStringList{QStringLiteral("Tower")});
    const auto left = Snapshot(InRoz(QStringLiteral("Tower")));
    EXPECT_EQ(killed ? WithoutMarker(left) : left, original);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, DeleteStepTest, testing::Combine(testing::Bool(), testing::ValuesIn(kDeleteSteps)),
                         [](const testing::TestParamInfo<std::tuple<bool, DeleteStep>>& info) {
                           return std::string(std::get<0>(info.param) ? "KilledAt" : "RefusedAt") +
                                  test::rowName(std::get<1>(info.param).name);
                         });

// A stop asked for before the folder leaves its name keeps the set whole and
// unmarked; once it has left, the removal runs to its end whatever the
// progress answers. A "Tower.ROZ_DEL" of the user's is left alone.
TEST_F(FrameFoldersTest, StoppedDeleteLeavesTheSetWholeOrGone) {
  MakeFrameFolder(QStringLiteral("Tower"));
  ASSERT_TRUE(QDir().mkpath(InRoz(QStringLiteral("Tower.ROZ_DEL/mine"))));
  const auto before = Snapshot(root_.path());
  QList<int64_t> told;
  FolderResult r = deleteFrameFolder(Roz(), QStringLiteral("Tower"), [&](int64_t done, int64_t total) {
    told << done << total;
    return false;
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_FALSE(r.gone);
  EXPECT_TRUE(r.error.isEmpty());
  EXPECT_EQ(told, (QList<int64_t>{0, 4}));
  EXPECT_EQ(Snapshot(root_.path()), before);

  told.clear();
  r = deleteFrameFolder(Roz(), QStringLiteral("Tower"), [&](int64_t done, int64_t total) {
    told << done << total;
    return done == 0;
  });
  EXPECT_FALSE(r.stopped);
  EXPECT_TRUE(r.gone);
  EXPECT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(told.mid(0, 2), (QList<int64_t>{0, 4}));
  EXPECT_EQ(told.mid(told.size() - 2), (QList<int64_t>{4, 4}));
  EXPECT_EQ(listFrameFolders(Roz()), QStringList{QStringLiteral("Tower.ROZ_DEL")});
  EXPECT_TRUE(QDir(InRoz(QStringLiteral("Tower.ROZ_DEL/mine"))).exists());
  EXPECT_EQ(QDir(Roz()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
}

}  // namespace

}  // namespace roz
