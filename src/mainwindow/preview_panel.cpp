/*
 * Runs the preview area of the main window as a QObject bound to its controls and to the Document
 * that holds the current zoom, view and frame. connectControls wires option buttons, menu actions,
 * sliders and frame buttons to handlers. These update the document and displayFlags_, then redraw
 * through showZoomAndView or step, both ending in drawFrame feeding the PreviewRenderer. Playing
 * is timer-driven: play draws a full first frame and starts the single-shot playTimer_, whose
 * timeout advances one frame. playing_ is the user's request and playbackRunning_ says frames are
 * being scheduled; setPlaying, setWindowReady and pressStep end a run. show maps document events
 * to fixed sequences of overlay, option and reset calls.
 */
#include "mainwindow/preview_panel.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/job_context.h"
#include "core/status.h"
#include "framesets/model/anim_model.h"
#include "mainwindow/document/document.h"
#include "mainwindow/main_window_layout.h"
#include "mainwindow/widgets/canvas_view.h"
#include "mainwindow/widgets/status_label.h"
#include "preview/city_background.h"

namespace roz {

namespace {

// The view document has chosen, when it exists and is present.
const View* currentView(const Document& document) {
  // Zoom is bounds-checked against the loaded set; each zoom holds four views, so the view index
  // must lie in 0..3.
  if (document.curZoom() < 0 || document.curZoom() >= document.set().zooms.size()) return nullptr;
  if (document.curView() < 0 || document.curView() >= 4) return nullptr;
  const View& view = document.set().zooms[document.curZoom()].views[size_t(document.curView())];
  return view.present ? &view : nullptr;
}

// Index of the first checked option, or fallback when the group has none checked.
template <typename Array>
int32_t firstChecked(const Array& options, int32_t fallback) {
  for (size_t i = 0; i < options.size(); ++i)
    if (options[i]->isChecked()) return int32_t(i);
  return fallback;
}

// A button in a colour; one without a colour of its own (an invalid one)
// goes back to the look of its parent (the system's button face).
void setButtonColour(QWidget* w, const QColor& colour) {
  // An invalid colour drops the button's own palette and fill, so it takes the inherited look
  // again.
  if (!colour.isValid()) {
    w->setAutoFillBackground(false);
    w->setPalette(QPalette());
    return;
  }
  setBackColour(w, colour);
}

}  // namespace

// Zero-padded to three digits: 7 gives "007"; longer numbers are not truncated.
QString frameCounterText(int32_t number) { return QString::number(number).rightJustified(3, QLatin1Char('0')); }

PreviewPanel::PreviewPanel(MainWindowControls& controls, QObject* parent, JobContext& status, Document& document,
                           std::function<void(CommandState)> setCommandState, std::function<void(Command)> schedule)
    : QObject(parent),
      c_(controls),
      status_(status),
      document_(document),
      setCommandState_(std::move(setCommandState)),
      schedule_(std::move(schedule)),
      background_(cityBackground()) {
  // Single-shot, so the next wait starts only after a frame is drawn; PreciseTimer keeps the
  // millisecond delay from frameDelayMs.
  playTimer_.setSingleShot(true);
  playTimer_.setTimerType(Qt::PreciseTimer);
  connect(&playTimer_, &QTimer::timeout, this, [this] { playNextFrame(); });
  connectControls();
}

QImage PreviewPanel::splashPicture() const { return splash_; }

QString PreviewPanel::viewName(int32_t view) const { return roz::viewName(view); }

void PreviewPanel::connectControls() {
  // toggled fires for the option switched off as well; acting only on the on edge runs each
  // handler once per choice.
  for (int i = 0; i < 5; ++i)
    connect(c_.zoomOptions[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) chooseZoom(i);
    });
  for (int i = 0; i < 4; ++i)
    connect(c_.viewOptions[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) chooseView(i);
    });
  for (QRadioButton* o : c_.dayNightOptions)
    connect(o, &QRadioButton::toggled, this, [this](bool on) {
      if (on) chooseDayNight();
    });
  for (int i = 0; i < 3; ++i)
    connect(c_.displayOptions[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) chooseDisplay(i);
    });
  connect(c_.playButton, &QPushButton::clicked, this, [this] { togglePlay(); });
  connect(c_.previousFrameButton, &QPushButton::clicked, this, [this] { pressStep(FrameStep::Previous); });
  connect(c_.nextFrameButton, &QPushButton::clicked, this, [this] { pressStep(FrameStep::Next); });
  connect(c_.firstFrameButton, &QPushButton::clicked, this, [this] { pressStep(FrameStep::First); });
  connect(c_.lastFrameButton, &QPushButton::clicked, this, [this] { pressStep(FrameStep::Last); });
  // Pan changes redraw only while the window is ready.
  auto redraw = [this] {
    if (windowReady_) step(FrameStep::Redraw);
  };
  connect(c_.horizontalPan, &QScrollBar::valueChanged, this, redraw);
  connect(c_.verticalPan, &QScrollBar::valueChanged, this, redraw);
  connect(c_.speedSlider, &QScrollBar::valueChanged, this, [this] { sliderChanged(false); });
  connect(c_.magnificationSlider, &QScrollBar::valueChanged, this, [this] { sliderChanged(true); });
  c_.overlaySwitch->installEventFilter(this);
  c_.overlayStrip->installEventFilter(this);

  // View > animation: each entry acts only in its own state of the PLAY button.
  connect(c_.runAnimationAction, &QAction::triggered, this, [this] {
    if (c_.playButton->text() == QLatin1String("PLAY")) togglePlay();
  });
  connect(c_.pauseAnimationAction, &QAction::triggered, this, [this] {
    if (c_.playButton->text() == QLatin1String("Pause")) togglePlay();
  });
  // showActions 0 and 1 are day and night; 2 to 4 are the three display options.
  for (int i = 0; i < 2; ++i)
    connect(c_.showActions[size_t(i)], &QAction::triggered, this,
            [this, i] { selectOption(c_.dayNightOptions[size_t(i)], [this] { chooseDayNight(); }); });
  for (int i = 0; i < 3; ++i)
    connect(c_.showActions[size_t(i) + 2], &QAction::triggered, this,
            [this, i] { selectOption(c_.displayOptions[size_t(i)], [this, i] { chooseDisplay(i); }); });
  for (int i = 0; i < 5; ++i)
    connect(c_.zoomActions[size_t(i)], &QAction::triggered, this,
            [this, i] { selectOption(c_.zoomOptions[size_t(i)], [this, i] { chooseZoom(i); }); });
  // The View Point entries go by position: South, East, North, West select
  // the view options 0 to 3.
  for (int i = 0; i < 4; ++i)
    connect(c_.viewPointActions[size_t(i)], &QAction::triggered, this,
            [this, i] { selectOption(c_.viewOptions[size_t(i)], [this, i] { chooseView(i); }); });
}

