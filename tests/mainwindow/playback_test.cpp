// The main window's preview controls: zoom and view, the display options and
// their menu entries, the frame steps, the play loop, the overlay switch, the
// sliders and the host operations the loads call.
#include "mainwindow/playback.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

#include "core/app_state.h"
#include "core/host.h"
#include "core/messages.h"
#include "mainwindow/canvas_view.h"
#include "mainwindow/cmd_state.h"
#include "mainwindow/form1.h"
#include "mainwindow/status_label.h"
#include "framesets/preview_fixture.h"

namespace roz {

namespace {

using namespace preview_fixture;

// Pumps the event loop in slices of up to 10 ms until cond holds; returns false once ms
// milliseconds have passed. A condition that is never true turns it into a plain wait that still
// runs timers.
bool WaitUntil(const std::function<bool()>& cond, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// A left press, move or release at widget position p, sent synchronously; on release no button is
// still held.
void SendMouse(QWidget* w, QEvent::Type type, QPoint p) {
  QMouseEvent ev(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                 type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &ev);
}

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_ProgramState();
    Build_BlendTables();
    qApp->setQuitOnLastWindowClosed(false);
    // Answers every message with 1 at once so that no modal box stops a test; TearDown removes the
    // presenter again.
    SetMsgPresenter([](MsgRec& rec) { rec.answer = 1; });
  }
  void TearDown() override {
    // The play timer is stopped before the window is destroyed.
    if (form) form->Timer1->stop();
    form.reset();
    SetMsgPresenter(nullptr);
    Reset_ProgramState();
  }

  // A shown, initialised window with a loaded set of frameCount frames.
  Form1& Loaded(int frameCount = 3, std::initializer_list<int> absent = {}) {
    form = std::make_unique<Form1>();
    // No-op handlers so that a test that ends work or quits does not run real shutdown code.
    form->OnEndWork = [] {};
    form->OnQuit = [] {};
    form->show();
    // The window becomes ready asynchronously after show, so loading waits for it.
    EXPECT_TRUE(WaitUntil([] { return App.UiReady; }));
    // Entries of absent are zoom index times four plus view index; those views are left out of the
    // model.
    LoadUniformModel(frameCount, 248, absent);
    form->CmdStt(Stt_Ready);
    Set_Zoom(*form);
    return *form;
  }

  // The centre pixel of the preview canvas, the value all picture checks compare.
  QRgb Shown() const { return form->Picture1->canvas().Image().pixel(128, 128); }
  QString Status() const { return form->Label4->Caption(); }

