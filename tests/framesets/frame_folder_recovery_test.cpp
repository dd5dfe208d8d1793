// The start-up recovery of frame folders: a program killed at each step of a
// folder swap (the file seam throws at that step, no roll-back runs) leaves
// the old set or the new one whole under its name, the user's sub-folders
// with it and nothing behind.
#include "framesets/frame_folder_recovery.h"

#include <gtest/gtest.h>

#include "frame_set_fixture.h"
#include "framesets/folder_swap.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

using namespace frame_set_fixture;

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
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("keep"))));
    WriteFile(QStringLiteral("keep/notes.txt"), "mine");
    oldSet_ = Snapshot(RozPath());
  }
  void TearDown() override { clearFileFaults(); }

  QString RozPath() const { return QDir(root_.path()).filePath(QStringLiteral("ROZ")); }
  QString Staging() const { return TempPath() + QStringLiteral("/ROZ_TRIM/Tower"); }
  QString Aside() const { return RozPath() + QStringLiteral("/Tower.ROZ_OLD"); }

  // The new set in its frame folder, with the user's folder moved along.
  QMap<QString, QByteArray> NewSetInPlace() const {
    QMap<QString, QByteArray> expected;
    for (auto it = newSet_.cbegin(); it != newSet_.cend(); ++it) expected.insert(QStringLiteral("Tower/") + it.key(), it.value());
    expected.insert(QStringLiteral("Tower/"), QByteArray());
    for (auto it = oldSet_.cbegin(); it != oldSet_.cend(); ++it) {
      if (it.key().startsWith(QStringLiteral("Tower/keep"))) expected.insert(it.key(), it.value());
    }
    return expected;
  }

  void KillTheSwapAt(FileOp op, const QString& path) {
    injectFileKill(op, path);
    EXPECT_THROW(swapInFolder(Staging(), FramePath(), false), FileOpKilled);
    clearFileFaults();
  }

  void ExpectNothingLeftBehind() const {
    EXPECT_EQ(QDir(RozPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"Tower"});
    EXPECT_EQ(QDir(TempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
  }

  QMap<QString, QByteArray> oldSet_;
  QMap<QString, QByteArray> newSet_;
};

TEST_F(FrameFolderRecoveryTest, AKillAtEveryStepOfTheSwapLeavesOneWholeSetUnderItsName) {
  const struct {
    const char* what;
    FileOp op;
    QString path;
    bool newSetWins;
    int repairs;
  } kills[] = {
      {"before the old set steps aside", FileOp::Rename, FramePath(), false, 1},
      {"between the two renames", FileOp::Rename, Staging(), true, 2},
      {"while the user's folders move over", FileOp::Rename, Aside() + QStringLiteral("/keep"), true, 1},
  };
  for (const auto& k : kills) {
    SCOPED_TRACE(k.what);
    SetUp();
    KillTheSwapAt(k.op, k.path);
    const QStringList said = recoverFrameFolders(folders_);
    EXPECT_EQ(said.size(), k.repairs) << said.join('\n').toStdString();
    EXPECT_TRUE(Snapshot(RozPath()) == (k.newSetWins ? NewSetInPlace() : oldSet_));
    EXPECT_TRUE(isWholeFrameFolder(FramePath()));
    ExpectNothingLeftBehind();
    // A second start finds nothing to put right.
    EXPECT_TRUE(recoverFrameFolders(folders_).isEmpty());
    TearDown();
  }
}

TEST_F(FrameFolderRecoveryTest, BetweenTheRenamesAStagedSetThatIsNotWholeGivesWayToTheOldOne) {
  KillTheSwapAt(FileOp::Rename, Staging());
  ASSERT_TRUE(QFile::remove(Staging() + QLatin1Char('/') + QDir(Staging()).entryList({QStringLiteral("*.BMP")}).first()));
  EXPECT_FALSE(isWholeFrameFolder(Staging()));
  const QStringList said = recoverFrameFolders(folders_);
  EXPECT_EQ(said, (QStringList{QStringLiteral("the frame set \"%1\" was put back from \"%2\"").arg(FramePath(), Aside()),
                               QStringLiteral("the unfinished frame set \"%1\" was removed").arg(Staging())}));
  EXPECT_TRUE(Snapshot(RozPath()) == oldSet_);
  ExpectNothingLeftBehind();
}

TEST_F(FrameFolderRecoveryTest, AnOldFolderHalfRemovedGoesAndAnOldFolderWithAFolderThatCannotMoveStays) {
  ASSERT_TRUE(swapInFolder(Staging(), FramePath(), false).ok());
  const QMap<QString, QByteArray> swapped = Snapshot(RozPath());
  // The old folder's removal was cut off: a few of its pictures are left.
  ASSERT_TRUE(QDir().mkpath(Aside()));
  ASSERT_TRUE(QFile::copy(FramePath() + QStringLiteral("/Anim.inf"), Aside() + QStringLiteral("/Anim.inf")));
  EXPECT_EQ(recoverFrameFolders(folders_),
            QStringList{QStringLiteral("the old frame folder \"%1\" was removed").arg(Aside())});
  EXPECT_TRUE(Snapshot(RozPath()) == swapped);

  // A folder of the user's whose name the frame folder already has: the old
  // folder keeps it rather than lose it.
  const QString aside1 = Aside() + QStringLiteral("1");
  ASSERT_TRUE(QDir().mkpath(aside1 + QStringLiteral("/keep")));
  const QStringList said = recoverFrameFolders(folders_);
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].startsWith(QStringLiteral("the old frame folder \"%1\" was kept").arg(aside1)));
  EXPECT_TRUE(QFileInfo(aside1 + QStringLiteral("/keep")).isDir());
}

