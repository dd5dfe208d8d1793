// The main window's preview controls: zoom and view, the display options and
// their menu entries, the frame steps, the playback, the overlay switch, the
// sliders and the window operations the loads call.
#include "mainwindow/preview_panel.h"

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

#include "core/messages.h"
#include "framesets/preview_fixture.h"
#include "mainwindow/command_state.h"
#include "mainwindow/main_window.h"
#include "mainwindow/widgets/canvas_view.h"
#include "mainwindow/widgets/status_label.h"
#include "support/wait.h"
#include "window_call_log.h"
#include "window_controls.h"

namespace roz {

namespace {

using namespace preview_fixture;
using test::playbackButtons;
using test::waitUntil;

void SendMouse(QWidget* w, QEvent::Type type, QPoint p) {
  QMouseEvent ev(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                 type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &ev);
}

class PreviewPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { qApp->setQuitOnLastWindowClosed(false); }
  void TearDown() override {
    if (form) form->cancelPendingCommand();
    form.reset();
  }

  // A shown, initialised window with a loaded set of frameCount frames.
  MainWindow& Loaded(int frameCount = 3, std::initializer_list<int> absent = {}) {
    form = std::make_unique<MainWindow>();
    form->onEndWork = [] {};
    form->onQuit = [] {};
    form->show();
    EXPECT_TRUE(waitUntil([this] { return form->ready(); }));
    LoadUniformModel(form->document().editSet(), frameCount, 248, absent);
    form->document().setCurFrame(0);
    form->document().setAnimLoaded(true);
    form->setCommandState(CommandState::Idle);
    ui = test::findControls(*form);
    form->preview().showZoomAndView();
    return *form;
  }

  QRgb Shown() const { return ui.preview->canvas().Image().pixel(128, 128); }
  QString Status() const { return ui.statusLine->caption(); }

  std::unique_ptr<MainWindow> form;
  MainWindowControls ui;
};

TEST_F(PreviewPanelTest, SetZoomShowsTheChosenZoomAndView) {
  MainWindow& f = Loaded();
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
    form->document().setCurFrame(1);
    ui.zoomOptions[c.zoom]->setChecked(true);
    ui.viewOptions[c.view]->setChecked(true);
    f.preview().showZoomAndView();
    EXPECT_EQ(form->document().curZoom(), c.zoom);
    EXPECT_EQ(form->document().curView(), c.view);
    EXPECT_EQ(ui.frameRange->text(), "1-003");
    EXPECT_EQ(ui.frameCounter->text(), "002");
    EXPECT_EQ(Status(), c.Status);
    EXPECT_EQ(ui.statusLine->backColour(), QColor(128, 255, 128));
    EXPECT_EQ(Shown(), DayColour(c.zoom, c.view, 1));
    ASSERT_EQ(ui.infoList->count(), 9);
    EXPECT_EQ(ui.infoList->item(0)->text(), QStringLiteral("Zoom:%1").arg(c.zoom + 1));
    EXPECT_EQ(ui.infoList->item(1)->text(), c.ListView);
    // Back to the idle state.
    EXPECT_TRUE(ui.playButton->isEnabled());
    EXPECT_TRUE(ui.previewPanel->isEnabled());
  }
}

TEST_F(PreviewPanelTest, ViewsThatAreNotPresentAreNotShown) {
  MainWindow& f = Loaded(3, {1 * 4 + 3});  // zoom 2, view N missing
  ui.viewOptions[3]->setChecked(true);
  ASSERT_EQ(Shown(), DayColour(0, 3, 0));
  const QString status = Status();

  ui.zoomOptions[1]->setChecked(true);  // zoom 2 with view N: nothing to show
  EXPECT_EQ(form->document().curZoom(), 1);
  EXPECT_EQ(Status(), status);
  EXPECT_EQ(Shown(), DayColour(0, 3, 0));
  f.preview().step(FrameStep::Next);
  EXPECT_EQ(form->document().curFrame(), 0);
  f.preview().pressStep(FrameStep::Last);
  EXPECT_EQ(form->document().curFrame(), 0);

  ui.viewOptions[0]->setChecked(true);  // zoom 2, view E is there
  EXPECT_EQ(Status(), "READY  ---  Zoom: 2   ViewPoint: East");
  EXPECT_EQ(Shown(), DayColour(1, 0, 0));

  // Nothing either while its handlers are off.
  form->setReady(false);
  ui.zoomOptions[3]->setChecked(true);
  f.preview().showZoomAndView();
  EXPECT_EQ(Shown(), DayColour(1, 0, 0));
  form->setReady(true);
}

