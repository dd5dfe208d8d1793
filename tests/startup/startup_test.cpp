#include "startup/startup.h"

#include "startup/bat_scripts.h"
#include "startup/settings.h"
#include "startup_test_support.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace startup_test;

class StartupTest : public BatWorld {
 public:
  void SetUp() override {
    BatWorld::SetUp();
    // What the start derives must come from the start, not from the fixture.
    folders = WorkFolders();
    appFolder_ = root("app");
    gmaxLoc_ = root("gmax") + "/";
    documents_ = root("docs");
  }

  void TearDown() override { BatWorld::TearDown(); }

  // Hooks that log what the start asked of the window and the environment.
  StartupHooks loggingHooks() {
    StartupHooks h;
    h.ask = msgs_.ask();
    h.positionsRead = [this](const WindowPositions&) { log_ << "positions read"; };
    h.ensureMainWindow = [this] { log_ << "window created (" + QString::number(msgs_.shown.size()) + " msgs)"; };
    h.showMainWindow = [this] { log_ << "window shown (" + QString::number(msgs_.shown.size()) + " msgs)"; };
    h.readGmaxLoc = [this] {
      log_ << "GMAXLOC read";
      return gmaxLoc_;
    };
    h.documentsFolder = [this] { return documents_; };
    h.tellTerminal = [this](const QString& line) { log_ << "terminal: " + line; };
    h.acquireInstance = [this] { return instance_; };
    return h;
  }

  // Starts from appFolder_; the folders the start found are the fixture's
  // folders from then on.
  StartupResult runStart(const StartupHooks& hooks) {
    result_ = startProgram(appFolder_, hooks);
    folders = result_.folders;
    return result_;
  }
  StartupResult runStart() { return runStart(loggingHooks()); }

  // The exit clean-up of the last start, asking through the recorder.
  void endWork(const WindowPositions& positions = WindowPositions()) {
    if (!cleanup_) cleanup_ = std::make_unique<ExitCleanup>(result_, msgs_.ask());
    cleanup_->endWork(positions);
  }

  QString batFolder() const { return root("gmax/gamepacks/BAT"); }
  QMap<QString, QByteArray> world() const { return snapshot(root()); }

  MsgRecorder msgs_;
  QString appFolder_;
  StartupResult result_;
  std::unique_ptr<ExitCleanup> cleanup_;
  QStringList log_;
  QString gmaxLoc_;
  QString documents_;
  InstanceLockResult instance_ = InstanceLockResult::Acquired;
};

TEST_F(StartupTest, GoodStartDerivesTheFoldersInstallsTheScriptsAndShowsCheckUpLast) {
  ASSERT_FALSE(QFileInfo::exists(batFolder() + "/ROZ"));

  const StartupResult start = runStart();
  ASSERT_TRUE(start.started);

  EXPECT_EQ(msgs_.shown, (QVector<ShownMsg>{{"CheckUp", ""}}));
  // The positions are known before anything can create the window; the window
  // exists (hidden) before any message and is shown after the reminder.
  EXPECT_EQ(log_, (QStringList{"positions read", "GMAXLOC read", "window created (0 msgs)", "window shown (1 msgs)"}));
  EXPECT_FALSE(start.devMode);
  EXPECT_EQ(start.folders.app, root("app"));
  EXPECT_EQ(start.folders.bat, batFolder());
  EXPECT_EQ(start.folders.temp, batFolder() + "/temp");
  EXPECT_EQ(start.folders.scripts, batFolder() + "/scripts");
  EXPECT_EQ(start.folders.roz, batFolder() + "/ROZ");
  EXPECT_EQ(start.folders.plugins, root("docs/SimCity 4/Plugins"));
  EXPECT_FALSE(ExitCleanup(start, msgs_.ask()).done());
  EXPECT_TRUE(QFileInfo(batFolder() + "/ROZ").isDir());  // the work folder is created
  expectInstalled();
}

QString MissingBat(const QString& temp) { return "Can't find BAT folder.\r\n" + temp; }
QString MissingBatTemp(const StartupTest& t) { return MissingBat(t.batFolder() + "/temp"); }
QString MissingPlugins(const StartupTest& t) {
  return "Can't find SimCity4 Plugins folder.\r\n" + t.root("docs/SimCity 4/Plugins");
}

