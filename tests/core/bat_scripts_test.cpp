/*
 * Tests how the BAT's scripts are swapped for the program's own copies and back. Install backs up
 * each live script and puts the program's copy, marked by "--SC4ROZ" on its first line, in its
 * place. Restore brings the backups back, and checkBatScript reports which of the two is live. The
 * BatWorld fixture supplies the folders, the file-fault injection and the ExpectInstalled check,
 * and msgs records every message the exchange asks to show. Nearly every test compares snapshots
 * of the scripts folder taken before and after, so any file left behind or changed fails the test.
 */
#include "core/bat_scripts.h"

#include "startup_test_support.h"

namespace roz {

namespace {

using namespace startup_test;

class BatScriptsTest : public BatWorld {
 public:
  // The whole scripts folder as a QMap of QString to QByteArray, so comparing two states checks
  // every entry and its bytes in one equality.
  QMap<QString, QByteArray> BatState() const { return Snapshot(folders.scripts); }
  // msgs.Ask() is what the exchange calls to show a message; each call lands in msgs.shown as a
  // key and a parameter, and the tests check these after the call.
  bool Exchange(BatScriptsMode mode) { return exchangeBatScripts(mode, folders, msgs.Ask()); }
  // error is only filled when the caller passes one; the Unreadable case below is the one that
  // asks for it.
  BatScriptCheck Check(const QString& live, const QString& backup, QString* error = nullptr) {
    return checkBatScript(live, backup, msgs.Ask(), error);
  }
  QString ProgramPath(const QString& name) const { return batScriptProgramPath(folders, name); }

