// The demo folder that `./build.sh run` prepares when GMAXLOC is not set:
// run as the script step alone (without starting the window) into a
// temporary folder, it makes the folders the start-up checks accept, and
// nothing else.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "core/messages.h"
#include "platform/documents_folder.h"
#include "startup/startup.h"
#include "support/env_guard.h"

namespace roz {

namespace {

struct ScriptRun {
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs the demo step as build.sh does, but without a program to start.
ScriptRun prepareDemo(const QString& demo, const QString& fakebat = QStringLiteral(ROZ_BINARY_DIR "/sc4roz-fakebat")) {
  QProcess p;
  p.start(QStringLiteral("bash"), {QStringLiteral(ROZ_SOURCE_DIR "/tools/demo_folder.sh"), demo, fakebat});
  ScriptRun run;
  if (!p.waitForFinished(60000)) return run;
  run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = QString::fromUtf8(p.readAllStandardOutput());
  run.err = QString::fromUtf8(p.readAllStandardError());
  return run;
}

// The program's own folder with its BAT scripts, as the build lays it out.
QString makeAppFolder(const QTemporaryDir& dir) {
  const QString app = dir.filePath("app");
  QDir().mkpath(app + "/scripts");
  for (const char* name : {"TB2Main.ms", "TB2MainUI.ms", "BuildingMill.ms"})
    QFile::copy(QStringLiteral(ROZ_SOURCE_DIR "/scripts/") + QLatin1String(name),
                app + "/scripts/" + QLatin1String(name));
  return app;
}

TEST(DemoFolderTest, MakesTheFoldersTheStartUpChecksAccept) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A folder name with a blank and a quote, as a user's clone may have.
  const QString demo = dir.filePath("it's my build/demo");
  const ScriptRun run = prepareDemo(demo);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

  const QString bat = demo + "/gmax/gamepacks/BAT";
  const QString plugins = demo + "/Documents/SimCity 4/Plugins";
  EXPECT_TRUE(QFileInfo(bat + "/temp").isDir());
  EXPECT_TRUE(QFileInfo(bat + "/scripts").isDir());
  EXPECT_TRUE(QFileInfo(bat + "/SC4BatLauncher.exe").isExecutable());
  EXPECT_TRUE(QFileInfo(plugins).isDir());
  // It says what it did and where the package will go.
  EXPECT_TRUE(run.out.contains(demo + "/gmax/")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("packages go to:      " + plugins + "\n")) << run.out.toStdString();
  // Nothing outside the demo folder.
  EXPECT_EQ(QDir(dir.filePath("it's my build")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"demo"});

  // The program as the script starts it: GMAXLOC and the documents folder
  // named by the demo's user folders.
  EnvGuard gmaxLoc("GMAXLOC"), config("XDG_CONFIG_HOME");
  qputenv("GMAXLOC", QFile::encodeName(demo + "/gmax/"));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(demo + "/config"));
  EXPECT_EQ(documentsFolder(), demo + "/Documents");

  const QString app = makeAppFolder(dir);
  QStringList asked;
  StartupHooks hooks;
  hooks.ask = [&asked](Message message, const QString& param) {
    asked << messageKey(message) + "(" + param + ")";
    return Answer::Ok;
  };
  const StartupResult start = checkEnvironment(app, false, hooks);
  EXPECT_TRUE(start.started);
  EXPECT_EQ(asked, QStringList{"CheckUp()"});
  EXPECT_EQ(start.folders.bat, bat);
  EXPECT_EQ(start.folders.plugins, plugins);
  EXPECT_TRUE(QFileInfo(bat + "/ROZ").isDir());
  ExitCleanup(start, hooks.ask).endWork({});
}

TEST(DemoFolderTest, ASecondRunKeepsWhatTheDemoFolderHolds) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString demo = dir.filePath("demo");
  ASSERT_EQ(prepareDemo(demo).exitCode, 0);
  // A frame folder and a package made in the first session.
  const QString frame = demo + "/gmax/gamepacks/BAT/ROZ/Fountain/Anim.inf";
  const QString package = demo + "/Documents/SimCity 4/Plugins/Fountain-0x1-0x2.Dat";
  for (const QString& path : {frame, package}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
  }
  const ScriptRun again = prepareDemo(demo);
  ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_TRUE(again.out.startsWith("GMAXLOC is not set: using the demo folder")) << again.out.toStdString();
  for (const QString& path : {frame, package}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
  }
}

TEST(DemoFolderTest, RefusesWhatItCannotPrepare) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* what;
    QString demo;
    QString fakebat;
  };
  const Case cases[] = {
      {"no stand-in BAT", dir.filePath("a/demo"), dir.filePath("no-such-fakebat")},
      // A documents folder with a double quote cannot be named in the user folders file.
      {"a quote in the path", dir.filePath("say \"demo\""), QStringLiteral(ROZ_BINARY_DIR "/sc4roz-fakebat")},
  };
  for (const Case& c : cases) {
    const ScriptRun run = prepareDemo(c.demo, c.fakebat);
    EXPECT_NE(run.exitCode, 0) << c.what;
    EXPECT_FALSE(run.err.isEmpty()) << c.what;
    EXPECT_FALSE(QFileInfo::exists(c.demo + "/Documents")) << c.what;
  }
}

}  // namespace

}  // namespace roz