struct RefusedStart {
  const char* name;
  std::function<void(StartupTest&)> arrange;
  const char* key;
  const char* title;
  // The box's whole text; null where it holds a system's failure text,
  // which is only checked to follow the message's own words.
  std::function<QString(const StartupTest&)> text;
  bool rozCreated;
};

const RefusedStart kRefusedStarts[] = {
    {"GMAXLOC unset", [](StartupTest& t) { t.gmaxLoc_.clear(); }, "MissingGMX", "Missing BAT Path",
     [](const StartupTest&) { return QStringLiteral("Can't find BAT Path(GMAXLOC)."); }, false},
    {"GMAXLOC with a doubled separator still finds the BAT",
     [](StartupTest& t) {
       t.gmaxLoc_ = t.root("gmax") + "//";
       QDir(t.root("docs/SimCity 4/Plugins")).removeRecursively();
     },
     "MissingSC4", "Missing Folder", MissingPlugins, true},
    {"GMAXLOC naming nothing", [](StartupTest& t) { t.gmaxLoc_ = "relative\\windows\\path\\"; }, "MissingBAT",
     "Missing Folder", [](const StartupTest&) { return MissingBat("relative\\windows\\path\\/gamepacks/BAT/temp"); },
     false},
    {"GMAXLOC naming a folder without a BAT", [](StartupTest& t) { t.gmaxLoc_ = t.root("docs"); }, "MissingBAT",
     "Missing Folder", [](const StartupTest& t) { return MissingBat(t.root("docs/gamepacks/BAT/temp")); }, false},
    {"BAT temp folder missing", [](StartupTest& t) { QDir(t.batFolder() + "/temp").removeRecursively(); }, "MissingBAT",
     "Missing Folder", MissingBatTemp, false},
    {"BAT temp is a file",
     [](StartupTest& t) {
       QDir(t.batFolder() + "/temp").removeRecursively();
       writeFile(t.batFolder() + "/temp", "x");
     },
     "MissingBAT", "Missing Folder", MissingBatTemp, false},
    {"Plugins folder missing", [](StartupTest& t) { QDir(t.root("docs/SimCity 4")).removeRecursively(); }, "MissingSC4",
     "Missing Folder", MissingPlugins, true},
    // Without a documents folder no Plugins folder was looked for: no line.
    {"no documents folder", [](StartupTest& t) { t.documents_.clear(); }, "MissingSC4", "Missing Folder",
     [](const StartupTest&) { return QStringLiteral("Can't find SimCity4 Plugins folder."); }, true},
    {"work folder name taken by a file", [](StartupTest& t) { writeFile(t.batFolder() + "/ROZ", "x"); }, "Error",
     "Error", nullptr, false},
    {"work folder cannot be created",
     [](StartupTest& t) { injectFileFault(FileOp::MakeFolder, t.batFolder() + "/ROZ"); }, "Error", "Error", nullptr,
     false},
    {"a BAT script missing", [](StartupTest& t) { QFile::remove(t.batFolder() + "/scripts/TB2MainUI.ms"); },
     "MissingBATscr", "Missing BAT Script",
     [](const StartupTest& t) {
       return "Can't find original BAT-scripts.\r\n\r\n[ " + t.batFolder() + "/scripts/TB2MainUI.ms ]";
     },
     true},
    {"scripts folder cannot be written",
     [](StartupTest& t) { injectFileFault(FileOp::Rename, t.batFolder() + "/scripts/TB2Main.ms"); }, "Error", "Error",
     nullptr, true},
    {"a copy fails part-way",
     [](StartupTest& t) { injectFileFault(FileOp::Copy, t.batFolder() + "/scripts/BuildingMill.ms"); }, "Error",
     "Error", nullptr, true},
};

class RefusedStartTest : public StartupTest, public testing::WithParamInterface<RefusedStart> {};