  std::unique_ptr<Form1> form;
};

// Each case picks a zoom and a view by their radio buttons and checks the status line with
// one-based zoom, the frame labels, the centre pixel, the nine entry list and that the idle
// controls are enabled.
TEST_F(PlaybackTest, SetZoomShowsTheChosenZoomAndView) {
  Form1& f = Loaded();
  struct Case {
    int zoom, view;
    const char* Status;
    const char* ListView;
  };
  const Case cases[] = {
      {2, 2, "READY  ---  Zoom: 3   ViewPoint: West", "  VP:West"},
      {0, 0, "READY  ---  Zoom: 1   ViewPoint: East", "  VP:East"},
      {4, 3, "READY  ---  Zoom: 5   ViewPoint: North", "  VP:North"},
      {1, 1, "READY  ---  Zoom: 2   ViewPoint: South", "  VP:South"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Status);
    App.CurFrame = 1;
    f.Option1[c.zoom]->setChecked(true);
    f.Option2[c.view]->setChecked(true);
    Set_Zoom(f);
    EXPECT_EQ(App.CurZoom, c.zoom);
    EXPECT_EQ(App.CurView, c.view);
    // With CurFrame 1 and three frames the counter shows the one-based frame 002 and the range
    // 1-003.
    EXPECT_EQ(f.Label5[1]->text(), "1-003");
    EXPECT_EQ(f.Label5[0]->text(), "002");
    EXPECT_EQ(Status(), c.Status);
    EXPECT_EQ(f.Label4->BackColor(), 0x80FF80u);
    EXPECT_EQ(Shown(), DayColour(c.zoom, c.view, 1));
    ASSERT_EQ(f.List1->count(), 9);
    EXPECT_EQ(f.List1->item(0)->text(), QStringLiteral("Zoom:%1").arg(c.zoom + 1));
    EXPECT_EQ(f.List1->item(1)->text(), c.ListView);
    // Back to the idle state.
    EXPECT_TRUE(f.Command3[0]->isEnabled());
    EXPECT_TRUE(f.Panel[0]->isEnabled());
  }
}

// The model lacks zoom 2 with view North; choosing that pair updates CurZoom but keeps the status
// and the picture of the last view shown, and frame steps do nothing.
TEST_F(PlaybackTest, ViewsThatAreNotPresentAreNotShown) {
  Form1& f = Loaded(3, {1 * 4 + 3});  // zoom 2, view N missing
  f.Option2[3]->setChecked(true);
  ASSERT_EQ(Shown(), DayColour(0, 3, 0));
  const QString status = Status();

  f.Option1[1]->setChecked(true);  // zoom 2 with view N: nothing to show
  EXPECT_EQ(App.CurZoom, 1);
  EXPECT_EQ(Status(), status);
  EXPECT_EQ(Shown(), DayColour(0, 3, 0));
  // Neither a step through ShowAnim nor the step button moves the frame while the chosen view is
  // absent.
  ShowAnim(f, Anim_Next);
  EXPECT_EQ(App.CurFrame, 0);
  Command3_Click(f, 4);
  EXPECT_EQ(App.CurFrame, 0);

  f.Option2[0]->setChecked(true);  // zoom 2, view E is there
  EXPECT_EQ(Status(), "READY  ---  Zoom: 2   ViewPoint: East");
  EXPECT_EQ(Shown(), DayColour(1, 0, 0));

  // Nothing either while the window is not ready.
  App.UiReady = false;
  f.Option1[3]->setChecked(true);
  // With UiReady false Set_Zoom must draw nothing, so the zoom 4 choice leaves the old picture.
  Set_Zoom(f);
  EXPECT_EQ(Shown(), DayColour(1, 0, 0));
  App.UiReady = true;
}

// Each step acts through a radio button or a menu entry and then checks that both groups show the
// same zoom, view, day or night and display mode. Triggering a checked entry again keeps it
// checked, and Alpha and Blended exclude each other.
TEST_F(PlaybackTest, OptionsAndMenuEntriesCheckEachOther) {
  Form1& f = Loaded();
  struct Step {
    const char* Name;
    std::function<void()> Act;
    int zoom, view, Flags;
  };
  const Step steps[] = {
      {"zoom 4 option", [&] { f.Option1[3]->setChecked(true); }, 3, 0, 0},
      {"Zoom 5 entry", [&] { f.M_Zoom[4]->trigger(); }, 4, 0, 0},
      {"Zoom 5 entry again", [&] { f.M_Zoom[4]->trigger(); }, 4, 0, 0},
      {"view S option", [&] { f.Option2[1]->setChecked(true); }, 4, 1, 0},
      // The View Point entries go by position: the fourth ("West") is option 3.
      {"View Point entry 4", [&] { f.M_View[3]->trigger(); }, 4, 3, 0},
      {"View Point entry 1", [&] { f.M_View[0]->trigger(); }, 4, 0, 0},
      {"night option", [&] { f.Option3[1]->setChecked(true); }, 4, 0, kDisplayNight},
      {"Blended option", [&] { f.Option4[2]->setChecked(true); }, 4, 0, kDisplayNight | kDisplayBlended},
      {"Alpha entry", [&] { f.M_Show[3]->trigger(); }, 4, 0, kDisplayNight | kDisplayAlpha},
      {"Color Only entry", [&] { f.M_Show[2]->trigger(); }, 4, 0, kDisplayNight},
      {"Day entry", [&] { f.M_Show[0]->trigger(); }, 4, 0, 0},
      {"Day entry again", [&] { f.M_Show[0]->trigger(); }, 4, 0, 0},
      {"Blended entry", [&] { f.M_Show[4]->trigger(); }, 4, 0, kDisplayBlended},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Act();
    EXPECT_EQ(App.CurZoom, s.zoom);
    EXPECT_EQ(App.CurView, s.view);
    EXPECT_EQ(f.DisplayFlags, s.Flags);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(f.Option1[i]->isChecked(), i == s.zoom) << i;
      EXPECT_EQ(f.M_Zoom[i]->isChecked(), i == s.zoom) << i;
    }
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(f.Option2[i]->isChecked(), i == s.view) << i;
      EXPECT_EQ(f.M_View[i]->isChecked(), i == s.view) << i;
    }
    const bool night = s.Flags & kDisplayNight;
    EXPECT_EQ(f.Option3[1]->isChecked(), night);
    EXPECT_EQ(f.M_Show[0]->isChecked(), !night);
    EXPECT_EQ(f.M_Show[1]->isChecked(), night);
    // Display mode 1 is Alpha, 2 Blended and 0 colour only, matching the order of Option4 and of
    // the menu entries from the third on.
    const int display = (s.Flags & kDisplayAlpha) ? 1 : (s.Flags & kDisplayBlended) ? 2 : 0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(f.Option4[i]->isChecked(), i == display) << i;
      EXPECT_EQ(f.M_Show[2 + i]->isChecked(), i == display) << i;
    }
    // And the preview shows it (the alpha pictures are opaque white).
    const QRgb expected = display == 1 ? qRgb(255, 255, 255)
                          : night      ? NightColour(s.zoom, s.view, 0)
                                       : DayColour(s.zoom, s.view, 0);
    EXPECT_EQ(Shown(), expected);
    // Blended mode shortens the frame delay to 0.8.
    EXPECT_DOUBLE_EQ(f.Preview.frameDelay(), display == 2 ? 0.8 : 1.0);
  }
}