TEST_F(PreviewPanelTest, OptionsAndMenuEntriesCheckEachOther) {
  MainWindow& f = Loaded();
  struct Step {
    const char* Name;
    std::function<void()> Act;
    int zoom, view, Flags;
  };
  const Step steps[] = {
      {"zoom 4 option", [&] { ui.zoomOptions[3]->setChecked(true); }, 3, 0, 0},
      {"Zoom 5 entry", [&] { ui.zoomActions[4]->trigger(); }, 4, 0, 0},
      {"Zoom 5 entry again", [&] { ui.zoomActions[4]->trigger(); }, 4, 0, 0},
      {"view S option", [&] { ui.viewOptions[1]->setChecked(true); }, 4, 1, 0},
      // The View Point entries go by position: the fourth ("West") is option 3.
      {"View Point entry 4", [&] { ui.viewPointActions[3]->trigger(); }, 4, 3, 0},
      {"View Point entry 1", [&] { ui.viewPointActions[0]->trigger(); }, 4, 0, 0},
      {"night option", [&] { ui.dayNightOptions[1]->setChecked(true); }, 4, 0, kDisplayNight},
      {"Blended option", [&] { ui.displayOptions[2]->setChecked(true); }, 4, 0, kDisplayNight | kDisplayBlended},
      {"Alpha entry", [&] { ui.showActions[3]->trigger(); }, 4, 0, kDisplayNight | kDisplayAlpha},
      {"Color Only entry", [&] { ui.showActions[2]->trigger(); }, 4, 0, kDisplayNight},
      {"Day entry", [&] { ui.showActions[0]->trigger(); }, 4, 0, 0},
      {"Day entry again", [&] { ui.showActions[0]->trigger(); }, 4, 0, 0},
      {"Blended entry", [&] { ui.showActions[4]->trigger(); }, 4, 0, kDisplayBlended},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Act();
    EXPECT_EQ(form->document().curZoom(), s.zoom);
    EXPECT_EQ(form->document().curView(), s.view);
    EXPECT_EQ(f.preview().displayFlags(), s.Flags);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(ui.zoomOptions[i]->isChecked(), i == s.zoom) << i;
      EXPECT_EQ(ui.zoomActions[i]->isChecked(), i == s.zoom) << i;
    }
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(ui.viewOptions[i]->isChecked(), i == s.view) << i;
      EXPECT_EQ(ui.viewPointActions[i]->isChecked(), i == s.view) << i;
    }
    const bool night = s.Flags & kDisplayNight;
    EXPECT_EQ(ui.dayNightOptions[1]->isChecked(), night);
    EXPECT_EQ(ui.showActions[0]->isChecked(), !night);
    EXPECT_EQ(ui.showActions[1]->isChecked(), night);
    const int display = (s.Flags & kDisplayAlpha) ? 1 : (s.Flags & kDisplayBlended) ? 2 : 0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ui.displayOptions[i]->isChecked(), i == display) << i;
      EXPECT_EQ(ui.showActions[2 + i]->isChecked(), i == display) << i;
    }
    // And the preview shows it (the alpha pictures are opaque white).
    const QRgb expected = display == 1 ? qRgb(255, 255, 255)
                          : night      ? NightColour(s.zoom, s.view, 0)
                                       : DayColour(s.zoom, s.view, 0);
    EXPECT_EQ(Shown(), expected);
    EXPECT_DOUBLE_EQ(f.preview().renderer().frameDelay(), display == 2 ? 0.8 : 1.0);
  }
}