// Every refused start: its one message (title, text and the folder looked for
// on a line of its own below it), no reminder, the window never shown, a
// failed exit status, and nothing on disk changed except the work folder
// where it came first. Only an unset GMAXLOC says something on the terminal.
TEST_P(RefusedStartTest, RefusedStartsShowTheirMessageAndChangeNothing) {
  const RefusedStart& c = GetParam();
  c.arrange(*this);
  const auto before = world();

  EXPECT_FALSE(runStart().started);
  EXPECT_EQ(refusedStartExitStatus(result_), kFailedStartExitStatus);
  EXPECT_NE(kFailedStartExitStatus, 0);
  ASSERT_EQ(msgs_.keys(), QStringList{c.key});
  const MsgRec box = buildMessage(msgs_.shown[0].key, msgs_.shown[0].param);
  EXPECT_EQ(box.title, "[ROZ]:" + QString::fromLatin1(c.title));
  if (c.text) {
    EXPECT_EQ(box.text, c.text(*this));
  } else {
    EXPECT_TRUE(box.text.startsWith("Error : ")) << box.text.toStdString();
    EXPECT_GT(box.text.size(), QStringLiteral("Error : ").size());
  }
  const QString terminal = "terminal: " + QLatin1String(kGmaxLocUnsetHint);
  EXPECT_EQ(log_.count(terminal), QString(c.key) == "MissingGMX" ? 1 : 0);
  EXPECT_FALSE(log_.contains("window shown (1 msgs)"));
  auto after = world();
  if (c.rozCreated) {
    const QString roz = QDir(root()).relativeFilePath(batFolder() + "/ROZ");
    EXPECT_EQ(after.take(roz), "<folder>");
  }
  EXPECT_EQ(after, before);
  // The refused start never cleans up: not even a stray endWork touches anything.
  endWork();
  EXPECT_TRUE(cleanup_->done());
  EXPECT_EQ(msgs_.shown.size(), 1);
  EXPECT_FALSE(QFileInfo::exists(root("app/SC4roz.cdt")));
}

INSTANTIATE_TEST_SUITE_P(Causes, RefusedStartTest, testing::ValuesIn(kRefusedStarts), test::RowName());

// The terminal's line comes before the box, so that it is there while the
// box waits; it names both ways out.
TEST_F(StartupTest, UnsetGmaxLocTellsTheTerminalBeforeTheBox) {
  gmaxLoc_.clear();
  msgs_.onShow = [this](const ShownMsg& m) { log_ << "asked " + m.key; };
  EXPECT_FALSE(runStart().started);
  const QString terminal = "terminal: " + QLatin1String(kGmaxLocUnsetHint);
  EXPECT_EQ(log_, (QStringList{"positions read", "GMAXLOC read", terminal, "asked MissingGMX"}));
  const QString hint = QLatin1String(kGmaxLocUnsetHint);
  EXPECT_TRUE(hint.contains("GMAXLOC"));
  EXPECT_TRUE(hint.contains("./build.sh run"));
  EXPECT_FALSE(hint.contains('\n'));
}

// A GMAXLOC without its trailing separator gets one: the BAT folder is
// found, not a folder run together with "gamepacks".
TEST_F(StartupTest, GmaxLocWithoutTrailingSeparatorGetsOne) {
  gmaxLoc_ = root("gmax");
  const StartupResult start = runStart();
  ASSERT_TRUE(start.started);
  EXPECT_EQ(msgs_.keys(), QStringList{"CheckUp"});
  EXPECT_EQ(start.folders.bat, batFolder());
  EXPECT_EQ(start.folders.temp, batFolder() + "/temp");
  EXPECT_EQ(start.folders.roz, batFolder() + "/ROZ");
  EXPECT_FALSE(QFileInfo::exists(root("gmaxgamepacks")));
  expectInstalled();
}

// A work folder without a single frame folder is nothing to report at start:
// the reminder is the only message, and the folder stays as it is.
TEST_F(StartupTest, EmptyWorkFolderIsNotReportedAtStart) {
  ASSERT_TRUE(QDir().mkpath(batFolder() + "/ROZ"));
  ASSERT_TRUE(runStart().started);
  EXPECT_EQ(msgs_.keys(), QStringList{"CheckUp"});
  EXPECT_TRUE(QDir(batFolder() + "/ROZ").isEmpty());
}

TEST_F(StartupTest, SecondInstanceEndsSilently) {
  instance_ = InstanceLockResult::HeldElsewhere;
  const auto before = world();
  EXPECT_FALSE(runStart().started);
  EXPECT_EQ(refusedStartExitStatus(result_), 0);  // the start ended as meant
  EXPECT_TRUE(msgs_.shown.isEmpty());
  EXPECT_TRUE(log_.isEmpty());  // not even the environment was looked at, nor the terminal told
  endWork();                    // must not restore what the running instance installed
  EXPECT_EQ(world(), before);
}

TEST_F(StartupTest, LockThatCannotBeTakenDoesNotStopTheStart) {
  instance_ = InstanceLockResult::Failed;
  EXPECT_TRUE(runStart().started);
  EXPECT_EQ(msgs_.keys(), QStringList{"CheckUp"});
}

