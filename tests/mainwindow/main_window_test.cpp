/*
 * Tests the main window against a live Qt event loop. The fixture builds each window with counters
 * in place of its end-work and quit callbacks, and with a modal runner that answers every question
 * with the fixture's chosen answer and records the titles asked. Jobs are installed per command
 * with setJob and started with schedule. The window keeps one command slot that runs at a later
 * turn of the loop, so the tests drive that loop with waitUntil, pumpEvents and
 * runScheduledCommands. Together they cover placement and initialisation defaults, the overlay
 * strip and switch, the slot's last-wins and wait-for-the-job rules, size snapping, the unload
 * question and closing during a job.
 */
#include "mainwindow/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "answering_modal_runner.h"
#include "core/messages.h"
#include "framesets/preview_fixture.h"
#include "mainwindow/command_state.h"
#include "mainwindow/preview_panel.h"
#include "mainwindow/widgets/canvas_view.h"
#include "mainwindow/widgets/status_label.h"
#include "paint_watch.h"
#include "scheduled_commands.h"
#include "startup/settings.h"
#include "support/wait.h"
#include "window_controls.h"

namespace roz {

namespace {

using test::pumpEvents;
using test::waitUntil;

// Delivers a left double-click at (10, 10) in w's own coordinates. sendEvent is synchronous, so
// the widget's handler has already run when this returns. The global position is mapped from the
// same point so both positions agree.
void DoubleClick(QWidget* w) {
  const QPointF p(10, 10);
  QMouseEvent ev(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &ev);
}

class MainWindowTest : public ::testing::Test {
 protected:
  // Tests close and destroy windows, yet later tests in the same process still need the
  // application and its event loop, so closing the last window must not quit.
  void SetUp() override { qApp->setQuitOnLastWindowClosed(false); }
  // Destroying the window here also ends the modal runner it owns, which the modal pointer refers
  // to.
  void TearDown() override { form.reset(); }

  // A window whose end is counted instead of ending the test program, and
  // whose messages are answered with answer.
  MainWindow& Make(QPoint position = QPoint()) {
    // The window is placed at the position given to its constructor; a default QPoint() puts it at
    // the origin.
    form = std::make_unique<MainWindow>(position);
    form->onEndWork = [this] { ++endWorks; };
    form->onQuit = [this] { ++quits; };
    // The window takes ownership of the runner, and modal keeps only a non-owning pointer to it.
    // That pointer is valid only while form lives. The runner starts with the fixture's current
    // answer, so tests that set answer before Make get it from the first question.
    auto runner = std::make_unique<test::AnsweringModalRunner>();
    modal = runner.get();
    modal->answer = answer;
    form->setModalRunner(std::move(runner));
    // Controls are looked up only after construction, because the window creates them.
    ui = test::findControls(*form);
    return *form;
  }
  // A shown window after its initialisation ran from its command slot.
  MainWindow& MakeReady() {
    Make();
    form->show();
    // ready() turns true only after the Init command has run at a later event-loop turn. EXPECT
    // rather than ASSERT lets the window still be returned on a timeout.
    EXPECT_TRUE(waitUntil([this] { return form->ready(); }));
    return *form;
  }
  // Stores the answer for windows made later and also switches the runner of the current window,
  // if there is one.
  void Answer(roz::Answer a) {
    answer = a;
    if (modal) modal->answer = a;
  }
  // Dereferences modal, so this is valid only after Make.
  const std::vector<QString>& Asked() const { return modal->asked; }

