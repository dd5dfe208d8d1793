#pragma once
// What a widget painted: counts its paint events and takes, at each, what
// it shows (as the test reads it), so that a test sees what reached the
// screen rather than what the widget holds.
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

namespace roz::test {

class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget* widget, std::function<QString()> shown) : shown_(std::move(shown)) {
    widget->installEventFilter(this);
  }
  int paints = 0;
  QString lastPainted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      lastPainted = shown_();
    }
    return false;
  }

 private:
  std::function<QString()> shown_;
};

}  // namespace roz::test