// The play button and the Run and Pause menu entries switch one shared state. Run while playing
// and Pause while stopped change nothing, and PendingCmd is set to Cmd_Play only when play starts.
// Frame step buttons are disabled while playing.
TEST_F(PlaybackTest, PlayButtonAndAnimationMenuSwitchBetweenPlayAndPause) {
  Form1& f = Loaded();
  auto playing = [&](bool on) {
    EXPECT_EQ(f.Playing, on);
    EXPECT_EQ(f.Command3[0]->text(), on ? "Pause" : "PLAY");
    for (QPushButton* b : f.Command4) EXPECT_EQ(b->isEnabled(), !on);
  };
  f.Command3[0]->click();
  playing(true);
  EXPECT_EQ(f.PendingCmd, Cmd_Play);
  EXPECT_TRUE(f.Timer1->isActive());
  f.M_Anim[0]->trigger();  // Run while playing: nothing
  playing(true);
  f.M_Anim[1]->trigger();  // Pause
  playing(false);
  // Cleared by hand so the check below shows that a Pause while stopped sets no command.
  f.PendingCmd = Cmd_None;
  f.M_Anim[1]->trigger();  // Pause while stopped: nothing
  playing(false);
  EXPECT_EQ(f.PendingCmd, Cmd_None);
  f.M_Anim[0]->trigger();  // Run
  playing(true);
  EXPECT_EQ(f.PendingCmd, Cmd_Play);
  f.Command3[0]->click();
  playing(false);
}

// Button 1 steps back and button 2 forward, both wrapping over three frames; button 3 goes to
// frame 0 and button 4 to frame 2, never to the extra entry. Each press stops playing and redraws.
TEST_F(PlaybackTest, FrameStepsWrapAroundThreeFrames) {
  Form1& f = Loaded(3);
  struct Case {
    int Start, Button, Expected;
  };
  const Case cases[] = {
      {0, 1, 2},  // "<" on the first frame: the last
      {1, 1, 0}, {2, 2, 0},  // ">" on the last frame: the first
      {1, 2, 2}, {2, 3, 0},  // "<<"
      {0, 4, 2},             // ">>": the last frame, never the extra entry
      {2, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Start << " button " << c.Button);
    App.CurFrame = c.Start;
    f.Playing = true;
    f.Command3[c.Button]->click();
    EXPECT_FALSE(f.Playing);
    EXPECT_EQ(App.CurFrame, c.Expected);
    EXPECT_EQ(f.Label5[0]->text(), Frame_Counter(c.Expected + 1));
    EXPECT_EQ(Shown(), DayColour(0, 0, c.Expected));
  }
  // Unknown commands move and draw nothing.
  App.CurFrame = 1;
  // 7 is no step command, so the frame stays 1 and the picture still shows frame 2, drawn by the
  // last case, since setting CurFrame alone draws nothing.
  ShowAnim(f, 7);
  EXPECT_EQ(App.CurFrame, 1);
  EXPECT_EQ(Shown(), DayColour(0, 0, 2));
}