  MsgRecorder msgs;
};

TEST_F(BatScriptsTest, InstallThenRestoreReturnsTheFolderToItsExactFormerState) {
  const auto before = BatState();
  ASSERT_TRUE(Exchange(BatScriptsMode::Install));
  ExpectInstalled();
  // Each script now has both a live file and its backup in the folder, six entries in all.
  EXPECT_EQ(BatState().size(), 6);

  // A second install (a start after a run that did not end normally) keeps it all.
  const auto installed = BatState();
  ASSERT_TRUE(Exchange(BatScriptsMode::Install));
  EXPECT_EQ(BatState(), installed);

  // Restore must undo both installs together: the second install changed nothing, so one Restore
  // is enough to reach the first snapshot.
  ASSERT_TRUE(Exchange(BatScriptsMode::Restore));
  EXPECT_EQ(BatState(), before);
  // Restoring again finds the BAT's own scripts and leaves them.
  ASSERT_TRUE(Exchange(BatScriptsMode::Restore));
  EXPECT_EQ(BatState(), before);
  // No step of the two installs and two restores asked for a message.
  EXPECT_TRUE(msgs.shown.isEmpty());
  // The program's copies are never changed.
  for (const char* s : kScripts) EXPECT_EQ(ReadFile(ProgramPath(s)), RozScript(s));
}

TEST_F(BatScriptsTest, LowerCaseMarkerCountsAsTheBatsOwnScript) {
  // Only the upper-case "--SC4ROZ" marks the program's copy, so a file opening with "--sc4roz"
  // counts as the BAT's own and is backed up, not taken as installed.
  const QByteArray lower = "--sc4roz the user's own edit\r\nx\r\n";
  WriteFile(Live("TB2MainUI.ms"), lower);
  EXPECT_EQ(Check(Live("TB2MainUI.ms"), Backup("TB2MainUI.ms")), BatScriptCheck::BatsOwn);
  const auto before = BatState();
  ASSERT_TRUE(Exchange(BatScriptsMode::Install));
  // Install moved the user's file, bytes unchanged, to the backup name, and Restore puts it back
  // exactly.
  EXPECT_EQ(ReadFile(Backup("TB2MainUI.ms")), lower);
  EXPECT_EQ(ReadFile(Live("TB2MainUI.ms")), RozScript("TB2MainUI.ms"));
  ASSERT_TRUE(Exchange(BatScriptsMode::Restore));
  EXPECT_EQ(BatState(), before);
  EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(BatScriptsTest, CheckTellsWhichScriptIsLive) {
  const QString live = Live("TB2Main.ms"), backup = Backup("TB2Main.ms");
  EXPECT_EQ(Check(live, backup), BatScriptCheck::BatsOwn);
  WriteFile(backup, "anything");
  // A live script without the marker is the BAT's own, whatever sits at the backup name.
  EXPECT_EQ(Check(live, backup), BatScriptCheck::BatsOwn);  // a BAT script with a stray backup
  WriteFile(live, "--SC4ROZ\n");
  EXPECT_EQ(Check(live, backup), BatScriptCheck::RozInstalled);
  // The marker appears only on the second line here, so the file does not count as the program's
  // copy.
  WriteFile(live, "--SC4RO\n--SC4ROZ");  // the marker must open the first line
  EXPECT_EQ(Check(live, backup), BatScriptCheck::BatsOwn);
  EXPECT_TRUE(msgs.shown.isEmpty());

  // From here on each missing file adds one message to msgs.shown: first the backup path, then the
  // live path.
  WriteFile(live, "--SC4ROZ\n");
  QFile::remove(backup);
  EXPECT_EQ(Check(live, backup), BatScriptCheck::MissingBackup);
  QFile::remove(live);
  EXPECT_EQ(Check(live, backup), BatScriptCheck::MissingLive);
  EXPECT_EQ(msgs.shown, (QVector<ShownMsg>{{"MissingBAKscr", backup}, {"MissingBATscr", live}}));

  WriteFile(live, "x");
  // A read fault on the live file gives Unreadable with text in error, but no third message, so
  // the message count stays at two.
  Inject_FileFault(FileOp::Read, live);
  QString error;
  EXPECT_EQ(Check(live, backup, &error), BatScriptCheck::Unreadable);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(msgs.shown.size(), 2);
}

// Every way the install can be refused before it starts: the right message,
// and not one file of the BAT's touched.
TEST_F(BatScriptsTest, RefusedInstallLeavesTheBatsFolderUntouched) {
  // Each case changes one thing before an Install and names the single message key it expects;
  // param gives the exact expected parameter.
  struct Case {
    const char* what;
    std::function<void(BatScriptsTest&)> arrange;
    const char* key;
    QString (*param)(BatScriptsTest&);  // nullptr: any description
  };
  const Case cases[] = {
      {"backup name of the last script already taken",
       [](BatScriptsTest& t) { WriteFile(t.Backup("BuildingMill.ms"), "an older backup"); }, "Error", nullptr},
      {"program's copy missing",
       [](BatScriptsTest& t) { QFile::remove(t.ProgramPath("TB2MainUI.ms")); }, "Error", nullptr},
      {"program's copy without the marker",
       [](BatScriptsTest& t) { WriteFile(t.ProgramPath("BuildingMill.ms"), "-- some other script\r\n"); },
       "Error", nullptr},
      {"program's copy with a lower-case marker",
       [](BatScriptsTest& t) { WriteFile(t.ProgramPath("TB2Main.ms"), "--sc4roz\r\n"); }, "Error", nullptr},
      {"program's copy unreadable",
       [](BatScriptsTest& t) { Inject_FileFault(FileOp::Read, t.ProgramPath("TB2Main.ms")); }, "Error",
       nullptr},
      {"live script unreadable",
       [](BatScriptsTest& t) { Inject_FileFault(FileOp::Read, t.Live("TB2MainUI.ms")); }, "Error", nullptr},
      {"live script missing", [](BatScriptsTest& t) { QFile::remove(t.Live("BuildingMill.ms")); }, "MissingBATscr",
       [](BatScriptsTest& t) { return t.Live("BuildingMill.ms"); }},
      {"program's copy live without its backup",
       [](BatScriptsTest& t) { WriteFile(t.Live("TB2MainUI.ms"), RozScript("TB2MainUI.ms")); }, "MissingBAKscr",
       [](BatScriptsTest& t) { return t.Backup("TB2MainUI.ms"); }},
  };
  // Every case starts from a freshly built BAT and program folder with no faults, so nothing
  // carries over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(folders.bat).removeRecursively();
    MakeBat(folders.bat);
    MakeProgramFolder(folders.app);
    Clear_FileFaults();
    c.arrange(*this);
    // The snapshot is taken after arrange, so the file a case writes or removes is part of the
    // state that must survive.
    const auto before = BatState();
    msgs.shown.clear();
    EXPECT_FALSE(Exchange(BatScriptsMode::Install));
    // A refusal shows exactly one message, then stops.
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].key, c.key);
    if (c.param) {
      EXPECT_EQ(msgs.shown[0].param, c.param(*this));
    } else {
      EXPECT_FALSE(msgs.shown[0].param.isEmpty());
    }
    EXPECT_EQ(BatState(), before);
  }
}

// With the whole scripts folder gone, the first script checked, TB2Main.ms, is the one reported
// missing.
TEST_F(BatScriptsTest, MissingScriptsFolderGivesMissingBatScript) {
  ASSERT_TRUE(QDir(folders.scripts).removeRecursively());
  EXPECT_FALSE(Exchange(BatScriptsMode::Install));
  EXPECT_EQ(msgs.shown, (QVector<ShownMsg>{{"MissingBATscr", Live("TB2Main.ms")}}));
  // The refused install does not create the folder either.
  EXPECT_FALSE(QFileInfo::exists(folders.scripts));
}