TEST_F(PreviewPanelTest, PlayButtonAndAnimationMenuSwitchBetweenPlayAndPause) {
  MainWindow& f = Loaded();
  auto playing = [&](bool on) {
    EXPECT_EQ(f.preview().isPlaying(), on);
    EXPECT_EQ(ui.playButton->text(), on ? "Pause" : "PLAY");
    for (QPushButton* b : ui.sequenceButtons) EXPECT_EQ(b->isEnabled(), !on);
  };
  ui.playButton->click();
  playing(true);
  EXPECT_EQ(f.pendingCommand(), Command::Play);
  EXPECT_TRUE(f.commandDue());
  ui.runAnimationAction->trigger();  // Run while playing: nothing
  playing(true);
  ui.pauseAnimationAction->trigger();  // Pause
  playing(false);
  f.cancelPendingCommand();
  ui.pauseAnimationAction->trigger();  // Pause while stopped: nothing
  playing(false);
  EXPECT_EQ(f.pendingCommand(), Command::None);
  ui.runAnimationAction->trigger();  // Run
  playing(true);
  EXPECT_EQ(f.pendingCommand(), Command::Play);
  ui.playButton->click();
  playing(false);
}

TEST_F(PreviewPanelTest, FrameStepsWrapAroundThreeFrames) {
  MainWindow& f = Loaded(3);
  struct Case {
    int Start, Button, Expected;
  };
  const Case cases[] = {
      {0, 1, 2},             // "<" on the first frame: the last
      {1, 1, 0}, {2, 2, 0},  // ">" on the last frame: the first
      {1, 2, 2}, {2, 3, 0},  // "<<"
      {0, 4, 2},             // ">>": the last frame, never the extra entry
      {2, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Start << " button " << c.Button);
    form->document().setCurFrame(c.Start);
    f.preview().setPlaying(true);
    playbackButtons(ui)[c.Button]->click();
    EXPECT_FALSE(f.preview().isPlaying());
    EXPECT_EQ(form->document().curFrame(), c.Expected);
    EXPECT_EQ(ui.frameCounter->text(), frameCounterText(c.Expected + 1));
    EXPECT_EQ(Shown(), DayColour(0, 0, c.Expected));
  }
}

// Plays with the fastest speed and records what each yield sees.
struct PlaySampler {
  PlaySampler(MainWindow& form, const MainWindowControls& controls) : f(form), ui(controls) {
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (!f.jobRunning()) return;
      frames.insert(f.document().curFrame());
      colours.insert(ui.preview->canvas().Image().pixel(128, 128));
      // Only the first frame of a run fills the list again.
      ui.infoList->clear();
      ++samples;
    });
    timer.start();
  }
  MainWindow& f;
  const MainWindowControls& ui;
  QTimer timer;
  QSet<int> frames;
  QSet<QRgb> colours;
  int samples = 0;
};

