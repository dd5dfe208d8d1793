#pragma once
// The main window's preview: the zoom, view and display options with their
// menu entries, the frame steps and the playback, the overlay and its
// switch, pan and magnification, the information list. It draws the current
// frame of the document's set with the preview renderer into the window's canvases.
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>

#include "mainwindow/command_state.h"
#include "mainwindow/document/command.h"
#include "mainwindow/document/window_view.h"
#include "mainwindow/main_window_layout.h"
#include "preview/canvas.h"
#include "preview/preview_renderer.h"

class QRadioButton;

namespace roz {

class Document;
class JobContext;
struct MainWindowControls;

// Where the current frame goes.
enum class FrameStep {
  First,     // frame 0
  Previous,  // one back, from 0 to the last frame
  Next,      // one on, from the last frame to 0
  Last,      // the last frame
  Redraw,    // the current frame again
};

// What a reset leaves in the preview.
enum class PreviewReset { Empty, Splash };

// How the overlay is drawn: hidden (its colour kept), as the switch says,
// or shown in the kept colour.
enum class OverlayMode { Hide, FollowSwitch, Show };

// The buttons that mark the zoom and view at work get a background colour.
enum class MarkedButton { Zoom, View };

class PreviewPanel : public QObject {
  Q_OBJECT
 public:
  // controls and status (the window's job context, where the READY line
  // goes) must outlive the panel. The window answers the panel's two
  // wishes: a command state, and the playback scheduled as a command.
  // The zoom, view and frame shown are document's, which must outlive the
  // panel too.
  PreviewPanel(MainWindowControls& controls, QObject* parent, JobContext& status, Document& document,
               std::function<void(CommandState)> setCommandState, std::function<void(Command)> schedule);

  // The preview as the window's initialisation leaves it: the splash, the
  // overlay there but off, the day colour display, no zoom drawn yet.
  void initialise();

  // Carries out the steps of one of a job's moments, in their order (the
  // day option selected and applied without its handler redrawing).
  void show(PreviewShow what);

  // Whether the window reacts to the user's choices: the options, the pan
  // and the playback redraw only while it does. Off until the window is set
  // up and once it closes; a selection the window makes itself goes past
  // the option's handler instead (QSignalBlocker).
  void setWindowReady(bool ready);
  bool windowReady() const { return windowReady_; }

  // Applies the zoom and view options: nothing while the window is not ready
  // or the view now chosen is not present; else the frame range, the READY status
  // line and a full redraw, framed by the busy and idle states.
  void showZoomAndView();
  // Moves the current frame and draws it; nothing while the view is not
  // present.
  void step(FrameStep step);
  // Starts the playback: one frame after the other, the first drawn fully,
  // the others picture only, each shown for the frame delay (the speed
  // slider's), the next drawn on the playback timer's tick. False when there
  // is nothing to play (the view not present) or playing was already
  // switched off; else the playback goes on after this returns and ends
  // (playbackEnded) when playing is switched off (Pause, a frame step,
  // stopPlaying) or the window stops being ready, which keeps it switched on.
  [[nodiscard]] bool play();
  // The playback timer's tick: the next frame (the extra entry never) drawn,
  // the timer started again. Nothing when no playback runs. A test drives
  // the playback through it without waiting.
  void playNextFrame();
  bool playbackRunning() const { return playbackRunning_; }
  // How long a frame of the playback is shown: the renderer's frame delay
  // (tenths of a second) scaled by the speed slider, 10^(value / 10).
  int frameDelayMs() const;
  void resetPicture(PreviewReset reset);

  // The PLAY / Pause button and the frame-step buttons.
  void togglePlay();
  void pressStep(FrameStep step);
  // PLAY or Pause shown, the sequence edits off while playing; switched off,
  // a running playback ends.
  void setPlaying(bool playing);
  bool isPlaying() const { return playing_; }
  // A playing preview stops (its playback ends) and pending events get one
  // pass of the event loop.
  void stopPlaying();

  void setOverlay(OverlayMode mode);
  // Box border solid, centre lines dotted; with setCaption the switch "O N".
  void setOverlayBorders(bool setCaption);
  void toggleOverlaySwitch();
  // A press on the grey strip at (x, y) picks the overlay colour there and
  // shows the overlay.
  void pickOverlayColour(int x, int y);

  // What the day / night option sets: the display flags and the Show menu
  // (its handler then redraws).
  void applyDayNight();
  // Selects the day option without running its handler.
  void selectDayOption();
  // kColorButtonFace (window_job_context.h) gives the normal look back.
  void markButton(MarkedButton which, int32_t index, const QColor& colour);
  // The zoom or view button markButton colours; nullptr for an index
  // outside the buttons.
  QWidget* markableButton(MarkedButton which, int32_t index) const;

  // ---- What the tests read ------------------------------------------------
  int32_t displayFlags() const { return displayFlags_; }
  QColor overlayColour() const { return overlayColour_; }
  const QImage& overlayStrip() const { return overlayStrip_; }
  QString viewName(int32_t view) const;
  int32_t lastZoomDrawn() const { return lastZoom_; }
  const PreviewRenderer& renderer() const { return renderer_; }
  QImage splashPicture() const;
  // The canvas a load composes multi-target frames on.
  Canvas& workCanvas() { return workCanvases_[0]; }

 signals:
  // The panel's operations as they are asked for, before they act: a watcher
  // (the tests) sees the order in which a job's window side calls them.
  void zoomAndViewShown();
  void stepPressed(roz::FrameStep step);
  void pictureReset(roz::PreviewReset reset);
  void overlaySet(roz::OverlayMode mode);
  void overlayBordersSet(bool setCaption);
  void daySelected();
  void dayNightApplied();
  // A playback that play() started has ended.
  void playbackEnded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void connectControls();
  void chooseZoom(int index);
  void chooseView(int index);
  void chooseDisplay(int index);
  void chooseDayNight();
  // Draws the current frame of the playback and starts the timer for the
  // next, unless playing was switched off or the window is not ready.
  void showPlayFrame();
  void endPlayback();
  void sliderChanged(bool magnification);
  void drawFrame(DrawMode mode);
  void setPictureOrigin(QPoint origin);
  void clearOnZoomChange();
  void showFrameNumber();
  void drawOverlayStrip();
  // A menu entry that selects an option and runs its handler (also when the
  // option was selected already).
  void selectOption(QRadioButton* option, const std::function<void()>& handler);

  MainWindowControls& c_;
  JobContext& status_;
  Document& document_;
  std::function<void(CommandState)> setCommandState_;
  std::function<void(Command)> schedule_;
  bool playing_ = false;
  bool windowReady_ = false;
  QTimer playTimer_;
  bool playbackRunning_ = false;
  DrawMode playMode_ = DrawMode::Full;
  int32_t displayFlags_ = 0;
  int32_t lastZoom_ = -1;
  QColor overlayColour_ = Qt::black;  // kept while the overlay is off
  QImage overlayStrip_;
  QImage background_;  // the city of the Blended display
  PreviewRenderer renderer_;
  // Where a blended frame is put together (colour, alpha, background); a
  // load also composes its multi-target frames on the first.
  std::array<Canvas, 3> workCanvases_{Canvas(256, 256), Canvas(256, 256), Canvas(256, 256)};
  // The program's name on a gradient, shown while nothing is loaded.
  QImage splash_ = makeSplashPicture();
  // Where the frame picture's top-left lies in the viewport; the overlay
  // shapes are placed relative to it.
  QPoint pictureOrigin_;
};

// The frame counter text: the number with at least three digits.
QString frameCounterText(int32_t number);

}  // namespace roz
