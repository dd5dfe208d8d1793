// The Matrix Sorter on the window side: when it opens, what the window shows
// after it closed, and the main window's Map command, Edit > Change Mapping
// Order and double-click on the preview that open it.
#include "mainwindow/jobs/matrix_sorter_job.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "answering_modal_runner.h"
#include "framesets/target_set_fixture.h"
#include "mainwindow/dialogs/matrix_sorter_dialog.h"
#include "mainwindow/jobs.h"
#include "mainwindow/main_window.h"
#include "mainwindow/preview_panel.h"
#include "mainwindow/widgets/canvas_view.h"
#include "mainwindow/widgets/status_label.h"
#include "platform/allocation_fault.h"
#include "support/recording_job_context.h"
#include "support/wait.h"
#include "window_controls.h"
#include "window_frame_set_fixture.h"

namespace roz {

namespace {

using namespace target_set_fixture;
using frame_set_fixture::FakeLabel;
using frame_set_fixture::JobWindow;

// The order after targets 1 and 2 trade places, as DropAndPress makes it.
const QString kExchange12 = QStringLiteral("020200000002::01000103::..");

// Answers the sorter as a user would: target 1 dropped on target 2, then the
// button of that name pressed (none: the close box).
void DropAndPress(QDialog& dialog, const char* button) {
  // The runner hands over a plain QDialog; the cast checks that it is the sorter, and the ASSERT
  // leaves the function at once if it is not.
  auto* sorter = qobject_cast<MatrixSorterDialog*>(&dialog);
  ASSERT_NE(sorter, nullptr);
  // In the 64-pixel grid, (64, 128) is target 2's cell, so in the default exchange mode targets 1
  // and 2 trade places.
  sorter->dropPicture(1, QPoint(64, 128));
  // A null button name stands for the close box, which closes the dialog without pressing any
  // button.
  if (button)
    test::child<QPushButton>(dialog, QLatin1String(button))->click();
  else
    dialog.close();
}

class MatrixSorterJobTest : public TargetSetTest {
 public:
  // Everything is rebuilt here, so looping tests call SetUp once per case.
  void SetUp() override {
    TargetSetTest::SetUp();
    label_ = FakeLabel();
    // Built over the fixture's label, preview, work, asked list and answer, which the tests read
    // back afterwards.
    window_ = std::make_unique<JobWindow>(label_, preview_, work_, asked_, answer_);
    context_ = test::RecordingJobContext();
    // Counts how often the sorter window was actually run.
    opened_ = 0;
  }

  // A loaded set of two frames of four targets in the window's document,
  // frame 1 of zoom index 0, view 0 shown.
  void LoadIntoWindow(int targets = 4) {
    // With one target per view, the view has no order, and the job ignores the request.
    MakeViews(2, targets, false);
    Document& d = window_->document();
    d.replaceSet(set_);
    d.setAnimLoaded(true);
    d.setMaxTrimSize(kTrimSize);
    d.setCurZoom(0);
    d.setCurView(0);
    d.setCurFrame(1);
  }

  SorterRun Run(const char* button, bool playing = false) {
    // Stands in for the modal run: it counts the opening, answers through DropAndPress and returns
    // the dialog's result.
    return runMatrixSorter(*window_, context_, playing, [&](QDialog& dialog) {
      ++opened_;
      DropAndPress(dialog, button);
      return dialog.result();
    });
  }

  View& WindowView0() { return window_->document().editSet().zooms[0].views[0]; }

