#pragma once
// The main window's command runner: one slot for the command to run next,
// run at the next turn of the event loop after the handler that scheduled
// it returns, one job at a time. A command that arrives while a job yields
// keeps its slot and runs when that job has returned.
#include <QObject>
#include <array>
#include <functional>

#include "mainwindow/document/command.h"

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
  // lets the next turn of the event loop run it.
  void schedule(Command command);
  // Empties the slot: nothing runs.
  void cancel();
  Command pending() const { return pending_; }
  // True while a command waits for the next turn of the event loop to run
  // it (false while it waits for a running job to return).
  bool runDue() const { return runPosted_ && pending_ != Command::None; }
  // Lets the next turn run the command that waits, when none is due.
  void resumePending();

  // Runs job now as a job of this runner (the preview's double-click).
  void run(const std::function<void()>& job);
  // True while a job runs, including while it yields to the event loop.
  bool jobRunning() const { return depth_ > 0; }
  // A job that goes on after its function has returned (the playback, on
  // its timer) holds the runner from inside that function: it counts as
  // running, and commands wait for it, until it releases the runner.
  void hold() { ++depth_; }
  void release();

 private:
  void postRun();
  void runPending();

  Command pending_ = Command::None;
  // A call of runPending is posted and not yet delivered; one is enough
  // however often the slot changes before it arrives.
  bool runPosted_ = false;
  std::array<std::function<void()>, kCommandCount> jobs_;
  std::function<void()> afterJob_;
  int depth_ = 0;
};

}  // namespace roz
