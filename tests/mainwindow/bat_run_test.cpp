// The BAT run end to end in a real main window: the stand-in BAT as the
// launcher, the intake, Anim.inf, the load and the display at the end; the
// failed and stopped runs and what they leave on disk.
#include "mainwindow/bat_run.h"

#include <gtest/gtest.h>

#include "support/env_guard.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "core/app_state.h"
#include "core/messages.h"
#include "core/status.h"
#include "fakebat/fake_export.h"
#include "fakebat/fake_launcher.h"
#include "mainwindow/command_state.h"
#include "mainwindow/main_window.h"
#include "mainwindow/status_label.h"
#include "answering_modal_runner.h"
#include "job_sequence.h"
#include "mainwindow/window_view.h"
#include "window_call_log.h"
#include "window_controls.h"

namespace roz {

// Readable failures: QString compared in EXPECT_EQ prints as text.
static inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kFakeBatProgram = QStringLiteral(ROZ_BINARY_DIR "/sc4roz-fakebat");
const QString kModel = QStringLiteral("FakeProp");

constexpr uint32_t kColorNotReady = 0x0000FFFF;
constexpr uint32_t kColorReady = 0x0080FF80;
constexpr uint32_t kColorError = 0x000000FF;

bool WaitUntil(const std::function<bool()>& cond, int ms) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Every file below a folder, by relative path, with its bytes.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
  QMap<QString, QByteArray> out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    out.insert(QDir(folder).relativeFilePath(path), ReadFile(path));
  }
  return out;
}

// A gmax of this test only: a live process named "gmax.exe" whose command line
// names the test's folder, so that other programs' gmax (or other tests'
// stand-ins running at the same time) do not count.
bool OurGmaxOpen(const QByteArray& root) {
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : entries) {
    bool number = false;
    pid.toInt(&number);
    if (!number) continue;
    const QString dir = QStringLiteral("/proc/") + pid;
    if (ReadFile(dir + QStringLiteral("/comm")).trimmed().toLower() != "gmax.exe") continue;
    const QByteArray stat = ReadFile(dir + QStringLiteral("/stat"));
    const qsizetype close = stat.lastIndexOf(')');
    if (close >= 0 && close + 2 < stat.size() && (stat.at(close + 2) == 'Z' || stat.at(close + 2) == 'X'))
      continue;
    if (ReadFile(dir + QStringLiteral("/cmdline")).contains(root)) return true;
  }
  return false;
}

// The window's job context, with the status line recorded caption by caption
// (and the colour each was shown in), the pointer and the questions recorded
// instead of shown (every question answered Yes).
class RecordingContext : public JobContext {
 public:
  RecordingContext(MainWindow& form, QStringList* sequence, QStringList* asked)
      : form_(form), window_(form.jobContext()), sequence_(sequence), asked_(asked) {}
  void yield() override { window_.yield(); }
  bool stopRequested() const override { return window_.stopRequested(); }
  void requestStop() override { window_.requestStop(); }
  void setStatus(StatusState state, const QString& text) override {
    if (state == StatusState::Error) ++beeps;
    window_.setStatus(state, text);
    if (text != QLatin1String("=")) shown(form_.statusLine().Caption());
  }
  void clearStatusText() override {
    window_.clearStatusText();
    shown(QString());
  }
  QString statusText() const override { return window_.statusText(); }
  void markZoom(int32_t zoom, WorkMark mark) override { window_.markZoom(zoom, mark); }
  void markView(int32_t view, WorkMark mark) override { window_.markView(view, mark); }
  Answer ask(Message message, const QString& param) override {
    *asked_ << buildMessage(messageKey(message), param).title;
    return Answer::Yes;  // Yes to "StopWork"; the intake's messages only have OK
  }
  void setPointer(MousePointer p) override { *sequence_ << QStringLiteral("Pointer ") + test::pointerName(p); }
  void showPicture(const QImage& picture) override { window_.showPicture(picture); }

  bool Shown(const QString& text) const {
    return std::find(captions.begin(), captions.end(), text) != captions.end();
  }
  std::vector<QString> captions;
  std::vector<uint32_t> colors;  // the colour each caption was shown in
  int beeps = 0;
  // Runs as each caption is shown: a way into the run at a known step.
  std::function<void(const QString&)> onCaption;

