#pragma once
// The main window's command runner: one slot for the command to run next,
// a 200 ms timer that runs it, one job at a time. A command that arrives
// while a job yields keeps its slot and runs when that job has returned.
#include <QObject>
#include <array>
#include <functional>

#include "mainwindow/command.h"

class QTimer;

namespace roz {

class CommandRunner : public QObject {
  Q_OBJECT
 public:
  // afterJob runs each time a job has returned (also a nested one).
  CommandRunner(QObject* parent, std::function<void()> afterJob);

  // The job of a command; an empty one runs nothing. None has no job.
  void setJob(Command command, std::function<void()> job);
  std::function<void()> job(Command command) const;

  // Stores the command in the slot (replacing one not yet run, except a load
  // or reload: a command scheduled while one of those waits is dropped) and
  // starts the timer.
  void schedule(Command command);
  // Empties the slot and stops the timer.
  void cancel();
  Command pending() const { return pending_; }
  bool timerActive() const;
  int timerInterval() const;
  // Starts the timer again when a command waits and the timer is off.
  void resumePending();

  // Runs job now as a job of this runner (the preview's double-click).
  void run(const std::function<void()>& job);
  // True while a job runs, including while it yields to the event loop.
  bool jobRunning() const { return depth_ > 0; }

 private:
  void tick();

  QTimer* timer_ = nullptr;
  Command pending_ = Command::None;
  std::array<std::function<void()>, kCommandCount> jobs_;
  std::function<void()> afterJob_;
  int depth_ = 0;
};

}  // namespace roz
