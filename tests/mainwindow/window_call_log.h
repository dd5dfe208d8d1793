#pragma once
// Records what the main window and its preview do as a job's window side
// asks, one line per step and in order: "CommandState <state>",
// "Pointer <pointer>", "Overlay <mode>", "Borders <0|1>",
// "Reset <Empty|Splash>", "SelectDay", "DayNight", "ZoomAndView",
// "Step <step>". The lines go into the list given, so that they interleave
// with whatever else the test records there.
#include <QObject>
#include <QString>
#include <QStringList>

#include "fake_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/preview_panel.h"

namespace roz::test {

inline QString overlayModeName(OverlayMode m) {
  switch (m) {
    case OverlayMode::Hide:
      return QStringLiteral("Hide");
    case OverlayMode::FollowSwitch:
      return QStringLiteral("FollowSwitch");
    case OverlayMode::Show:
      return QStringLiteral("Show");
  }
  return QString();
}

inline QString frameStepName(FrameStep s) {
  switch (s) {
    case FrameStep::First:
      return QStringLiteral("First");
    case FrameStep::Previous:
      return QStringLiteral("Previous");
    case FrameStep::Next:
      return QStringLiteral("Next");
    case FrameStep::Last:
      return QStringLiteral("Last");
    case FrameStep::Redraw:
      return QStringLiteral("Redraw");
  }
  return QString();
}

class WindowCallLog {
 public:
  WindowCallLog(MainWindow& window, QStringList* log) {
    QObject::connect(&window, &MainWindow::commandStateSet, &guard_,
                     [log](CommandState s) { *log << QStringLiteral("CommandState ") + commandStateName(s); });
    QObject::connect(&window, &MainWindow::pointerSet, &guard_,
                     [log](MousePointer p) { *log << QStringLiteral("Pointer ") + pointerName(p); });
    PreviewPanel* preview = &window.preview();
    QObject::connect(preview, &PreviewPanel::overlaySet, &guard_,
                     [log](OverlayMode m) { *log << QStringLiteral("Overlay ") + overlayModeName(m); });
    QObject::connect(preview, &PreviewPanel::overlayBordersSet, &guard_,
                     [log](bool caption) { *log << QStringLiteral("Borders %1").arg(caption ? 1 : 0); });
    QObject::connect(preview, &PreviewPanel::pictureReset, &guard_, [log](PreviewReset r) {
      *log << (r == PreviewReset::Splash ? QStringLiteral("Reset Splash") : QStringLiteral("Reset Empty"));
    });
    QObject::connect(preview, &PreviewPanel::daySelected, &guard_, [log] { *log << QStringLiteral("SelectDay"); });
    QObject::connect(preview, &PreviewPanel::dayNightApplied, &guard_, [log] { *log << QStringLiteral("DayNight"); });
    QObject::connect(preview, &PreviewPanel::zoomAndViewShown, &guard_,
                     [log] { *log << QStringLiteral("ZoomAndView"); });
    QObject::connect(preview, &PreviewPanel::stepPressed, &guard_,
                     [log](FrameStep s) { *log << QStringLiteral("Step ") + frameStepName(s); });
  }

 private:
  QObject guard_;  // the connections end with the log
};

}  // namespace roz::test
