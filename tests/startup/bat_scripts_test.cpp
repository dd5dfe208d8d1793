/*
 * Tests exchangeBatScripts and checkBatScript against a scripts folder set up by BatWorld. Install
 * renames each live script to its backup name and copies the program's copy into the live name;
 * Restore puts the backups back. checkBatScript sorts a live/backup pair by whether the live file
 * opens with the upper-case marker, and it reports missing files through messages that MsgRecorder
 * collects. Two parameterised suites cover each refusal before any change and each failure
 * part-way through. Both must leave the folder exactly as it was.
 */
#include "startup/bat_scripts.h"

#include "startup_test_support.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace startup_test;

// Fixture over BatWorld; batState snapshots the scripts folder into a map, so whole-folder states
// compare with a single equality.
class BatScriptsTest : public BatWorld {
 public:
  QMap<QString, QByteArray> batState() const { return snapshot(folders.scripts); }
  // Returns true only when the whole exchange succeeded; every message it shows lands in msgs.
  bool exchange(BatScriptsMode mode) { return exchangeBatScripts(mode, folders, msgs.ask()); }
  // error is optional and is filled only when the live script cannot be read, as the Unreadable
  // case below shows.
  BatScriptCheck check(const QString& live, const QString& backup, QString* error = nullptr) {
    return checkBatScript(live, backup, msgs.ask(), error);
  }
  QString programPath(const QString& name) const { return batScriptProgramPath(folders, name); }

  MsgRecorder msgs;
};

// Six files after install: the three live scripts and their three backups. Both install and
// restore must be repeatable without changing anything.
TEST_F(BatScriptsTest, InstallThenRestoreReturnsTheFolderToItsExactFormerState) {
  const auto before = batState();
  ASSERT_TRUE(exchange(BatScriptsMode::Install));
  expectInstalled();
  EXPECT_EQ(batState().size(), 6);

  // A second install (a start after a run that did not end normally) keeps it all.
  const auto installed = batState();
  ASSERT_TRUE(exchange(BatScriptsMode::Install));
  EXPECT_EQ(batState(), installed);

  ASSERT_TRUE(exchange(BatScriptsMode::Restore));
  EXPECT_EQ(batState(), before);
  // Restoring again finds the BAT's own scripts and leaves them.
  ASSERT_TRUE(exchange(BatScriptsMode::Restore));
  EXPECT_EQ(batState(), before);
  EXPECT_TRUE(msgs.shown.isEmpty());
  // The program's copies are never changed.
  for (const char* s : kScripts) EXPECT_EQ(readFile(programPath(s)), rozScript(s));
}

// A lower-case marker is not taken as installed, so the file is backed up like any other script of
// the BAT's; the same marker in the program's copy is refused further down.
TEST_F(BatScriptsTest, LowerCaseMarkerCountsAsTheBatsOwnScript) {
  const QByteArray lower = "--sc4roz the user's own edit\r\nx\r\n";
  writeFile(livePath("TB2MainUI.ms"), lower);
  EXPECT_EQ(check(livePath("TB2MainUI.ms"), backupPath("TB2MainUI.ms")), BatScriptCheck::BatsOwn);
  const auto before = batState();
  ASSERT_TRUE(exchange(BatScriptsMode::Install));
  EXPECT_EQ(readFile(backupPath("TB2MainUI.ms")), lower);
  EXPECT_EQ(readFile(livePath("TB2MainUI.ms")), rozScript("TB2MainUI.ms"));
  ASSERT_TRUE(exchange(BatScriptsMode::Restore));
  EXPECT_EQ(batState(), before);
  EXPECT_TRUE(msgs.shown.isEmpty());
}

// The checks run from harmless to failing: no backup or a stray backup still means BatsOwn, and
// the marker only counts at the very start of the file.
TEST_F(BatScriptsTest, CheckTellsWhichScriptIsLive) {
  const QString live = livePath("TB2Main.ms"), backup = backupPath("TB2Main.ms");
  EXPECT_EQ(check(live, backup), BatScriptCheck::BatsOwn);
  writeFile(backup, "anything");
  EXPECT_EQ(check(live, backup), BatScriptCheck::BatsOwn);  // a BAT script with a stray backup
  writeFile(live, "--SC4ROZ\n");
  EXPECT_EQ(check(live, backup), BatScriptCheck::RozInstalled);
  writeFile(live, "--SC4RO\n--SC4ROZ");  // the marker must open the first line
  EXPECT_EQ(check(live, backup), BatScriptCheck::BatsOwn);
  EXPECT_TRUE(msgs.shown.isEmpty());

  writeFile(live, "--SC4ROZ\n");
  QFile::remove(backup);
  // The marker without a backup, and a missing live file, each show one message naming the missing
  // path.
  EXPECT_EQ(check(live, backup), BatScriptCheck::MissingBackup);
  QFile::remove(live);
  EXPECT_EQ(check(live, backup), BatScriptCheck::MissingLive);
  EXPECT_EQ(msgs.shown, (QVector<ShownMsg>{{"MissingBAKscr", backup}, {"MissingBATscr", live}}));

  writeFile(live, "x");
  injectFileFault(FileOp::Read, live);
  QString error;
  EXPECT_EQ(check(live, backup, &error), BatScriptCheck::Unreadable);
  EXPECT_FALSE(error.isEmpty());
  // An unreadable file adds no message; the reason reaches the caller through error instead.
  EXPECT_EQ(msgs.shown.size(), 2);
}

