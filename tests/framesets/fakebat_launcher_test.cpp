// The stand-in BAT's launcher: its options, its installation and a run that
// shows gmax while it exports.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "fakebat/fake_export.h"
#include "fakebat/fake_launcher.h"
#include "fakebat/fake_model_package.h"
#include "fakebat_fixture.h"
#include "platform/bat_launch.h"
#include "support/env_guard.h"
#include "support/wait.h"

namespace roz {

namespace {

using namespace fakebatfix;

// ------------------------------------------------------------------ launcher

TEST(FakeLauncherTest, SpecOptionsRoundTripAndBadValuesAreRefused) {
  // Every field is set away from its default so the round trip proves each option is carried; the
  // seed lies above 2^31 - 1, so it checks a value in the upper half of the 32-bit range.
  FakeExportSpec spec;
  spec.modelName = "Clock Tower";
  spec.groupId = 0xDEADBEEF;
  spec.frameCount = 12;
  spec.night = false;
  spec.targets = 6;
  spec.seed = 4000000000u;
  FakeExportSpec back;
  QStringList rest;
  QString error;
  // The spec's options sit between "--export" and "/x": the parser must take out only the options
  // it knows and hand the others back in their order, as the check of rest shows.
  ASSERT_TRUE(
      parseFakeSpec(QStringList{"--export"} + fakeSpecArguments(spec) + QStringList{"/x"}, &back, &rest, &error))
      << error.toStdString();
  EXPECT_EQ(back.modelName, spec.modelName);
  EXPECT_EQ(back.groupId, spec.groupId);
  EXPECT_EQ(back.frameCount, spec.frameCount);
  EXPECT_EQ(back.night, spec.night);
  EXPECT_EQ(back.targets, spec.targets);
  EXPECT_EQ(back.seed, spec.seed);
  EXPECT_EQ(rest, (QStringList{"--export", "/x"}));

  FakeExportSpec plain;
  // The group is read as hex without a 0x prefix: "abc" becomes 0xABC, which is 2748.
  ASSERT_TRUE(parseFakeSpec({"--group", "abc"}, &plain, &rest, &error));
  EXPECT_EQ(plain.groupId, 0xABCu);

  // Each list must be refused: an option with no value, a word for a number, "0x" with no digits,
  // nine hex digits that pass 0xFFFFFFFF, a negative seed and a fractional target count.
  const QStringList bad[] = {{"--frames"},     {"--frames", "many"}, {"--group", "0x"}, {"--group", "123456789"},
                             {"--seed", "-1"}, {"--targets", "1.5"}};
  for (const QStringList& args : bad) {
    FakeExportSpec untouched;
    error.clear();
    EXPECT_FALSE(parseFakeSpec(args, &untouched, &rest, &error)) << args.join(' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
    // A refused parse must leave the spec at its defaults, checked through its frame count.
    EXPECT_EQ(untouched.frameCount, FakeExportSpec{}.frameCount);
  }
}

TEST(FakeLauncherTest, InstallWritesTheLauncherAndPlaceholdersButKeepsScriptsThatAreThere) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The space in the folder name checks that the launcher script quotes its paths.
  const QString bat = dir.path() + "/gmax dir/gamepacks/BAT";
  // The program's copy is installed for TB2Main.ms, and the BAT's own
  // TB2MainUI.ms waits in its backup: neither may be touched.
  Put(bat + "/scripts/TB2Main.ms", "--SC4ROZ TB2Main.ms\n");
  Put(bat + "/scripts/BAK_TB2Main.ms", "-- the BAT's own\n");
  Put(bat + "/scripts/BAK_TB2MainUI.ms", "-- the BAT's own UI\n");

  FakeExportSpec spec;
  spec.modelName = "It's";
  QString error;
  // The program path has a space too, so its quoting in the exec line is checked.
  ASSERT_TRUE(installFakeBat(bat, "/opt/fake bat/sc4roz-fakebat", spec, &error)) << error.toStdString();

  // Install makes the temp folder, leaves the existing TB2Main.ms as it was and does not bring
  // TB2MainUI.ms back from its backup.
  EXPECT_TRUE(QFileInfo(bat + "/temp").isDir());
  EXPECT_EQ(ReadAll(bat + "/scripts/TB2Main.ms"), QByteArray("--SC4ROZ TB2Main.ms\n"));
  EXPECT_FALSE(QFile::exists(bat + "/scripts/TB2MainUI.ms"));
  // A placeholder BuildingMill.ms is written, and it lacks the --SC4ROZ first line that marks the
  // program's own copies.
  const QByteArray mill = ReadAll(bat + "/scripts/BuildingMill.ms");
  ASSERT_FALSE(mill.isEmpty());
  EXPECT_FALSE(mill.startsWith("--SC4ROZ"));

  const QString launcher = bat + "/SC4BatLauncher.exe";
  const QByteArray script = ReadAll(launcher);
  EXPECT_TRUE(script.startsWith("#!/bin/sh\n"));
  EXPECT_TRUE(QFileInfo(launcher).isExecutable());
  // The exec line single-quotes the program and the BAT folder; QFile::encodeName gives the
  // folder's bytes as the file system takes them.
  EXPECT_TRUE(script.contains("exec '/opt/fake bat/sc4roz-fakebat' --launcher '" + QFile::encodeName(bat) + "'"))
      << script.toStdString();
  // A single quote in the model name is written as quote, backslash-quote, quote: It's becomes
  // 'It'\''s' in shell quoting.
  EXPECT_TRUE(script.contains("'--name' 'It'\\''s'")) << script.toStdString();

  // A bad spec installs nothing.
  spec.frameCount = 0;
  // A frame count of 0 fails the spec check before anything is made, so the folder never appears.
  EXPECT_FALSE(installFakeBat(dir.path() + "/other", "/x", spec, &error));
  EXPECT_FALSE(QFile::exists(dir.path() + "/other"));
}

// The path is joined at compile time from the build folder macro and the program name.
const QString kFakeBatProgram = QStringLiteral(ROZ_BINARY_DIR "/sc4roz-fakebat");

TEST(FakeLauncherTest, TheInstalledLauncherShowsGmaxWhileItExportsAndThenEnds) {
  ASSERT_TRUE(QFileInfo(kFakeBatProgram).isExecutable()) << kFakeBatProgram.toStdString();
  // The guard is made before qputenv so that it is in place before the variable changes.
  EnvGuard gmaxTime(kFakeGmaxMsVariable);
  qputenv(kFakeGmaxMsVariable, "700");

  struct Case {
    const char* what;
    bool linkToProgram;  // else the installed script
  };
  // One case runs the script written by install, with its options; the other runs the program
  // through a link, with none.
  const Case cases[] = {{"installed script", false}, {"link to the program", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bat = dir.path() + "/fake gmax/gamepacks/BAT";
    // The link runs the program without options: the default spec.
    FakeExportSpec spec;
    // Only the script carries options, so only that case moves away from the default spec.
    if (!c.linkToProgram) {
      spec.modelName = QStringLiteral("Mill 'n' Wheel");
      spec.frameCount = 2;
      spec.groupId = 0x0BADCAFE;
    }
    QString error;
    if (c.linkToProgram) {
      // With no install, the link case must make the temp folder itself.
      ASSERT_TRUE(QDir().mkpath(bat + "/temp"));
      ASSERT_TRUE(QFile::link(kFakeBatProgram, bat + "/SC4BatLauncher.exe"));
    } else {
      ASSERT_TRUE(installFakeBat(bat, kFakeBatProgram, spec, &error)) << error.toStdString();
    }

    // After the start, the test polls until gmax shows, for up to 20 s, and then until it closes,
    // for up to 30 s.
    ASSERT_TRUE(startBatLauncher(bat + "/SC4BatLauncher.exe", &error)) << error.toStdString();
    EXPECT_TRUE(test::waitUntil([] { return gmaxWindowPresent(); }, 20000)) << "gmax never appeared";
    EXPECT_TRUE(test::waitUntil([] { return !gmaxWindowPresent(); }, 30000)) << "gmax never closed";

    // By the time gmax has gone the export is whole.
    const QString temp = bat + "/temp";
    EXPECT_TRUE(QFile::exists(temp + "/" + kFakeMarkerName));
    EXPECT_TRUE(QFile::exists(temp + "/" + fakeModelFileName(spec.modelName, spec.groupId)));
    // The count matches one target with day and night renders for frames 0 to N-1 plus the frame
    // -1 set: for 2 frames, 3 * 4 views * 5 zooms * 2 = 120.
    EXPECT_EQ(QDir(temp).entryList({QStringLiteral("*.TGA")}, QDir::Files).size(), (spec.frameCount + 1) * 4 * 5 * 2);
  }
}

}  // namespace

}  // namespace roz