// Plays with the fastest speed and records what each yield sees.
struct PlaySampler {
  // A 1 ms timer only gets to run when the play loop hands control back to the event loop, so each
  // sample records the frame and picture of one yield.
  explicit PlaySampler(Form1& form) : f(form) {
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      // Samples are taken only while the play job runs, so the setup before and after adds
      // nothing.
      if (!f.JobRunning()) return;
      frames.insert(App.CurFrame);
      colours.insert(f.Picture1->canvas().Image().pixel(128, 128));
      // Only the first frame of a run fills the list again.
      f.List1->clear();
      ++samples;
    });
    timer.start();
  }
  Form1& f;
  QTimer timer;
  QSet<int> frames;
  QSet<QRgb> colours;
  int samples = 0;
};

// Plays at 10 ms a frame, pauses from a timer after 600 ms and checks that the loop was running
// then, that it ended, that all three frames and their colours were seen but never the extra
// entry, and that the frame does not change after stopping.
TEST_F(PlaybackTest, PlayLoopAdvancesFramesUntilPause) {
  Form1& f = Loaded(3);
  f.VScroll2[0]->setValue(-10);  // 0.1 of the frame delay: 10 ms a frame
  PlaySampler sampler(f);
  bool runningAtPause = false;
  f.Command3[0]->click();
  // The pause has to come from a timer, since the click that starts play returns before the loop
  // ends.
  QTimer::singleShot(600, [&] {
    runningAtPause = f.JobRunning();
    f.Command3[0]->click();
  });
  ASSERT_TRUE(WaitUntil([&] { return runningAtPause && !f.JobRunning(); }));
  EXPECT_TRUE(runningAtPause);
  EXPECT_FALSE(f.Playing);
  EXPECT_EQ(f.Command3[0]->text(), "PLAY");
  for (QPushButton* b : f.Command4) EXPECT_TRUE(b->isEnabled());
  // Every frame played, the extra entry never.
  EXPECT_EQ(sampler.frames, (QSet<int>{0, 1, 2}));
  EXPECT_TRUE(sampler.colours.contains(DayColour(0, 0, 0)));
  EXPECT_TRUE(sampler.colours.contains(DayColour(0, 0, 1)));
  EXPECT_TRUE(sampler.colours.contains(DayColour(0, 0, 2)));
  EXPECT_FALSE(sampler.colours.contains(DayColour(0, 0, 3)));
  EXPECT_GT(sampler.samples, 6);
  // The list stays empty because the sampler cleared it and no later run started from the first
  // frame.
  EXPECT_EQ(f.List1->count(), 0);
  // Stopped: the frame stays.
  const int frame = App.CurFrame;
  // Waits 100 ms with events running to show that no further frames come.
  WaitUntil([] { return false; }, 100);
  EXPECT_EQ(App.CurFrame, frame);
}

// With one frame the loop shows frame 0 on every pass and never another colour.
TEST_F(PlaybackTest, OneFrameSetPlaysItsFrameOverAndOver) {
  Form1& f = Loaded(1);
  f.VScroll2[0]->setValue(-10);
  PlaySampler sampler(f);
  bool runningAtPause = false;
  f.Command3[0]->click();
  QTimer::singleShot(500, [&] {
    runningAtPause = f.JobRunning();
    f.Command3[0]->click();
  });
  ASSERT_TRUE(WaitUntil([&] { return runningAtPause && !f.JobRunning(); }));
  EXPECT_EQ(sampler.frames, QSet<int>{0});
  EXPECT_GT(sampler.samples, 3);
  EXPECT_EQ(sampler.colours, QSet<QRgb>{DayColour(0, 0, 0)});
}