// setChecked on an option that is already checked emits no toggle, so its handler is called
// directly. Otherwise the toggle runs it through the connected lambda, and never both.
void PreviewPanel::selectOption(QRadioButton* option, const std::function<void()>& handler) {
  if (option->isChecked())
    handler();
  else
    option->setChecked(true);  // its handler runs from the toggle
}

// Starts on the splash with the overlay hidden but the switch reading "O N". displayFlags_ goes
// back to colour by day, and lastZoom_ -1 differs from every valid zoom, so the first draw clears
// the canvas.
void PreviewPanel::initialise() {
  Canvas& canvas = c_.preview->canvas();
  canvas.setPicture(splashPicture());
  canvas.Refresh();

  setOverlay(OverlayMode::Hide);
  c_.overlaySwitch->setText(QStringLiteral("O N"));
  c_.preview->overlayBox.visible = true;
  for (OverlayLine& l : c_.preview->overlayLines) l.visible = true;
  c_.preview->update();

  displayFlags_ = 0;
  lastZoom_ = -1;
  drawOverlayStrip();
}

void PreviewPanel::show(PreviewShow what) {
  // The day display chosen without the option's handler redrawing.
  const auto showDayDisplay = [this] {
    selectDayOption();
    applyDayNight();
  };
  // The overlay on: solid box, dotted centre lines, the switch reading "O N".
  const auto showOverlay = [this] {
    setOverlayBorders(true);
    setOverlay(OverlayMode::FollowSwitch);
  };
  // The zoom and view at hand, on the first frame.
  const auto showFirstFrame = [this] {
    showZoomAndView();
    pressStep(FrameStep::First);
  };
  switch (what) {
    case PreviewShow::LoadStarting:
      setOverlay(OverlayMode::Hide);
      return;
    case PreviewShow::Blank:
      resetPicture(PreviewReset::Empty);
      return;
    case PreviewShow::ClearedForPacking:
      setOverlay(OverlayMode::Hide);
      resetPicture(PreviewReset::Empty);
      return;
    case PreviewShow::Packed:
      setOverlayBorders(false);
      showZoomAndView();
      setOverlay(OverlayMode::FollowSwitch);
      pressStep(FrameStep::First);
      return;
    case PreviewShow::Loaded:
      // Loaded and TakenIn differ only in whether the overlay or the day display is set first.
      showOverlay();
      showDayDisplay();
      showFirstFrame();
      return;
    case PreviewShow::TakenIn:
      showDayDisplay();
      showOverlay();
      showFirstFrame();
      return;
    case PreviewShow::Reloaded:
      setOverlayBorders(false);
      showFirstFrame();
      return;
    case PreviewShow::NothingLoaded:
      setOverlay(OverlayMode::Hide);
      resetPicture(PreviewReset::Splash);
      return;
    case PreviewShow::Splash:
      resetPicture(PreviewReset::Splash);
      return;
    case PreviewShow::ShownAgain:
      // The overlay follows the switch's caption, so a switch left at "OFF" keeps it hidden.
      setOverlay(OverlayMode::FollowSwitch);
      showZoomAndView();
      return;
    case PreviewShow::Redrawn:
      showZoomAndView();
      return;
    case PreviewShow::Edited:
      showZoomAndView();
      pressStep(FrameStep::Redraw);
      return;
  }
}