// One way to refuse an install: arrange breaks a single precondition, key is the expected message
// key, and param builds the expected message parameter.
struct RefusedInstall {
  const char* name;
  std::function<void(BatScriptsTest&)> arrange;
  const char* key;
  QString (*param)(BatScriptsTest&);  // nullptr: any description
};
// The last row puts the program's copy live with no backup, which checkBatScript reports as a
// missing backup rather than as the BAT's own script.
const RefusedInstall kRefusedInstalls[] = {
    {"backup name of the last script already taken",
     [](BatScriptsTest& t) { writeFile(t.backupPath("BuildingMill.ms"), "an older backup"); }, "Error", nullptr},
    {"program's copy missing", [](BatScriptsTest& t) { QFile::remove(t.programPath("TB2MainUI.ms")); }, "Error",
     nullptr},
    {"program's copy without the marker",
     [](BatScriptsTest& t) { writeFile(t.programPath("BuildingMill.ms"), "-- some other script\r\n"); }, "Error",
     nullptr},
    {"program's copy with a lower-case marker",
     [](BatScriptsTest& t) { writeFile(t.programPath("TB2Main.ms"), "--sc4roz\r\n"); }, "Error", nullptr},
    {"program's copy unreadable", [](BatScriptsTest& t) { injectFileFault(FileOp::Read, t.programPath("TB2Main.ms")); },
     "Error", nullptr},
    {"live script unreadable", [](BatScriptsTest& t) { injectFileFault(FileOp::Read, t.livePath("TB2MainUI.ms")); },
     "Error", nullptr},
    {"live script missing", [](BatScriptsTest& t) { QFile::remove(t.livePath("BuildingMill.ms")); }, "MissingBATscr",
     [](BatScriptsTest& t) { return t.livePath("BuildingMill.ms"); }},
    {"program's copy live without its backup",
     [](BatScriptsTest& t) { writeFile(t.livePath("TB2MainUI.ms"), rozScript("TB2MainUI.ms")); }, "MissingBAKscr",
     [](BatScriptsTest& t) { return t.backupPath("TB2MainUI.ms"); }},
};

class RefusedInstallTest : public BatScriptsTest, public testing::WithParamInterface<RefusedInstall> {};

// Every way the install can be refused before it starts: the right message,
// and not one file of the BAT's touched.
TEST_P(RefusedInstallTest, RefusedInstallLeavesTheBatsFolderUntouched) {
  const RefusedInstall& c = GetParam();
  // The damage is arranged before the snapshot, so the comparison afterwards proves the install
  // itself touched nothing.
  c.arrange(*this);
  const auto before = batState();
  EXPECT_FALSE(exchange(BatScriptsMode::Install));
  ASSERT_EQ(msgs.shown.size(), 1);
  EXPECT_EQ(msgs.shown[0].key, c.key);
  if (c.param) {
    EXPECT_EQ(msgs.shown[0].param, c.param(*this));
  } else {
    EXPECT_FALSE(msgs.shown[0].param.isEmpty());
  }
  EXPECT_EQ(batState(), before);
}

INSTANTIATE_TEST_SUITE_P(Causes, RefusedInstallTest, testing::ValuesIn(kRefusedInstalls), test::RowName());

// TB2Main.ms is the script reported here, so it is checked first; the install must not recreate
// the removed folder.
TEST_F(BatScriptsTest, MissingScriptsFolderGivesMissingBatScript) {
  ASSERT_TRUE(QDir(folders.scripts).removeRecursively());
  EXPECT_FALSE(exchange(BatScriptsMode::Install));
  EXPECT_EQ(msgs.shown, (QVector<ShownMsg>{{"MissingBATscr", livePath("TB2Main.ms")}}));
  EXPECT_FALSE(QFileInfo::exists(folders.scripts));
}

struct FailedStep {
  const char* name;
  FileOp op;
  const char* script;
};
// Faults sit on the live path: a Copy fault breaks copying the program's copy into the live name,
// and a Rename fault breaks moving the live script to its backup. The first-script row fails
// before anything has been exchanged.
const FailedStep kFailedSteps[] = {
    {"copy of the second script fails", FileOp::Copy, "TB2MainUI.ms"},
    {"copy of the last script fails", FileOp::Copy, "BuildingMill.ms"},
    {"backup rename of the last script fails", FileOp::Rename, "BuildingMill.ms"},
    {"the first script's copy fails", FileOp::Copy, "TB2Main.ms"},
};