// A frame step clicked while playing ends the loop and restores the PLAY caption; another command
// clicked while playing stops playback and then runs its job.
TEST_F(PlaybackTest, StepsAndOtherCommandsStopThePlayback) {
  Form1& f = Loaded(3);
  f.VScroll2[0]->setValue(-10);

  // A frame step while playing: the loop ends and PLAY comes back.
  f.Command3[0]->click();
  QTimer::singleShot(400, [&] { f.Command3[2]->click(); });
  ASSERT_TRUE(WaitUntil([&] { return f.Command3[0]->text() == "PLAY" && !f.JobRunning(); }));
  EXPECT_FALSE(f.Playing);
  for (QPushButton* b : f.Command4) EXPECT_TRUE(b->isEnabled());

  // Another command: playing stops and that command runs afterwards.
  bool trimmed = false;
  // Replaces the job for Cmd_TrimPic with a flag so the test sees when it runs.
  f.SetJob(Cmd_TrimPic, [&] { trimmed = true; });
  f.Command3[0]->click();
  QTimer::singleShot(400, [&] { f.Command2[3]->click(); });
  ASSERT_TRUE(WaitUntil([&] { return trimmed && !f.JobRunning(); }));
  EXPECT_FALSE(f.Playing);
  EXPECT_EQ(f.Command3[0]->text(), "PLAY");
  const int frame = App.CurFrame;
  WaitUntil([] { return false; }, 100);
  EXPECT_EQ(App.CurFrame, frame);
}

// When the window stops being ready the loop ends but Playing and the Pause caption stay, so the
// next play button click pauses.
TEST_F(PlaybackTest, WindowNoLongerReadyEndsTheLoopWithPlayingKept) {
  Form1& f = Loaded(3);
  f.VScroll2[0]->setValue(-10);
  f.Command3[0]->click();
  bool running = false;
  QTimer::singleShot(400, [&] {
    running = f.JobRunning();
    App.UiReady = false;
  });
  ASSERT_TRUE(WaitUntil([&] { return running && !f.JobRunning(); }));
  EXPECT_TRUE(f.Playing);
  EXPECT_EQ(f.Command3[0]->text(), "Pause");
  App.UiReady = true;
  f.Command3[0]->click();
  EXPECT_FALSE(f.Playing);
}

// A switch click toggles the overlay: off uses no pen for the box and lines, on uses a solid box
// and dotted lines in the overlay colour. Picking a colour on the strip switches the overlay on.
TEST_F(PlaybackTest, OverlaySwitchAndColourStrip) {
  Form1& f = Loaded();
  OverlayBox& box = f.Picture1->Shape1;
  // The overlay starts on with borders, and its colour is kept to check that switching back on
  // restores it.
  f.SetOverlayBorders(true);
  f.CurSw(QStringLiteral("RET"));
  const uint32_t colour = f.OverlayColor;
  ASSERT_EQ(box.BorderStyle, Qt::SolidLine);

  // Press and release together make one toggle, from on to off.
  SendMouse(f.Label3, QEvent::MouseButtonPress, QPoint(3, 3));
  SendMouse(f.Label3, QEvent::MouseButtonRelease, QPoint(3, 3));
  EXPECT_EQ(f.Label3->text(), "OFF");
  EXPECT_EQ(box.BorderStyle, Qt::NoPen);
  for (const OverlayLine& l : f.Picture1->Line1) EXPECT_EQ(l.BorderStyle, Qt::NoPen);

  // A release alone toggles too, so the switch acts on release.
  SendMouse(f.Label3, QEvent::MouseButtonRelease, QPoint(3, 3));
  EXPECT_EQ(f.Label3->text(), "O N");
  EXPECT_EQ(box.BorderStyle, Qt::SolidLine);
  EXPECT_EQ(box.BorderColor, colour);
  for (const OverlayLine& l : f.Picture1->Line1) {
    EXPECT_EQ(l.BorderStyle, Qt::DotLine);
    EXPECT_EQ(l.BorderColor, colour);
  }

  // The strip: its colour under the mouse, shown even when switched off.
  const int last = f.OverlayStrip.width() - 1;
  struct Case {
    int x;
    uint32_t Colour;
  };
  // x 30 gives white and the last column black; each pick starts from the overlay switched off.
  for (const Case c : {Case{30, 0xFFFFFFu}, Case{last, 0x000000u}}) {
    SCOPED_TRACE(c.x);
    SendMouse(f.Label3, QEvent::MouseButtonRelease, QPoint(3, 3));
    ASSERT_EQ(f.Label3->text(), "OFF");
    SendMouse(f.OverlayStripLabel, QEvent::MouseButtonPress, QPoint(c.x, 10));
    EXPECT_EQ(f.Label3->text(), "O N");
    EXPECT_EQ(f.OverlayColor, c.Colour);
    EXPECT_EQ(box.BorderColor, c.Colour);
    EXPECT_EQ(box.BorderStyle, Qt::SolidLine);
    for (const OverlayLine& l : f.Picture1->Line1) {
      EXPECT_EQ(l.BorderColor, c.Colour);
      EXPECT_EQ(l.BorderStyle, Qt::DotLine);
    }
  }
  // Off and on again keeps the picked colour.
  f.CurSw(QStringLiteral("OFF"));
  f.CurSw(QStringLiteral("RET"));
  EXPECT_EQ(box.BorderColor, 0u);
}