// Example, contents width 131: x 30 is white, x 80 grey 127, x 130 black. Columns left of 30 keep
// the panel colour, and a strip 31 pixels wide or less has no gradient at all.
void PreviewPanel::drawOverlayStrip() {
  // White at x = 30 fading to black at the strip's last pixel.
  const QRect inner = c_.overlayPanel->contentsRect();
  c_.overlayStrip->setGeometry(inner);
  const int width = inner.width() - 1;
  QImage strip(inner.width(), 21, QImage::Format_RGB32);
  strip.fill(c_.overlayPanel->palette().color(QPalette::Window));
  if (width > 30) {
    for (int x = 30; x <= width; ++x) {
      const int grey = int((1.0 - double(x - 30) / double(width - 30)) * 255.0);
      const QRgb c = qRgb(grey, grey, grey);
      for (int y = 0; y <= 20; ++y) strip.setPixel(x, y, c);
    }
  }
  // Kept as an image so pickOverlayColour can read the clicked pixel back.
  overlayStrip_ = strip;
  c_.overlayStrip->setPixmap(QPixmap::fromImage(strip));
}

// ---- Options ---------------------------------------------------------------

void PreviewPanel::chooseZoom(int index) {
  document_.setCurZoom(index);
  // Keeps the View > Zoom menu checks in step with the option buttons.
  for (int i = 0; i < 5; ++i) c_.zoomActions[size_t(i)]->setChecked(i == index);
  if (windowReady_) showZoomAndView();
}

void PreviewPanel::chooseView(int index) {
  document_.setCurView(index);
  for (int i = 0; i < 4; ++i) c_.viewPointActions[size_t(i)]->setChecked(i == index);
  if (windowReady_) showZoomAndView();
}

void PreviewPanel::applyDayNight() {
  emit dayNightApplied();
  const bool night = c_.dayNightOptions[1]->isChecked();
  // Only the night bit changes, so the Alpha or Blended choice survives a day/night switch.
  displayFlags_ = night ? (displayFlags_ | kDisplayNight) : (displayFlags_ & ~kDisplayNight);
  c_.showActions[0]->setChecked(!night);
  c_.showActions[1]->setChecked(night);
}

void PreviewPanel::chooseDayNight() {
  applyDayNight();
  if (windowReady_) showZoomAndView();
}

void PreviewPanel::chooseDisplay(int index) {
  // Alpha and Blended exclude each other; index 0 clears both, leaving colour only.
  displayFlags_ &= ~(kDisplayAlpha | kDisplayBlended);
  if (index == 1) displayFlags_ |= kDisplayAlpha;
  if (index == 2) displayFlags_ |= kDisplayBlended;
  for (int i = 0; i < 3; ++i) c_.showActions[size_t(i) + 2]->setChecked(i == index);
  if (windowReady_) showZoomAndView();
}

void PreviewPanel::selectDayOption() {
  emit daySelected();
  // The blocker keeps the day option's toggle from reaching chooseDayNight, so nothing redraws.
  // The night option's toggle-off still fires, but its handler acts only on true.
  const QSignalBlocker block(c_.dayNightOptions[0]);
  c_.dayNightOptions[0]->setChecked(true);
}