  std::unique_ptr<MainWindow> form;
  test::AnsweringModalRunner* modal = nullptr;
  MainWindowControls ui;
  roz::Answer answer = roz::Answer::Ok;
  int endWorks = 0;
  int quits = 0;
};

TEST_F(MainWindowTest, LoadPlacesTheWindowAndSchedulesItsInitialisation) {
  MainWindow& f = Make(QPoint(200, 100));
  EXPECT_EQ(f.pos(), QPoint(200, 100));
  EXPECT_FALSE(f.ready());
  // Before any resize, the design size is the size the window was built with.
  EXPECT_EQ(f.designSize(), f.size());
  EXPECT_EQ(f.pendingCommand(), Command::Init);
  EXPECT_TRUE(f.commandDue());
  EXPECT_EQ(f.windowTitle(), "SC4ROZ - Velmora");
  // The window takes the commands and the caption its jobs' window side sets.
  f.cancelPendingCommand();
  WindowView& view = f;
  view.schedule(Command::Trim);
  EXPECT_EQ(f.pendingCommand(), Command::Trim);
  EXPECT_TRUE(f.commandDue());
  view.setCaption(QStringLiteral("Mill"));
  EXPECT_EQ(f.windowTitle(), "SC4ROZ --- Active Folder : Mill");
}

TEST_F(MainWindowTest, InitialisationLendsCanvasesAndSetsDefaults) {
  struct Case {
    int Selected;  // the frame-size option selected when the initialisation runs
    int32_t MaxTrimSize;
  };
  // Frame-size option 1 leads to a maximum trim size of 124, and option 0 leads to 248.
  for (const Case c : {Case{1, 124}, Case{0, 248}}) {
    SCOPED_TRACE(c.Selected);
    MainWindow& f = Make();
    // A stop request and the odd value 7 are set beforehand, so the checks below show that the
    // initialisation clears or overwrites them.
    f.requestStop();
    f.document().setMaxTrimSize(7);
    f.document().setPropMaxSize(7);
    f.document().setShadow(ShadowSettings{7, 7});
    // Night and Blended chosen, zoom 4 drawn before the initialisation.
    ui.dayNightOptions[1]->setChecked(true);
    ui.displayOptions[2]->setChecked(true);
    // Choosing day/night option 1 together with display option 2 yields the Night and Blended
    // flags. The initialisation is expected to clear them to 0.
    ASSERT_EQ(f.preview().displayFlags(), kDisplayNight | kDisplayBlended);
    preview_fixture::LoadUniformModel(f.document().editSet(), 1);
    f.document().setCurFrame(0);
    f.document().setAnimLoaded(true);
    f.document().setCurZoom(3);
    // Draws zoom 3 now, so that lastZoomDrawn going back to -1 afterwards shows the initialisation
    // reset it.
    f.preview().step(FrameStep::Redraw);
    ASSERT_EQ(f.preview().lastZoomDrawn(), 3);
    // The option is checked before the initialisation runs, which is when it is read into the trim
    // size.
    ui.trimSizeOptions[c.Selected]->setChecked(true);
    // Waiting lets the scheduled Init command run.
    ASSERT_TRUE(waitUntil([&f] { return f.ready(); }));

    EXPECT_EQ(f.loadCanvases().preview, &ui.preview->canvas());
    EXPECT_EQ(f.loadCanvases().work, &f.preview().workCanvas());
    EXPECT_EQ(f.document().maxTrimSize(), c.MaxTrimSize);
    EXPECT_EQ(f.document().propMaxSize(), 124);
    EXPECT_EQ(f.document().shadow().transparency, 10);
    EXPECT_EQ(f.document().shadow().slope, 30);
    EXPECT_EQ(f.preview().displayFlags(), 0);
    EXPECT_EQ(f.preview().lastZoomDrawn(), -1);
    EXPECT_EQ(f.preview().viewName(0), "East");
    EXPECT_EQ(f.preview().viewName(1), "South");
    EXPECT_EQ(f.preview().viewName(2), "West");
    EXPECT_EQ(f.preview().viewName(3), "North");
    EXPECT_EQ(f.pendingCommand(), Command::None);
    EXPECT_FALSE(f.commandDue());

    // Nothing loaded: of the buttons only BAT and Load, no ABORT.
    EXPECT_FALSE(f.stopRequested());
    EXPECT_TRUE(ui.runBatButton->isEnabled());
    EXPECT_TRUE(ui.loadButton->isEnabled());
    EXPECT_FALSE(ui.mapButton->isEnabled());
    EXPECT_FALSE(ui.makeDatButton->isEnabled());
    EXPECT_TRUE(ui.abortButton->isHidden());
    EXPECT_FALSE(ui.trimSizePanel->isEnabled());
    EXPECT_FALSE(ui.menus[1]->menuAction()->isEnabled());

    // The splash in the preview, the overlay there but switched off.
    EXPECT_EQ(ui.preview->canvas().Image(), f.preview().splashPicture().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(ui.overlaySwitch->text(), "O N");
    EXPECT_TRUE(ui.preview->overlayBox.visible);
    EXPECT_TRUE(ui.preview->overlayLines[0].visible);
    EXPECT_TRUE(ui.preview->overlayLines[1].visible);
    EXPECT_EQ(ui.preview->overlayBox.borderStyle, Qt::NoPen);
    EXPECT_EQ(ui.preview->overlayLines[0].borderStyle, Qt::NoPen);
    EXPECT_EQ(f.preview().overlayColour(), ui.preview->overlayBox.borderColour);
    // Destroys this case's window before the next case makes its own.
    form.reset();
  }
}

TEST_F(MainWindowTest, OverlayStripRunsFromWhiteToBlack) {
  MainWindow& f = MakeReady();
  const QImage& strip = f.preview().overlayStrip();
  // Rows 0, 10 and 20 are sampled, so the strip needs at least 21 rows.
  ASSERT_GE(strip.height(), 21);
  // The strip is exactly as wide as the overlay panel's contents, and its last column is the
  // panel's last.
  const int last = ui.overlayPanel->contentsRect().width() - 1;
  ASSERT_EQ(strip.width(), last + 1);
  for (int y : {0, 10, 20}) {
    EXPECT_EQ(strip.pixel(30, y), qRgb(255, 255, 255));
    EXPECT_EQ(strip.pixel(last, y), qRgb(0, 0, 0));
  }
  // Starting at 256 lets the first column pass with any value up to 255. After that, each grey may
  // only stay the same or darken.
  int prev = 256;
  for (int x = 30; x <= last; ++x) {
    const QRgb c = strip.pixel(x, 5);
    EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x;
    EXPECT_LE(qRed(c), prev) << x;
    prev = qRed(c);
  }
  // Halfway: the integer part of half of 255.
  const int mid = 30 + (last - 30) / 2;
  EXPECT_EQ(qRed(strip.pixel(mid, 0)), int((1.0 - double(mid - 30) / (last - 30)) * 255));
}

TEST_F(MainWindowTest, OverlaySwitchHidesAndRestoresInItsColour) {
  MainWindow& f = MakeReady();
  OverlayBox& box = ui.preview->overlayBox;
  const QColor picked(0x99, 0x66, 0x33);
  // Sets up a state with a solid border in a chosen colour, so that hiding and restoring can be
  // shown to keep that colour.
  box.borderColour = picked;  // as a pick from the colour strip leaves it
  box.borderStyle = Qt::SolidLine;
  // Hide removes the borders but keeps the colour in overlayColour, so it can be restored later.
  f.preview().setOverlay(OverlayMode::Hide);
  EXPECT_EQ(f.preview().overlayColour(), picked);
  EXPECT_EQ(box.borderStyle, Qt::NoPen);
  EXPECT_EQ(ui.preview->overlayLines[1].borderStyle, Qt::NoPen);
  const QImage off = ui.preview->grab().toImage();
  // Five pixels below the box's top-left corner, on its left border, the picked colour is not
  // painted while the overlay is hidden.
  EXPECT_NE(off.pixel(box.rect.left(), box.rect.top() + 5), picked.rgb());

  ui.overlaySwitch->setText(QStringLiteral("O N"));
  // FollowSwitch reads the switch's text. With "O N" the box gets a solid border and the lines get
  // dotted ones, all in the kept colour.
  f.preview().setOverlay(OverlayMode::FollowSwitch);
  EXPECT_EQ(box.borderStyle, Qt::SolidLine);
  EXPECT_EQ(box.borderColour, picked);
  for (const OverlayLine& l : ui.preview->overlayLines) {
    EXPECT_EQ(l.borderStyle, Qt::DotLine);
    EXPECT_EQ(l.borderColour, picked);
  }
  const QImage on = ui.preview->grab().toImage();
  EXPECT_EQ(on.pixel(box.rect.left(), box.rect.top() + 5), picked.rgb());

  // With "OFF", following the switch removes the borders. A later Hide leaves them off and still
  // keeps the colour.
  ui.overlaySwitch->setText(QStringLiteral("OFF"));
  f.preview().setOverlay(OverlayMode::FollowSwitch);
  EXPECT_EQ(box.borderStyle, Qt::NoPen);
  f.preview().setOverlay(OverlayMode::Hide);
  EXPECT_EQ(box.borderStyle, Qt::NoPen);
  EXPECT_EQ(f.preview().overlayColour(), picked);
}

TEST_F(MainWindowTest, OnlyTheLastOfTwoQuickCommandsRuns) {
  MainWindow& f = MakeReady();
  std::vector<Command> ran;
  // Every command from code 2 upward gets a job that logs its own command.
  for (int code = 2; code < kCommandCount; ++code) {
    const Command command = static_cast<Command>(code);
    f.setJob(command, [&ran, command] { ran.push_back(command); });
  }
  // Both schedules land before the loop turns, and the slot holds one command, so Trim replaces
  // ChangeOrder.
  f.schedule(Command::ChangeOrder);
  f.schedule(Command::Trim);
  EXPECT_EQ(f.pendingCommand(), Command::Trim);
  // Drives the event loop until the slot's command has been handled.
  ASSERT_TRUE(test::runScheduledCommands(f));
  EXPECT_EQ(ran, std::vector<Command>{Command::Trim});
  EXPECT_EQ(f.pendingCommand(), Command::None);
  EXPECT_FALSE(f.commandDue());
}

// A command runs at the next turn of the event loop, yet what the handler
// that scheduled it showed is painted before its job starts, as the user
// saw it when commands waited for a later turn.
TEST_F(MainWindowTest, WhatTheSchedulingHandlerShowedIsPaintedBeforeTheJob) {
  MainWindow& f = MakeReady();
  // Paints only arrive once the platform window is exposed.
  ASSERT_TRUE(waitUntil([&] { return f.windowHandle() && f.windowHandle()->isExposed(); }));
  // Lets the window's first paints pass, so the watch below sees only later ones.
  pumpEvents(50);  // the first paints of the window
  test::PaintWatch status(ui.statusLine, [this] { return ui.statusLine->text(); });
  QString paintedAtStart;
  bool ran = false;
  f.setJob(Command::Trim, [&] {
    // Takes the status line's text as it was last painted at the moment the job starts.
    paintedAtStart = status.lastPainted;
    ran = true;
  });
  // Runs inside an event-loop handler, as a click would. The caption change and the schedule
  // happen in the same turn.
  QTimer::singleShot(0, &f, [&] {
    ui.statusLine->setCaption(QStringLiteral("Before the trim"));
    f.schedule(Command::Trim);
  });
  ASSERT_TRUE(waitUntil([&] { return ran; }));
  EXPECT_EQ(paintedAtStart, QStringLiteral("Before the trim"));
}

TEST_F(MainWindowTest, NoCommandOrACommandWithoutAJobRunsNothing) {
  MainWindow& f = MakeReady();
  int ran = 0;
  // Jobs are given for every command code from 1 upward.
  for (int code = 1; code < kCommandCount; ++code) f.setJob(static_cast<Command>(code), [&ran] { ++ran; });
  // A null job for ChangeOrder leaves that command with nothing to run.
  f.setJob(Command::ChangeOrder, nullptr);
  f.setJob(Command::None, [&ran] { ++ran; });  // no job: not stored
  // Scheduling None or a command without a job still empties the slot and runs no job.
  for (Command command : {Command::None, Command::ChangeOrder}) {
    SCOPED_TRACE(int(command));
    f.schedule(command);
    ASSERT_TRUE(test::runScheduledCommands(f));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(f.pendingCommand(), Command::None);
  }
}

TEST_F(MainWindowTest, CommandScheduledDuringAJobWaitsUntilItReturns) {
  MainWindow& f = MakeReady();
  std::vector<std::string> log;
  f.setJob(Command::Play, [&] {
    log.push_back("play start");
    // The job schedules a second command while it is still running.
    f.schedule(Command::MakeDat);  // e.g. a click while the job yields
    // Yield until the turn that runs commands has come and gone, and a few
    // turns more: the command stays in its slot all the while.
    for (int turn = 0; turn < 100 && f.commandDue(); ++turn) f.jobContext().yield();
    log.push_back(f.commandDue() ? "never looked at" : "looked at");
    for (int turn = 0; turn < 3; ++turn) f.jobContext().yield();
    log.push_back(f.pendingCommand() == Command::MakeDat ? "play end" : "slot lost");
  });
  // Logs whether MakeDat runs as a job once Play has returned.
  f.setJob(Command::MakeDat, [&] { log.push_back(f.jobRunning() ? "make dat" : "make dat outside a job?"); });
  f.schedule(Command::Play);
  // All four entries appear only once MakeDat has run after Play.
  ASSERT_TRUE(waitUntil([&] { return log.size() == 4; }));
  EXPECT_EQ(log, (std::vector<std::string>{"play start", "looked at", "play end", "make dat"}));
  EXPECT_EQ(f.pendingCommand(), Command::None);
  EXPECT_FALSE(f.jobRunning());
}

TEST_F(MainWindowTest, ResizeSnapsBackToTheDesignSize) {
  MainWindow& f = MakeReady();
  const QSize design = f.designSize();
  f.resize(design.width() + 180, design.height() + 70);
  // Resizing away from the design size is undone at a later turn.
  EXPECT_TRUE(waitUntil([&] { return f.size() == design; }));
  pumpEvents(50);
  EXPECT_EQ(f.size(), design);
  EXPECT_TRUE(f.ready());

  // With its handlers off the window keeps whatever size it gets.
  f.setReady(false);
  f.resize(design.width() + 40, design.height());
  pumpEvents(100);
  EXPECT_EQ(f.size(), QSize(design.width() + 40, design.height()));
  f.setReady(true);

  // A maximised window is left maximised. Only going back to normal restores the design size.
  f.showMaximized();
  ASSERT_TRUE(waitUntil([&] { return f.isMaximized(); }));
  pumpEvents(100);
  EXPECT_TRUE(f.isMaximized());
  f.showNormal();
  EXPECT_TRUE(waitUntil([&] { return !f.isMaximized() && f.size() == design; }));
}

TEST_F(MainWindowTest, UnloadAsksOnlyWithUnsavedEditsAndEndsOnlyOnOk) {
  struct Case {
    const char* Name;
    bool SequenceChanged;
    roz::Answer answer;
    bool Asked;
    bool Ends;
  };
  // Only unsaved sequence edits lead to the question. The window ends only with no edits, or with
  // edits and OK; Cancel and a closed question both keep it.
  const Case cases[] = {
      {"no edits", false, roz::Answer::Cancel, false, true},
      {"edits, OK", true, roz::Answer::Ok, true, true},
      {"edits, Cancel", true, roz::Answer::Cancel, true, false},
      {"edits, question closed", true, roz::Answer::Closed, true, false},
  };
  // The expected question title is the ANYCHG message built with an empty argument.
  const QString anyChg = buildMessage(QStringLiteral("ANYCHG"), QString()).title;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    endWorks = quits = 0;
    // Set before MakeReady, so Make hands this answer to the new runner.
    answer = c.answer;
    MainWindow& f = MakeReady();
    f.move(40, 30);
    f.document().setSequenceChanged(c.SequenceChanged);
    // Scheduled before closing, to show that every outcome of the close empties the slot.
    f.schedule(Command::Trim);  // a pending command is dropped by the close

    // The checks follow straight after, so the close with its question and outcome completes
    // within this call.
    f.close();

    EXPECT_EQ(Asked().size(), c.Asked ? 1u : 0u);
    if (c.Asked && !Asked().empty()) {
      EXPECT_EQ(Asked()[0], anyChg);
    }
    EXPECT_EQ(f.pendingCommand(), Command::None);
    EXPECT_FALSE(f.commandDue());
    EXPECT_EQ(endWorks, c.Ends ? 1 : 0);
    EXPECT_EQ(quits, c.Ends ? 1 : 0);
    EXPECT_EQ(f.isVisible(), !c.Ends);
    if (c.Ends) {
      // An ending window stores its position in the document.
      EXPECT_EQ(f.document().windowPos(WindowName::Main), f.pos());
    } else {
      // Still fully working: edits kept, reacting, commands run.
      EXPECT_TRUE(f.document().sequenceChanged());
      EXPECT_TRUE(f.ready());
      // A kept window stores no position, so x is still 0.
      EXPECT_EQ(f.document().windowPos(WindowName::Main).x(), 0);
      int ran = 0;
      f.setJob(Command::Trim, [&ran] { ++ran; });
      f.schedule(Command::Trim);
      EXPECT_TRUE(waitUntil([&] { return ran == 1; }));
    }
    form.reset();
  }
}

TEST_F(MainWindowTest, EndMenuEntryUnloadsLikeTheCloseBox) {
  MainWindow& f = MakeReady();
  f.document().setSequenceChanged(true);
  // With Cancel, the End entry keeps the window and asks once. OK then asks a second time, because
  // the runner's list keeps the earlier title.
  Answer(roz::Answer::Cancel);
  ui.endAction->trigger();
  EXPECT_EQ(Asked().size(), 1u);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(quits, 0);
  Answer(roz::Answer::Ok);
  ui.endAction->trigger();
  EXPECT_EQ(Asked().size(), 2u);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(endWorks, 1);
}

TEST_F(MainWindowTest, SavedPositionKeepsNegativeCoordinates) {
  MainWindow& f = MakeReady();
  f.move(-100, -37);
  ASSERT_TRUE(waitUntil([&] { return f.pos() == QPoint(-100, -37); }));
  f.close();
  EXPECT_EQ(f.document().windowPos(WindowName::Main), QPoint(-100, -37));
  // The settings file keeps them in twips.
  const TwipsPoint saved = windowTwips(f.document().windowPos(WindowName::Main));
  EXPECT_EQ(saved.x, -1500);
  EXPECT_EQ(saved.y, -555);
}

TEST_F(MainWindowTest, ClosingDuringAJobStopsItAndEndsAfterIt) {
  struct Case {
    const char* Name;
    bool ByMenu;
  };
  for (const Case c : {Case{"close box", false}, Case{"File > END", true}}) {
    SCOPED_TRACE(c.Name);
    endWorks = quits = 0;
    MainWindow& f = MakeReady();
    bool stopSeen = false, stopKept = false, endedInsideJob = false, visibleInJob = false;
    f.setJob(Command::LoadPictures, [&] {
      // The job shows the busy state that an abort would use, then closes the window 30 ms later
      // from a timer while it yields.
      f.setCommandState(CommandState::Busy);
      QTimer::singleShot(30, &f, [&] {
        if (c.ByMenu)
          ui.endAction->trigger();
        else
          f.close();
      });
      QElapsedTimer t;
      t.start();
      // Yields until the close has raised a stop request, capped at 3 s. The sleep keeps the loop
      // from spinning.
      while (t.elapsed() < 3000 && !f.stopRequested()) {
        f.jobContext().yield();
        QThread::msleep(2);
      }
      stopSeen = f.stopRequested();
      // A job's own command-state calls do not make it forget the request.
      f.setCommandState(CommandState::BusyNoAbort);
      stopKept = f.stopRequested();
      // The job's last steps still run with the window there.
      pumpEvents(250);
      f.setCommandState(CommandState::Idle);
      endedInsideJob = quits > 0 || endWorks > 0;
      visibleInJob = f.isVisible();
    });
    f.schedule(Command::LoadPictures);
    // The end and quit come only after the job has returned.
    ASSERT_TRUE(waitUntil([&] { return quits > 0; }));
    EXPECT_TRUE(stopSeen);
    EXPECT_TRUE(stopKept);
    EXPECT_FALSE(endedInsideJob);
    EXPECT_TRUE(visibleInJob);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(endWorks, 1);
    EXPECT_FALSE(f.isVisible());
    // Closing during a job ended the window without asking anything.
    EXPECT_TRUE(Asked().empty());
    form.reset();
  }
}

TEST_F(MainWindowTest, CancelledCloseAfterAJobLeavesTheWindowWorking) {
  MainWindow& f = MakeReady();
  f.document().setSequenceChanged(true);
  Answer(roz::Answer::Cancel);
  bool closeRequested = false;
  f.setJob(Command::Play, [&] {
    QTimer::singleShot(20, &f, [&] {
      f.close();
      closeRequested = true;
    });
    // A play loop: ends when the window stops reacting.
    QElapsedTimer t;
    t.start();
    // The loop stops once the close makes the window stop reacting, or after 3 s.
    while (f.ready() && t.elapsed() < 3000) {
      f.jobContext().yield();
      QThread::msleep(2);
    }
  });
  f.schedule(Command::Play);
  ASSERT_TRUE(waitUntil([&] { return closeRequested && !f.jobRunning(); }));
  // The unsaved-edits question is asked only after the job has returned. Its Cancel restores the
  // window's reactions and drops the stop request.
  EXPECT_EQ(Asked().size(), 1u);  // asked after the job returned
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.ready());
  EXPECT_FALSE(f.stopRequested());
  int ran = 0;
  f.setJob(Command::Trim, [&ran] { ++ran; });
  f.schedule(Command::Trim);
  EXPECT_TRUE(waitUntil([&] { return ran == 1; }));
}

TEST_F(MainWindowTest, RunBatIsRefusedWhileAJobRuns) {
  MainWindow& f = MakeReady();
  int bats = 0;
  f.setJob(Command::RunBat, [&bats] { ++bats; });
  // Both busy modes are checked, with and without the abort button.
  for (CommandState mode : {CommandState::Busy, CommandState::BusyNoAbort}) {
    SCOPED_TRACE(int(mode));
    f.setJob(Command::MakeDat, [&] {
      f.setCommandState(mode);
      // Triggered while the job yields: Run BAT must not run, and Load must not schedule anything
      // either.
      ui.runBatAction->trigger();  // File > Run B.A.T. while the job yields
      ui.loadAction->trigger();
      // Turns of the event loop, in which a scheduled command would be due.
      for (int turn = 0; turn < 3; ++turn) f.jobContext().yield();
      EXPECT_EQ(bats, 0);
      // Back to the nothing-loaded state, in which Run BAT is enabled again.
      f.setCommandState(CommandState::NothingLoaded);
    });
    f.schedule(Command::MakeDat);
    // The entry re-enabled marks the job as done and the new state applied.
    ASSERT_TRUE(waitUntil([&] { return ui.runBatAction->isEnabled(); }));
    ASSERT_TRUE(test::runScheduledCommands(f));
    EXPECT_EQ(bats, 0);
    EXPECT_EQ(f.pendingCommand(), Command::None);
  }
  // In the nothing-loaded mode the entry works and schedules the run.
  ui.runBatAction->trigger();
  EXPECT_TRUE(waitUntil([&] { return bats == 1; }));
  EXPECT_TRUE(Asked().empty());  // nothing loaded, no changes: no question
}

TEST_F(MainWindowTest, PreviewDoubleClickNeverRunsInsideAJob) {
  MainWindow& f = MakeReady();
  int sorter = 0;
  bool sorterInsideJob = false;
  f.onPreviewDoubleClick = [&] {
    ++sorter;
    // Only calls after the first one can come from inside the job, so only those are checked for
    // jobRunning.
    sorterInsideJob = f.jobRunning() && sorter > 1;
  };
  // With nothing loaded, the preview's panel is disabled and the double-click does nothing.
  DoubleClick(ui.preview);  // nothing loaded: the preview's panel is off
  EXPECT_EQ(sorter, 0);

  f.document().setAnimLoaded(true);
  // With an animation loaded and the window idle, the preview reacts to a double-click.
  f.setCommandState(CommandState::Idle);
  DoubleClick(ui.preview);
  EXPECT_EQ(sorter, 1);

  bool done = false;
  f.setJob(Command::Play, [&] {
    // During the job this double-click must not reach the handler; the count stays at 1.
    DoubleClick(ui.preview);  // the preview stays usable while it plays
    pumpEvents(50);
    done = true;
  });
  f.schedule(Command::Play);
  ASSERT_TRUE(waitUntil([&] { return done && !f.jobRunning(); }));
  EXPECT_EQ(sorter, 1);
  EXPECT_FALSE(sorterInsideJob);
}

TEST_F(MainWindowTest, AbortAsksAndSetsTheStopFlagOnYes) {
  MainWindow& f = MakeReady();
  f.setCommandState(CommandState::Busy);
  ASSERT_TRUE(ui.abortButton->isEnabled());
  const QString stopWork = buildMessage(QStringLiteral("StopWork"), QString()).title;
  // No and a closed box leave the stop flag down. Only Yes raises it.
  for (const auto& [ans, stops] :
       {std::pair{roz::Answer::No, false}, std::pair{roz::Answer::Closed, false}, std::pair{roz::Answer::Yes, true}}) {
    // Setting Busy again lowers the stop request, so each answer starts from no request.
    f.setCommandState(CommandState::Busy);  // lowers the stop request
    Answer(ans);
    modal->asked.clear();
    ui.abortButton->click();
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0], stopWork);
    EXPECT_EQ(f.stopRequested(), stops) << int(ans);
  }
}

