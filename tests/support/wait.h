#pragma once
// The one wait helper of the tests: runs the event loop in small steps until
// a condition holds or the time is up.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <functional>

namespace roz::test {

// True when cond held before ms milliseconds had passed.
inline bool waitUntil(const std::function<bool()>& cond, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// Lets the event loop run for ms milliseconds whatever happens.
inline void pumpEvents(int ms) {
  waitUntil([] { return false; }, ms);
}

}  // namespace roz::test