TEST_F(PreviewPanelTest, PlayLoopAdvancesFramesUntilPause) {
  MainWindow& f = Loaded(3);
  ui.speedSlider->setValue(-10);  // 0.1 of the frame delay: 10 ms a frame
  PlaySampler sampler(f, ui);
  bool runningAtPause = false;
  ui.playButton->click();
  QTimer::singleShot(600, [&] {
    runningAtPause = f.jobRunning();
    ui.playButton->click();
  });
  ASSERT_TRUE(waitUntil([&] { return runningAtPause && !f.jobRunning(); }));
  EXPECT_TRUE(runningAtPause);
  EXPECT_FALSE(f.preview().isPlaying());
  EXPECT_EQ(ui.playButton->text(), "PLAY");
  for (QPushButton* b : ui.sequenceButtons) EXPECT_TRUE(b->isEnabled());
  // Every frame played, the extra entry never.
  EXPECT_EQ(sampler.frames, (QSet<int>{0, 1, 2}));
  EXPECT_TRUE(sampler.colours.contains(DayColour(0, 0, 0)));
  EXPECT_TRUE(sampler.colours.contains(DayColour(0, 0, 1)));
  EXPECT_TRUE(sampler.colours.contains(DayColour(0, 0, 2)));
  EXPECT_FALSE(sampler.colours.contains(DayColour(0, 0, 3)));
  EXPECT_GT(sampler.samples, 6);
  EXPECT_EQ(ui.infoList->count(), 0);
  // Stopped: the frame stays.
  const int frame = form->document().curFrame();
  waitUntil([] { return false; }, 100);
  EXPECT_EQ(form->document().curFrame(), frame);
}

TEST_F(PreviewPanelTest, OneFrameSetPlaysItsFrameOverAndOver) {
  MainWindow& f = Loaded(1);
  ui.speedSlider->setValue(-10);
  PlaySampler sampler(f, ui);
  bool runningAtPause = false;
  ui.playButton->click();
  QTimer::singleShot(500, [&] {
    runningAtPause = f.jobRunning();
    ui.playButton->click();
  });
  ASSERT_TRUE(waitUntil([&] { return runningAtPause && !f.jobRunning(); }));
  EXPECT_EQ(sampler.frames, QSet<int>{0});
  EXPECT_GT(sampler.samples, 3);
  EXPECT_EQ(sampler.colours, QSet<QRgb>{DayColour(0, 0, 0)});
}

// How long the playback shows a frame: the renderer's frame delay (a tenth
// of a second, 0.8 of it in the Blended display) scaled by the speed slider.
TEST_F(PreviewPanelTest, FrameDelayFollowsTheSpeedSlider) {
  MainWindow& f = Loaded(3);
  const struct {
    int slider;
    bool blended;
    int ms;
  } cases[] = {{-10, false, 10}, {-5, false, 32}, {0, false, 100}, {10, false, 1000}, {0, true, 80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slider);
    ui.displayOptions[c.blended ? 2 : 0]->setChecked(true);
    ui.speedSlider->setValue(c.slider);
    EXPECT_EQ(f.preview().frameDelayMs(), c.ms);
  }
}

// The playback driven tick by tick, without waiting for its timer: each tick
// shows the next frame (never the extra entry), the first frame drawn fully
// (it fills the information list), the others picture only. While it runs
// it is the window's job: a command waits for it. Pause ends it at once and
// the job on a later turn, after which the waiting command runs; a tick
// then changes nothing.
TEST_F(PreviewPanelTest, PlaybackShowsAFramePerTick) {
  MainWindow& f = Loaded(3);
  ui.speedSlider->setValue(10);  // a second a frame: no tick of its own during the test
  ui.infoList->clear();
  ui.playButton->click();
  ASSERT_TRUE(waitUntil([&] { return f.preview().playbackRunning(); }));
  EXPECT_TRUE(f.jobRunning());
  EXPECT_EQ(ui.frameCounter->text(), "001");
  EXPECT_EQ(Shown(), DayColour(0, 0, 0));
  EXPECT_GT(ui.infoList->count(), 0);

  ui.infoList->clear();
  QStringList counters;
  QList<QRgb> shown;
  for (int tick = 0; tick < 4; ++tick) {
    f.preview().playNextFrame();
    counters << ui.frameCounter->text();
    shown << Shown();
  }
  EXPECT_EQ(counters, (QStringList{"002", "003", "001", "002"}));
  EXPECT_EQ(shown, (QList<QRgb>{DayColour(0, 0, 1), DayColour(0, 0, 2), DayColour(0, 0, 0), DayColour(0, 0, 1)}));
  EXPECT_EQ(ui.infoList->count(), 0);

  int trims = 0;
  f.setJob(Command::Trim, [&] { ++trims; });
  f.schedule(Command::Trim);
  QCoreApplication::processEvents();
  EXPECT_EQ(trims, 0);
  EXPECT_EQ(f.pendingCommand(), Command::Trim);

  ui.playButton->click();  // Pause
  EXPECT_FALSE(f.preview().playbackRunning());
  EXPECT_FALSE(f.preview().isPlaying());
  EXPECT_EQ(ui.playButton->text(), "PLAY");
  for (QPushButton* b : ui.sequenceButtons) EXPECT_TRUE(b->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return trims == 1 && !f.jobRunning(); }));
  f.preview().playNextFrame();
  EXPECT_EQ(ui.frameCounter->text(), "002");
}

