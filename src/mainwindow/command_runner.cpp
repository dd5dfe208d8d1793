#include "mainwindow/command_runner.h"

#include <QTimer>

namespace roz {

namespace {
constexpr int kTimerInterval = 200;  // ms
}  // namespace

CommandRunner::CommandRunner(QObject* parent, std::function<void()> afterJob)
    : QObject(parent), afterJob_(std::move(afterJob)) {
  timer_ = new QTimer(this);
  timer_->setInterval(kTimerInterval);
  connect(timer_, &QTimer::timeout, this, &CommandRunner::tick);
}

void CommandRunner::setJob(Command command, std::function<void()> job) {
  if (command == Command::None) return;
  jobs_[size_t(command)] = std::move(job);
}

std::function<void()> CommandRunner::job(Command command) const {
  return jobs_[size_t(command)];
}

void CommandRunner::schedule(Command command) {
  // A load or reload waiting to run is never replaced: the command that
  // scheduled it has already changed what it is to load (the folder, the
  // trimming size), and anything else run first would act on the old set
  // under the new folder or size.
  if (pending_ == Command::LoadPictures || pending_ == Command::Reload) return;
  pending_ = command;
  timer_->start();
}

void CommandRunner::cancel() {
  timer_->stop();
  pending_ = Command::None;
}

bool CommandRunner::timerActive() const { return timer_->isActive(); }

int CommandRunner::timerInterval() const { return timer_->interval(); }

void CommandRunner::resumePending() {
  if (pending_ != Command::None && !timer_->isActive()) timer_->start();
}

void CommandRunner::tick() {
  timer_->stop();
  // One job at a time: the command waits in its slot for the running one.
  if (jobRunning()) return;
  const Command command = pending_;
  pending_ = Command::None;
  if (command == Command::None) return;
  const std::function<void()> job = jobs_[size_t(command)];
  if (job) run(job);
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