// At magnification 1 the box sits 20 right and 30 down from the picture's top-left at (8, 48) and
// is 201 by 101. At x2 the picture's top-left is (-112, -32), the offsets double to 40 and 60 and
// the box to 402 by 202.
TEST_F(PlaybackTest, OverlayLiesOnThePictureInTheViewport) {
  Form1& f = Loaded();
  // Magnification 1, no pan: the picture's top-left at (8, 48).
  EXPECT_EQ(f.Picture1->Shape1.Rect, QRect(28, 78, 201, 101));
  EXPECT_EQ(f.Picture1->Line1[0].Line, QLine(126, 48, 126, 296));
  EXPECT_EQ(f.Picture1->Line1[1].Line, QLine(8, 138, 256, 138));
  f.VScroll2[1]->setValue(1);  // x2: top-left at (-112, -32)
  EXPECT_EQ(f.Picture1->Shape1.Rect, QRect(-72, 28, 402, 202));
  EXPECT_EQ(f.Picture1->Line1[0].Line, QLine(124, -32, 124, 464));
  // The reset picture sits at the viewport's top-left with its overlay.
  Pic1Reset(f, 0);
  // After the reset the picture is at (0, 0), so the box keeps its x2 offsets (40, 60) and size.
  EXPECT_EQ(f.Picture1->Shape1.Rect, QRect(40, 60, 402, 202));
  EXPECT_EQ(f.Picture1->pos(), QPoint(0, 0));
}

// The magnification slider shows 2 to the power of its value as a caption and the delay slider
// shows a factor with two decimals; either caption gets the 0x80FFFF background only at value 0,
// else 0xE0E0E0.
TEST_F(PlaybackTest, SlidersLabelAndRedraw) {
  Form1& f = Loaded();
  struct Case {
    int Value;
    const char* Caption;
    uint32_t Back;
  };
  for (const Case c : {Case{-4, "1/16", 0xE0E0E0}, Case{2, "4", 0xE0E0E0}, Case{0, "1", 0x80FFFF}}) {
    SCOPED_TRACE(c.Caption);
    f.VScroll2[1]->setValue(c.Value);
    EXPECT_EQ(f.Label5[3]->text(), c.Caption);
    EXPECT_EQ(f.Label5[3]->palette().color(QPalette::Window), ColorFromVb(c.Back));
    // The preview's magnification follows the slider as 2 to the power of its value, e.g. -4 gives
    // 1/16.
    EXPECT_DOUBLE_EQ(f.Preview.geometry().m, std::ldexp(1.0, c.Value));
  }
  for (const Case c : {Case{-10, "10.00", 0xE0E0E0}, Case{10, "0.10", 0xE0E0E0}, Case{0, "1.00", 0x80FFFF}}) {
    SCOPED_TRACE(c.Caption);
    f.VScroll2[0]->setValue(c.Value);
    EXPECT_EQ(f.Label5[2]->text(), c.Caption);
    EXPECT_EQ(f.Label5[2]->palette().color(QPalette::Window), ColorFromVb(c.Back));
  }
  // The pan bars redraw: one scaled width to the left, 1/16 of a height down.
  f.HScroll1->setValue(256);
  // The horizontal pan moves the picture one scaled width (248) left, from x 8 to -240.
  EXPECT_EQ(f.Preview.geometry().x0, 8 - 248);
  // A vertical value of -16 moves it down one sixteenth of 248, truncated to 15, from y 48 to 63.
  f.VScroll1->setValue(-16);
  EXPECT_EQ(f.Preview.geometry().y0, 63);
  // The picture now ends at x 8: column 7 is its last, column 8 the black background.
  EXPECT_EQ(f.Picture1->canvas().Image().pixel(7, 128), DayColour(0, 0, 0));
  EXPECT_EQ(f.Picture1->canvas().Image().pixel(8, 128), qRgb(0, 0, 0));
}