  FakeLabel label_;
  QStringList asked_;
  int answer_ = 6;
  std::unique_ptr<JobWindow> window_;
  test::RecordingJobContext context_;
  int opened_ = 0;
};

TEST_F(MatrixSorterJobTest, WhatTheWindowShowsAfterTheSorterClosed) {
  struct Case {
    const char* name;
    const char* button;
    SorterRun run;
    bool changed;
    const char* status;
  };
  const Case cases[] = {
      {"apply to all", "applyAllButton", SorterRun::Applied, true, nullptr},
      {"apply to this frame", "applyFrameButton", SorterRun::Applied, true, nullptr},
      {"cancel", "cancelButton", SorterRun::Closed, false, nullptr},
      {"close box", nullptr, SorterRun::Closed, false, nullptr},
      {"apply that fails", "applyAllButton", SorterRun::Failed, false,
       "Change Mapping Order --- Cannot read V0F0T3_DT.BMP (No such file or directory), nothing changed"},
      {"apply to all without memory", "applyAllButton", SorterRun::Failed, false,
       "Change Mapping Order --- not enough memory, nothing changed"},
      {"apply to this frame without memory", "applyFrameButton", SorterRun::Failed, false,
       "Change Mapping Order --- not enough memory, nothing changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    LoadIntoWindow();
    // Cases whose status mentions memory fail through an injected allocation failure; the other
    // failing case removes a picture file that the apply must read.
    const bool noMemory = c.status && QByteArray(c.status).contains("memory");
    if (c.status && !noMemory) RemoveFile(TargetName(0, 0, 3, Kind::Day));
    if (noMemory) injectAllocationFailure(1);
    // Taken before the run, to show that a closed or failed sorter leaves the set as it was.
    const FrameSet before = window_->document().set();
    EXPECT_EQ(Run(c.button), c.run);
    // Cleared right after the run, so the injected failure cannot reach later cases or their
    // SetUp.
    clearAllocationFaults();
    EXPECT_EQ(opened_, 1);
    EXPECT_EQ(window_->document().sequenceChanged(), c.changed);
    // The preview is redrawn only after an apply.
    EXPECT_EQ(window_->log, c.changed ? QStringList{QStringLiteral("Preview Redrawn")} : QStringList());
    if (c.status) {
      EXPECT_EQ(context_.log, QStringList{QStringLiteral("Status 2 ") + QLatin1String(c.status)});
      // Each failure is reported once on the status line, with one beep.
      EXPECT_EQ(context_.beeps, 1);
    } else {
      EXPECT_TRUE(context_.log.isEmpty());
    }
    if (!c.changed) {
      EXPECT_TRUE(window_->document().set() == before);
    }
  }
  // The last apply to all changed the view's order.
  SetUp();
  LoadIntoWindow();
  ASSERT_EQ(Run("applyAllButton"), SorterRun::Applied);
  EXPECT_EQ(WindowView0().order, kExchange12);
}

TEST_F(MatrixSorterJobTest, NothingHappensWhilePlayingOrWithoutAnOrder) {
  for (int targets : {4, 1}) {
    SCOPED_TRACE(targets);
    SetUp();
    LoadIntoWindow(targets);
    // Four targets while playing; one target each: the view has no order.
    ASSERT_EQ(WindowView0().order.isEmpty(), targets == 1);
    // Both cases must be ignored before any window opens, with nothing logged, no redraw and no
    // change.
    EXPECT_EQ(Run("applyAllButton", /*playing=*/targets == 4), SorterRun::Ignored);
    EXPECT_EQ(opened_, 0);
    EXPECT_TRUE(context_.log.isEmpty());
    EXPECT_TRUE(window_->log.isEmpty());
    EXPECT_FALSE(window_->document().sequenceChanged());
  }
}

TEST_F(MatrixSorterJobTest, AFrameItCannotShowGetsTheReasonAndNoWindow) {
  struct Case {
    const char* name;
    std::function<void(MatrixSorterJobTest&)> spoil;
    const char* status;
  };
  const Case cases[] = {
      {"nothing loaded", [](MatrixSorterJobTest& t) { t.window_->document().setAnimLoaded(false); },
       "Change Mapping Order --- no frame set is loaded"},
      {"view not loaded", [](MatrixSorterJobTest& t) { t.window_->document().setCurView(2); },
       "Change Mapping Order --- this view is not loaded"},
      {"unreadable picture", [](MatrixSorterJobTest& t) { t.RemoveFile(TargetName(0, 1, 2, Kind::Day)); },
       "Change Mapping Order --- Cannot read V0F1T2_DT.BMP (No such file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    LoadIntoWindow();
    // Each case spoils the loaded state in its own way, so the sorter is refused before any window
    // is shown.
    c.spoil(*this);
    EXPECT_EQ(Run("applyAllButton"), SorterRun::Refused);
    EXPECT_EQ(opened_, 0);
    EXPECT_EQ(context_.log, QStringList{QStringLiteral("Status 2 ") + QLatin1String(c.status)});
    // A refusal does not redraw the preview.
    EXPECT_TRUE(window_->log.isEmpty());
  }
}

// ---- The main window's commands --------------------------------------------

class MatrixSorterWindowTest : public TargetSetTest {
 protected:
  void SetUp() override {
    TargetSetTest::SetUp();
    // Closing the sorter or other windows must not quit the application.
    qApp->setQuitOnLastWindowClosed(false);
  }
  void TearDown() override { form_.reset(); }

  // A shown, initialised window with a loaded set of frames of four targets,
  // its jobs registered, whose modal windows go to onDialog.
  MainWindow& Ready() {
    form_ = std::make_unique<MainWindow>();
    // No-op callbacks, so ending work or quitting does nothing during a test.
    form_->onEndWork = [] {};
    form_->onQuit = [] {};
    auto runner = std::make_unique<test::AnsweringModalRunner>();
    // Every modal dialog lands here: its title is recorded, and it is answered with whatever
    // button_ holds at that moment, so tests may change button_ after Ready.
    runner->onDialog = [this](QDialog& dialog) {
      titles_ << dialog.windowTitle();
      DropAndPress(dialog, button_);
    };
    form_->setModalRunner(std::move(runner));
    // Registered before the window is shown, so that the Map command and the preview's
    // double-click reach the sorter job.
    registerMatrixSorterJob(*form_);
    ui_ = test::findControls(*form_);
    form_->show();
    // The window becomes ready only after it is shown, hence the wait.
    EXPECT_TRUE(test::waitUntil([this] { return form_->ready(); }));
    MakeViews(2, 4, false);
    form_->setReady(false);
    ui_.zoomOptions[0]->setChecked(true);
    ui_.viewOptions[0]->setChecked(true);
    form_->setReady(true);
    Document& d = form_->document();
    d.replaceSet(set_);
    d.setAnimLoaded(true);
    d.setCurZoom(0);
    d.setCurView(0);
    d.setCurFrame(1);
    // Idle, so that the Map button is enabled, as the first test asserts.
    form_->setCommandState(CommandState::Idle);
    return *form_;
  }

  std::unique_ptr<MainWindow> form_;
  MainWindowControls ui_;
  QStringList titles_;
  const char* button_ = "applyAllButton";
};

TEST_F(MatrixSorterWindowTest, MapAndTheEditEntryOpenTheSorterAndShowItsResult) {
  MainWindow& f = Ready();
  ASSERT_TRUE(ui_.mapButton->isEnabled());
  ui_.mapButton->click();
  // The sorter runs as a job after the click, so the test waits until it has been answered and the
  // job has ended.
  ASSERT_TRUE(test::waitUntil([&] { return !titles_.isEmpty() && !f.jobRunning(); }));
  EXPECT_EQ(titles_, QStringList{QStringLiteral("SC4ROZ - BitMap Matrix Sorter")});
  EXPECT_EQ(f.document().set().zooms[0].views[0].order, kExchange12);
  EXPECT_TRUE(f.document().sequenceChanged());
  EXPECT_TRUE(f.statusLine().text().startsWith(QStringLiteral("READY")));  // redrawn
  EXPECT_FALSE(ui_.trimSizeOptions[0]->isEnabled());                       // the sequence is changed

  button_ = "cancelButton";
  // Cancelled this time; the wait only needs the second title, from the sorter opened through the
  // menu action.
  ui_.mapAction->trigger();  // Edit > Change Mapping Order
  ASSERT_TRUE(test::waitUntil([&] { return titles_.size() == 2 && !f.jobRunning(); }));
}

TEST_F(MatrixSorterWindowTest, MapStopsThePlayingPreviewFirst) {
  MainWindow& f = Ready();
  button_ = "cancelButton";
  f.preview().setPlaying(true);
  ui_.mapButton->click();
  // The preview has stopped as soon as the click is handled, before the sorter's answer is
  // awaited.
  EXPECT_FALSE(f.preview().isPlaying());
  ASSERT_TRUE(test::waitUntil([&] { return !titles_.isEmpty() && !f.jobRunning(); }));
  // The sorter was cancelled, so the sequence stays unchanged.
  EXPECT_FALSE(f.document().sequenceChanged());
}

TEST_F(MatrixSorterWindowTest, DoubleClickOnThePreviewOpensItAtOnce) {
  MainWindow& f = Ready();
  button_ = "applyFrameButton";
  const QPointF p(10, 10);
  QMouseEvent ev(QEvent::MouseButtonDblClick, p, ui_.preview->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                 Qt::NoModifier);
  // The double-click is sent straight to the preview widget, and the sorter is answered before
  // sendEvent returns.
  QCoreApplication::sendEvent(ui_.preview, &ev);
  EXPECT_EQ(titles_.size(), 1);  // not through the command slot
  EXPECT_EQ(f.pendingCommand(), Command::None);
  EXPECT_TRUE(f.document().sequenceChanged());
  // Apply to this frame was pressed, so cell (0, 1) of frame 1's day picture shows target 2.
  EXPECT_EQ(CellColour(f.document().set().zooms[0].views[0].frames[1].dayPicture, 0, 1), TargetColour(1, 2, Kind::Day));
}

}  // namespace

}  // namespace roz