TEST_F(StartupTest, DeveloperModeUsesTheFixedFoldersAndChecksNothing) {
  const QString app = root("builds/KT9_WELD/app");
  makeProgramFolder(app);
  makeBat(app + "/devshare/BAT");
  appFolder_ = app;

  const StartupResult start = runStart();
  ASSERT_TRUE(start.started);
  EXPECT_TRUE(start.devMode);
  EXPECT_EQ(msgs_.keys(), QStringList{"CheckUp"});
  EXPECT_FALSE(log_.contains("GMAXLOC read"));
  EXPECT_EQ(start.folders.app, app);
  EXPECT_EQ(start.folders.bat, app + "/devshare/BAT");
  EXPECT_EQ(start.folders.plugins, app + "/devshare/Plugins");
  EXPECT_EQ(start.folders.temp, app + "/devshare/BAT/temp");
  EXPECT_EQ(start.folders.scripts, app + "/devshare/BAT/scripts");
  EXPECT_EQ(start.folders.roz, app + "/devshare/BAT/ROZ");
  EXPECT_FALSE(QFileInfo::exists(start.folders.roz));      // nothing is created
  EXPECT_FALSE(QFileInfo::exists(start.folders.plugins));  // nor checked
  expectInstalled();
}

struct NotTheMarker {
  const char* name;
  const char* folder;
};

class DeveloperMarkerTest : public StartupTest, public testing::WithParamInterface<NotTheMarker> {};

TEST_P(DeveloperMarkerTest, DeveloperMarkerIsCaseSensitive) {
  const char* folder = GetParam().folder;
  appFolder_ = root(folder);
  makeProgramFolder(appFolder_);
  const StartupResult start = runStart();
  EXPECT_TRUE(start.started);
  EXPECT_FALSE(start.devMode);
  EXPECT_TRUE(log_.contains("GMAXLOC read"));
  EXPECT_EQ(start.folders.bat, batFolder());
}

INSTANTIATE_TEST_SUITE_P(Folders, DeveloperMarkerTest,
                         testing::Values(NotTheMarker{"LowerCase", "builds/kt9_weld/app"},
                                         NotTheMarker{"MixedCase", "builds/KT9_Weld/app"},
                                         NotTheMarker{"NoUnderscore", "builds/KT9WELD/app"}),
                         test::RowName());

TEST_F(StartupTest, StartReadsTheSettingsFile) {
  writeFile(root("app/SC4roz.cdt"), " 100\r\n 200\r\n-3\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n");
  int beeps = 0;
  WindowPositions told;
  StartupHooks hooks = loggingHooks();
  hooks.beep = [&beeps] { ++beeps; };
  hooks.positionsRead = [&told](const WindowPositions& read) { told = read; };
  const StartupResult start = runStart(hooks);
  ASSERT_TRUE(start.started);
  EXPECT_EQ(start.positions.main.y, 100);
  EXPECT_EQ(start.positions.main.x, 200);
  EXPECT_EQ(start.positions.bitmapLoader.y, 0);
  EXPECT_EQ(start.positions.exemplarOptions.x, 8);
  EXPECT_EQ(told, start.positions);
  EXPECT_EQ(beeps, 0);
}

TEST_F(StartupTest, FirstStartBeepsForTheMissingSettingsAndTheExitWritesThem) {
  int beeps = 0;
  StartupHooks hooks = loggingHooks();
  hooks.beep = [&beeps] { ++beeps; };
  const StartupResult start = runStart(hooks);
  ASSERT_TRUE(start.started);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(start.positions, WindowPositions());
  WindowPositions positions = start.positions;
  positions.main.y = 1500;
  endWork(positions);
  // No file beside the program: the positions go to the user's config folder.
  ASSERT_TRUE(userSettingsPath().startsWith(root("home/.config/")));
  EXPECT_EQ(readFile(userSettingsPath()), QByteArray(" 1500\r\n 0\r\n 0\r\n 0\r\n 0\r\n 0\r\n 0\r\n 0\r\n"));
  EXPECT_FALSE(QFileInfo::exists(root("app/SC4roz.cdt")));
}