// Reset 0 clears the canvas to a 256 by 256 black image; reset 1 shows the splash picture in 32
// bit RGB. Both put the picture at (0, 0).
TEST_F(PlaybackTest, PreviewResets) {
  Form1& f = Loaded();
  ASSERT_NE(Shown(), qRgb(0, 0, 0));
  Pic1Reset(f, 0);
  const QImage cleared = f.Picture1->canvas().Image();
  EXPECT_EQ(cleared.size(), QSize(256, 256));
  EXPECT_EQ(cleared, Filled(256, 256, qRgb(0, 0, 0)));
  Pic1Reset(f, 1);
  EXPECT_EQ(f.Picture1->canvas().Image(), f.SplashPicture().convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(f.Picture1->pos(), QPoint(0, 0));
}

// Calls the window through the host interface the loads use and checks the same effects as the
// direct calls.
TEST_F(PlaybackTest, HostOperationsReachTheWindow) {
  Form1& f = Loaded();
  Host& host = TheHost();

  // A finished load: the day display, the overlay on, the first frame.
  f.Option3[1]->setChecked(true);
  ASSERT_TRUE(f.DisplayFlags & kDisplayNight);
  host.CurSw(QStringLiteral("TOF"));
  f.Label3->setText(QStringLiteral("OFF"));
  App.CurFrame = 2;

  host.SetOverlayBorders(true);
  host.CurSw(QStringLiteral("RET"));
  // SelectDayOption checks the day button without running its handler, so the night flag stays
  // until Option3_Click is called.
  host.SelectDayOption();
  EXPECT_TRUE(f.Option3[0]->isChecked());
  EXPECT_TRUE(f.DisplayFlags & kDisplayNight);  // the handler did not run
  App.UiReady = false;
  // Option3_Click clears the night flag even while the window is not ready.
  host.Option3_Click(0);
  App.UiReady = true;
  EXPECT_FALSE(f.DisplayFlags & kDisplayNight);
  EXPECT_TRUE(f.M_Show[0]->isChecked());
  host.Set_Zoom();
  host.Command3_Click(3);

  EXPECT_EQ(f.Label3->text(), "O N");
  EXPECT_EQ(f.Picture1->Shape1.BorderStyle, Qt::SolidLine);
  EXPECT_EQ(f.Picture1->Shape1.BorderColor, f.OverlayColor);
  for (const OverlayLine& l : f.Picture1->Line1) EXPECT_EQ(l.BorderStyle, Qt::DotLine);
  EXPECT_EQ(App.CurFrame, 0);
  EXPECT_FALSE(f.Playing);
  EXPECT_EQ(Shown(), DayColour(0, 0, 0));
  EXPECT_EQ(Status(), "READY  ---  Zoom: 1   ViewPoint: East");

  // Without the caption the switch keeps what it shows.
  f.Label3->setText(QStringLiteral("OFF"));
  host.SetOverlayBorders(false);
  EXPECT_EQ(f.Label3->text(), "OFF");

  host.Pic1Reset(0);
  EXPECT_EQ(Shown(), qRgb(0, 0, 0));

  // The buttons that mark the zoom and view at work.
  host.SetZoomButtonColor(2, kColorLoading);
  host.SetViewButtonColor(3, kColorTrimming);
  EXPECT_TRUE(f.Option1[2]->autoFillBackground());
  EXPECT_EQ(f.Option1[2]->palette().color(QPalette::Window), ColorFromVb(kColorLoading));
  EXPECT_EQ(f.Option2[3]->palette().color(QPalette::Window), ColorFromVb(kColorTrimming));
  // The button face colour turns filling off and gives back the palette the other buttons have.
  host.SetZoomButtonColor(2, kColorButtonFace);
  host.SetViewButtonColor(3, kColorButtonFace);
  EXPECT_FALSE(f.Option1[2]->autoFillBackground());
  EXPECT_EQ(f.Option1[2]->palette().color(QPalette::Window),
            f.Option1[0]->palette().color(QPalette::Window));
  // Indices outside the button arrays are ignored.
  host.SetZoomButtonColor(9, kColorLoading);  // no such button: nothing
  host.SetViewButtonColor(-1, kColorLoading);
}

}  // namespace

}  // namespace roz