void PreviewPanel::sliderChanged(bool magnification) {
  QScrollBar* slider = magnification ? c_.magnificationSlider : c_.speedSlider;
  QLabel* label = magnification ? c_.magnificationLabel : c_.speedLabel;
  const int v = slider->value();
  // The label is highlighted only at the slider's middle value 0.
  setBackColour(label, v == 0 ? kSliderZeroBack : kSliderOtherBack);
  if (magnification) {
    label->setText(magnificationCaption(v));
    step(FrameStep::Redraw);
  } else {
    // The playback reads the speed at every frame; nothing to redraw.
    label->setText(speedCaption(v));
  }
}

void PreviewPanel::markButton(MarkedButton which, int32_t index, const QColor& colour) {
  if (QWidget* button = markableButton(which, index)) setButtonColour(button, colour);
}

// Any kind other than Zoom selects a view option. An index out of range gives nullptr, and
// markButton then does nothing.
QWidget* PreviewPanel::markableButton(MarkedButton which, int32_t index) const {
  if (which == MarkedButton::Zoom) {
    if (index >= 0 && index < int32_t(c_.zoomOptions.size())) return c_.zoomOptions[size_t(index)];
  } else if (index >= 0 && index < int32_t(c_.viewOptions.size())) {
    return c_.viewOptions[size_t(index)];
  }
  return nullptr;
}

// ---- Overlay -----------------------------------------------------------------

void PreviewPanel::setOverlay(OverlayMode mode) {
  emit overlaySet(mode);
  // FollowSwitch shows the overlay unless the switch reads "OFF".
  bool show = mode == OverlayMode::Show;
  if (mode == OverlayMode::FollowSwitch) show = c_.overlaySwitch->text() != QLatin1String("OFF");
  OverlayBox& box = c_.preview->overlayBox;
  if (!show) {
    // Hiding keeps the border colour in overlayColour_ and removes only the pen, so showing can
    // put the same colour back on the box and both lines.
    overlayColour_ = box.borderColour;
    box.borderStyle = Qt::NoPen;
    for (OverlayLine& l : c_.preview->overlayLines) l.borderStyle = Qt::NoPen;
  } else {
    box.borderColour = overlayColour_;
    box.borderStyle = Qt::SolidLine;
    for (OverlayLine& l : c_.preview->overlayLines) {
      l.borderColour = overlayColour_;
      l.borderStyle = Qt::DotLine;
    }
  }
  c_.preview->update();
}

void PreviewPanel::toggleOverlaySwitch() {
  QLabel* s = c_.overlaySwitch;
  s->setText(s->text() == QLatin1String("O N") ? QStringLiteral("OFF") : QStringLiteral("O N"));
  setOverlay(OverlayMode::FollowSwitch);
}

void PreviewPanel::pickOverlayColour(int x, int y) {
  // Clicks outside the strip image leave the colour as it is.
  if (!overlayStrip_.valid(x, y)) return;
  overlayColour_ = QColor(overlayStrip_.pixel(x, y));
  c_.preview->overlayBox.borderColour = overlayColour_;
  for (OverlayLine& l : c_.preview->overlayLines) l.borderColour = overlayColour_;
  // Picking a colour also shows the overlay and sets the switch back to "O N".
  setOverlayBorders(true);
}

void PreviewPanel::setOverlayBorders(bool setCaption) {
  emit overlayBordersSet(setCaption);
  c_.preview->overlayBox.borderStyle = Qt::SolidLine;
  for (OverlayLine& l : c_.preview->overlayLines) l.borderStyle = Qt::DotLine;
  if (setCaption) c_.overlaySwitch->setText(QStringLiteral("O N"));
  c_.preview->update();
}

void PreviewPanel::setPictureOrigin(QPoint origin) {
  // The overlay lies on the frame picture and moves with it.
  const QPoint delta = origin - pictureOrigin_;
  pictureOrigin_ = origin;
  c_.preview->overlayBox.rect.translate(delta);
  for (OverlayLine& l : c_.preview->overlayLines) l.line.translate(delta);
  c_.preview->update();
}