// The Exemplar Options window opens through the window's modal runner: the
// test answers it there, as it answers the message box.
TEST_F(MainWindowTest, OptionsWindowOpensThroughTheModalRunner) {
  MainWindow& f = Make();
  // The Init command is dropped, so only the Options click acts on this window.
  f.cancelPendingCommand();
  // A named model with IDs and five zoom levels, marked loaded, lets the Options window open.
  form->document().editSet().modelName = QStringLiteral("Fountain");
  form->document().editSet().groupIdText = QStringLiteral("6A3F1B2C");
  form->document().editSet().instanceIdText = QStringLiteral("5D2E0000");
  form->document().editSet().zooms.resize(5);
  f.document().setAnimLoaded(true);
  std::vector<QString> opened;
  // Receives the dialog from the window's modal runner and presses its OK button.
  modal->onDialog = [&opened](QDialog& dialog) {
    opened.push_back(dialog.windowTitle());
    test::child<QPushButton>(dialog, QStringLiteral("okButton"))->click();
  };
  ui.optionsButton->click();
  EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("SC4ROZ - Exemplar Options")});
  // OK in the Options window confirms options in the document but schedules no command and asks no
  // question.
  EXPECT_TRUE(form->document().confirmedOptions().has_value());
  EXPECT_EQ(f.pendingCommand(), Command::None);
  EXPECT_TRUE(Asked().empty());
}

}  // namespace

}  // namespace roz
