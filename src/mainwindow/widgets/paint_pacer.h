#pragma once
// Paints what a job shows at most about 30 times a second. A job may show a
// picture or a status text thousands of times in a row and yield to the
// event loop after each; painting every one of them would keep the window
// thread busy painting rather than working. The widgets take each change at
// once (their texts, colours and pictures are always the latest); only
// their painting waits: the first change after a quiet spell is painted at
// the next turn of the event loop as usual, the changes that follow within
// the interval keep their widget's updates off until it is over, and then
// each held widget is painted once.
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace roz {

class PaintPacer {
 public:
  // The shortest time between two paints of a widget the pacer holds.
  static constexpr int kIntervalMs = 33;

  PaintPacer();
  PaintPacer(const PaintPacer&) = delete;
  PaintPacer& operator=(const PaintPacer&) = delete;

  // Called before the widget's look changes.
  void aboutToChange(QWidget* widget);
  // Paints every widget changed since the last call now: what a job showed
  // last is on screen before a question is asked and when the job ends.
  void paintNow();

 private:
  void release();

  QTimer releaseTimer_;
  QElapsedTimer sinceRelease_;
  std::vector<QPointer<QWidget>> held_;     // updates off until the interval is over
  std::vector<QPointer<QWidget>> changed_;  // changed since the last paintNow
};

}  // namespace roz