// Closing the window during the playback ends the playback (playing stays
// switched on) and then the window.
TEST_F(PreviewPanelTest, ClosingDuringThePlaybackEndsItAndThenTheWindow) {
  MainWindow& f = Loaded(3);
  int ends = 0;
  f.onEndWork = [&] { ++ends; };
  ui.speedSlider->setValue(10);
  ui.playButton->click();
  ASSERT_TRUE(waitUntil([&] { return f.preview().playbackRunning(); }));
  f.close();
  EXPECT_FALSE(f.preview().playbackRunning());
  EXPECT_TRUE(f.preview().isPlaying());
  EXPECT_EQ(ends, 0);  // the window ends after its job
  ASSERT_TRUE(waitUntil([&] { return !f.isVisible(); }));
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(f.jobRunning());
}

TEST_F(PreviewPanelTest, StepsAndOtherCommandsStopThePlayback) {
  MainWindow& f = Loaded(3);
  ui.speedSlider->setValue(-10);

  // A frame step while playing: the loop ends and PLAY comes back.
  ui.playButton->click();
  QTimer::singleShot(400, [&] { playbackButtons(ui)[2]->click(); });
  ASSERT_TRUE(waitUntil([&] { return ui.playButton->text() == "PLAY" && !f.jobRunning(); }));
  EXPECT_FALSE(f.preview().isPlaying());
  for (QPushButton* b : ui.sequenceButtons) EXPECT_TRUE(b->isEnabled());

  // Another command: playing stops and that command runs afterwards.
  bool trimmed = false;
  f.setJob(Command::Trim, [&] { trimmed = true; });
  ui.playButton->click();
  QTimer::singleShot(400, [&] { ui.trimButton->click(); });
  ASSERT_TRUE(waitUntil([&] { return trimmed && !f.jobRunning(); }));
  EXPECT_FALSE(f.preview().isPlaying());
  EXPECT_EQ(ui.playButton->text(), "PLAY");
  const int frame = form->document().curFrame();
  waitUntil([] { return false; }, 100);
  EXPECT_EQ(form->document().curFrame(), frame);
}

TEST_F(PreviewPanelTest, WindowNoLongerReadyEndsTheLoopWithPlayingKept) {
  MainWindow& f = Loaded(3);
  ui.speedSlider->setValue(-10);
  ui.playButton->click();
  bool running = false;
  QTimer::singleShot(400, [&] {
    running = f.jobRunning();
    form->setReady(false);
  });
  ASSERT_TRUE(waitUntil([&] { return running && !f.jobRunning(); }));
  EXPECT_TRUE(f.preview().isPlaying());
  EXPECT_EQ(ui.playButton->text(), "Pause");
  form->setReady(true);
  ui.playButton->click();
  EXPECT_FALSE(f.preview().isPlaying());
}