 private:
  void shown(const QString& caption) {
    captions.push_back(caption);
    colors.push_back(form_.statusLine().BackColor());
    *sequence_ << QStringLiteral("Status ") + caption;
    if (onCaption) onCaption(caption);
  }
  MainWindow& form_;
  JobContext& window_;
  QStringList* sequence_;
  QStringList* asked_;
};

// The window's calls, recorded in order; the command state, the overlay, the
// caption, the next command and the status line's repaint go on to the
// window, the preview operations (drawn by the preview's own code) do not.
class RecordingView : public WindowView {
 public:
  RecordingView(MainWindow& form, QStringList* sequence) : form_(form), sequence_(sequence) {}
  void setCommandState(CommandState state) override {
    *sequence_ << QStringLiteral("CommandState ") + test::commandStateName(state);
    states.push_back(state);
    form_.setCommandState(state);
  }
  void setPointer(MousePointer p) override { *sequence_ << QStringLiteral("Pointer ") + test::pointerName(p); }
  void setCaption(const QString& folderName) override {
    *sequence_ << QStringLiteral("Caption ") + captionFor(folderName);
    form_.setCaption(folderName);
  }
  void schedule(Command command) override { form_.schedule(command); }
  void repaintStatusLine() override { form_.repaintStatusLine(); }
  void showZoomAndView() override { note(QStringLiteral("ZoomAndView")); }
  void step(FrameStep s) override { note(QStringLiteral("Step ") + test::frameStepName(s)); }
  void resetPicture(PreviewReset r) override {
    note(r == PreviewReset::Splash ? QStringLiteral("Reset Splash") : QStringLiteral("Reset Empty"));
  }
  void setOverlay(OverlayMode mode) override {
    note(QStringLiteral("Overlay ") + test::overlayModeName(mode));
    form_.setOverlay(mode);
  }
  void setOverlayBorders(bool setCaption) override { note(QStringLiteral("Borders %1").arg(setCaption ? 1 : 0)); }
  void selectDayOption() override { note(QStringLiteral("SelectDay")); }
  void applyDayNight() override { note(QStringLiteral("DayNight")); }

  // Each call with "+" when UiReady was set at the time, "-" when not.
  QStringList calls;
  std::vector<CommandState> states;

 private:
  void note(const QString& what) {
    calls << what + (App.UiReady ? QStringLiteral(" +") : QStringLiteral(" -"));
    *sequence_ << calls.last();
  }
  MainWindow& form_;
  QStringList* sequence_;
};

class BatRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_ProgramState();
    qApp->setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(root.isValid());
    rootBytes = QFile::encodeName(root.path());
    App.folders.bat = root.filePath(QStringLiteral("gmax/gamepacks/BAT"));
    App.folders.temp = App.folders.bat + QStringLiteral("/temp");
    App.folders.scripts = App.folders.bat + QStringLiteral("/scripts");
    App.folders.roz = App.folders.bat + QStringLiteral("/ROZ");
    ASSERT_TRUE(QDir().mkpath(App.folders.temp));
    ASSERT_TRUE(QDir().mkpath(App.folders.roz));
    qputenv(kFakeGmaxMsVariable, "300");

    form = std::make_unique<MainWindow>();
    form->onEndWork = [] {};
    form->onQuit = [] {};
    // The window asks its own question (ABORT's) in its message box.
    auto runner = std::make_unique<test::AnsweringModalRunner>();
    runner->answer = Answer::Yes;
    runner->onAsked = [this](const QString& title) { asked << title; };
    form->setModalRunner(std::move(runner));
    form->show();
    ui = test::findControls(*form);
    ASSERT_TRUE(WaitUntil([] { return App.UiReady; }, 5000));
    view = std::make_unique<RecordingView>(*form, &sequence);
    status = std::make_unique<RecordingContext>(*form, &sequence, &asked);
    // The window's own job, run over the recording view and context.
    registerBatRunJob(*form);
    ASSERT_TRUE(form->job(Command::RunBat));
    form->setJob(Command::RunBat, [this] {
      runBatExport(*view, *status, [this] { return OurGmaxOpen(rootBytes); });
      ++finished;
    });
  }

  void TearDown() override {
    // No stand-in of ours may outlive the test.
    EXPECT_TRUE(WaitUntil([this] { return !OurGmaxOpen(rootBytes); }, 30000));
    status.reset();
    view.reset();
    form.reset();
    Reset_ProgramState();
  }

  // Schedules the run as the BAT button does and waits for its end.
  void RunThroughTimer() {
    asked.clear();
    sequence.clear();
    view->calls.clear();
    view->states.clear();
    status->captions.clear();
    status->colors.clear();
    const int before = finished;
    form->schedule(Command::RunBat);
    // A safety net only: a run that never ends is stopped after a minute.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { App.AbortFlag = true; });
    safety.start(60000);
    ASSERT_TRUE(WaitUntil([&] { return finished > before; }, 90000)) << "the run never ended";
    EXPECT_TRUE(safety.isActive()) << "the run had to be stopped by the safety net";
  }

  // A developer-mode run over a prepared temp folder: the set an earlier
  // export left in the work folder.
  void PrepareEarlierSet(const FakeExportSpec& spec) {
    QString error;
    ASSERT_TRUE(writeFakeExport(spec, App.folders.temp, &error)) << error.toStdString();
    App.DevMode = true;
    RunThroughTimer();
    App.DevMode = false;
    ASSERT_TRUE(App.AnimState.AnimLoaded);
    earlier = Snapshot(FrameFolder());
    ASSERT_TRUE(earlier.contains(QStringLiteral("Anim.inf")));
  }

  QString FrameFolder() const { return App.folders.roz + QLatin1Char('/') + kModel; }

  void InstallLauncherScript(const QByteArray& content) {
    const QString path = App.folders.bat + QLatin1Char('/') + QLatin1String(kBatLauncherName);
    ASSERT_TRUE(WriteFile(path, content));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }

  // What every run leaves: an empty temp folder (no files, no staging
  // folder) and no night alpha picture in the active folder.
  void ExpectCleanedUp() {
    EXPECT_TRUE(QDir(App.folders.temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << QDir(App.folders.temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    if (!App.set.folder.isEmpty()) {
      EXPECT_TRUE(QDir(App.set.folder).entryList({QStringLiteral("*.NAL")}, QDir::Files).isEmpty());
    }
    QDirIterator it(App.folders.roz, {QStringLiteral("*.NAL")}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
  }

  // A run that ended with nothing loaded and the earlier set as it was.
  void ExpectNothingLoadedAndEarlierSetKept() {
    EXPECT_FALSE(App.AnimState.AnimLoaded);
    EXPECT_EQ(App.set.frameCount, 0);
    EXPECT_EQ(App.set.picCount, 0);
    ASSERT_FALSE(view->states.empty());
    EXPECT_EQ(view->states.back(), CommandState::NothingLoaded);
    EXPECT_TRUE(view->calls.contains(QStringLiteral("Reset Splash +")));
    EXPECT_FALSE(view->calls.contains(QStringLiteral("ZoomAndView +")));
    EXPECT_TRUE(ui.abortButton->isHidden());
    EXPECT_TRUE(ui.runBatButton->isEnabled());
    EXPECT_TRUE(Snapshot(FrameFolder()) == earlier) << "the earlier set was changed";
    ExpectCleanedUp();
  }

  QTemporaryDir root;
  QByteArray rootBytes;
  EnvGuard gmaxTime{kFakeGmaxMsVariable};
  std::unique_ptr<MainWindow> form;
  MainWindowControls ui;
  std::unique_ptr<RecordingView> view;
  std::unique_ptr<RecordingContext> status;
  QStringList asked;
  // Status texts, window calls, command states, pointer and caption in the
  // order the run showed them.
  QStringList sequence;
  int finished = 0;
  QMap<QString, QByteArray> earlier;
};

TEST_F(BatRunTest, TheStandInBatsExportIsTakenInLoadedAndShown) {
  ASSERT_TRUE(QFileInfo(kFakeBatProgram).isExecutable()) << kFakeBatProgram.toStdString();
  FakeExportSpec spec;
  spec.frameCount = 3;
  spec.targets = 2;
  QString error;
  ASSERT_TRUE(installFakeBat(App.folders.bat, kFakeBatProgram, spec, &error)) << error.toStdString();
  // Whatever an earlier run left in the temp folder goes first.
  ASSERT_TRUE(WriteFile(App.folders.temp + QStringLiteral("/Render00_000099_Day___Z1E.TGA"), "stale"));

  // While gmax is open the window keeps answering, shows the wait and takes
  // no command but ABORT.
  int ticksWhileGmaxOpen = 0;
  bool commandsOffWhileWaiting = true;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (ui.statusLine->Caption() != QLatin1String("Waiting for gmax closed")) return;
    ++ticksWhileGmaxOpen;
    commandsOffWhileWaiting = commandsOffWhileWaiting && !ui.runBatButton->isEnabled() &&
                              !ui.loadButton->isEnabled() && !ui.runBatAction->isEnabled() &&
                              ui.abortButton->isEnabled() && !ui.abortButton->isHidden();
  });
  watch.start(20);
  RunThroughTimer();
  watch.stop();
  EXPECT_GT(ticksWhileGmaxOpen, 2);
  EXPECT_TRUE(commandsOffWhileWaiting);

  // The set is loaded: every zoom level and view.
  EXPECT_TRUE(App.AnimState.AnimLoaded);
  ASSERT_EQ(App.set.zooms.size(), 5);
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v) EXPECT_TRUE(App.set.zooms[z].views[v].present) << z << "/" << v;
  EXPECT_EQ(App.set.frameCount, 3);
  EXPECT_EQ(App.set.picCount, 20 * (3 + 1));
  EXPECT_EQ(App.set.modelName, kModel);
  EXPECT_EQ(App.set.groupIdText, QStringLiteral("5AC4F00D"));

  // In the work folder with its Anim.inf; nothing left in the temp folder.
  EXPECT_EQ(QDir(App.set.folder).absolutePath(), QDir(FrameFolder()).absolutePath());
  EXPECT_TRUE(QFileInfo(FrameFolder() + QStringLiteral("/Anim.inf")).isFile());
  EXPECT_FALSE(QDir(FrameFolder()).entryList({QStringLiteral("*_DT*.BMP")}, QDir::Files).isEmpty());
  ExpectCleanedUp();

  // The status line walked through the run and ends with the count.
  for (const char* text : {"Starting B.A.T.", "Waiting for gmax closed", "Checking and Sorting BMP",
                           "Confirming BMP-Files"})
    EXPECT_TRUE(status->Shown(QLatin1String(text))) << text;
  EXPECT_EQ(ui.statusLine->Caption(), QStringLiteral("80 BMP-Files are available"));
  EXPECT_EQ(ui.statusLine->BackColor(), kColorReady);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("SC4ROZ --- Active Folder : FakeProp"));

  // The display is reset as a load leaves it, in this order.
  const QStringList expectedEnd = {
      QStringLiteral("SelectDay -"),     QStringLiteral("DayNight -"),
      QStringLiteral("Borders 1 +"), QStringLiteral("Overlay FollowSwitch +"),
      QStringLiteral("ZoomAndView +"),            QStringLiteral("Step First +")};
  ASSERT_GE(view->calls.size(), expectedEnd.size() + 1);
  EXPECT_EQ(view->calls.first(), QStringLiteral("Reset Empty +"));
  EXPECT_EQ(view->calls.mid(view->calls.size() - expectedEnd.size()), expectedEnd) << view->calls.join(", ").toStdString();
  EXPECT_FALSE(view->calls.contains(QStringLiteral("Reset Splash +")));
  ASSERT_FALSE(view->states.empty());
  EXPECT_EQ(view->states.front(), CommandState::Busy);
  EXPECT_EQ(view->states.back(), CommandState::Idle);
  EXPECT_TRUE(ui.trimButton->isEnabled());
  EXPECT_TRUE(ui.abortButton->isHidden());
  EXPECT_TRUE(asked.isEmpty()) << asked.join(", ").toStdString();
}

