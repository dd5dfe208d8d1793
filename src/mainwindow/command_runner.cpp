#include "mainwindow/command_runner.h"

#include <QCoreApplication>
#include <QEvent>

namespace roz {

CommandRunner::CommandRunner(QObject* parent, std::function<void()> afterJob)
    : QObject(parent), afterJob_(std::move(afterJob)) {}

void CommandRunner::setJob(Command command, std::function<void()> job) {
  if (command == Command::None) return;
  jobs_[size_t(command)] = std::move(job);
}

std::function<void()> CommandRunner::job(Command command) const { return jobs_[size_t(command)]; }

void CommandRunner::schedule(Command command) {
  // A load or reload waiting to run is never replaced: the command that
  // scheduled it has already changed what it is to load (the folder, the
  // trimming size), and anything else run first would act on the old set
  // under the new folder or size.
  if (pending_ == Command::LoadPictures || pending_ == Command::Reload) return;
  pending_ = command;
  postRun();
}

void CommandRunner::cancel() { pending_ = Command::None; }

void CommandRunner::resumePending() {
  if (pending_ != Command::None) postRun();
}

void CommandRunner::postRun() {
  // A posted call, not a call now: the handler that scheduled the command
  // returns first, and whatever it asked the window to show before is
  // delivered in the order it was asked for.
  if (runPosted_) return;
  runPosted_ = true;
  QMetaObject::invokeMethod(this, &CommandRunner::runPending, Qt::QueuedConnection);
}

void CommandRunner::runPending() {
  runPosted_ = false;
  // One job at a time: the command waits in its slot for the running one,
  // whose end lets it run (resumePending).
  if (jobRunning()) return;
  const Command command = pending_;
  pending_ = Command::None;
  if (command == Command::None) return;
  const std::function<void()> job = jobs_[size_t(command)];
  if (!job) return;
  // The window's paints wait behind this call in the event queue; what the
  // handlers showed before the command is painted first, as it was when a
  // command waited for a later turn.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  run(job);
}

void CommandRunner::release() {
  --depth_;
  afterJob_();
}

void CommandRunner::run(const std::function<void()>& job) {
  ++depth_;
  struct Leave {
    CommandRunner* runner;
    ~Leave() {
      --runner->depth_;
      runner->afterJob_();
    }
  } leave{this};
  job();
}

}  // namespace roz
