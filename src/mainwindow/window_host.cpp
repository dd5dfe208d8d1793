#include "mainwindow/window_host.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

#include "mainwindow/form1.h"
#include "mainwindow/playback.h"

namespace roz {

WindowHost::~WindowHost() {
  if (cursorOverridden_) QGuiApplication::restoreOverrideCursor();
}

void WindowHost::ProcessEvents() { QCoreApplication::processEvents(); }

void WindowHost::Beep() { QApplication::beep(); }

void WindowHost::SetMousePointer(MousePointer pointer) {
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

void WindowHost::SetCaptionText(const QString& text) { form_.setWindowTitle(text); }

void WindowHost::CmdStt(int32_t mode) { form_.CmdStt(mode); }

void WindowHost::ScheduleCmd(int32_t code) { form_.ScheduleCmd(code); }

void WindowHost::Set_Zoom() { roz::Set_Zoom(form_); }

void WindowHost::Pic1Reset(int32_t mode) { roz::Pic1Reset(form_, mode); }

void WindowHost::CurSw(const QString& code) { form_.CurSw(code); }

void WindowHost::Command3_Click(int32_t index) { roz::Command3_Click(form_, index); }

void WindowHost::Option3_Click(int32_t index) { form_.Option3_Click(index); }

void WindowHost::SelectDayOption() { form_.SelectDayOption(); }

void WindowHost::SetOverlayBorders(bool setCaption) { form_.SetOverlayBorders(setCaption); }

void WindowHost::SetZoomButtonColor(int32_t zoom, uint32_t vbColor) {
  form_.SetZoomButtonColor(zoom, vbColor);
}

void WindowHost::SetViewButtonColor(int32_t view, uint32_t vbColor) {
  form_.SetViewButtonColor(view, vbColor);
}

}  // namespace roz