TEST_F(PreviewPanelTest, OverlaySwitchAndColourStrip) {
  MainWindow& f = Loaded();
  OverlayBox& box = ui.preview->overlayBox;
  f.preview().setOverlayBorders(true);
  f.preview().setOverlay(OverlayMode::FollowSwitch);
  const QColor colour = f.preview().overlayColour();
  ASSERT_EQ(box.borderStyle, Qt::SolidLine);

  SendMouse(ui.overlaySwitch, QEvent::MouseButtonPress, QPoint(3, 3));
  SendMouse(ui.overlaySwitch, QEvent::MouseButtonRelease, QPoint(3, 3));
  EXPECT_EQ(ui.overlaySwitch->text(), "OFF");
  EXPECT_EQ(box.borderStyle, Qt::NoPen);
  for (const OverlayLine& l : ui.preview->overlayLines) EXPECT_EQ(l.borderStyle, Qt::NoPen);

  SendMouse(ui.overlaySwitch, QEvent::MouseButtonRelease, QPoint(3, 3));
  EXPECT_EQ(ui.overlaySwitch->text(), "O N");
  EXPECT_EQ(box.borderStyle, Qt::SolidLine);
  EXPECT_EQ(box.borderColour, colour);
  for (const OverlayLine& l : ui.preview->overlayLines) {
    EXPECT_EQ(l.borderStyle, Qt::DotLine);
    EXPECT_EQ(l.borderColour, colour);
  }

  // The strip: its colour under the mouse, shown even when switched off.
  const int last = f.preview().overlayStrip().width() - 1;
  struct Case {
    int x;
    QColor Colour;
  };
  for (const Case c : {Case{30, QColor(255, 255, 255)}, Case{last, QColor(0, 0, 0)}}) {
    SCOPED_TRACE(c.x);
    SendMouse(ui.overlaySwitch, QEvent::MouseButtonRelease, QPoint(3, 3));
    ASSERT_EQ(ui.overlaySwitch->text(), "OFF");
    SendMouse(ui.overlayStrip, QEvent::MouseButtonPress, QPoint(c.x, 10));
    EXPECT_EQ(ui.overlaySwitch->text(), "O N");
    EXPECT_EQ(f.preview().overlayColour(), c.Colour);
    EXPECT_EQ(box.borderColour, c.Colour);
    EXPECT_EQ(box.borderStyle, Qt::SolidLine);
    for (const OverlayLine& l : ui.preview->overlayLines) {
      EXPECT_EQ(l.borderColour, c.Colour);
      EXPECT_EQ(l.borderStyle, Qt::DotLine);
    }
  }
  // Off and on again keeps the picked colour.
  f.preview().setOverlay(OverlayMode::Hide);
  f.preview().setOverlay(OverlayMode::FollowSwitch);
  EXPECT_EQ(box.borderColour, QColor(0, 0, 0));
}

TEST_F(PreviewPanelTest, OverlayLiesOnThePictureInTheViewport) {
  MainWindow& f = Loaded();
  // Magnification 1, no pan: the picture's top-left at (8, 48).
  EXPECT_EQ(ui.preview->overlayBox.rect, QRect(28, 78, 201, 101));
  EXPECT_EQ(ui.preview->overlayLines[0].line, QLine(126, 48, 126, 296));
  EXPECT_EQ(ui.preview->overlayLines[1].line, QLine(8, 138, 256, 138));
  ui.magnificationSlider->setValue(1);  // x2: top-left at (-112, -32)
  EXPECT_EQ(ui.preview->overlayBox.rect, QRect(-72, 28, 402, 202));
  EXPECT_EQ(ui.preview->overlayLines[0].line, QLine(124, -32, 124, 464));
  // The reset picture sits at the viewport's top-left with its overlay.
  f.preview().resetPicture(PreviewReset::Empty);
  EXPECT_EQ(ui.preview->overlayBox.rect, QRect(40, 60, 402, 202));
  EXPECT_EQ(ui.preview->pos(), QPoint(0, 0));
}