TEST_F(FrameFolderRecoveryTest, AWholeOldSetStaysBesideAFrameFolderACopyLeftHalfFilled) {
  // Where the staged set lies on another volume its files are copied into a
  // new frame folder; a kill in the middle leaves that folder half-filled.
  ASSERT_TRUE(QDir().rename(FramePath(), Aside()));
  ASSERT_TRUE(QDir().mkpath(FramePath()));
  ASSERT_TRUE(QFile::copy(Staging() + QStringLiteral("/Anim.inf"), Path(QStringLiteral("Anim.inf"))));
  const QMap<QString, QByteArray> aside = Snapshot(Aside());
  const QStringList said = recoverFrameFolders(folders_);
  EXPECT_TRUE(said.contains(QStringLiteral("the old frame set \"%1\" was kept: \"%2\" is not whole").arg(Aside(), FramePath())))
      << said.join('\n').toStdString();
  EXPECT_TRUE(Snapshot(Aside()) == aside);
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
  ExpectNothingLeftBehind();
}

// A merge's staged set is recovered like the trimming's; an unfinished copy
// (in the temp folder's copy area or beside the sets) goes, since the set it
// was copied from stands whole.
TEST_F(FrameFolderRecoveryTest, AMergesStagedSetAndUnfinishedCopiesAreRecovered) {
  const QString merge = TempPath() + QStringLiteral("/ROZ_MERGE/Tower");
  ASSERT_TRUE(QDir().mkpath(TempPath() + QStringLiteral("/ROZ_MERGE")));
  ASSERT_TRUE(QDir().rename(Staging(), merge));
  ASSERT_TRUE(QDir().rmdir(TempPath() + QStringLiteral("/ROZ_TRIM")));
  ASSERT_TRUE(QDir().rename(FramePath(), Aside()));  // killed between the two renames
  ASSERT_TRUE(QDir().mkpath(RozPath() + QStringLiteral("/Tower_Copy(1).ROZ_COPY")));
  QFile half(RozPath() + QStringLiteral("/Tower_Copy(1).ROZ_COPY/half.BMP"));
  ASSERT_TRUE(half.open(QIODevice::WriteOnly));
  half.close();
  ASSERT_TRUE(QDir().mkpath(TempPath() + QStringLiteral("/ROZ_COPY/Mill_Copy(1)")));
  const QStringList said = recoverFrameFolders(folders_);
  EXPECT_EQ(said.size(), 4) << said.join('\n').toStdString();
  EXPECT_TRUE(isWholeFrameFolder(FramePath()));
  EXPECT_TRUE(Snapshot(RozPath()) == NewSetInPlace());
  ExpectNothingLeftBehind();
}

TEST_F(FrameFolderRecoveryTest, OnlyTheProgramsOwnNamesAreTouched) {
  ASSERT_TRUE(QDir().mkpath(RozPath() + QStringLiteral("/Tower.ROZ_OLDER")));
  ASSERT_TRUE(QDir().mkpath(RozPath() + QStringLiteral("/Mill.roz_old")));
  ASSERT_TRUE(QDir().mkpath(TempPath() + QStringLiteral("/MyFolder/Tower")));
  ASSERT_TRUE(QDir(TempPath() + QStringLiteral("/ROZ_TRIM")).removeRecursively());
  const QMap<QString, QByteArray> roz = Snapshot(RozPath());
  const QMap<QString, QByteArray> temp = Snapshot(TempPath());
  EXPECT_TRUE(recoverFrameFolders(folders_).isEmpty());
  EXPECT_TRUE(Snapshot(RozPath()) == roz);
  EXPECT_TRUE(Snapshot(TempPath()) == temp);
}

}  // namespace

}  // namespace roz
