#pragma once
// The BAT run in a real main window, over the fake window passing its calls
// on to it and a recording job context:
// the stand-in BAT as the launcher, a temp and work folder of the test's own,
// and what the run showed, in order.
#include <gtest/gtest.h>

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

#include "answering_modal_runner.h"
#include "core/messages.h"
#include "core/status.h"
#include "fake_window.h"
#include "fakebat/fake_export.h"
#include "fakebat/fake_launcher.h"
#include "job_sequence.h"
#include "mainwindow/command_state.h"
#include "mainwindow/jobs.h"
#include "mainwindow/jobs/bat_run.h"
#include "mainwindow/main_window.h"
#include "mainwindow/widgets/status_label.h"
#include "support/env_guard.h"
#include "support/qt_print.h"
#include "support/wait.h"
#include "window_controls.h"

namespace roz {

namespace bat_run_fixture {

inline const QString kFakeBatProgram = QStringLiteral(ROZ_BINARY_DIR "/sc4roz-fakebat");
inline const QString kModel = QStringLiteral("FakeProp");

constexpr QColor kColorNotReady(255, 255, 0);
constexpr QColor kColorReady(128, 255, 128);
constexpr QColor kColorError(255, 0, 0);

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Every file below a folder, by relative path, with its bytes.
inline QMap<QString, QByteArray> snapshot(const QString& folder) {
  QMap<QString, QByteArray> out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    out.insert(QDir(folder).relativeFilePath(path), readFile(path));
  }
  return out;
}

// A gmax of this test only: a live process named "gmax.exe" whose command line
// names the test's folder, so that other programs' gmax (or other tests'
// stand-ins running at the same time) do not count.
inline bool ourGmaxOpen(const QByteArray& root) {
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : entries) {
    bool number = false;
    pid.toInt(&number);
    if (!number) continue;
    const QString dir = QStringLiteral("/proc/") + pid;
    if (readFile(dir + QStringLiteral("/comm")).trimmed().toLower() != "gmax.exe") continue;
    const QByteArray stat = readFile(dir + QStringLiteral("/stat"));
    const qsizetype close = stat.lastIndexOf(')');
    if (close >= 0 && close + 2 < stat.size() && (stat.at(close + 2) == 'Z' || stat.at(close + 2) == 'X')) continue;
    if (readFile(dir + QStringLiteral("/cmdline")).contains(root)) return true;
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
    shown(form_.statusLine().caption());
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
  void paintNow() override { window_.paintNow(); }

  bool showed(const QString& text) const { return std::find(captions.begin(), captions.end(), text) != captions.end(); }
  std::vector<QString> captions;
  std::vector<QColor> colors;  // the colour each caption was shown in
  int beeps = 0;
  // Runs as each caption is shown: a way into the run at a known step.
  std::function<void(const QString&)> onCaption;

 private:
  void shown(const QString& caption) {
    captions.push_back(caption);
    colors.push_back(form_.statusLine().backColour());
    *sequence_ << QStringLiteral("Status ") + caption;
    if (onCaption) onCaption(caption);
  }
  MainWindow& form_;
  JobContext& window_;
  QStringList* sequence_;
  QStringList* asked_;
};

class BatRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qApp->setQuitOnLastWindowClosed(false);
    ASSERT_TRUE(root.isValid());
    rootBytes = QFile::encodeName(root.path());
    qputenv(kFakeGmaxMsVariable, "300");

