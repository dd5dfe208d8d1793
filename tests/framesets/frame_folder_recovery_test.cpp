// The start-up recovery of frame folders: a program killed at each step of a
// folder swap (the file seam throws at that step, no roll-back runs) leaves a
// whole set under its name, the user's sub-folders with it, no whole set
// lost and nothing of the program's behind. Folders the program did not mark
// are the user's, whatever their names, and a link is removed as a link.
#include "framesets/folders/frame_folder_recovery.h"

#include <gtest/gtest.h>

#include <functional>

#include "frame_set_fixture.h"
#include "framesets/folders/folder_swap.h"
#include "platform/file_ops.h"
#include "platform/owned_folder.h"
#include "support/named_pipe.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace frame_set_fixture;

using Listing = QMap<QString, QByteArray>;

// The listing with every path put below prefix (a folder's path ending in
// "/"), the folder itself listed too.
Listing Under(const QString& prefix, const Listing& listing) {
  Listing out{{prefix, QByteArray()}};
  for (auto it = listing.cbegin(); it != listing.cend(); ++it) out.insert(prefix + it.key(), it.value());
  return out;
}

Listing Joined(Listing a, const Listing& b) {
  a.insert(b);
  return a;
}

class FrameFolderRecoveryTest : public FrameSetTest {
 public:
  void SetUp() override {
    FrameSetTest::SetUp();
    clearFileFaults();
    folders_.roz = RozPath();
    // The new set, whole in the trimming's staging folder (written where the
    // fixture writes, then moved there).
    WriteSet(2, true);
    ASSERT_TRUE(QDir().mkpath(TempPath() + QStringLiteral("/ROZ_TRIM")));
    ASSERT_TRUE(QDir().rename(FramePath(), Staging()));
    newSet_ = Snapshot(Staging());
    // The old set, with a folder of the user's inside it.
    ASSERT_TRUE(QDir().mkpath(FramePath()));
    WriteSet(1, false);
    oldFiles_ = Snapshot(FramePath());
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("keep"))));
    WriteFile(QStringLiteral("keep/notes.txt"), "mine");
    oldSet_ = Snapshot(RozPath());
  }
  void TearDown() override { clearFileFaults(); }

  QString RozPath() const { return QDir(root_.path()).filePath(QStringLiteral("ROZ")); }
  QString InRoz(const QString& name) const { return QDir(RozPath()).filePath(name); }
  QString Staging() const { return TempPath() + QStringLiteral("/ROZ_TRIM/Tower"); }
  QString Aside() const { return RozPath() + QStringLiteral("/Tower.ROZ_OLD"); }
  QString Incoming() const { return RozPath() + QStringLiteral("/Tower.ROZ_NEW"); }

  // The new set in its frame folder, with the user's folder moved along.
  Listing NewSetInPlace() const {
    Listing expected = Under(QStringLiteral("Tower/"), newSet_);
    for (auto it = oldSet_.cbegin(); it != oldSet_.cend(); ++it) {
      if (it.key().startsWith(QStringLiteral("Tower/keep"))) expected.insert(it.key(), it.value());
    }
    return expected;
  }

  void Mark(const QString& folder) {
    QString why;
    ASSERT_TRUE(markFolderAsOwned(folder, &why)) << why.toStdString();
  }

  // The swap, killed where kill says (a fault of the file seam, or
  // beforePlace throwing).
  void KillTheSwap(const std::function<void()>& kill, bool killBeforePlace = false) {
    kill();
    EXPECT_THROW(swapInFolder(Staging(), FramePath(), false, {},
                              [&] {
                                if (killBeforePlace) throw FileOpKilled{};
                              }),
                 FileOpKilled);
    clearFileFaults();
  }

  // The files of every whole frame set of the work folder (the marker
  // aside), to see that none is lost.
  QList<Listing> WholeSets() const {
    QList<Listing> sets;
    for (const QString& name : QDir(RozPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
      const QString folder = InRoz(name);
      if (!isWholeFrameFolder(folder)) continue;
      const Listing all = Snapshot(folder);
      Listing files;
      for (const QString& file : QDir(folder).entryList(QDir::Files))  // hidden ones (the marker) left out
        files.insert(file, all.value(file));
      sets << files;
    }
    return sets;
  }

  void ExpectEveryWholeSetKept(const QList<Listing>& before) const {
    const QList<Listing> after = WholeSets();
    for (const Listing& set : before) EXPECT_TRUE(after.contains(set)) << set.firstKey().toStdString();
  }

  void ExpectTempEmpty() const {
    EXPECT_EQ(QDir(TempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  }

  Listing oldFiles_;  // the old set's own files
  Listing oldSet_;    // the work folder with the old set and the user's folder
  Listing newSet_;    // the staged set's files
};

enum class Outcome { OldSet, NewSet, OldSetNewKept, NewSetOldKept };

struct Kill {
  const char* name;
  bool otherVolume;  // the staged set cannot be renamed beside the old one, only copied
  FileOp op;
  // The path of the step killed in the fixture's folders; "" : the kill
  // comes just before the new set takes the name.
  std::function<QString(const FrameFolderRecoveryTest&)> path;
  Outcome outcome;
  int repairs;
};

const Kill kKills[] = {
    {"before the new set comes beside the old one", false, FileOp::Rename,
     [](const FrameFolderRecoveryTest& t) { return t.Staging(); }, Outcome::OldSet, 1},
    {"before the old set steps aside", false, FileOp::Rename,
     [](const FrameFolderRecoveryTest& t) { return t.FramePath(); }, Outcome::OldSetNewKept, 2},
    {"before the new set takes the name", false, FileOp::Rename,
     [](const FrameFolderRecoveryTest&) { return QString(); }, Outcome::NewSetOldKept, 2},
    {"while the user's folders move over", false, FileOp::Rename,
     [](const FrameFolderRecoveryTest& t) { return t.Aside() + QStringLiteral("/keep"); }, Outcome::NewSetOldKept, 1},
    {"while the old set is removed", false, FileOp::Delete,
     [](const FrameFolderRecoveryTest& t) { return t.Aside() + QLatin1Char('/') + t.oldFiles_.keys().value(2); },
     Outcome::NewSet, 1},
    {"during the copy beside the old set", true, FileOp::Copy,
     [](const FrameFolderRecoveryTest& t) {
       return t.Staging() + QLatin1Char('/') + QDir(t.Staging()).entryList(QDir::Files, QDir::Name).value(2);
     },
     Outcome::OldSet, 2},
    {"before the copy's folder is synced", true, FileOp::Sync,
     [](const FrameFolderRecoveryTest& t) { return t.Incoming(); }, Outcome::OldSetNewKept, 2},
    {"before the old set steps aside after a copy", true, FileOp::Rename,
     [](const FrameFolderRecoveryTest& t) { return t.FramePath(); }, Outcome::OldSetNewKept, 3},
    {"before the copied set takes the name", true, FileOp::Rename,
     [](const FrameFolderRecoveryTest&) { return QString(); }, Outcome::NewSetOldKept, 3},
};

class FrameFolderKillTest : public FrameFolderRecoveryTest, public testing::WithParamInterface<Kill> {};

// Whichever step a kill cuts off, on one volume or with the staged set
// copied over from another (the rename refused), one whole set stands under
// the name afterwards and the other whole one, where it stood beside it, is
// kept under a "_Copy(1)" name; a second start finds nothing to do.
TEST_P(FrameFolderKillTest, AKillAtEveryStepOfTheSwapLeavesAWholeSetUnderItsNameAndLosesNone) {
  const Kill& k = GetParam();
  const QString path = k.path(*this);
  KillTheSwap(
      [&] {
        if (k.otherVolume) injectFileFault(FileOp::Rename, Staging());
        if (!path.isEmpty()) injectFileKill(k.op, path);
      },
      path.isEmpty());
  const QList<Listing> wholeBefore = WholeSets();

  const QStringList said = recoverFrameFolders(folders_);

  EXPECT_EQ(said.size(), k.repairs) << said.join('\n').toStdString();
  const Listing copyOfOld = Under(QStringLiteral("Tower_Copy(1)/"), oldFiles_);
  const Listing copyOfNew = Under(QStringLiteral("Tower_Copy(1)/"), newSet_);
  switch (k.outcome) {
    case Outcome::OldSet:
      EXPECT_TRUE(Snapshot(RozPath()) == oldSet_);
      break;
    case Outcome::NewSet:
      EXPECT_TRUE(Snapshot(RozPath()) == NewSetInPlace());
      break;
    case Outcome::OldSetNewKept:
      EXPECT_TRUE(Snapshot(RozPath()) == Joined(oldSet_, copyOfNew));
      break;
    case Outcome::NewSetOldKept:
      EXPECT_TRUE(Snapshot(RozPath()) == Joined(NewSetInPlace(), copyOfOld));
      break;
  }
  EXPECT_TRUE(isWholeFrameFolder(FramePath()));
  ExpectEveryWholeSetKept(wholeBefore);
  ExpectTempEmpty();
  EXPECT_TRUE(recoverFrameFolders(folders_).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Steps, FrameFolderKillTest, testing::ValuesIn(kKills), test::RowName());

TEST_F(FrameFolderRecoveryTest, ANewSetThatIsNotWholeGivesWayToTheWholeOldOne) {
  KillTheSwap([] {}, true);
  ASSERT_TRUE(
      QFile::remove(Incoming() + QLatin1Char('/') + QDir(Incoming()).entryList({QStringLiteral("*.BMP")}).first()));
  EXPECT_FALSE(isWholeFrameFolder(Incoming()));
  const QStringList said = recoverFrameFolders(folders_);
  EXPECT_EQ(said,
            (QStringList{QStringLiteral("the frame set \"%1\" was put back from \"%2\"").arg(FramePath(), Aside()),
                         QStringLiteral("the unfinished frame set \"%1\" was removed").arg(Incoming())}));
  EXPECT_TRUE(Snapshot(RozPath()) == oldSet_);
  ExpectTempEmpty();
}

// A picture of a leftover that is a named pipe makes the leftover not whole
// at once: the start is never held waiting for a writer.
TEST_F(FrameFolderRecoveryTest, APipeNamedAsAPictureOfALeftoverDoesNotHoldTheStart) {
  KillTheSwap([] {}, true);
  const QString picture = Incoming() + QLatin1Char('/') + QDir(Incoming()).entryList({QStringLiteral("*.BMP")}).first();
  ASSERT_TRUE(test::makeNamedPipe(picture));
  EXPECT_FALSE(isWholeFrameFolder(Incoming()));
  recoverFrameFolders(folders_);
  EXPECT_TRUE(Snapshot(RozPath()) == oldSet_);
}

TEST_F(FrameFolderRecoveryTest, AnOldFolderHalfRemovedGoesAndAnOldFolderWithAFolderThatCannotMoveStays) {
  ASSERT_TRUE(swapInFolder(Staging(), FramePath(), false).ok());
  const Listing swapped = Snapshot(RozPath());
  // The old folder's removal was cut off: a few of its pictures are left.
  ASSERT_TRUE(QDir().mkpath(Aside()));
  Mark(Aside());
  ASSERT_TRUE(QFile::copy(FramePath() + QStringLiteral("/Anim.inf"), Aside() + QStringLiteral("/Anim.inf")));
  EXPECT_EQ(recoverFrameFolders(folders_),
            QStringList{QStringLiteral("the old frame folder \"%1\" was removed").arg(Aside())});
  EXPECT_TRUE(Snapshot(RozPath()) == swapped);

  // A folder of the user's whose name the frame folder already has: the old
  // folder keeps it rather than lose it.
  const QString aside1 = Aside() + QStringLiteral("1");
  ASSERT_TRUE(QDir().mkpath(aside1 + QStringLiteral("/keep")));
  Mark(aside1);
  const QStringList said = recoverFrameFolders(folders_);
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].startsWith(QStringLiteral("the old frame folder \"%1\" was kept").arg(aside1)));
  EXPECT_TRUE(QFileInfo(aside1 + QStringLiteral("/keep")).isDir());
}

// A set that is not whole never keeps the name while a whole one waits: it
// moves to a "_Copy" name of its own, the newest whole set takes the name,
// and the whole old set beside it is kept under the next "_Copy" name.
TEST_F(FrameFolderRecoveryTest, ASetThatIsNotWholeGivesTheNameToAWholeOneAndNoWholeSetIsLost) {
  ASSERT_TRUE(QDir().rename(FramePath(), Aside()));
  Mark(Aside());
  ASSERT_TRUE(QDir().mkpath(FramePath()));
  ASSERT_TRUE(QFile::copy(Staging() + QStringLiteral("/Anim.inf"), Path(QStringLiteral("Anim.inf"))));
  const Listing half = Snapshot(FramePath());
  const QList<Listing> wholeBefore = WholeSets();

  const QStringList said = recoverFrameFolders(folders_);

  EXPECT_EQ(said,
            (QStringList{
                QStringLiteral("the frame set \"%1\" is not whole; it was moved to \"%2\"")
                    .arg(FramePath(), InRoz(QStringLiteral("Tower_Copy(1)"))),
                QStringLiteral("the frame set \"%1\" finished before the program ended was moved in").arg(FramePath()),
                QStringLiteral("the frame set \"%1\" was kept as \"%2\"")
                    .arg(Aside(), InRoz(QStringLiteral("Tower_Copy(2)"))),
            }));
  EXPECT_TRUE(Snapshot(RozPath()) == Joined(Joined(NewSetInPlace(), Under(QStringLiteral("Tower_Copy(1)/"), half)),
                                            Under(QStringLiteral("Tower_Copy(2)/"), oldFiles_)));
  ExpectEveryWholeSetKept(wholeBefore);
  ExpectTempEmpty();
}

TEST_F(FrameFolderRecoveryTest, AFirstSetKilledBeforeItsOnlyRenameIsMovedInWhenWhole) {
  // No old set: the intake's staged set is the only one of its name.
  ASSERT_TRUE(QDir(RozPath()).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(RozPath()));
  const QString intake = TempPath() + QStringLiteral("/ROZ_INTAKE/Tower");
  ASSERT_TRUE(QDir().mkpath(TempPath() + QStringLiteral("/ROZ_INTAKE")));
  ASSERT_TRUE(QDir().rename(Staging(), intake));
  ASSERT_TRUE(QDir().rmdir(TempPath() + QStringLiteral("/ROZ_TRIM")));
  // And a half-built one of another model, which has nothing to put back.
  ASSERT_TRUE(QDir().mkpath(TempPath() + QStringLiteral("/ROZ_INTAKE/Mill")));
  const QStringList said = recoverFrameFolders(folders_);
  EXPECT_EQ(said.size(), 2) << said.join('\n').toStdString();
  EXPECT_TRUE(isWholeFrameFolder(FramePath()));
  EXPECT_TRUE(Snapshot(FramePath()) == newSet_);
  EXPECT_EQ(QDir(RozPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"Tower"});
  ExpectTempEmpty();
}

// A merge's staged set is recovered like the trimming's; an unfinished copy
// (in the temp folder's copy area or marked beside the sets) goes, since
// the set it was copied from stands whole; a whole copy takes its name, or
// where that is taken, the next free one.
TEST_F(FrameFolderRecoveryTest, AMergesStagedSetAndCopiesAreRecovered) {
  const QString merge = TempPath() + QStringLiteral("/ROZ_MERGE/Tower");
  ASSERT_TRUE(QDir().mkpath(TempPath() + QStringLiteral("/ROZ_MERGE")));
  ASSERT_TRUE(QDir().rename(Staging(), merge));
  ASSERT_TRUE(QDir().rmdir(TempPath() + QStringLiteral("/ROZ_TRIM")));
  ASSERT_TRUE(QDir().rename(FramePath(), Aside()));  // killed between the two renames
  Mark(Aside());
  const QString halfCopy = InRoz(QStringLiteral("Tower_Copy(1).ROZ_COPY"));
  ASSERT_TRUE(QDir().mkpath(halfCopy));
  Mark(halfCopy);
  QFile half(halfCopy + QStringLiteral("/half.BMP"));
  ASSERT_TRUE(half.open(QIODevice::WriteOnly));
  half.close();
  ASSERT_TRUE(QDir().mkpath(TempPath() + QStringLiteral("/ROZ_COPY/Mill_Copy(1)")));
  // Two whole copies of the old set: one whose name is free, one whose name
  // a set has taken meanwhile.
  for (const QString& copy : {QStringLiteral("Mill.ROZ_COPY"), QStringLiteral("Gate.ROZ_COPY2")}) {
    ASSERT_TRUE(QDir().mkpath(InRoz(copy)));
    for (const QString& file : QDir(Aside()).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(Aside() + QLatin1Char('/') + file, InRoz(copy) + QLatin1Char('/') + file));
    Mark(InRoz(copy));
  }
  // (Gate holds a whole set of its own.)
  ASSERT_TRUE(QDir().mkpath(InRoz(QStringLiteral("Gate"))));
  for (const QString& file : QDir(merge).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(merge + QLatin1Char('/') + file, InRoz(QStringLiteral("Gate/")) + file));

  const QStringList said = recoverFrameFolders(folders_);

  EXPECT_EQ(said.size(), 6) << said.join('\n').toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("the frame set \"%1\" was kept as \"%2\"")
                                .arg(InRoz(QStringLiteral("Gate.ROZ_COPY2")), InRoz(QStringLiteral("Gate_Copy(1)")))))
      << said.join('\n').toStdString();
  EXPECT_TRUE(isWholeFrameFolder(FramePath()));
  EXPECT_TRUE(Snapshot(RozPath()) == Joined(Joined(NewSetInPlace(), Under(QStringLiteral("Mill/"), oldFiles_)),
                                            Joined(Under(QStringLiteral("Gate/"), newSet_),
                                                   Joined(Under(QStringLiteral("Gate_Copy(1)/"), oldFiles_),
                                                          Under(QStringLiteral("Tower_Copy(1)/"), oldFiles_)))));
  ExpectTempEmpty();
}

