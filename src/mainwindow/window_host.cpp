#include "mainwindow/window_host.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

#include "mainwindow/form1.h"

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
