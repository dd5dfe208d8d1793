// `cmake --install` into a temporary prefix gives a program that starts from
// there on its own: nothing beside it, its BAT scripts and manual found in
// the installed data folder, with a desktop entry that passes the desktop's
// validator and the program's own icon.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "startup/help_file.h"

namespace roz {

namespace {

const char* const kScriptNames[] = {"TB2Main.ms", "TB2MainUI.ms", "BuildingMill.ms"};

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file under folder, relative to it, sorted.
QStringList filesUnder(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

struct ToolRun {
  bool finished = false;
  int exitCode = -1;
  QString output;
};

ToolRun runTool(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, arguments);
  ToolRun run;
  if (!p.waitForStarted(10000)) {
    run.output = p.errorString();
    return run;
  }
  run.finished = p.waitForFinished(120000);
  run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.output = QString::fromLocal8Bit(p.readAll());
  return run;
}

class InstalledProgramTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const ToolRun install =
        runTool(QStringLiteral(ROZ_CMAKE_COMMAND), {"--install", QStringLiteral(ROZ_BINARY_DIR), "--prefix", prefix()});
    ASSERT_TRUE(install.finished && install.exitCode == 0) << install.output.toStdString();
  }

  QString path(const QString& rel) const { return dir_.filePath(rel); }
  QString prefix() const { return path("prefix"); }
  QString bin() const { return prefix() + "/" ROZ_INSTALL_BINDIR; }
  QString data() const { return prefix() + "/" ROZ_INSTALL_DATADIR; }
  QString programData() const { return data() + "/sc4roz"; }

 private:
  QTemporaryDir dir_;
};

TEST_F(InstalledProgramTest, InstallsTheProgramItsDataTheDesktopEntryAndTheIconAndNothingElse) {
  QStringList expected{QStringLiteral(ROZ_INSTALL_BINDIR "/sc4roz"),
                       QStringLiteral(ROZ_INSTALL_DATADIR "/sc4roz/manual.html"),
                       QStringLiteral(ROZ_INSTALL_DATADIR "/applications/sc4roz.desktop"),
                       QStringLiteral(ROZ_INSTALL_DATADIR "/icons/hicolor/128x128/apps/sc4roz.png")};
  for (const char* s : kScriptNames) expected << QStringLiteral(ROZ_INSTALL_DATADIR "/sc4roz/scripts/") + s;
  expected.sort();
  EXPECT_EQ(filesUnder(prefix()), expected);

  EXPECT_TRUE(QFileInfo(bin() + "/sc4roz").isExecutable());
  for (const char* s : kScriptNames)
    EXPECT_EQ(fileBytes(programData() + "/scripts/" + s), fileBytes(QStringLiteral(ROZ_SOURCE_DIR "/scripts/") + s))
        << s;
  EXPECT_EQ(fileBytes(programData() + "/manual.html"), fileBytes(QStringLiteral(ROZ_SOURCE_DIR "/docs/manual.html")));
  const QString icon = data() + "/icons/hicolor/128x128/apps/sc4roz.png";
  EXPECT_EQ(fileBytes(icon), fileBytes(QStringLiteral(ROZ_SOURCE_DIR "/data/sc4roz.png")));
  EXPECT_EQ(QImage(icon).size(), QSize(128, 128));

  // The menu entry starts the program by its installed name, with its icon.
  const QString desktop = data() + "/applications/sc4roz.desktop";
  const QString entry = QString::fromUtf8(fileBytes(desktop));
  for (const char* line : {"Type=Application\n", "Name=SC4ROZ\n", "Exec=sc4roz\n", "Icon=sc4roz\n", "Terminal=false\n"})
    EXPECT_TRUE(entry.contains(QLatin1String(line))) << line;
  EXPECT_TRUE(entry.contains(QLatin1String("\nCategories="))) << entry.toStdString();
  const ToolRun validate = runTool(QStringLiteral("desktop-file-validate"), {desktop});
  ASSERT_TRUE(validate.finished) << "desktop-file-validate did not run (" << validate.output.toStdString()
                                 << "): install Debian's desktop-file-utils, as ./build.sh test does";
  EXPECT_EQ(validate.exitCode, 0) << validate.output.toStdString();
  EXPECT_EQ(validate.output, QString()) << "hints and warnings count too";
}

// The installed program started as from the menu, with a gmax folder and a
// documents folder of the test's making: it gets as far as its start-up
// reminder, which waits for a click, and by then it has put its own BAT
// scripts, found in the installed data folder, in place of the BAT's.
TEST_F(InstalledProgramTest, StartsFromThePrefixAndFindsItsScriptsAndManual) {
  const QString bat = path("gmax/gamepacks/BAT");
  const QString documents = path("Documents");
  ASSERT_TRUE(QDir().mkpath(bat + "/temp"));
  ASSERT_TRUE(QDir().mkpath(documents + "/SimCity 4/Plugins"));
  ASSERT_TRUE(QDir().mkpath(path("home")));
  ASSERT_TRUE(QDir().mkpath(path("run")));
  QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(
      writeBytes(path("config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n"));
  for (const char* s : kScriptNames)
    ASSERT_TRUE(writeBytes(bat + "/scripts/" + s, QByteArray("-- the BAT's own ") + s + "\r\n"));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("GMAXLOC", path("gmax") + "/");
  env.insert("HOME", path("home"));
  env.insert("XDG_CONFIG_HOME", path("config"));
  env.insert("XDG_RUNTIME_DIR", path("run"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess program;
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(path("home"));  // nothing is found through the build folder
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(bin() + "/sc4roz", QStringList());
  ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();

  auto scriptsInstalled = [&] {
    for (const char* s : kScriptNames) {
      if (fileBytes(bat + "/scripts/" + s) != fileBytes(programData() + "/scripts/" + s)) return false;
      if (fileBytes(bat + "/scripts/BAK_" + QLatin1String(s)) != QByteArray("-- the BAT's own ") + s + "\r\n")
        return false;
    }
    return true;
  };
  // Not a measure of speed: a generous bound, so that a program that never
  // gets there fails the test instead of hanging it.
  bool installed = false;
  for (int i = 0; i < 600 && !installed; ++i) {
    if (program.waitForFinished(100)) break;
    installed = scriptsInstalled();
  }
  const bool stillRunning = program.state() == QProcess::Running;
  program.kill();
  program.waitForFinished(10000);
  EXPECT_TRUE(installed) << program.readAll().toStdString();
  EXPECT_TRUE(stillRunning) << "the program ended before its start-up reminder: " << program.readAll().toStdString();

  // The manual the help opens, found by the same lookup the installed
  // program makes from its folder.
  EXPECT_EQ(helpFilePath(bin()), programData() + "/manual.html");
}

}  // namespace

}  // namespace roz
