// The start-up recovery of what a killed program leaves of the script
// exchange and the package write: the kill is made at each step by the file
// seam (the step throws before it does anything, no roll-back runs), then a
// new start recovers, installs and the exit restores the BAT's own scripts.
#include "startup/recovery.h"

#include <gtest/gtest.h>

#include "package/dbpf_writer.h"
#include "startup/bat_scripts.h"
#include "startup/startup.h"
#include "startup_test_support.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace startup_test;

class RecoveryTest : public BatWorld {
 public:
  void SetUp() override {
    BatWorld::SetUp();
    plugins_ = root("docs/SimCity 4/Plugins");
  }

  // A start of the program against this world.
  StartupResult start(std::function<QStringList(const WorkFolders&)> recoverFrameFolders = {}) {
    StartupHooks hooks;
    hooks.recoverFrameFolders = std::move(recoverFrameFolders);
    hooks.ask = msgs.ask();
    hooks.readGmaxLoc = [this] { return root("gmax/"); };
    hooks.documentsFolder = [this] { return root("docs"); };
    hooks.acquireInstance = [] { return InstanceLockResult::Acquired; };
    return checkEnvironment(root("app"), false, hooks);
  }

  // What a kill at the operation leaves: the work throws at that step.
  void killAt(FileOp op, const QString& path, BatScriptsMode mode) {
    injectFileKill(op, path);
    EXPECT_THROW(exchangeBatScripts(mode, folders, msgs.ask()), FileOpKilled);
    clearFileFaults();
  }

  MsgRecorder msgs;
  QString plugins_;
};

struct ScriptKill {
  FileOp op;
  const char* script;
  BatScriptsMode mode;
  bool repaired;  // the recovery has something to put right
};

class ScriptKillTest : public RecoveryTest, public testing::WithParamInterface<ScriptKill> {};

TEST_P(ScriptKillTest, AKillAtAnyStepOfTheScriptInstallOrRestoreLosesNoScriptOfTheBat) {
  const ScriptKill& k = GetParam();
  const QMap<QString, QByteArray> bats = snapshot(folders.scripts);
  if (k.mode == BatScriptsMode::Restore) {
    ASSERT_TRUE(exchangeBatScripts(BatScriptsMode::Install, folders, msgs.ask()));
  }
  killAt(k.op, livePath(k.script), k.mode);

  msgs.shown.clear();
  const StartupResult started = start();
  EXPECT_TRUE(started.started);
  EXPECT_EQ(msgs.keys(), QStringList{"CheckUp"});
  EXPECT_EQ(started.repairs.size(), k.repaired ? 1 : 0) << started.repairs.join("\n").toStdString();
  if (k.repaired) {
    EXPECT_EQ(started.repairs[0], QStringLiteral("the BAT's script \"%1\" was put back from \"%2\"")
                                      .arg(livePath(k.script), backupPath(k.script)));
  }
  expectInstalled();
  EXPECT_EQ(snapshot(folders.scripts).size(), 6);  // nothing left behind

  ExitCleanup(started, msgs.ask()).endWork(WindowPositions());
  EXPECT_EQ(snapshot(folders.scripts), bats);
}

INSTANTIATE_TEST_SUITE_P(Steps, ScriptKillTest,
                         testing::Values(
                             // Install: the BAT's script moves aside, then the program's copy comes.
                             ScriptKill{FileOp::Rename, "TB2Main.ms", BatScriptsMode::Install, false},
                             ScriptKill{FileOp::Copy, "TB2Main.ms", BatScriptsMode::Install, true},
                             ScriptKill{FileOp::Rename, "TB2MainUI.ms", BatScriptsMode::Install, false},
                             ScriptKill{FileOp::Copy, "TB2MainUI.ms", BatScriptsMode::Install, true},
                             ScriptKill{FileOp::Rename, "BuildingMill.ms", BatScriptsMode::Install, false},
                             ScriptKill{FileOp::Copy, "BuildingMill.ms", BatScriptsMode::Install, true},
                             // Restore: one rename each, the BAT's script over the program's copy.
                             ScriptKill{FileOp::Rename, "TB2Main.ms", BatScriptsMode::Restore, false},
                             ScriptKill{FileOp::Rename, "TB2MainUI.ms", BatScriptsMode::Restore, false},
                             ScriptKill{FileOp::Rename, "BuildingMill.ms", BatScriptsMode::Restore, false}),
                         [](const testing::TestParamInfo<ScriptKill>& info) {
                           const ScriptKill& k = info.param;
                           return test::rowName(k.script) +
                                  (k.mode == BatScriptsMode::Install ? "Install" : "Restore") +
                                  (k.op == FileOp::Copy ? "Copy" : "Rename");
                         });