    form = std::make_unique<MainWindow>();
    WorkFolders work;
    work.bat = root.filePath(QStringLiteral("gmax/gamepacks/BAT"));
    work.temp = work.bat + QStringLiteral("/temp");
    work.scripts = work.bat + QStringLiteral("/scripts");
    work.roz = work.bat + QStringLiteral("/ROZ");
    form->document().setFolders(work);
    ASSERT_TRUE(QDir().mkpath(folders().temp));
    ASSERT_TRUE(QDir().mkpath(folders().roz));
    form->onEndWork = [] {};
    form->onQuit = [] {};
    // The window asks its own question (ABORT's) in its message box.
    auto runner = std::make_unique<test::AnsweringModalRunner>();
    runner->answer = Answer::Yes;
    runner->onAsked = [this](const QString& title) { asked << title; };
    form->setModalRunner(std::move(runner));
    form->show();
    ui = test::findControls(*form);
    ASSERT_TRUE(test::waitUntil([this] { return form->ready(); }, 5000));
    view = std::make_unique<test::FakeWindow>(&sequence, form.get());
    status = std::make_unique<RecordingContext>(*form, &sequence, &asked);
    // The window's own job, run over the recording view and context.
    registerBatRunJob(*form);
    ASSERT_TRUE(form->job(Command::RunBat));
    form->setJob(Command::RunBat, [this] {
      loaded = runBatExport(*view, *status, [this] { return ourGmaxOpen(rootBytes); });
      ++finished;
    });
  }

  void TearDown() override {
    // No stand-in of ours may outlive the test.
    EXPECT_TRUE(test::waitUntil([this] { return !ourGmaxOpen(rootBytes); }, 30000));
    status.reset();
    view.reset();
    form.reset();
  }

  // Schedules the run as the BAT button does and waits for its end.
  void runThroughTimer() {
    asked.clear();
    sequence.clear();
    view->states.clear();
    status->captions.clear();
    status->colors.clear();
    const int before = finished;
    form->schedule(Command::RunBat);
    // A safety net only: a run that never ends is stopped after a minute.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [this] { form->requestStop(); });
    safety.start(60000);
    ASSERT_TRUE(test::waitUntil([&] { return finished > before; }, 90000)) << "the run never ended";
    EXPECT_TRUE(safety.isActive()) << "the run had to be stopped by the safety net";
  }

  // A developer-mode run over the export of spec, written into the temp
  // folder first.
  void runExportInDevMode(const FakeExportSpec& spec) {
    QString error;
    ASSERT_TRUE(writeFakeExport(spec, folders().temp, &error)) << error.toStdString();
    form->document().setDevMode(true);
    runThroughTimer();
  }

  // A developer-mode run over a prepared temp folder: the set an earlier
  // export left in the work folder.
  void prepareEarlierSet(const FakeExportSpec& spec) {
    runExportInDevMode(spec);
    form->document().setDevMode(false);
    ASSERT_TRUE(form->document().animLoaded());
    earlier = snapshot(frameFolder());
    ASSERT_TRUE(earlier.contains(QStringLiteral("Anim.inf")));
    earlierSet = form->document().set();
  }

  // The folders the window works in (its document's).
  const WorkFolders& folders() const { return form->document().folders(); }
  QString frameFolder() const { return folders().roz + QLatin1Char('/') + kModel; }

  void installLauncherScript(const QByteArray& content) {
    const QString path = folders().bat + QLatin1Char('/') + QLatin1String(kBatLauncherName);
    ASSERT_TRUE(writeFile(path, content));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }

  // What every run leaves: an empty temp folder (no files, no staging
  // folder) and no night alpha picture in the active folder.
  void expectCleanedUp() {
    EXPECT_TRUE(QDir(folders().temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << QDir(folders().temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    if (!form->document().set().folder.isEmpty()) {
      EXPECT_TRUE(QDir(form->document().set().folder).entryList({QStringLiteral("*.NAL")}, QDir::Files).isEmpty());
    }
    QDirIterator it(folders().roz, {QStringLiteral("*.NAL")}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
  }

  // A run that ended with nothing loaded and the earlier set as it was.
  void expectNothingLoadedAndEarlierSetKept() {
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(form->document().animLoaded());
    EXPECT_EQ(form->document().set().frameCount, 0);
    EXPECT_EQ(form->document().set().picCount, 0);
    ASSERT_FALSE(view->states.empty());
    EXPECT_EQ(view->states.back(), CommandState::NothingLoaded);
    EXPECT_EQ(view->only(QStringLiteral("Preview ")).last(), QStringLiteral("Preview Splash"));
    EXPECT_FALSE(view->log.contains(QStringLiteral("Preview TakenIn")));
    EXPECT_TRUE(ui.abortButton->isHidden());
    EXPECT_TRUE(ui.runBatButton->isEnabled());
    EXPECT_TRUE(snapshot(frameFolder()) == earlier) << "the earlier set was changed";
    expectEarlierSetDropped();
    expectCleanedUp();
  }

  // The document holds the earlier set without its frames: nothing of a
  // failed intake (its folder, names or records) entered it.
  void expectEarlierSetDropped() {
    FrameSet dropped = earlierSet;
    dropped.frameCount = 0;
    dropped.picCount = 0;
    EXPECT_EQ(form->document().set().folder, dropped.folder);
    EXPECT_TRUE(form->document().set() == dropped) << "a failed run changed the set in the document";
  }

  QTemporaryDir root;
  QByteArray rootBytes;
  EnvGuard gmaxTime{kFakeGmaxMsVariable};
  std::unique_ptr<MainWindow> form;
  MainWindowControls ui;
  // The window's calls go into sequence on their way to the window.
  std::unique_ptr<test::FakeWindow> view;
  std::unique_ptr<RecordingContext> status;
  QStringList asked;
  // Status texts, window calls, command states, pointer and caption in the
  // order the run showed them.
  QStringList sequence;
  int finished = 0;
  bool loaded = false;  // what the last run returned: its set taken in and loaded
  QMap<QString, QByteArray> earlier;
  FrameSet earlierSet;  // the document's set once the earlier run had loaded it
};

}  // namespace bat_run_fixture

}  // namespace roz
