// The new set of an intake moves into the work folder only when the whole
// run has succeeded; a failed run leaves the old set as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "framesets/folders/frame_folder_recovery.h"
#include "intake_run_fixture.h"

namespace roz {

namespace {

using namespace intakefix;

// ---- The old set, the commit and the discard --------------------------------

TEST_F(IntakeTest, CommitReplacesTheOldSetAndKeepsItsIdsAndSubFolders) {
  WriteOldSet("Fountain");
  WriteExport({0, 1, 1, true, true});
  ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
  // An export again into the same folder keeps the IDs stored there.
  EXPECT_EQ(set_.groupIdText, "ABCDEF01");
  EXPECT_EQ(set_.instanceIdText, "12340000");
  ASSERT_EQ(checkRenderSet(context_, set_, tally_), IntakeStep::Done);
  FinishRun();
  QMap<QString, QByteArray> built = Snapshot(set_.folder);
  // The night alpha pictures serve the night composite only; composed as
  // the night renders come in, they are never written, and the set that is
  // swapped in holds none.
  for (const QString& name : built.keys()) EXPECT_FALSE(name.endsWith(".NAL")) << name.toStdString();

  QString error;
  ASSERT_TRUE(commitIntakeFolder(set_, folders_, &error)) << error.toStdString();
  EXPECT_EQ(QDir::cleanPath(set_.folder), QDir::cleanPath(Roz("Fountain")));
  EXPECT_EQ(WorkFolderEntries(), QStringList{"Fountain"});
  EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
  QMap<QString, QByteArray> now = Snapshot(set_.folder);
  EXPECT_EQ(now.take("keep/notes.txt"), "the user's own");
  EXPECT_EQ(now, built);  // the old picture is gone, the new set whole
  EXPECT_TRUE(ReadBack());
  EXPECT_EQ(set_.groupIdText, "ABCDEF01");
  EXPECT_EQ(set_.instanceIdText, "12340000");
  EXPECT_EQ(intakeFinalFolder(set_, folders_), "");
}

TEST_F(IntakeTest, AKillAfterTheSwapLeavesNoNightAlphaPictureInTheWorkFolder) {
  // The night alpha pictures serve the night composite only; a program
  // killed once the new set has its name (here while the old folder's
  // sub-folder moves over) leaves none behind, nor does the recovery.
  WriteOldSet("Fountain");
  WriteExport({0, 1, 1, true, true});
  injectFileKill(FileOp::Rename, Roz("Fountain.ROZ_OLD/keep"));
  EXPECT_THROW(takeInExport(folders_, 124, context_, options_), FileOpKilled);
  clearFileFaults();
  const auto nightAlphas = [this] {
    QStringList found;
    QDirIterator it(folders_.roz, {QStringLiteral("*.NAL")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
  };
  ASSERT_TRUE(QFileInfo(Roz("Fountain/Anim.inf")).isFile());
  EXPECT_TRUE(QFileInfo(Roz("Fountain.ROZ_OLD/keep")).isDir());
  EXPECT_EQ(nightAlphas(), QStringList());
  recoverFrameFolders(folders_);
  EXPECT_EQ(nightAlphas(), QStringList());
  EXPECT_TRUE(QFileInfo(Roz("Fountain/Anim.inf")).isFile());
}

TEST_F(IntakeTest, CommitIntoAnEmptyWorkFolder) {
  WriteExport({0, 0, 1, false, true});
  ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
  ASSERT_EQ(checkRenderSet(context_, set_, tally_), IntakeStep::Done);
  FinishRun();
  ASSERT_TRUE(commitIntakeFolder(set_, folders_));
  EXPECT_EQ(WorkFolderEntries(), QStringList{"Fountain"});
  EXPECT_TRUE(ReadBack());
  EXPECT_EQ(set_.instanceIdText, "88000000");
  // Nothing is pending any more; a discard now touches nothing of the set.
  EXPECT_FALSE(commitIntakeFolder(set_, folders_));
  const QMap<QString, QByteArray> committed = Snapshot(folders_.roz);
  discardIntakeFolder(set_, folders_);
  EXPECT_EQ(Snapshot(folders_.roz), committed);
  EXPECT_EQ(QDir::cleanPath(set_.folder), QDir::cleanPath(Roz("Fountain")));
}

TEST_F(IntakeTest, CommitOverALinkedFolderReplacesOnlyTheLink) {
  // The work folder's entry is a link to a folder elsewhere: the new set
  // takes the link's place, the linked folder keeps everything.
  const QString elsewhere = dir_.filePath("elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere + "/sub"));
  ASSERT_TRUE(WriteFile(elsewhere + "/Anim.inf", "Fountain\r\n 0 \r\n 0 \r\n0\r\n0\r\nABCDEF01\r\n12340000\r\n"));
  ASSERT_TRUE(WriteFile(elsewhere + "/sub/x.txt", "x"));
  const QMap<QString, QByteArray> before = Snapshot(elsewhere);
  ASSERT_TRUE(QFile::link(elsewhere, Roz("Fountain")));
  WriteExport({0, 0, 1, false, true});
  ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
  EXPECT_EQ(set_.groupIdText, "ABCDEF01");
  ASSERT_EQ(checkRenderSet(context_, set_, tally_), IntakeStep::Done);
  FinishRun();
  ASSERT_TRUE(commitIntakeFolder(set_, folders_));
  EXPECT_FALSE(QFileInfo(Roz("Fountain")).isSymLink());
  EXPECT_TRUE(QFileInfo(Roz("Fountain/Anim.inf")).isFile());
  EXPECT_EQ(WorkFolderEntries(), QStringList{"Fountain"});
  EXPECT_EQ(Snapshot(elsewhere), before);
}

// The new set reaches the disk before it takes the name: one of its files
// that cannot be synced fails the commit, named with the system's words.
TEST_F(IntakeTest, FailedCommitPutsTheOldSetBack) {
  const struct {
    const char* what;
    std::function<void(const QString& staging)> fault;
    QString error;  // "%1": the staged Anim.inf; "" : any
  } cases[] = {
      {"neither a rename nor a copy can put the new set in place",
       [](const QString& staging) {
         injectFileFault(FileOp::Rename, staging);
         injectFileFault(FileOp::Copy, QDir(staging).filePath("Anim.inf"));
       },
       QString()},
      {"the new Anim.inf cannot be synced",
       [](const QString& staging) { injectFileFault(FileOp::Sync, QDir(staging).filePath("Anim.inf")); },
       QStringLiteral("cannot sync \"%1\" (Input/output error)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolders();
    WriteOldSet("Fountain");
    const QMap<QString, QByteArray> before = Snapshot(Roz("Fountain"));
    WriteExport({0, 0, 1, false, true});
    ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
    ASSERT_EQ(checkRenderSet(context_, set_, tally_), IntakeStep::Done);
    FinishRun();
    const QString animInf = QDir::toNativeSeparators(QDir(set_.folder).filePath("Anim.inf"));
    c.fault(set_.folder);
    QString error;
    EXPECT_FALSE(commitIntakeFolder(set_, folders_, &error));
    clearFileFaults();
    if (c.error.isEmpty())
      EXPECT_FALSE(error.isEmpty());
    else
      EXPECT_EQ(error, c.error.arg(animInf));
    EXPECT_EQ(WorkFolderEntries(), QStringList{"Fountain"});
    EXPECT_EQ(Snapshot(Roz("Fountain")), before);
    discardIntakeFolder(set_, folders_);
    EXPECT_EQ(Snapshot(Roz("Fountain")), before);
    EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
  }
}

TEST_F(IntakeTest, CommitCopiesTheSetWhereNoRenameCanMoveIt) {
  // A work folder on another volume than the temp folder: the staging folder
  // cannot be renamed into it, so its files are copied into place.
  WriteOldSet("Fountain");
  WriteExport({0, 0, 1, false, true});
  ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
  ASSERT_EQ(checkRenderSet(context_, set_, tally_), IntakeStep::Done);
  FinishRun();
  const QMap<QString, QByteArray> built = Snapshot(set_.folder);
  injectFileFault(FileOp::Rename, set_.folder);
  QString error;
  ASSERT_TRUE(commitIntakeFolder(set_, folders_, &error)) << error.toStdString();
  clearFileFaults();
  EXPECT_EQ(QDir::cleanPath(set_.folder), QDir::cleanPath(Roz("Fountain")));
  EXPECT_EQ(WorkFolderEntries(), QStringList{"Fountain"});
  QMap<QString, QByteArray> now = Snapshot(set_.folder);
  now.remove("keep/notes.txt");
  EXPECT_EQ(now, built);
  EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
  EXPECT_TRUE(ReadBack());
}

TEST_F(IntakeTest, FailedIntakeLeavesTheOldSetByteForByte) {
  WriteOldSet("Fountain");
  const QMap<QString, QByteArray> before = Snapshot(Roz("Fountain"));
  WriteExport({0, 0, 1, false, true});
  WriteTemp(RenderName(1, "000000", false, 3, 'S'), DayRender().left(30));
  EXPECT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Failed);
  EXPECT_GT(tally_.count, 0);  // it got under way before the broken render
  discardIntakeFolder(set_, folders_);
  EXPECT_EQ(set_.folder, "");
  EXPECT_EQ(WorkFolderEntries(), QStringList{"Fountain"});
  EXPECT_EQ(Snapshot(Roz("Fountain")), before);
  EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
}

// What an earlier run left in the intake's staging area goes before a new
// run, and with a discard; a link there goes as a link, and the folder it
// points to keeps every file.
TEST_F(IntakeTest, ALinkInTheStagingAreaGoesWithoutWhatItPointsTo) {
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QString kept = QDir(outside.path()).filePath("keep.txt");
  QFile keep(kept);
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  ASSERT_EQ(keep.write("the user's own"), 14);
  keep.close();
  ASSERT_TRUE(QDir().mkpath(StagingRoot()));
  ASSERT_TRUE(QFile::link(outside.path(), QDir(StagingRoot()).filePath("Fountain")));

  WriteExport({0, 0, 1, false, true});
  ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
  discardIntakeFolder(set_, folders_);
  EXPECT_FALSE(QFileInfo::exists(StagingRoot()));
  EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"keep.txt"});
}

TEST_F(IntakeTest, ModelsSharingAFolderTakeTheNameAndIdsStoredThere) {
  // A.1 exported first, committed; then A.2 goes into the same folder A.
  WriteExport({0, 0, 1, false, true}, "A.1");
  ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
  ASSERT_EQ(checkRenderSet(context_, set_, tally_), IntakeStep::Done);
  FinishRun();
  ASSERT_TRUE(commitIntakeFolder(set_, folders_));
  for (const QString& f : QDir(folders_.temp).entryList(QDir::Files)) QFile::remove(Temp(f));

  options_.random = [] { return 0.0; };
  WriteExport({0, 0, 1, false, true}, "A.2");
  ASSERT_EQ(takeInRenders(folders_, context_, set_, tally_, options_), IntakeStep::Done);
  EXPECT_EQ(set_.modelName, "A.1");
  EXPECT_EQ(set_.instanceIdText, "88000000");
  EXPECT_EQ(set_.pics[0].dayNames[0].left(4), "A.1_");
  ASSERT_EQ(checkRenderSet(context_, set_, tally_), IntakeStep::Done);
  FinishRun();
  ASSERT_TRUE(commitIntakeFolder(set_, folders_));
  EXPECT_EQ(WorkFolderEntries(), QStringList{"A"});
}

}  // namespace

}  // namespace roz