TEST_F(PreviewPanelTest, SlidersLabelAndRedraw) {
  MainWindow& f = Loaded();
  struct Case {
    int Value;
    const char* Caption;
    QColor Back;
  };
  const QColor grey(224, 224, 224), paleYellow(255, 255, 128);
  for (const Case c : {Case{-4, "1/16", grey}, Case{2, "4", grey}, Case{0, "1", paleYellow}}) {
    SCOPED_TRACE(c.Caption);
    ui.magnificationSlider->setValue(c.Value);
    EXPECT_EQ(ui.magnificationLabel->text(), c.Caption);
    EXPECT_EQ(ui.magnificationLabel->palette().color(QPalette::Window), c.Back);
    EXPECT_DOUBLE_EQ(f.preview().renderer().geometry().m, std::ldexp(1.0, c.Value));
  }
  for (const Case c : {Case{-10, "10.00", grey}, Case{10, "0.10", grey}, Case{0, "1.00", paleYellow}}) {
    SCOPED_TRACE(c.Caption);
    ui.speedSlider->setValue(c.Value);
    EXPECT_EQ(ui.speedLabel->text(), c.Caption);
    EXPECT_EQ(ui.speedLabel->palette().color(QPalette::Window), c.Back);
  }
  // The pan bars redraw: one scaled width to the left, 1/16 of a height down.
  ui.horizontalPan->setValue(256);
  EXPECT_EQ(f.preview().renderer().geometry().x0, 8 - 248);
  ui.verticalPan->setValue(-16);
  EXPECT_EQ(f.preview().renderer().geometry().y0, 63);
  EXPECT_EQ(ui.preview->canvas().Image().pixel(7, 128), DayColour(0, 0, 0));
  EXPECT_EQ(ui.preview->canvas().Image().pixel(8, 128), qRgb(0, 0, 0));
}