// A step that fails half-way through the exchange: the scripts exchanged
// before it go back, and the folder ends exactly as it was.
TEST_F(BatScriptsTest, FailurePartWayPutsTheExchangedScriptsBack) {
  // The fault is set on one operation (Copy or Rename) of one script's live path; the cases cover
  // the first, second and last script.
  struct Case {
    const char* what;
    FileOp op;
    const char* script;
  };
  const Case cases[] = {
      {"copy of the second script fails", FileOp::Copy, "TB2MainUI.ms"},
      {"copy of the last script fails", FileOp::Copy, "BuildingMill.ms"},
      {"backup rename of the last script fails", FileOp::Rename, "BuildingMill.ms"},
      {"the first script's copy fails", FileOp::Copy, "TB2Main.ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(folders.bat).removeRecursively();
    MakeBat(folders.bat);
    Clear_FileFaults();
    const auto before = BatState();
    Inject_FileFault(c.op, Live(c.script));
    msgs.shown.clear();
    EXPECT_FALSE(Exchange(BatScriptsMode::Install));
    // One Error message, naming the script whose step failed, and the folder snapshot matches the
    // state before the install.
    ASSERT_EQ(msgs.Keys(), QStringList{"Error"});
    EXPECT_TRUE(msgs.shown[0].param.contains(c.script)) << msgs.shown[0].param.toStdString();
    EXPECT_EQ(BatState(), before);
  }
}

TEST_F(BatScriptsTest, InstallCompletesAHalfInstalledFolder) {
  const auto before = BatState();
  // Hand-made half install: TB2MainUI.ms already has its backup and the program's copy live, while
  // the other two scripts are untouched.
  ASSERT_TRUE(QFile::rename(Live("TB2MainUI.ms"), Backup("TB2MainUI.ms")));
  WriteFile(Live("TB2MainUI.ms"), RozScript("TB2MainUI.ms"));
  // Install accepts a script already in the installed state and exchanges only the rest.
  ASSERT_TRUE(Exchange(BatScriptsMode::Install));
  ExpectInstalled();
  ASSERT_TRUE(Exchange(BatScriptsMode::Restore));
  EXPECT_EQ(BatState(), before);
  EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(BatScriptsTest, RestoreGoesOnPastAScriptItCannotRestoreAndKeepsBothItsFiles) {
  ASSERT_TRUE(Exchange(BatScriptsMode::Install));
  // Renaming this one backup back to its live name fails, while the other two scripts restore
  // normally.
  Inject_FileFault(FileOp::Rename, Backup("TB2MainUI.ms"));
  // Restore reports false, but it does not stop at the failed script.
  EXPECT_FALSE(Exchange(BatScriptsMode::Restore));
  EXPECT_EQ(msgs.Keys(), QStringList{"Error"});
  EXPECT_TRUE(msgs.shown[0].param.contains(Backup("TB2MainUI.ms")));
  // The one that failed keeps the program's copy live and the BAT's in its backup.
  EXPECT_EQ(ReadFile(Live("TB2MainUI.ms")), RozScript("TB2MainUI.ms"));
  EXPECT_EQ(ReadFile(Backup("TB2MainUI.ms")), BatsOwnScript("TB2MainUI.ms"));
  // The others are back.
  for (const char* s : {"TB2Main.ms", "BuildingMill.ms"}) {
    EXPECT_EQ(ReadFile(Live(s)), BatsOwnScript(s));
    EXPECT_FALSE(QFileInfo::exists(Backup(s)));
  }
  // The next exit finishes the job.
  ASSERT_TRUE(Exchange(BatScriptsMode::Restore));
  EXPECT_EQ(ReadFile(Live("TB2MainUI.ms")), BatsOwnScript("TB2MainUI.ms"));
}

TEST_F(BatScriptsTest, RestoreReportsMissingFilesAndRestoresTheRest) {
  ASSERT_TRUE(Exchange(BatScriptsMode::Install));
  // After install, one script loses its live file and another loses its backup, before the
  // Restore.
  ASSERT_TRUE(QFile::remove(Live("TB2Main.ms")));
  ASSERT_TRUE(QFile::remove(Backup("TB2MainUI.ms")));
  EXPECT_FALSE(Exchange(BatScriptsMode::Restore));
  // Both losses are reported, in the order TB2Main.ms, then TB2MainUI.ms.
  EXPECT_EQ(msgs.shown, (QVector<ShownMsg>{{"MissingBATscr", Live("TB2Main.ms")},
                                           {"MissingBAKscr", Backup("TB2MainUI.ms")}}));
  // The BAT's script whose live name is empty waits in its backup; nothing is lost.
  EXPECT_EQ(ReadFile(Backup("TB2Main.ms")), BatsOwnScript("TB2Main.ms"));
  // With no backup to bring back, TB2MainUI.ms keeps the program's copy live.
  EXPECT_EQ(ReadFile(Live("TB2MainUI.ms")), RozScript("TB2MainUI.ms"));
  // The one script with both files intact is fully restored, its backup gone.
  EXPECT_EQ(ReadFile(Live("BuildingMill.ms")), BatsOwnScript("BuildingMill.ms"));
  EXPECT_FALSE(QFileInfo::exists(Backup("BuildingMill.ms")));
}

TEST_F(BatScriptsTest, UnknownModeDoesNothing) {
  const auto before = BatState();
  // The value 2 is neither Install nor Restore; the exchange returns false, touches no file and
  // shows no message.
  EXPECT_FALSE(Exchange(static_cast<BatScriptsMode>(2)));
  EXPECT_EQ(BatState(), before);
  EXPECT_TRUE(msgs.shown.isEmpty());
}

}  // namespace

}  // namespace roz
