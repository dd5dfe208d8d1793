/*
 * Drives the main window's preview from the shared App state. Set_Zoom reads the zoom and view
 * options into App.CurZoom and App.CurView. ShowAnim moves App.CurFrame by a step command.
 * ShowAnim_Pic hands the chosen view, frame and slider values to the window's renderer, then
 * copies back the overlay and information list. Playing runs PlayLoop inside ShowAnim: it draws a
 * frame, yields to the event loop, then advances and waits, and it stops once Playing is cleared
 * or UiReady drops.
 */
#include "mainwindow/playback.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <cmath>

#include "core/app_state.h"
#include "core/status.h"
#include "core/utils.h"
#include "mainwindow/canvas_view.h"
#include "mainwindow/cmd_state.h"
#include "mainwindow/form1.h"

namespace roz {

namespace {

// The view now chosen, when it exists and is present.
const View* CurrentView() {
  // CurZoom is checked against the loaded zooms; each zoom holds four views, so CurView must lie
  // in 0..3.
  if (App.CurZoom < 0 || App.CurZoom >= App.set.zooms.size()) return nullptr;
  if (App.CurView < 0 || App.CurView >= 4) return nullptr;
  const View& view = App.set.zooms[App.CurZoom].views[size_t(App.CurView)];
  return view.present ? &view : nullptr;
}

// Index of the first checked option, or fallback when none is checked, so an unchecked group keeps
// the current zoom or view.
template <typename Array>
int32_t FirstChecked(const Array& options, int32_t fallback) {
  for (size_t i = 0; i < options.size(); ++i)
    if (options[i]->isChecked()) return int32_t(i);
  return fallback;
}

// An index outside 0..3 gives an empty name rather than reading past ViewNames.
QString ViewName(const Form1& f, int32_t view) {
  return view >= 0 && view < 4 ? f.ViewNames[size_t(view)] : QString();
}

// A new zoom level starts from an empty preview.
void ClearOnZoomChange(Form1& f) {
  // LastZoom holds the zoom of the last clear, so the canvas is cleared only on the first draw
  // after the zoom changes.
  if (f.LastZoom == App.CurZoom) return;
  f.Picture1->canvas().Clear();
  f.LastZoom = App.CurZoom;
}

void ShowFrameNumber(Form1& f) { f.Label5[0]->setText(Frame_Counter(App.CurFrame + 1)); }

void PlayLoop(Form1& f) {
  bool first = true;
  for (;;) {
    ClearOnZoomChange(f);
    ShowFrameNumber(f);
    // Only the first frame gets a full draw (mode 1). Later frames paint the picture only, reusing
    // the geometry of that first draw.
    ShowAnim_Pic(f, first ? 1 : 0);
    first = false;

    // The one yield per frame: every click of the user is handled here.
    QCoreApplication::processEvents();
    // A window that is no longer ready ends the loop without touching the PLAY button. A cleared
    // Playing flag calls Show_An_OK(false) before leaving.
    if (!App.UiReady) return;
    if (!f.Playing) {
      f.Show_An_OK(false);
      return;
    }
    // The extra entry (index FrameCount) is never played.
    App.CurFrame = App.set.frameCount > 0 ? (App.CurFrame + 1) % App.set.frameCount : 0;
    // Power-of-ten scale: slider 0 gives 1.0, 10 gives 10 times the delay, -10 a tenth. It is read
    // every frame, so a slider change applies from the next pause.
    const double speed = std::pow(10.0, f.VScroll2[0]->value() / 10.0);
    Wait_Time(speed * f.Preview.frameDelay());
  }
}

}  // namespace

// Zero-padded to three digits: 7 gives "007" and 42 gives "042". 1234 stays "1234", since
// rightJustified does not truncate.
QString Frame_Counter(int32_t number) {
  return QString::number(number).rightJustified(3, QLatin1Char('0'));
}

void Set_Zoom(Form1& f) {
  // The present check runs before the options are read, so it tests the zoom and view chosen so
  // far, not the newly checked ones.
  if (!App.UiReady || !CurrentView()) return;
  f.CmdStt(Stt_Busy);
  App.CurZoom = FirstChecked(f.Option1, App.CurZoom);
  App.CurView = FirstChecked(f.Option2, App.CurView);
  // The range label shows frameCount itself, e.g. "1-012" for 12 frames.
  f.Label5[1]->setText(QStringLiteral("1-") + Frame_Counter(App.set.frameCount));
  Set_Status(StatusState::Ready, QStringLiteral("READY  ---  Zoom: ") + QString::number(App.CurZoom + 1) +
                               QStringLiteral("   ViewPoint: ") + ViewName(f, App.CurView));
  ShowAnim(f, Anim_Redraw);
  f.CmdStt(Stt_Ready);
}

void ShowAnim(Form1& f, int32_t cmd) {
  if (!CurrentView()) return;
  ClearOnZoomChange(f);
  // last is 0 when there are no frames, so Prev and Last then land on frame 0.
  const int32_t last = std::max(App.set.frameCount - 1, 0);
  switch (cmd) {
    case Anim_First:
      App.CurFrame = 0;
      break;
    case Anim_Prev:
      // With frameCount 10, Prev from 0 gives 9 and Next from 9 gives 0.
      App.CurFrame = App.CurFrame - 1 < 0 ? last : App.CurFrame - 1;
      break;
    case Anim_Next:
      App.CurFrame = App.CurFrame + 1 >= App.set.frameCount ? 0 : App.CurFrame + 1;
      break;
    case Anim_Last:
      App.CurFrame = last;
      break;
    case Anim_Redraw:
      break;
    case Anim_Play:
      // The loop draws its own frames, so Play returns here without the frame number and draw
      // below.
      PlayLoop(f);
      return;
    default:
      return;
  }
  ShowFrameNumber(f);
  ShowAnim_Pic(f, 1);
}

void ShowAnim_Pic(Form1& f, int32_t mode) {
  const View* view = CurrentView();
  if (!view) return;
  PreviewInput in;
  in.view = view;
  in.pics = &App.set.pics;
  in.frame = App.CurFrame;
  in.zoom = App.CurZoom;
  in.viewName = ViewName(f, App.CurView);
  in.magnification = f.VScroll2[1]->value();
  in.hPan = f.HScroll1->value();
  in.vPan = f.VScroll1->value();
  in.displayFlags = f.DisplayFlags;
  in.background = &f.Image2;

  PreviewCanvases canvases;
  canvases.viewport = &f.Picture1->canvas();
  canvases.work0 = &f.Picture2[0]->canvas();
  canvases.work1 = &f.Picture2[1]->canvas();
  canvases.work2 = &f.Picture2[2]->canvas();
  f.Preview.draw(mode == 1 ? DrawMode::Full : DrawMode::PictureOnly, in, canvases);

  // Only a full draw moves the overlay. Its box and lines come in picture coordinates and are
  // shifted by the picture's top-left (x0, y0) in the viewport. The list is then refilled and the
  // preview scrolled back to 0,0.
  if (mode == 1) {
    const PreviewGeometry& g = f.Preview.geometry();
    const PreviewOverlay& o = f.Preview.overlay();
    f.PictureOrigin = QPoint(g.x0, g.y0);
    f.Picture1->Shape1.Rect = o.box.translated(f.PictureOrigin);
    f.Picture1->Line1[0].Line = o.vertical.translated(f.PictureOrigin);
    f.Picture1->Line1[1].Line = o.horizontal.translated(f.PictureOrigin);
    f.List1->clear();
    f.List1->addItems(f.Preview.infoList());
    f.Picture1->move(0, 0);
  }
  f.Picture1->canvas().Refresh();
}

void Pic1Reset(Form1& f, int32_t mode) {
  f.Picture1->move(0, 0);
  f.SetPictureOrigin(QPoint(0, 0));
  Canvas& canvas = f.Picture1->canvas();
  if (mode == 1) {
    // Mode 1 shows the splash; any other mode gives an empty picture cleared at viewport size.
    canvas.SetPicture(f.SplashPicture());
  } else {
    canvas.SetPicture(QImage());
    canvas.SetSize(kViewportSize, kViewportSize);
    canvas.Clear();
  }
  // The splash is 256 x 256; any other picture is shown in that frame too.
  canvas.SetSize(kViewportSize, kViewportSize);
  canvas.Refresh();
}

void Command3_Click(Form1& f, int32_t index) {
  if (index == 0) {
    // While playing, only the flag is cleared; PlayLoop sees it after its next yield.
    if (f.Playing) {
      // The loop sees it at its next yield and ends.
      f.Show_An_OK(false);
    } else {
      f.Show_An_OK(true);
      // The loop is not entered from this click handler; Cmd_Play is queued and runs it later.
      f.ScheduleCmd(Cmd_Play);
    }
    return;
  }
  // Maps button index to AnimCmd; entry 0 is never used, because index 0 has returned above.
  static constexpr int32_t kSteps[5] = {0, Anim_Prev, Anim_Next, Anim_First, Anim_Last};
  if (index < 1 || index > 4) return;
  // Clearing Playing before the step makes a running PlayLoop end at its next yield.
  f.Playing = false;
  ShowAnim(f, kSteps[index]);
}

}  // namespace roz