// A delete cut off goes on (a link inside it as a link); a marker a kill
// left in a folder without one of the program's suffixes goes, the folder
// with everything else stays.
TEST_F(FrameFolderRecoveryTest, ADeleteCutOffGoesOnAndAMarkerLeftUnderAPlainNameGoes) {
  ASSERT_TRUE(QDir(TempPath() + QStringLiteral("/ROZ_TRIM")).removeRecursively());
  const QString outside = QDir(root_.path()).filePath(QStringLiteral("outside"));
  ASSERT_TRUE(QDir().mkpath(outside));
  QFile kept(outside + QStringLiteral("/kept.txt"));
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
  kept.close();
  const Listing outsideBefore = Snapshot(outside);
  const QString deleting = InRoz(QStringLiteral("Mill.ROZ_DEL"));
  ASSERT_TRUE(QDir().mkpath(deleting + QStringLiteral("/sub")));
  ASSERT_TRUE(QFile::link(outside, deleting + QStringLiteral("/sub/link")));
  Mark(deleting);
  Mark(FramePath());

  const QStringList said = recoverFrameFolders(folders_);

  EXPECT_EQ(said, (QStringList{QStringLiteral("the program's marker was removed from \"%1\"").arg(FramePath()),
                               QStringLiteral("the frame folder \"%1\" being deleted was removed").arg(deleting)}));
  EXPECT_TRUE(Snapshot(RozPath()) == oldSet_);
  EXPECT_TRUE(Snapshot(outside) == outsideBefore);
}