TEST_F(StartupTest, EndWorkSavesAndRestoresOnceOnly) {
  const auto batBefore = snapshot(batFolder() + "/scripts");
  ASSERT_TRUE(runStart().started);
  WindowPositions positions;
  positions.bitmapLoader.x = 42;
  endWork(positions);
  EXPECT_TRUE(cleanup_->done());
  EXPECT_EQ(snapshot(batFolder() + "/scripts"), batBefore);
  EXPECT_EQ(readFile(userSettingsPath()), QByteArray(" 0\r\n 0\r\n 0\r\n 42\r\n 0\r\n 0\r\n 0\r\n 0\r\n"));

  // A second call neither writes the settings nor touches the scripts.
  ASSERT_TRUE(QFile::remove(userSettingsPath()));
  ASSERT_TRUE(exchangeBatScripts(BatScriptsMode::Install, folders, msgs_.ask()));
  const auto reinstalled = snapshot(batFolder() + "/scripts");
  endWork(positions);
  EXPECT_FALSE(QFileInfo::exists(userSettingsPath()));
  EXPECT_EQ(snapshot(batFolder() + "/scripts"), reinstalled);
}

TEST_F(StartupTest, EndWorkRestoresTheScriptsEvenWhenTheSettingsCannotBeWritten) {
  const auto batBefore = snapshot(batFolder() + "/scripts");
  ASSERT_TRUE(runStart().started);
  // The settings file's name is taken by a folder: nothing can be written there.
  ASSERT_TRUE(QDir().mkpath(userSettingsPath() + "/blocked"));
  msgs_.shown.clear();
  endWork();
  EXPECT_EQ(snapshot(batFolder() + "/scripts"), batBefore);
  EXPECT_TRUE(msgs_.shown.isEmpty());
}

TEST_F(StartupTest, EndWorkThatIsReenteredFromItsOwnMessageBoxRunsOnce) {
  ASSERT_TRUE(runStart().started);
  injectFileFault(FileOp::Rename, batFolder() + "/scripts/BAK_TB2Main.ms");
  int reentries = 0;
  msgs_.onShow = [&](const ShownMsg&) {
    ++reentries;
    endWork();  // a second close while the restore's message box is open
  };
  endWork();
  EXPECT_EQ(reentries, 1);
  EXPECT_EQ(msgs_.keys(), (QStringList{"CheckUp", "Error"}));
}

TEST_F(StartupTest, EndWorkWithoutAnyStartTouchesNothing) {
  StartupResult none;  // no program folder, no BAT folder
  none.started = true;
  ExitCleanup cleanup(none, msgs_.ask());
  cleanup.endWork(WindowPositions());
  EXPECT_TRUE(cleanup.done());
  EXPECT_TRUE(msgs_.shown.isEmpty());
  EXPECT_FALSE(QFileInfo::exists("/SC4roz.cdt"));
  EXPECT_EQ(settingsPath(QString()), QString());
  QString error;
  EXPECT_FALSE(saveSettings(settingsPath(QString()), WindowPositions(), &error));
  EXPECT_FALSE(error.isEmpty());
}

// With no hooks for the environment, the start reads GMAXLOC, the documents
// folder under HOME and the real one-instance lock in the runtime folder.
TEST_F(StartupTest, DefaultsReadTheProcessEnvironment) {
  qputenv("GMAXLOC", QFile::encodeName(root("gmax") + "/"));
  ASSERT_TRUE(QDir().mkpath(root("home/Documents/SimCity 4/Plugins")));
  QStringList titles;
  const AskFunction ask = [&titles](Message message, const QString& param) {
    titles << buildMessage(messageKey(message), param).title;
    return Answer::Ok;
  };
  int created = 0;
  StartupHooks hooks;
  hooks.ask = ask;
  hooks.ensureMainWindow = [&] { ++created; };
  const StartupResult start = runStart(hooks);
  ASSERT_TRUE(start.started);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(start.folders.bat, batFolder());
  EXPECT_EQ(start.folders.plugins, root("home/Documents/SimCity 4/Plugins"));
  EXPECT_TRUE(QFileInfo::exists(root("runtime/sc4roz.lock")));
  EXPECT_EQ(titles, QStringList{buildMessage(QStringLiteral("CheckUp"), QString()).title});

  qunsetenv("GMAXLOC");
  titles.clear();
  StartupHooks askOnly;
  askOnly.ask = ask;
  EXPECT_FALSE(checkEnvironment(root("app"), false, askOnly).started);
  EXPECT_EQ(titles, QStringList{buildMessage(QStringLiteral("MissingGMX"), QString()).title});
  EXPECT_TRUE(msgs_.shown.isEmpty());
}

}  // namespace

}  // namespace roz