TEST_F(BatRunTest, ASecondExportOfTheSameModelReplacesTheSetAndKeepsItsIds) {
  FakeExportSpec first;
  first.frameCount = 2;
  PrepareEarlierSet(first);
  const QString instance = App.set.instanceIdText;

  FakeExportSpec second = first;
  second.frameCount = 1;  // frame 0 only
  second.seed = 7;
  QString error;
  ASSERT_TRUE(writeFakeExport(second, App.folders.temp, &error)) << error.toStdString();
  App.DevMode = true;
  RunThroughTimer();

  EXPECT_TRUE(App.AnimState.AnimLoaded);
  EXPECT_EQ(App.set.frameCount, 1);
  EXPECT_EQ(ui.statusLine->Caption(), QStringLiteral("40 BMP-Files are available"));
  EXPECT_EQ(App.set.instanceIdText, instance);
  EXPECT_TRUE(Snapshot(FrameFolder()) != earlier);
  // Frame 1 of the first export is gone with its set.
  EXPECT_TRUE(earlier.keys().filter(QStringLiteral("_000001_")).size() > 0);
  EXPECT_TRUE(QDir(FrameFolder()).entryList({QStringLiteral("*_000001_*")}, QDir::Files).isEmpty());
  ExpectCleanedUp();
}

