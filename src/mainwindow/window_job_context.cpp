#include "mainwindow/window_job_context.h"

#include <QApplication>
#include <QCursor>

#include "core/canvas.h"
#include "core/host_job_context.h"
#include "mainwindow/main_window.h"
#include "mainwindow/preview_panel.h"
#include "mainwindow/status_label.h"

namespace roz {

WindowJobContext::~WindowJobContext() {
  if (cursorOverridden_) QGuiApplication::restoreOverrideCursor();
}

void WindowJobContext::yield() { QCoreApplication::processEvents(); }

bool WindowJobContext::stopRequested() const { return window_.stopRequested(); }

void WindowJobContext::requestStop() { window_.requestStop(); }

void WindowJobContext::setStatus(StatusState state, const QString& text) {
  StatusLabel& line = window_.statusLine();
  line.SetBackColor(statusLook(state).colour);
  if (text != QLatin1String("=")) line.SetCaption(statusCaptionAfter(state, text, line.Caption()));
  if (state == StatusState::Error) {
    ++beeps_;
    QApplication::beep();
  }
}

void WindowJobContext::clearStatusText() { window_.statusLine().SetCaption(QString()); }

QString WindowJobContext::statusText() const { return window_.statusLine().Caption(); }

void WindowJobContext::markZoom(int32_t zoom, WorkMark mark) {
  window_.preview().markButton(MarkedButton::Zoom, zoom, workMarkColour(mark));
}

void WindowJobContext::markView(int32_t view, WorkMark mark) {
  window_.preview().markButton(MarkedButton::View, view, workMarkColour(mark));
}

Answer WindowJobContext::ask(Message message, const QString& param) { return window_.ask(message, param); }

void WindowJobContext::setPointer(MousePointer pointer) {
  // One override of our own, changed in place, so that the default pointer
  // comes back with a single restore whatever the jobs set in between.
  if (pointer == MousePointer::Default) {
    if (cursorOverridden_) QGuiApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
    return;
  }
  const QCursor cursor(pointer == MousePointer::Hourglass ? Qt::WaitCursor : Qt::BusyCursor);
  if (cursorOverridden_) {
    QGuiApplication::changeOverrideCursor(cursor);
  } else {
    QGuiApplication::setOverrideCursor(cursor);
    cursorOverridden_ = true;
  }
}

void WindowJobContext::showPicture(const QImage& picture) {
  Canvas& canvas = window_.previewCanvas();
  canvas.SetPicture(picture);
  canvas.Refresh();
}

}  // namespace roz
