/*
 * Carries out the JobContext calls a job makes on the main window. A call that changes the status
 * line, a zoom or view button, or the preview canvas first tells the PaintPacer, so rapid repeats
 * are paced. paintNow and paintPending paint whatever the pacer still holds. Stop requests,
 * questions and the pointer go straight to the window.
 */
#include "mainwindow/window_job_context.h"

#include <QApplication>

#include "mainwindow/main_window.h"
#include "mainwindow/preview_panel.h"
#include "mainwindow/widgets/canvas_view.h"
#include "mainwindow/widgets/status_label.h"
#include "preview/canvas.h"

namespace roz {

QColor workMarkColour(WorkMark mark) {
  switch (mark) {
    case WorkMark::Loading:
      return kColorLoading;
    case WorkMark::Trimming:
      return kColorTrimming;
    case WorkMark::None:
      break;
  }
  // Leaving the switch on None, or on a value outside the enum, gives the face colour.
  return kColorButtonFace;
}

void WindowJobContext::yield() { QCoreApplication::processEvents(); }

bool WindowJobContext::stopRequested() const { return window_.stopRequested(); }

void WindowJobContext::requestStop() { window_.requestStop(); }

void WindowJobContext::setStatus(StatusState state, const QString& text) {
  StatusLabel& line = window_.statusLine();
  // The pacer must hear of the change before the label is altered, because it may turn the label's
  // updates off first.
  pacer_.aboutToChange(&line);
  line.setBackColour(statusLook(state).colour);
  line.setCaption(statusCaptionAfter(state, text));
  if (state == StatusState::Error) {
    // The beep is heard at once; the error it sounds for is seen with it.
    pacer_.paintNow();
    // Only error states reach this line, so beeps() counts error beeps.
    ++beeps_;
    QApplication::beep();
  }
}

void WindowJobContext::clearStatusText() {
  pacer_.aboutToChange(&window_.statusLine());
  window_.statusLine().setCaption(QString());
}

QString WindowJobContext::statusText() const { return window_.statusLine().caption(); }

void WindowJobContext::markZoom(int32_t zoom, WorkMark mark) {
  // aboutToChange returns at once on a null widget, so a missing button is simply not paced.
  pacer_.aboutToChange(window_.preview().markableButton(MarkedButton::Zoom, zoom));
  window_.preview().markButton(MarkedButton::Zoom, zoom, workMarkColour(mark));
}

void WindowJobContext::markView(int32_t view, WorkMark mark) {
  pacer_.aboutToChange(window_.preview().markableButton(MarkedButton::View, view));
  window_.preview().markButton(MarkedButton::View, view, workMarkColour(mark));
}

Answer WindowJobContext::ask(Message message, const QString& param) { return window_.ask(message, param); }

void WindowJobContext::setPointer(MousePointer pointer) { window_.setPointer(pointer); }

void WindowJobContext::showPicture(const QImage& picture) {
  CanvasView& preview = window_.previewView();
  pacer_.aboutToChange(&preview);
  preview.canvas().setPicture(picture);
  preview.showCanvasLater();
}

void WindowJobContext::paintNow() {
  // The status line may wait for its paint with what else the job showed.
  paintPending();
  // The status line is repainted even when the pacer did not hold it, so its text shows before a
  // step that does not yield.
  window_.statusLine().repaintNow();
}

}  // namespace roz