bool PreviewPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == c_.overlaySwitch && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    // The switch acts like a button: it toggles on a left release inside it. That release is
    // swallowed even while the switch is disabled.
    if (me->button() == Qt::LeftButton && c_.overlaySwitch->rect().contains(me->position().toPoint())) {
      if (c_.overlaySwitch->isEnabled()) toggleOverlaySwitch();
      return true;
    }
  }
  // Any press on the strip picks a colour and is consumed.
  if (watched == c_.overlayStrip && event->type() == QEvent::MouseButtonPress) {
    const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
    pickOverlayColour(p.x(), p.y());
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// ---- Frames and playing ------------------------------------------------------

void PreviewPanel::setPlaying(bool playing) {
  for (QPushButton* b : c_.sequenceButtons) b->setEnabled(!playing);
  c_.playButton->setText(playing ? QStringLiteral("Pause") : QStringLiteral("PLAY"));
  playing_ = playing;
  // Switching off ends a running playback at once, stopping the pending timer.
  if (!playing && playbackRunning_) endPlayback();
}

void PreviewPanel::setWindowReady(bool ready) {
  windowReady_ = ready;
  // A window that stops reacting ends the playback with playing switched on.
  if (!ready && playbackRunning_) endPlayback();
}

void PreviewPanel::stopPlaying() {
  if (!playing_) return;
  setPlaying(false);
  // Lets pending events run before the caller goes on.
  QCoreApplication::processEvents();
}

void PreviewPanel::togglePlay() {
  if (playing_) {
    // The playback ends with it.
    setPlaying(false);
  } else {
    setPlaying(true);
    // The run itself starts from the scheduled command, not from this handler.
    schedule_(Command::Play);
  }
}

void PreviewPanel::pressStep(FrameStep frameStep) {
  emit stepPressed(frameStep);
  // playing_ is cleared without setPlaying, so the step draws first. A running playback then ends
  // through setPlaying, restoring the buttons and the PLAY caption.
  playing_ = false;
  step(frameStep);
  // A playback ends after the step is drawn, PLAY shown again.
  if (playbackRunning_) setPlaying(false);
}

void PreviewPanel::clearOnZoomChange() {
  // A new zoom level starts from an empty preview.
  if (lastZoom_ == document_.curZoom()) return;
  // Fills the canvas so no picture of the old zoom level shows through.
  c_.preview->canvas().Clear();
  lastZoom_ = document_.curZoom();
}

void PreviewPanel::showFrameNumber() { c_.frameCounter->setText(frameCounterText(document_.curFrame() + 1)); }

void PreviewPanel::showZoomAndView() {
  emit zoomAndViewShown();
  // The present check uses the zoom and view already in the document, before the checked options
  // are read.
  if (!windowReady_ || !currentView(document_)) return;
  // The busy state frames the redraw and is set back to Idle afterwards.
  setCommandState_(CommandState::Busy);
  document_.setCurZoom(firstChecked(c_.zoomOptions, document_.curZoom()));
  document_.setCurView(firstChecked(c_.viewOptions, document_.curView()));
  c_.frameRange->setText(QStringLiteral("1-") + frameCounterText(document_.set().frameCount));
  status_.setStatus(StatusState::Ready, QStringLiteral("READY  ---  Zoom: ") +
                                            QString::number(document_.curZoom() + 1) +
                                            QStringLiteral("   ViewPoint: ") + viewName(document_.curView()));
  step(FrameStep::Redraw);
  setCommandState_(CommandState::Idle);
}

void PreviewPanel::step(FrameStep frameStep) {
  if (!currentView(document_)) return;
  clearOnZoomChange();
  // last is 0 with no frames, so Previous and Last then land on frame 0.
  const int32_t last = std::max(document_.set().frameCount - 1, 0);
  switch (frameStep) {
    case FrameStep::First:
      document_.setCurFrame(0);
      break;
    case FrameStep::Previous:
      document_.setCurFrame(document_.curFrame() - 1 < 0 ? last : document_.curFrame() - 1);
      break;
    case FrameStep::Next:
      // With frameCount 10, Next from 9 gives 0, and Previous from 0 gives 9.
      document_.setCurFrame(document_.curFrame() + 1 >= document_.set().frameCount ? 0 : document_.curFrame() + 1);
      break;
    case FrameStep::Last:
      document_.setCurFrame(last);
      break;
    case FrameStep::Redraw:
      break;
  }
  showFrameNumber();
  drawFrame(DrawMode::Full);
}

// Returns false when no view is present. Otherwise it returns true unless showPlayFrame ended the
// run at once, with the window not ready or playing_ already off.
bool PreviewPanel::play() {
  if (!currentView(document_)) return false;
  clearOnZoomChange();
  playMode_ = DrawMode::Full;
  playbackRunning_ = true;
  showPlayFrame();
  return playbackRunning_;
}

void PreviewPanel::playNextFrame() {
  // A timeout arriving after endPlayback is ignored.
  if (!playbackRunning_) return;
  // The extra entry (index frameCount) is never played.
  document_.setCurFrame(document_.set().frameCount > 0 ? (document_.curFrame() + 1) % document_.set().frameCount : 0);
  showPlayFrame();
}

void PreviewPanel::showPlayFrame() {
  clearOnZoomChange();
  showFrameNumber();
  // The frame is drawn before the checks below, so the last frame reached is still shown. Only the
  // first frame of a run is a full draw.
  drawFrame(playMode_);
  playMode_ = DrawMode::PictureOnly;
  if (!windowReady_) {
    endPlayback();
    return;
  }
  if (!playing_) {
    setPlaying(false);  // ends the playback
    return;
  }
  // Between two frames the window handles every click of the user.
  playTimer_.start(frameDelayMs());
}

void PreviewPanel::endPlayback() {
  playTimer_.stop();
  playbackRunning_ = false;
  emit playbackEnded();
}

int PreviewPanel::frameDelayMs() const {
  // Delay in tenths of a second times 100 ms. Slider 0 with a delay of 1.0 gives 100 ms; slider 10
  // gives 1000 ms; Blended at slider 0 gives 80 ms.
  const double tenths = std::pow(10.0, c_.speedSlider->value() / 10.0) * renderer_.frameDelay();
  // Non-finite or non-positive delays give 0, and very long ones are capped at the int maximum.
  if (!std::isfinite(tenths) || tenths <= 0.0) return 0;
  return int(std::min(std::round(tenths * 100.0), double(std::numeric_limits<int>::max())));
}

void PreviewPanel::drawFrame(DrawMode mode) {
  const View* view = currentView(document_);
  if (!view) return;
  PreviewInput in;
  in.view = view;
  in.pics = &document_.set().pics;
  in.frame = document_.curFrame();
  in.zoom = document_.curZoom();
  in.viewName = viewName(document_.curView());
  in.magnification = c_.magnificationSlider->value();
  in.hPan = c_.horizontalPan->value();
  in.vPan = c_.verticalPan->value();
  in.displayFlags = displayFlags_;
  in.background = &background_;

  PreviewCanvases canvases;
  canvases.viewport = &c_.preview->canvas();
  // The three work canvases are scratch space for the Blended display and belong to the panel.
  canvases.work0 = &workCanvases_[0];
  canvases.work1 = &workCanvases_[1];
  canvases.work2 = &workCanvases_[2];
  renderer_.draw(mode, in, canvases);

  // Only a full draw places the overlay, refills the list and scrolls the preview back to 0,0.
  // Picture-only frames keep all three.
  if (mode == DrawMode::Full) {
    const PreviewGeometry& g = renderer_.geometry();
    const PreviewOverlay& o = renderer_.overlay();
    pictureOrigin_ = QPoint(g.x0, g.y0);
    c_.preview->overlayBox.rect = o.box.translated(pictureOrigin_);
    c_.preview->overlayLines[0].line = o.vertical.translated(pictureOrigin_);
    c_.preview->overlayLines[1].line = o.horizontal.translated(pictureOrigin_);
    c_.infoList->clear();
    c_.infoList->addItems(renderer_.infoList());
    c_.preview->move(0, 0);
  }
  c_.preview->canvas().Refresh();
}

void PreviewPanel::resetPicture(PreviewReset reset) {
  emit pictureReset(reset);
  c_.preview->move(0, 0);
  // The origin goes to 0,0 first, so the overlay box and lines shift back together with it.
  setPictureOrigin(QPoint(0, 0));
  Canvas& canvas = c_.preview->canvas();
  if (reset == PreviewReset::Splash) {
    canvas.setPicture(splashPicture());
  } else {
    // Any reset other than Splash leaves an empty picture cleared at viewport size.
    canvas.setPicture(QImage());
    canvas.setSize(kViewportSize, kViewportSize);
    canvas.Clear();
  }
  // The splash is 256 x 256; any other picture is shown in that frame too.
  canvas.setSize(kViewportSize, kViewportSize);
  canvas.Refresh();
}

}  // namespace roz