TEST_F(RecoveryTest, AKillBeforeTheProgramsCopyIsRenamedInLeavesAHiddenCopyThatGoes) {
  // The copy was complete in its hidden file when the program died.
  ASSERT_TRUE(QFile::rename(livePath("TB2Main.ms"), backupPath("TB2Main.ms")));
  writeFile(folders.scripts + "/.TB2Main.ms.Ab12Cd", rozScript("TB2Main.ms"));
  // A hidden file of the user's that only looks alike stays.
  writeFile(folders.scripts + "/.TB2Main.ms.notes", "my notes\r\n");

  const StartupResult started = start();
  ASSERT_TRUE(started.started);
  EXPECT_EQ(started.repairs,
            (QStringList{
                QStringLiteral("the unfinished copy \"%1\" was removed").arg(folders.scripts + "/.TB2Main.ms.Ab12Cd"),
                QStringLiteral("the BAT's script \"%1\" was put back from \"%2\"")
                    .arg(livePath("TB2Main.ms"), backupPath("TB2Main.ms"))}));
  expectInstalled();
  EXPECT_EQ(readFile(folders.scripts + "/.TB2Main.ms.notes"), "my notes\r\n");
  EXPECT_EQ(snapshot(folders.scripts).size(), 7);
  EXPECT_EQ(repairsStatusText(started.repairs),
            QStringLiteral("Put right after an unfinished run: ") + started.repairs.join(QStringLiteral("; ")));
  EXPECT_EQ(repairsStatusText({}), QString());
}

TEST_F(RecoveryTest, TheFrameFoldersAreRecoveredFirstBeforeTheScriptsAreTouched) {
  writeFile(plugins_ + "/" + packagePartName("A.Dat"), "half");
  int calls = 0;
  WorkFolders seen;
  const StartupResult started = start([&](const WorkFolders& f) {
    ++calls;
    seen = f;
    // Nothing of the BAT's has been touched yet.
    for (const char* s : kScripts) EXPECT_EQ(readFile(livePath(s)), batsOwnScript(s));
    return QStringList{QStringLiteral("a frame set was put back")};
  });
  ASSERT_TRUE(started.started);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, started.folders);
  EXPECT_EQ(seen.roz, root("gmax/gamepacks/BAT/ROZ"));
  EXPECT_EQ(seen.temp, root("gmax/gamepacks/BAT/temp"));
  ASSERT_EQ(started.repairs.size(), 2);
  EXPECT_EQ(started.repairs[0], QStringLiteral("a frame set was put back"));
  expectInstalled();
}

TEST_F(RecoveryTest, ABackupIsRenamedBackOnlyWhereTheScriptItselfIsMissing) {
  // Both there: the check of the install decides, the recovery leaves them.
  writeFile(backupPath("TB2MainUI.ms"), "an older backup\r\n");
  const QMap<QString, QByteArray> before = snapshot(folders.scripts);
  EXPECT_TRUE(recoverBatScripts(folders).isEmpty());
  EXPECT_EQ(snapshot(folders.scripts), before);
}