TEST_F(BatRunTest, DeveloperModeTakesThePreparedTempFolderWithoutLaunching) {
  FakeExportSpec spec;
  spec.frameCount = 2;
  spec.night = false;
  QString error;
  ASSERT_TRUE(writeFakeExport(spec, App.folders.temp, &error)) << error.toStdString();
  // No launcher in the BAT folder: a launch would fail.
  ASSERT_FALSE(QFile::exists(App.folders.bat + QStringLiteral("/SC4BatLauncher.exe")));
  App.DevMode = true;
  RunThroughTimer();

  EXPECT_FALSE(status->Shown(QStringLiteral("Starting B.A.T.")));
  EXPECT_FALSE(status->Shown(QStringLiteral("Waiting for gmax closed")));
  EXPECT_TRUE(App.AnimState.AnimLoaded);
  EXPECT_FALSE(App.set.nightPresent);
  EXPECT_EQ(ui.statusLine->Caption(), QStringLiteral("60 BMP-Files are available"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("SC4ROZ --- Active Folder : FakeProp"));
  ExpectCleanedUp();
}

TEST_F(BatRunTest, AFailedIntakeKeepsTheEarlierSetByteForByte) {
  FakeExportSpec earlierSpec;
  earlierSpec.frameCount = 2;
  PrepareEarlierSet(earlierSpec);

  struct Case {
    const char* what;
    std::function<void(const QString& temp)> spoil;
    const char* status;
    bool setError;  // "TGAsetError" shown
  };
  const auto removeAll = [](const QString& temp, const QString& pattern) {
    for (const QString& name : QDir(temp).entryList({pattern}, QDir::Files)) QFile::remove(temp + '/' + name);
  };
  const Case cases[] = {
      {"no export marker", [&](const QString& t) { removeAll(t, QStringLiteral("EXPEND*.gmax")); },
       "BAT-Files are not complete", false},
      {"no model package", [&](const QString& t) { removeAll(t, QStringLiteral("*.SC4Model")); },
       "BAT-Files are not complete", false},
      {"a broken render",
       [](const QString& t) {
         ASSERT_TRUE(WriteFile(t + QStringLiteral("/Render00_000001_Day___Z3W.TGA"), QByteArray(300, '\x5A')));
       },
       "BAT-Files are not complete", false},
      {"a render name outside the pattern",
       [](const QString& t) { ASSERT_TRUE(WriteFile(t + QStringLiteral("/Render00_000001_Day___Z9W.TGA"), "x")); },
       "BAT-Files are not complete", false},
      {"a view missing from one frame",
       [&](const QString& t) { removeAll(t, QStringLiteral("Render*_000001_*_Z3W.TGA")); },
       "TGA-Files are not complete", true},
      {"no centre marker set", [&](const QString& t) { removeAll(t, QStringLiteral("Render*_CGF___*.TGA")); },
       "TGA-Files are not complete", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeExportSpec spec = earlierSpec;
    spec.seed = 5;  // other pictures than the earlier set's
    QString error;
    ASSERT_TRUE(writeFakeExport(spec, App.folders.temp, &error)) << error.toStdString();
    c.spoil(App.folders.temp);
    // The options of the set loaded before need confirming again once an
    // intake has started.
    App.AnimState.OptionsConfirmed = true;
    App.DevMode = true;
    RunThroughTimer();
    EXPECT_FALSE(App.AnimState.OptionsConfirmed);

    EXPECT_EQ(ui.statusLine->Caption(), QLatin1String(c.status));
    EXPECT_EQ(ui.statusLine->BackColor(), kColorError);
    EXPECT_EQ(asked.contains(QStringLiteral("[ROZ]:Files Not Enough")), c.setError) << asked.join(", ").toStdString();
    ExpectNothingLoadedAndEarlierSetKept();
  }
}

TEST_F(BatRunTest, ASetThatCannotBeWrittenOrMovedInEndsWithBmpFilesNotComplete) {
  FakeExportSpec earlierSpec;
  earlierSpec.frameCount = 1;
  PrepareEarlierSet(earlierSpec);
  const QString movedRoz = App.folders.roz + QStringLiteral(" moved");

  struct Case {
    const char* what;
    std::function<void()> fault;  // done once the set is checked
    QString kept;                 // where the earlier set is afterwards
  };
  const Case cases[] = {
      {"Anim.inf cannot be written",
       [&] {
         // The staging folder the intake builds the set in.
         const QString staging = App.folders.temp + QStringLiteral("/ROZ_INTAKE/") + QFileInfo(FrameFolder()).fileName();
         ASSERT_TRUE(QDir().mkpath(staging + QStringLiteral("/Anim.inf")));
       },
       FrameFolder()},
      {"the work folder went away",
       [&] { ASSERT_TRUE(QDir().rename(App.folders.roz, movedRoz)); }, movedRoz + QLatin1Char('/') + kModel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeExportSpec spec = earlierSpec;
    spec.seed = 3;
    QString error;
    ASSERT_TRUE(writeFakeExport(spec, App.folders.temp, &error)) << error.toStdString();
    status->onCaption = [&](const QString& text) {
      if (text == QLatin1String("Checking and Sorting BMP")) c.fault();
    };
    App.DevMode = true;
    RunThroughTimer();
    status->onCaption = nullptr;

    EXPECT_TRUE(status->Shown(QStringLiteral("Confirming BMP-Files")));
    EXPECT_EQ(ui.statusLine->Caption(), QStringLiteral("BMP-Files are not complete"));
    EXPECT_EQ(ui.statusLine->BackColor(), kColorError);
    EXPECT_FALSE(App.AnimState.AnimLoaded);
    EXPECT_EQ(view->states.back(), CommandState::NothingLoaded);
    EXPECT_TRUE(Snapshot(c.kept) == earlier) << "the earlier set was changed";
    ExpectCleanedUp();
  }
  EXPECT_FALSE(QFileInfo::exists(App.folders.roz)) << "the run made a work folder of its own";
}

TEST_F(BatRunTest, ClosingGmaxWithoutAnExportEndsWithBatFilesNotComplete) {
  FakeExportSpec earlierSpec;
  earlierSpec.frameCount = 1;
  PrepareEarlierSet(earlierSpec);
  QString error;
  ASSERT_TRUE(installFakeBat(App.folders.bat, kFakeBatProgram, earlierSpec, &error)) << error.toStdString();
  // The stand-in exports into its own BAT folder; this run looks elsewhere.
  App.folders.temp = root.filePath(QStringLiteral("other temp"));
  ASSERT_TRUE(QDir().mkpath(App.folders.temp));
  RunThroughTimer();

  EXPECT_TRUE(status->Shown(QStringLiteral("Waiting for gmax closed")));
  EXPECT_EQ(ui.statusLine->Caption(), QStringLiteral("BAT-Files are not complete"));
  EXPECT_EQ(ui.statusLine->BackColor(), kColorError);
  ExpectNothingLoadedAndEarlierSetKept();
}

TEST_F(BatRunTest, AbortBeforeGmaxAppearsEndsTheRunAsCanceled) {
  FakeExportSpec earlierSpec;
  earlierSpec.frameCount = 1;
  PrepareEarlierSet(earlierSpec);
  // A launcher that never opens gmax, and leftovers of an earlier run.
  InstallLauncherScript("#!/bin/sh\nexit 0\n");
  ASSERT_TRUE(QDir().mkpath(App.folders.temp + QStringLiteral("/ROZ_INTAKE/FakeProp")));
  ASSERT_TRUE(WriteFile(App.folders.temp + QStringLiteral("/ROZ_INTAKE/FakeProp/x.BMP"), "x"));

  // ABORT, answered Yes, once the run waits.
  QTimer::singleShot(800, form.get(), [this] {
    EXPECT_EQ(ui.statusLine->Caption(), QStringLiteral("Starting B.A.T."));
    ui.abortButton->click();
  });
  RunThroughTimer();

  EXPECT_EQ(asked, QStringList{QStringLiteral("[ROZ]:STOP")});
  const std::vector<QString> expectedTail = {QStringLiteral("ABORTED : Waiting for gmax closed"),
                                             QStringLiteral("ABORTED : BAT Exporting is canceled")};
  ASSERT_GE(status->captions.size(), 2u);
  EXPECT_EQ(std::vector<QString>(status->captions.end() - 2, status->captions.end()), expectedTail);
  EXPECT_EQ(ui.statusLine->BackColor(), kColorNotReady);
  EXPECT_FALSE(status->Shown(QStringLiteral("Waiting for gmax closed")));
  ExpectNothingLoadedAndEarlierSetKept();
}

TEST_F(BatRunTest, AbortWhileGmaxIsOpenEndsTheWaitAndTheRunAsCanceled) {
  FakeExportSpec earlierSpec;
  earlierSpec.frameCount = 1;
  PrepareEarlierSet(earlierSpec);
  FakeExportSpec spec = earlierSpec;
  spec.seed = 9;
  QString error;
  ASSERT_TRUE(installFakeBat(App.folders.bat, kFakeBatProgram, spec, &error)) << error.toStdString();
  // gmax stays open long after the export is written.
  qputenv(kFakeGmaxMsVariable, "4000");

  bool clicked = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (clicked || ui.statusLine->Caption() != QLatin1String("Waiting for gmax closed")) return;
    if (!QFile::exists(App.folders.temp + QLatin1Char('/') + QLatin1String(kFakeMarkerName))) return;
    clicked = true;
    ui.abortButton->click();
  });
  watch.start(20);
  RunThroughTimer();
  watch.stop();

  ASSERT_TRUE(clicked);
  EXPECT_EQ(asked, QStringList{QStringLiteral("[ROZ]:STOP")});
  // The run did not wait for gmax to close.
  EXPECT_TRUE(OurGmaxOpen(rootBytes));
  EXPECT_EQ(ui.statusLine->Caption(), QStringLiteral("ABORTED : BAT Exporting is canceled"));
  EXPECT_EQ(ui.statusLine->BackColor(), kColorNotReady);
  EXPECT_FALSE(status->Shown(QStringLiteral("ABORTED : Waiting for gmax closed")));
  EXPECT_FALSE(status->Shown(QStringLiteral("Checking and Sorting BMP")));
  ExpectNothingLoadedAndEarlierSetKept();
}

TEST_F(BatRunTest, ALauncherThatCannotStartEndsWithAClearStatus) {
  FakeExportSpec earlierSpec;
  earlierSpec.frameCount = 1;
  PrepareEarlierSet(earlierSpec);
  const QString launcher = App.folders.bat + QLatin1Char('/') + QLatin1String(kBatLauncherName);

  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;  // part of the status text
  };
  const Case cases[] = {
      {"missing", [] {}, "does not exist"},
      {"random bytes", [&] { ASSERT_TRUE(WriteFile(launcher, QByteArray::fromHex("8d1f33c07e9a0b42aa55"))); },
       "neither a Windows program"},
      {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(launcher)); }, "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(launcher);
    QDir(launcher).removeRecursively();
    c.make();
    ASSERT_TRUE(WriteFile(App.folders.temp + QStringLiteral("/left over.txt"), "x"));
    const int beeps = status->beeps;
    RunThroughTimer();

    const QString caption = ui.statusLine->Caption();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("B.A.T. cannot be started --- "))) << caption.toStdString();
    EXPECT_TRUE(caption.contains(QLatin1String(c.reason))) << caption.toStdString();
    EXPECT_EQ(ui.statusLine->BackColor(), kColorError);
    EXPECT_GT(status->beeps, beeps);
    EXPECT_FALSE(status->Shown(QStringLiteral("ABORTED : BAT Exporting is canceled")));
    ExpectNothingLoadedAndEarlierSetKept();
  }
}

