#include "mainwindow/widgets/paint_pacer.h"

#include <algorithm>

namespace roz {

namespace {
// Adds widget unless it is there; returns whether it was added.
bool addOnce(std::vector<QPointer<QWidget>>& widgets, QWidget* widget) {
  if (std::find(widgets.begin(), widgets.end(), widget) != widgets.end()) return false;
  widgets.emplace_back(widget);
  return true;
}
}  // namespace

PaintPacer::PaintPacer() {
  releaseTimer_.setSingleShot(true);
  // A coarse timer may fire a little early, which would paint within the
  // interval.
  releaseTimer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&releaseTimer_, &QTimer::timeout, &releaseTimer_, [this] { release(); });
}

void PaintPacer::aboutToChange(QWidget* widget) {
  if (!widget) return;
  addOnce(changed_, widget);
  if (!releaseTimer_.isActive()) {
    const qint64 since = sinceRelease_.isValid() ? sinceRelease_.elapsed() : kIntervalMs;
    if (since >= kIntervalMs) {
      // A quiet spell: this change is painted at the next turn as usual, and
      // what follows within the interval waits for its end.
      sinceRelease_.restart();
      return;
    }
    releaseTimer_.start(int(kIntervalMs - since));
  }
  if (addOnce(held_, widget)) widget->setUpdatesEnabled(false);
}

void PaintPacer::release() {
  releaseTimer_.stop();
  // Updates back on: each widget held is painted once, at the next turn.
  for (const QPointer<QWidget>& widget : held_)
    if (widget) widget->setUpdatesEnabled(true);
  held_.clear();
  sinceRelease_.restart();
}

void PaintPacer::paintNow() {
  release();
  for (const QPointer<QWidget>& widget : changed_)
    if (widget && widget->isVisible()) widget->repaint();
  changed_.clear();
}

}  // namespace roz