// Folders with the program's suffixes that it did not mark are the user's
// (renamed so by hand, or a link to a marked folder): none is removed or
// renamed, whole or not, whether the name they come from is taken or not.
TEST_F(FrameFolderRecoveryTest, OnlyTheProgramsOwnFoldersAreTouched) {
  ASSERT_TRUE(QDir(TempPath() + QStringLiteral("/ROZ_TRIM")).removeRecursively());
  const QString marked = QDir(root_.path()).filePath(QStringLiteral("marked"));
  ASSERT_TRUE(QDir().mkpath(marked));
  Mark(marked);
  for (const char* name : {"Tower.ROZ_OLD", "Keep.ROZ_COPY", "Tower.ROZ_OLD7", "Gone.ROZ_NEW", "Tower.ROZ_DEL"}) {
    ASSERT_TRUE(QDir().mkpath(InRoz(QLatin1String(name))));
    for (const QString& file : QDir(FramePath()).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(Path(file), InRoz(QLatin1String(name)) + QLatin1Char('/') + file));
    ASSERT_TRUE(isWholeFrameFolder(InRoz(QLatin1String(name))));
  }
  ASSERT_TRUE(QDir().mkpath(InRoz(QStringLiteral("Tower.ROZ_OLDER"))));
  ASSERT_TRUE(QDir().mkpath(InRoz(QStringLiteral("Mill.roz_old"))));
  ASSERT_TRUE(QFile::link(marked, InRoz(QStringLiteral("Mill.ROZ_OLD"))));
  ASSERT_TRUE(QDir().mkpath(TempPath() + QStringLiteral("/MyFolder/Tower")));
  const Listing roz = Snapshot(RozPath());
  const Listing temp = Snapshot(TempPath());
  EXPECT_TRUE(recoverFrameFolders(folders_).isEmpty());
  EXPECT_TRUE(Snapshot(RozPath()) == roz);
  EXPECT_TRUE(Snapshot(TempPath()) == temp);
  EXPECT_TRUE(isOwnedFolder(marked));
}

// A link in a staging area of the temp folder, or a staging area that is a
// link, goes as a link: the folder it points to keeps every file.
TEST_F(FrameFolderRecoveryTest, ALinkInTheTempFoldersStagingAreasGoesAsALink) {
  const QString outside = QDir(root_.path()).filePath(QStringLiteral("outside"));
  ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/Tower/deep")));
  QFile mine(outside + QStringLiteral("/Tower/deep/mine.txt"));
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
  mine.close();
  const Listing outsideBefore = Snapshot(outside);
  ASSERT_TRUE(QDir(Staging()).removeRecursively());
  ASSERT_TRUE(QFile::link(outside + QStringLiteral("/Tower"), Staging()));
  ASSERT_TRUE(QFile::link(outside, TempPath() + QStringLiteral("/ROZ_MERGE")));

  const QStringList said = recoverFrameFolders(folders_);

  EXPECT_EQ(said.size(), 2) << said.join('\n').toStdString();
  EXPECT_TRUE(Snapshot(outside) == outsideBefore);
  EXPECT_TRUE(Snapshot(RozPath()) == oldSet_);
  ExpectTempEmpty();
}

}  // namespace

}  // namespace roz