TEST_F(PreviewPanelTest, PreviewResets) {
  MainWindow& f = Loaded();
  ASSERT_NE(Shown(), qRgb(0, 0, 0));
  f.preview().resetPicture(PreviewReset::Empty);
  const QImage cleared = ui.preview->canvas().Image();
  EXPECT_EQ(cleared.size(), QSize(256, 256));
  EXPECT_EQ(cleared, Filled(256, 256, qRgb(0, 0, 0)));
  f.preview().resetPicture(PreviewReset::Splash);
  EXPECT_EQ(ui.preview->canvas().Image(), f.preview().splashPicture().convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(ui.preview->pos(), QPoint(0, 0));
}

TEST_F(PreviewPanelTest, WindowViewOperationsReachTheWindow) {
  MainWindow& f = Loaded();
  WindowView& view = f;
  JobContext& context = f.jobContext();

  // A finished load: the day display, the overlay on, the first frame.
  ui.dayNightOptions[1]->setChecked(true);
  ASSERT_TRUE(f.preview().displayFlags() & kDisplayNight);
  f.preview().setOverlay(OverlayMode::Hide);
  ui.overlaySwitch->setText(QStringLiteral("OFF"));
  form->document().setCurFrame(2);

  view.showPreview(PreviewShow::Loaded);
  EXPECT_TRUE(ui.dayNightOptions[0]->isChecked());
  EXPECT_FALSE(f.preview().displayFlags() & kDisplayNight);
  EXPECT_TRUE(ui.showActions[0]->isChecked());
  EXPECT_EQ(ui.overlaySwitch->text(), "O N");
  EXPECT_EQ(ui.preview->overlayBox.borderStyle, Qt::SolidLine);
  EXPECT_EQ(ui.preview->overlayBox.borderColour, f.preview().overlayColour());
  for (const OverlayLine& l : ui.preview->overlayLines) EXPECT_EQ(l.borderStyle, Qt::DotLine);
  EXPECT_EQ(form->document().curFrame(), 0);
  EXPECT_FALSE(f.preview().isPlaying());
  EXPECT_EQ(Shown(), DayColour(0, 0, 0));
  EXPECT_EQ(Status(), "READY  ---  Zoom: 1   ViewPoint: East");

  // The borders without the caption: the switch keeps what it shows.
  ui.overlaySwitch->setText(QStringLiteral("OFF"));
  view.showPreview(PreviewShow::Reloaded);
  EXPECT_EQ(ui.overlaySwitch->text(), "OFF");

  view.showPreview(PreviewShow::Blank);
  EXPECT_EQ(Shown(), qRgb(0, 0, 0));

  // The buttons that mark the zoom and view at work.
  context.markZoom(2, WorkMark::Loading);
  context.markView(3, WorkMark::Trimming);
  EXPECT_TRUE(ui.zoomOptions[2]->autoFillBackground());
  EXPECT_EQ(ui.zoomOptions[2]->palette().color(QPalette::Window), QColor(255, 255, 128));
  EXPECT_EQ(ui.viewOptions[3]->palette().color(QPalette::Window), QColor(0, 255, 0));
  context.markZoom(2, WorkMark::None);
  context.markView(3, WorkMark::None);
  EXPECT_FALSE(ui.zoomOptions[2]->autoFillBackground());
  EXPECT_EQ(ui.zoomOptions[2]->palette().color(QPalette::Window), ui.zoomOptions[0]->palette().color(QPalette::Window));
  context.markZoom(9, WorkMark::Loading);  // no such button: nothing
  context.markView(-1, WorkMark::Loading);
}

// Each moment of a job a window side names is carried out in these steps,
// in this order (the jobs' tests record only the moment). The day option is
// selected and applied without its handler redrawing; a zoom and view shown
// is drawn (the READY line), and afterwards the options react to the user
// again.
TEST_F(PreviewPanelTest, EachMomentOfAJobShowsItsSteps) {
  struct Case {
    PreviewShow what;
    QStringList steps;
  };
  const Case cases[] = {
      {PreviewShow::LoadStarting, {"Overlay Hide"}},
      {PreviewShow::Blank, {"Reset Empty"}},
      {PreviewShow::ClearedForPacking, {"Overlay Hide", "Reset Empty"}},
      {PreviewShow::Packed, {"Borders 0", "ZoomAndView", "Overlay FollowSwitch", "Step First"}},
      {PreviewShow::Loaded,
       {"Borders 1", "Overlay FollowSwitch", "SelectDay", "DayNight", "ZoomAndView", "Step First"}},
      {PreviewShow::TakenIn,
       {"SelectDay", "DayNight", "Borders 1", "Overlay FollowSwitch", "ZoomAndView", "Step First"}},
      {PreviewShow::Reloaded, {"Borders 0", "ZoomAndView", "Step First"}},
      {PreviewShow::NothingLoaded, {"Overlay Hide", "Reset Splash"}},
      {PreviewShow::Splash, {"Reset Splash"}},
      {PreviewShow::ShownAgain, {"Overlay FollowSwitch", "ZoomAndView"}},
      {PreviewShow::Redrawn, {"ZoomAndView"}},
      {PreviewShow::Edited, {"ZoomAndView", "Step Redraw"}},
  };
  MainWindow& f = Loaded();
  int zoom = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(test::previewShowName(c.what).toStdString());
    ui.dayNightOptions[1]->setChecked(true);
    f.jobContext().setStatus(StatusState::NotReady, QStringLiteral("before"));
    QStringList steps;
    {
      test::WindowCallLog log(f, &steps);
      f.showPreview(c.what);
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(Status().startsWith(QLatin1String("READY")), c.steps.contains(QStringLiteral("ZoomAndView")));
    if (c.steps.contains(QStringLiteral("DayNight"))) {
      EXPECT_TRUE(ui.dayNightOptions[0]->isChecked());
      EXPECT_FALSE(f.preview().displayFlags() & kDisplayNight);
    }

    QStringList reacted;
    {
      test::WindowCallLog log(f, &reacted);
      zoom = 1 - zoom;
      ui.zoomOptions[size_t(zoom)]->setChecked(true);
    }
    EXPECT_EQ(reacted, QStringList{QStringLiteral("ZoomAndView")});
  }
}

}  // namespace

}  // namespace roz