// What the window shows through a run, start to end (progress texts folded
// into one line per loop).
TEST_F(BatRunTest, TheWindowShowsThisSequence) {
  struct Case {
    const char* what;
    const char* spoil;  // renders removed from the export
    QStringList shown;
  };
  const Case cases[] = {
      {"taken in", "", {
           QStringLiteral("Pointer ArrowHourglass"),
           QStringLiteral("Reset Empty +"),
           QStringLiteral("CommandState Busy"),
           QStringLiteral("Loop of 40 texts: 1 TGA-files are converted to BMP-files ... 40 TGA-files are converted to BMP-files"),
           QStringLiteral("Status Checking and Sorting BMP"),
           QStringLiteral("Pointer Hourglass"),
           QStringLiteral("Status Confirming BMP-Files"),
           QStringLiteral("Pointer Default"),
           QStringLiteral("Status 40 BMP-Files are available"),
           QStringLiteral("CommandState Busy"),
           QStringLiteral("Loop of 40 texts: Loading BMP-Files --- Zoom Level: 5   View Point: S   Frame Count: 001 / 1 ... Loading BMP-Files --- Zoom Level: 1   View Point: W   Frame Count: 002 / 1"),
           QStringLiteral("SelectDay -"),
           QStringLiteral("DayNight -"),
           QStringLiteral("Borders 1 +"),
           QStringLiteral("Overlay FollowSwitch +"),
           QStringLiteral("ZoomAndView +"),
           QStringLiteral("Step First +"),
           QStringLiteral("CommandState Idle"),
           QStringLiteral("Caption SC4ROZ --- Active Folder : FakeProp"),
           QStringLiteral("Status 40 BMP-Files are available"),
           QStringLiteral("Pointer Default"),
       }},
      {"a view missing", "Render*_000000_*_Z3W.TGA", {
           QStringLiteral("Pointer ArrowHourglass"),
           QStringLiteral("Reset Empty +"),
           QStringLiteral("CommandState Busy"),
           QStringLiteral("Loop of 39 texts: 1 TGA-files are converted to BMP-files ... 39 TGA-files are converted to BMP-files"),
           QStringLiteral("Status Checking and Sorting BMP"),
           QStringLiteral("Status TGA-Files are not complete"),
           QStringLiteral("Reset Splash +"),
           QStringLiteral("CommandState NothingLoaded"),
           QStringLiteral("Pointer Default"),
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeExportSpec spec;
    spec.frameCount = 1;
    spec.night = false;
    QString error;
    ASSERT_TRUE(writeFakeExport(spec, App.folders.temp, &error)) << error.toStdString();
    for (const QString& name : QDir(App.folders.temp).entryList({QLatin1String(c.spoil)}, QDir::Files))
      if (*c.spoil) QFile::remove(App.folders.temp + QLatin1Char('/') + name);
    App.DevMode = true;
    RunThroughTimer();
    QStringList seen = test::foldJobLoops(sequence);
    seen.replaceInStrings(root.path(), QStringLiteral("<root>"));
    if (qEnvironmentVariableIsSet("ROZ_DUMP_SEQUENCES")) {
      std::printf("== %s\n", c.what);
      for (const QString& l : seen) std::printf("      QStringLiteral(\"%s\"),\n", qPrintable(l));
    }
    EXPECT_EQ(seen, c.shown);
  }
}

}  // namespace

}  // namespace roz