TEST_F(RecoveryTest, APackagePartLeftByACutOffWriteGoesAndTheOlderPackageStays) {
  writeFile(plugins_ + "/Mill-0x5AC4F00D-0x3A5F0000.Dat", "DBPF the older package");
  const struct {
    const char* name;
    QByteArray bytes;
  } parts[] = {{".Mill-0x5AC4F00D-0x3A5F0000.Dat.sc4roz-part", QByteArray("\0\0\0\0 written whole, magic missing", 34)},
               {".Other-0x1-0x2.Dat.sc4roz-part", "half"}};
  for (const auto& p : parts) writeFile(plugins_ + "/" + p.name, p.bytes);
  EXPECT_EQ(packagePartName("Mill-0x5AC4F00D-0x3A5F0000.Dat"), parts[0].name);

  const StartupResult started = start();
  ASSERT_TRUE(started.started);
  EXPECT_EQ(
      started.repairs,
      (QStringList{
          QStringLiteral("the unfinished package \"%1/.Mill-0x5AC4F00D-0x3A5F0000.Dat.sc4roz-part\" was removed")
              .arg(plugins_),
          QStringLiteral("the unfinished package \"%1/.Other-0x1-0x2.Dat.sc4roz-part\" was removed").arg(plugins_)}));
  EXPECT_EQ(QDir(plugins_).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList{"Mill-0x5AC4F00D-0x3A5F0000.Dat"});
  EXPECT_EQ(readFile(plugins_ + "/Mill-0x5AC4F00D-0x3A5F0000.Dat"), "DBPF the older package");
}

TEST_F(RecoveryTest, TheStartRemovesNoPartOfAnotherProgramNorWhatALinkOfThatNamePointsTo) {
  // Another program's unfinished downloads and notes, named much like a
  // package part, and entries of the program's part name that it never
  // writes: a link (to a file outside) and a folder.
  const QString outside = root("outside.Dat");
  writeFile(outside, "a package of the user's elsewhere");
  const char* const foreign[] = {"x.Dat.part",           "Mill.Dat.part", ".Mill.Dat.part",       "readme.part",
                                 "Mill.Dat.sc4roz-part", ".sc4roz-part",  ".Mill.Dat.SC4ROZ-PART"};
  for (const char* name : foreign) writeFile(plugins_ + "/" + name, name);
  ASSERT_TRUE(QFile::link(outside, plugins_ + "/" + packagePartName("Linked.Dat")));
  ASSERT_TRUE(QDir().mkpath(plugins_ + "/" + packagePartName("Folder.Dat") + "/inside"));
  writeFile(plugins_ + "/" + packagePartName("Own.Dat"), "half");
  const QMap<QString, QByteArray> before = snapshot(plugins_);

  const QStringList said = removeStalePackageParts(plugins_);
  EXPECT_EQ(said, QStringList{QStringLiteral("the unfinished package \"%1\" was removed")
                                  .arg(plugins_ + "/" + packagePartName("Own.Dat"))});
  QMap<QString, QByteArray> expected = before;
  expected.remove(packagePartName("Own.Dat"));
  EXPECT_EQ(snapshot(plugins_), expected);
  for (const char* name : foreign) EXPECT_EQ(readFile(plugins_ + "/" + name), name) << name;
  EXPECT_TRUE(QFileInfo(plugins_ + "/" + packagePartName("Linked.Dat")).isSymLink());
  EXPECT_EQ(readFile(outside), "a package of the user's elsewhere");
  EXPECT_TRUE(QFileInfo(plugins_ + "/" + packagePartName("Folder.Dat") + "/inside").isDir());
}

TEST_F(RecoveryTest, ARepairThatFailsSaysWhyWithTheSystemsText) {
  ASSERT_TRUE(QFile::rename(livePath("TB2Main.ms"), backupPath("TB2Main.ms")));
  injectFileFault(FileOp::Rename, backupPath("TB2Main.ms"), EROFS);
  const QStringList said = recoverBatScripts(folders);
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].endsWith(QStringLiteral(": Read-only file system"))) << said[0].toStdString();
  // Nothing was lost: the BAT's script still waits in its backup.
  EXPECT_EQ(readFile(backupPath("TB2Main.ms")), batsOwnScript("TB2Main.ms"));
}

}  // namespace

}  // namespace roz
