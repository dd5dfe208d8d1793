/*
 * Tests Form1, the main window that also serves as the host that jobs reach through TheHost().
 * ScheduleCmd puts a code in PendingCmd and starts Timer1, and when the timer fires it runs the
 * job registered for that code with SetJob. Initialisation is the first such command: it lends the
 * window's canvases and status label to the global App state and sets defaults. The fixture
 * answers every message through a presenter that records the title and returns answer, and it
 * counts OnEndWork and OnQuit instead of letting them end the program.
 */
#include "mainwindow/form1.h"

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

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/host.h"
#include "core/messages.h"
#include "mainwindow/canvas_view.h"
#include "mainwindow/cmd_state.h"
#include "mainwindow/status_label.h"

namespace roz {

namespace {

// Runs the event loop in small steps until cond holds or ms have passed.
bool WaitUntil(const std::function<bool()>& cond, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  // Between polls the event loop runs briefly so timers and posted events advance; on timeout it
  // returns false, so the test fails instead of hanging.
  while (!cond()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

// Lets the event loop run for ms whatever happens.
void Pump(int ms) {
  // The condition never holds, so WaitUntil always runs the full period.
  WaitUntil([] { return false; }, ms);
}

void DoubleClick(QWidget* w) {
  const QPointF p(10, 10);
  // The double-click is sent straight to w at local point (10, 10), with no real input involved.
  QMouseEvent ev(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                 Qt::NoModifier);
  QCoreApplication::sendEvent(w, &ev);
}

class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_ProgramState();
    // With quit-on-last-window-closed off, a closed Form1 does not make Qt quit the application
    // the remaining tests still use.
    qApp->setQuitOnLastWindowClosed(false);
    // Each message is recorded by its title and gets the current answer, so a test sets answer
    // before the action that asks.
    SetMsgPresenter([this](MsgRec& rec) {
      asked.push_back(rec.title);
      rec.answer = answer;
    });
  }
  void TearDown() override {
    // The form is destroyed first, which clears the App pointers it lent before the state is
    // reset.
    form.reset();
    SetMsgPresenter(nullptr);
    Reset_ProgramState();
  }

  // A window whose end is counted instead of ending the test program.
  Form1& Make() {
    form = std::make_unique<Form1>();
    form->OnEndWork = [this] { ++endWorks; };
    form->OnQuit = [this] { ++quits; };
    return *form;
  }
  // A shown window after its initialisation ran from the timer.
  Form1& MakeReady() {
    Make();
    form->show();
    // UiReady is false after Make and becomes true once the timer has run the initialisation.
    EXPECT_TRUE(WaitUntil([] { return App.UiReady; }));
    return *form;
  }

  std::unique_ptr<Form1> form;
  std::vector<QString> asked;
  int answer = 1;
  int endWorks = 0;
  int quits = 0;
};

TEST_F(Form1Test, LoadPlacesTheWindowAndSchedulesItsInitialisation) {
  // At 15 twips per pixel, 3000 and 1500 give the expected position (200, 100).
  App.Form1Pos.y = 1500;  // twips
  App.Form1Pos.x = 3000;
  App.UiReady = true;
  Form1& f = Make();
  EXPECT_EQ(f.pos(), QPoint(200, 100));
  EXPECT_FALSE(App.UiReady);
  EXPECT_EQ(f.DesignSize, f.size());
  EXPECT_EQ(f.PendingCmd, Cmd_Init);
  EXPECT_TRUE(f.Timer1->isActive());
  EXPECT_EQ(f.Timer1->interval(), 200);
  EXPECT_EQ(f.windowTitle(), "SC4ROZ - Velmora");
  // The window is the host the jobs talk to.
  f.Timer1->stop();
  TheHost().ScheduleCmd(Cmd_TrimPic);
  EXPECT_EQ(f.PendingCmd, Cmd_TrimPic);
  EXPECT_TRUE(f.Timer1->isActive());
  TheHost().SetCaptionText(QStringLiteral("SC4ROZ --- Active Folder : Mill"));
  EXPECT_EQ(f.windowTitle(), "SC4ROZ --- Active Folder : Mill");
}

TEST_F(Form1Test, InitialisationLendsCanvasesAndSetsDefaults) {
  struct Case {
    int Selected;  // the frame-size option selected when the timer runs
    int32_t MaxTrimSize;
  };
  // Option 1 gives a MaxTrimSize of 124 and option 0 gives 248; the other values are set whatever
  // they held before.
  for (const Case c : {Case{1, 124}, Case{0, 248}}) {
    SCOPED_TRACE(c.Selected);
    Reset_ProgramState();
    App.MaxTrimSize = 7;
    App.PropMaxSize = 7;
    App.ShadowTransp = 7;
    App.ShadowSlope = 7;
    App.AbortFlag = true;
    Form1& f = Make();
    f.DisplayFlags = 5;
    f.LastZoom = 3;
    // The option is checked before the timer fires, so the initialisation reads it.
    f.Option6[c.Selected]->setChecked(true);
    ASSERT_TRUE(WaitUntil([] { return App.UiReady; }));

    EXPECT_EQ(App.PreviewPic, &f.Picture1->canvas());
    EXPECT_EQ(App.WorkPic0, &f.Picture2[0]->canvas());
    EXPECT_EQ(App.WorkPic1, &f.Picture2[1]->canvas());
    EXPECT_EQ(App.WorkPic2, &f.Picture2[2]->canvas());
    EXPECT_EQ(App.StatusLabel, static_cast<StatusLabelSink*>(f.Label4));
    EXPECT_EQ(App.MaxTrimSize, c.MaxTrimSize);
    EXPECT_EQ(App.PropMaxSize, 124);
    EXPECT_EQ(App.ShadowTransp, 10);
    EXPECT_EQ(App.ShadowSlope, 30);
    EXPECT_EQ(f.DisplayFlags, 0);
    EXPECT_EQ(f.LastZoom, -1);
    EXPECT_EQ(f.ViewNames[0], "East");
    EXPECT_EQ(f.ViewNames[1], "South");
    EXPECT_EQ(f.ViewNames[2], "West");
    EXPECT_EQ(f.ViewNames[3], "North");
    EXPECT_EQ(f.PendingCmd, Cmd_None);
    EXPECT_FALSE(f.Timer1->isActive());

    // Nothing loaded: of the buttons only BAT and Load, no ABORT.
    EXPECT_FALSE(App.AbortFlag);
    EXPECT_TRUE(f.Command2[0]->isEnabled());
    EXPECT_TRUE(f.Command2[1]->isEnabled());
    EXPECT_FALSE(f.Command2[2]->isEnabled());
    EXPECT_FALSE(f.Command1[0]->isEnabled());
    EXPECT_TRUE(f.Command1[2]->isHidden());
    EXPECT_FALSE(f.Panel[10]->isEnabled());
    EXPECT_FALSE(f.M_Menu[1]->menuAction()->isEnabled());

    // The splash in the preview, the overlay there but switched off.
    EXPECT_EQ(f.Picture1->canvas().Image(),
              f.SplashPicture().convertToFormat(QImage::Format_RGB32));
    // The label reads "O N", but the box and both lines use NoPen: they are visible yet draw
    // nothing, and OverlayColor keeps the box colour for a later restore.
    EXPECT_EQ(f.Label3->text(), "O N");
    EXPECT_TRUE(f.Picture1->Shape1.Visible);
    EXPECT_TRUE(f.Picture1->Line1[0].Visible);
    EXPECT_TRUE(f.Picture1->Line1[1].Visible);
    EXPECT_EQ(f.Picture1->Shape1.BorderStyle, Qt::NoPen);
    EXPECT_EQ(f.Picture1->Line1[0].BorderStyle, Qt::NoPen);
    EXPECT_EQ(f.OverlayColor, f.Picture1->Shape1.BorderColor);
    form.reset();
  }
}

TEST_F(Form1Test, OverlayStripRunsFromWhiteToBlack) {
  Form1& f = MakeReady();
  const QImage& strip = f.OverlayStrip;
  ASSERT_GE(strip.height(), 21);
  // The strip is as wide as the panel's contents; from column 30 to the last column it runs in
  // greys that never get lighter.
  const int last = f.Panel[3]->contentsRect().width() - 1;
  ASSERT_EQ(strip.width(), last + 1);
  for (int y : {0, 10, 20}) {
    EXPECT_EQ(strip.pixel(30, y), qRgb(255, 255, 255));
    EXPECT_EQ(strip.pixel(last, y), qRgb(0, 0, 0));
  }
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

TEST_F(Form1Test, OverlaySwitchHidesAndRestoresInItsColour) {
  Form1& f = MakeReady();
  OverlayBox& box = f.Picture1->Shape1;
  box.BorderColor = 0x00336699;  // as a pick from the colour strip leaves it
  box.BorderStyle = Qt::SolidLine;
  // OFF stores the box colour in OverlayColor and sets the box and the lines to NoPen; the grab
  // shows the box edge is no longer drawn in that colour.
  f.CurSw(QStringLiteral("OFF"));
  EXPECT_EQ(f.OverlayColor, 0x00336699u);
  EXPECT_EQ(box.BorderStyle, Qt::NoPen);
  EXPECT_EQ(f.Picture1->Line1[1].BorderStyle, Qt::NoPen);
  const QImage off = f.Picture1->grab().toImage();
  EXPECT_NE(off.pixel(box.Rect.left(), box.Rect.top() + 5), ColorFromVb(0x00336699).rgb());

  f.Label3->setText(QStringLiteral("O N"));
  // With the label at "O N", RET restores a solid box and dotted lines, all in the stored colour.
  f.CurSw(QStringLiteral("RET"));
  EXPECT_EQ(box.BorderStyle, Qt::SolidLine);
  EXPECT_EQ(box.BorderColor, 0x00336699u);
  for (const OverlayLine& l : f.Picture1->Line1) {
    EXPECT_EQ(l.BorderStyle, Qt::DotLine);
    EXPECT_EQ(l.BorderColor, 0x00336699u);
  }
  const QImage on = f.Picture1->grab().toImage();
  EXPECT_EQ(on.pixel(box.Rect.left(), box.Rect.top() + 5), ColorFromVb(0x00336699).rgb());

  // With the label at "OFF", RET leaves the overlay off, and TOF keeps it off without changing the
  // stored colour.
  f.Label3->setText(QStringLiteral("OFF"));
  f.CurSw(QStringLiteral("RET"));
  EXPECT_EQ(box.BorderStyle, Qt::NoPen);
  f.CurSw(QStringLiteral("TOF"));
  EXPECT_EQ(box.BorderStyle, Qt::NoPen);
  EXPECT_EQ(f.OverlayColor, 0x00336699u);
}

TEST_F(Form1Test, TimerRunsOnlyTheLastOfTwoQuickCommands) {
  Form1& f = MakeReady();
  std::vector<int> ran;
  for (int code = 2; code <= 8; ++code) f.SetJob(code, [&ran, code] { ran.push_back(code); });
  // The second call replaces the first before the timer fires, so only TrimPic runs; the Pump then
  // shows that no other job runs later.
  f.ScheduleCmd(Cmd_LoadBMP);
  f.ScheduleCmd(Cmd_TrimPic);
  EXPECT_EQ(f.PendingCmd, Cmd_TrimPic);
  ASSERT_TRUE(WaitUntil([&] { return !ran.empty(); }));
  Pump(400);
  EXPECT_EQ(ran, std::vector<int>{Cmd_TrimPic});
  EXPECT_EQ(f.PendingCmd, Cmd_None);
  EXPECT_FALSE(f.Timer1->isActive());
}

TEST_F(Form1Test, UnknownOrEmptyCodeRunsNothing) {
  Form1& f = MakeReady();
  int ran = 0;
  for (int code = 1; code <= 8; ++code) f.SetJob(code, [&ran] { ++ran; });
  // A null job for a code inside the table counts as no job.
  f.SetJob(Cmd_NewOrder, nullptr);
  f.SetJob(9, [&ran] { ++ran; });    // outside the table: not stored
  f.SetJob(-1, [&ran] { ++ran; });
  // None of these codes has a stored job, yet each one still stops the timer and clears
  // PendingCmd.
  for (int32_t code : {0, -1, 9, 42, int32_t(Cmd_NewOrder)}) {
    SCOPED_TRACE(code);
    f.ScheduleCmd(code);
    ASSERT_TRUE(WaitUntil([&] { return !f.Timer1->isActive(); }));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(f.PendingCmd, Cmd_None);
  }
}

TEST_F(Form1Test, CommandScheduledDuringAJobWaitsUntilItReturns) {
  Form1& f = MakeReady();
  std::vector<std::string> log;
  f.SetJob(Cmd_Play, [&] {
    log.push_back("play start");
    TheHost().ScheduleCmd(Cmd_MakeAprop);  // e.g. a click while the job yields
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 600) {  // three timer periods of yielding
      TheHost().ProcessEvents();
      QThread::msleep(5);
    }
    log.push_back("play end");
  });
  f.SetJob(Cmd_MakeAprop, [&] {
    log.push_back(f.JobRunning() ? "make dat" : "make dat outside a job?");
  });
  f.ScheduleCmd(Cmd_Play);
  ASSERT_TRUE(WaitUntil([&] { return log.size() == 3; }));
  // MakeAprop was scheduled in the middle of Play and runs only after Play returns, even though
  // Play's yields span several timer periods.
  EXPECT_EQ(log, (std::vector<std::string>{"play start", "play end", "make dat"}));
  EXPECT_EQ(f.PendingCmd, Cmd_None);
  EXPECT_FALSE(f.JobRunning());
}

TEST_F(Form1Test, ResizeSnapsBackToTheDesignSize) {
  Form1& f = MakeReady();
  const QSize design = f.DesignSize;
  // Once UiReady is set, a resize is undone back to DesignSize, and the Pump confirms it stays
  // there.
  f.resize(design.width() + 180, design.height() + 70);
  EXPECT_TRUE(WaitUntil([&] { return f.size() == design; }));
  Pump(50);
  EXPECT_EQ(f.size(), design);
  EXPECT_TRUE(App.UiReady);

  // Without UiReady the window keeps whatever size it gets.
  App.UiReady = false;
  f.resize(design.width() + 40, design.height());
  Pump(100);
  EXPECT_EQ(f.size(), QSize(design.width() + 40, design.height()));
  App.UiReady = true;

  // A maximised window stays maximised, and restoring it returns it to the design size.
  f.showMaximized();
  ASSERT_TRUE(WaitUntil([&] { return f.isMaximized(); }));
  Pump(100);
  EXPECT_TRUE(f.isMaximized());
  f.showNormal();
  EXPECT_TRUE(WaitUntil([&] { return !f.isMaximized() && f.size() == design; }));
}

TEST_F(Form1Test, UnloadAsksOnlyWithUnsavedEditsAndEndsOnlyOnOk) {
  struct Case {
    const char* Name;
    bool SeqDirty;
    int answer;
    bool Asked;
    bool Ends;
  };
  // With edits present, answer 1 lets the close go ahead while 2 and 99 cancel it; with no edits
  // nothing is asked and the window ends.
  const Case cases[] = {
      {"no edits", false, 2, false, true},
      {"edits, OK", true, 1, true, true},
      {"edits, Cancel", true, 2, true, false},
      {"edits, question closed", true, 99, true, false},
  };
  const QString anyChg = Build_Msg(QStringLiteral("ANYCHG"), QString()).title;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset_ProgramState();
    asked.clear();
    endWorks = quits = 0;
    answer = c.answer;
    Form1& f = MakeReady();
    f.move(40, 30);
    App.AnimState.SeqDirty = c.SeqDirty;
    f.ScheduleCmd(Cmd_TrimPic);  // a pending command is dropped by the close

    f.close();

    EXPECT_EQ(asked.size(), c.Asked ? 1u : 0u);
    if (c.Asked && !asked.empty()) {
      EXPECT_EQ(asked[0], anyChg);
    }
    EXPECT_EQ(f.PendingCmd, Cmd_None);
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_EQ(endWorks, c.Ends ? 1 : 0);
    EXPECT_EQ(quits, c.Ends ? 1 : 0);
    EXPECT_EQ(f.isVisible(), !c.Ends);
    if (c.Ends) {
      // The position is saved in twips at 15 per pixel, and the lent canvases are released.
      EXPECT_EQ(App.Form1Pos.x, f.pos().x() * 15);
      EXPECT_EQ(App.Form1Pos.y, f.pos().y() * 15);
      EXPECT_EQ(App.PreviewPic, nullptr);
      EXPECT_EQ(App.WorkPic0, nullptr);
      EXPECT_EQ(App.WorkPic1, nullptr);
    } else {
      // Still fully working: edits kept, reacting, commands run.
      EXPECT_TRUE(App.AnimState.SeqDirty);
      EXPECT_TRUE(App.UiReady);
      EXPECT_EQ(App.PreviewPic, &f.Picture1->canvas());
      // Form1Pos is still 0 from the reset, so a cancelled close saves no position.
      EXPECT_EQ(App.Form1Pos.x, 0);
      int ran = 0;
      f.SetJob(Cmd_TrimPic, [&ran] { ++ran; });
      f.ScheduleCmd(Cmd_TrimPic);
      EXPECT_TRUE(WaitUntil([&] { return ran == 1; }));
    }
    form.reset();
  }
}

TEST_F(Form1Test, EndMenuEntryUnloadsLikeTheCloseBox) {
  Form1& f = MakeReady();
  App.AnimState.SeqDirty = true;
  answer = 2;
  // The File menu entry follows the close box's path: answer 2 cancels, then answer 1 ends with
  // one quit and one end of work.
  f.M_File[2]->trigger();
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(quits, 0);
  answer = 1;
  f.M_File[2]->trigger();
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(endWorks, 1);
}

TEST_F(Form1Test, SavedPositionKeepsNegativeCoordinates) {
  Form1& f = MakeReady();
  f.move(-100, -37);
  ASSERT_TRUE(WaitUntil([&] { return f.pos() == QPoint(-100, -37); }));
  f.close();
  // Multiplying -100 and -37 pixels by 15 gives -1500 and -555 twips; the sign is kept.
  EXPECT_EQ(App.Form1Pos.x, -1500);
  EXPECT_EQ(App.Form1Pos.y, -555);
}

TEST_F(Form1Test, ClosingDuringAJobStopsItAndEndsAfterIt) {
  struct Case {
    const char* Name;
    bool ByMenu;
  };
  for (const Case c : {Case{"close box", false}, Case{"File > END", true}}) {
    SCOPED_TRACE(c.Name);
    Reset_ProgramState();
    endWorks = quits = 0;
    asked.clear();
    Form1& f = MakeReady();
    bool stopSeen = false, stopKept = false, endedInsideJob = false, visibleInJob = false;
    f.SetJob(Cmd_LoadBMP, [&] {
      TheHost().CmdStt(Stt_Busy);
      // The close arrives while the job is yielding in ProcessEvents, as a click would.
      QTimer::singleShot(30, &f, [&] {
        if (c.ByMenu)
          f.M_File[2]->trigger();
        else
          f.close();
      });
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < 3000 && !App.AbortFlag) {
        TheHost().ProcessEvents();
        QThread::msleep(2);
      }
      stopSeen = App.AbortFlag;
      // A job's own command-state calls do not make it forget the request.
      TheHost().CmdStt(Stt_BusyNoAbort);
      stopKept = App.AbortFlag;
      // The job's last steps still run with the window there.
      Pump(250);
      TheHost().CmdStt(Stt_Ready);
      // Neither end callback may have run yet and the window must still be shown: ending waits
      // until the job returns.
      endedInsideJob = quits > 0 || endWorks > 0;
      visibleInJob = f.isVisible();
    });
    f.ScheduleCmd(Cmd_LoadBMP);
    ASSERT_TRUE(WaitUntil([&] { return quits > 0; }));
    EXPECT_TRUE(stopSeen);
    EXPECT_TRUE(stopKept);
    EXPECT_FALSE(endedInsideJob);
    EXPECT_TRUE(visibleInJob);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(endWorks, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(asked.empty());
    form.reset();
  }
}

TEST_F(Form1Test, CancelledCloseAfterAJobLeavesTheWindowWorking) {
  Form1& f = MakeReady();
  App.AnimState.SeqDirty = true;
  answer = 2;
  bool closeRequested = false;
  f.SetJob(Cmd_Play, [&] {
    QTimer::singleShot(20, &f, [&] {
      f.close();
      closeRequested = true;
    });
    // A play loop: ends when the window stops reacting.
    QElapsedTimer t;
    t.start();
    // The loop ends when UiReady turns false or after three seconds. The question comes only after
    // the job returns, and answer 2 must leave the window reacting and running commands.
    while (App.UiReady && t.elapsed() < 3000) {
      TheHost().ProcessEvents();
      QThread::msleep(2);
    }
  });
  f.ScheduleCmd(Cmd_Play);
  ASSERT_TRUE(WaitUntil([&] { return closeRequested && !f.JobRunning(); }));
  EXPECT_EQ(asked.size(), 1u);  // asked after the job returned
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(App.UiReady);
  EXPECT_FALSE(App.AbortFlag);
  int ran = 0;
  f.SetJob(Cmd_TrimPic, [&ran] { ++ran; });
  f.ScheduleCmd(Cmd_TrimPic);
  EXPECT_TRUE(WaitUntil([&] { return ran == 1; }));
}

TEST_F(Form1Test, RunBatIsRefusedWhileAJobRuns) {
  Form1& f = MakeReady();
  int bats = 0;
  f.SetJob(Cmd_RunBAT, [&bats] { ++bats; });
  // In both busy states, triggering M_File[0] and M_File[1] from inside a job must not run the BAT
  // job, either during the job or after it.
  for (int32_t mode : {int32_t(Stt_Busy), int32_t(Stt_BusyNoAbort)}) {
    SCOPED_TRACE(mode);
    f.SetJob(Cmd_MakeAprop, [&] {
      TheHost().CmdStt(mode);
      f.M_File[0]->trigger();  // File > Run B.A.T. while the job yields
      f.M_File[1]->trigger();
      Pump(300);
      EXPECT_EQ(bats, 0);
      // The nothing-loaded state re-enables M_File[0], which is what the outer wait watches for.
      TheHost().CmdStt(Stt_Empty);
    });
    f.ScheduleCmd(Cmd_MakeAprop);
    ASSERT_TRUE(WaitUntil([&] { return f.M_File[0]->isEnabled(); }));
    Pump(300);
    EXPECT_EQ(bats, 0);
    EXPECT_EQ(f.PendingCmd, Cmd_None);
  }
  // In the nothing-loaded mode the entry works and schedules the run.
  f.M_File[0]->trigger();
  EXPECT_TRUE(WaitUntil([&] { return bats == 1; }));
  EXPECT_TRUE(asked.empty());  // nothing loaded, no changes: no question
}

TEST_F(Form1Test, PreviewDoubleClickNeverRunsInsideAJob) {
  Form1& f = MakeReady();
  int sorter = 0;
  bool sorterInsideJob = false;
  f.OnPreviewDblClick = [&] {
    ++sorter;
    // Only the second call can come during a job, since the first one comes before any job is
    // scheduled.
    sorterInsideJob = f.JobRunning() && sorter > 1;
  };
  DoubleClick(f.Picture1);  // nothing loaded: the preview's panel is off
  EXPECT_EQ(sorter, 0);

  App.AnimState.AnimLoaded = true;
  // With an animation loaded, Stt_Ready enables the preview, so a double-click reaches the
  // handler.
  f.CmdStt(Stt_Ready);
  DoubleClick(f.Picture1);
  EXPECT_EQ(sorter, 1);

  bool done = false;
  f.SetJob(Cmd_Play, [&] {
    DoubleClick(f.Picture1);  // the preview stays usable while it plays
    Pump(50);
    done = true;
  });
  f.ScheduleCmd(Cmd_Play);
  ASSERT_TRUE(WaitUntil([&] { return done && !f.JobRunning(); }));
  // The double-click during Play is dropped, not deferred: the count is still one after the job
  // ends.
  EXPECT_EQ(sorter, 1);
  EXPECT_FALSE(sorterInsideJob);
}

TEST_F(Form1Test, AbortAsksAndSetsTheStopFlagOnYes) {
  Form1& f = MakeReady();
  f.CmdStt(Stt_Busy);
  ASSERT_TRUE(f.Command1[2]->isEnabled());
  const QString stopWork = Build_Msg(QStringLiteral("StopWork"), QString()).title;
  // Each answer is asked once under the StopWork title; only answer 6 sets AbortFlag, while 7 and
  // 99 leave it clear.
  for (const auto& [ans, stops] : {std::pair{7, false}, std::pair{99, false}, std::pair{6, true}}) {
    App.AbortFlag = false;
    answer = ans;
    asked.clear();
    f.Command1[2]->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], stopWork);
    EXPECT_EQ(App.AbortFlag, stops) << ans;
  }
}

TEST_F(Form1Test, DestroyedWindowLeavesNoDanglingReferences) {
  MakeReady();
  ASSERT_NE(App.PreviewPic, nullptr);
  Host* windowHost = &TheHost();
  // Destroying the window clears every App pointer it lent, and TheHost() then returns a different
  // host.
  form.reset();
  EXPECT_EQ(App.PreviewPic, nullptr);
  EXPECT_EQ(App.WorkPic2, nullptr);
  EXPECT_EQ(App.StatusLabel, nullptr);
  EXPECT_NE(&TheHost(), windowHost);
}

}  // namespace

}  // namespace roz