class FailedStepTest : public BatScriptsTest, public testing::WithParamInterface<FailedStep> {};

// A step that fails half-way through the exchange: the scripts exchanged
// before it go back, and the folder ends exactly as it was.
TEST_P(FailedStepTest, FailurePartWayPutsTheExchangedScriptsBack) {
  const FailedStep& c = GetParam();
  const auto before = batState();
  injectFileFault(c.op, livePath(c.script));
  EXPECT_FALSE(exchange(BatScriptsMode::Install));
  ASSERT_EQ(msgs.keys(), QStringList{"Error"});
  // The error text names the script whose step failed.
  EXPECT_TRUE(msgs.shown[0].param.contains(c.script)) << msgs.shown[0].param.toStdString();
  EXPECT_EQ(batState(), before);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedStepTest, testing::ValuesIn(kFailedSteps), test::RowName());

// Simulates an install cut off after TB2MainUI.ms: its backup holds the BAT's script and the
// program's copy is live. Install must finish the other scripts without backing up the program's
// copy a second time.
TEST_F(BatScriptsTest, InstallCompletesAHalfInstalledFolder) {
  const auto before = batState();
  ASSERT_TRUE(QFile::rename(livePath("TB2MainUI.ms"), backupPath("TB2MainUI.ms")));
  writeFile(livePath("TB2MainUI.ms"), rozScript("TB2MainUI.ms"));
  ASSERT_TRUE(exchange(BatScriptsMode::Install));
  expectInstalled();
  ASSERT_TRUE(exchange(BatScriptsMode::Restore));
  EXPECT_EQ(batState(), before);
  EXPECT_TRUE(msgs.shown.isEmpty());
}

// Restore does not stop at its first failure. The failed script keeps both files, so nothing is
// lost and a later restore can finish.
TEST_F(BatScriptsTest, RestoreGoesOnPastAScriptItCannotRestoreAndKeepsBothItsFiles) {
  ASSERT_TRUE(exchange(BatScriptsMode::Install));
  injectFileFault(FileOp::Rename, backupPath("TB2MainUI.ms"));
  EXPECT_FALSE(exchange(BatScriptsMode::Restore));
  EXPECT_EQ(msgs.keys(), QStringList{"Error"});
  EXPECT_TRUE(msgs.shown[0].param.contains(backupPath("TB2MainUI.ms")));
  // The one that failed keeps the program's copy live and the BAT's in its backup.
  EXPECT_EQ(readFile(livePath("TB2MainUI.ms")), rozScript("TB2MainUI.ms"));
  EXPECT_EQ(readFile(backupPath("TB2MainUI.ms")), batsOwnScript("TB2MainUI.ms"));
  // The others are back.
  for (const char* s : {"TB2Main.ms", "BuildingMill.ms"}) {
    EXPECT_EQ(readFile(livePath(s)), batsOwnScript(s));
    EXPECT_FALSE(QFileInfo::exists(backupPath(s)));
  }
  // The next exit finishes the job.
  ASSERT_TRUE(exchange(BatScriptsMode::Restore));
  EXPECT_EQ(readFile(livePath("TB2MainUI.ms")), batsOwnScript("TB2MainUI.ms"));
}

// A missing live file with its backup present leaves the backup where it is; a missing backup
// leaves the program's copy live. The messages come in script order.
TEST_F(BatScriptsTest, RestoreReportsMissingFilesAndRestoresTheRest) {
  ASSERT_TRUE(exchange(BatScriptsMode::Install));
  ASSERT_TRUE(QFile::remove(livePath("TB2Main.ms")));
  ASSERT_TRUE(QFile::remove(backupPath("TB2MainUI.ms")));
  EXPECT_FALSE(exchange(BatScriptsMode::Restore));
  EXPECT_EQ(msgs.shown, (QVector<ShownMsg>{{"MissingBATscr", livePath("TB2Main.ms")},
                                           {"MissingBAKscr", backupPath("TB2MainUI.ms")}}));
  // The BAT's script whose live name is empty waits in its backup; nothing is lost.
  EXPECT_EQ(readFile(backupPath("TB2Main.ms")), batsOwnScript("TB2Main.ms"));
  EXPECT_EQ(readFile(livePath("TB2MainUI.ms")), rozScript("TB2MainUI.ms"));
  EXPECT_EQ(readFile(livePath("BuildingMill.ms")), batsOwnScript("BuildingMill.ms"));
  EXPECT_FALSE(QFileInfo::exists(backupPath("BuildingMill.ms")));
}

// A mode value that is neither Install nor Restore returns false, shows no message and changes
// nothing.
TEST_F(BatScriptsTest, UnknownModeDoesNothing) {
  const auto before = batState();
  EXPECT_FALSE(exchange(static_cast<BatScriptsMode>(2)));
  EXPECT_EQ(batState(), before);
  EXPECT_TRUE(msgs.shown.isEmpty());
}

}  // namespace

}  // namespace roz
