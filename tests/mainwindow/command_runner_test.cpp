// The one command slot: a scheduled command runs at the next turn of the
// event loop, after the handler that scheduled it has returned; a later one
// replaces it unless a load or reload waits.
#include "mainwindow/command_runner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <string>
#include <vector>

namespace roz {

namespace {

class CommandRunnerTest : public ::testing::Test {
 protected:
  CommandRunnerTest() : runner(nullptr, [this] { runner.resumePending(); }) {
    for (int code = 1; code < kCommandCount; ++code) {
      const Command command = static_cast<Command>(code);
      runner.setJob(command, [this, command] { ran.push_back(command); });
    }
  }
  // A few turns of the event loop and no time: a command that waited for a
  // timer would not run in them.
  static void Turns(int count = 3) {
    for (int i = 0; i < count; ++i) QCoreApplication::processEvents();
  }

  CommandRunner runner;
  std::vector<Command> ran;
};

TEST_F(CommandRunnerTest, RunsAtTheNextTurnAfterTheSchedulingHandlerReturned) {
  std::vector<std::string> log;
  runner.setJob(Command::Trim, [&] { log.push_back("trim"); });
  QTimer::singleShot(0, [&] {
    runner.schedule(Command::Trim);
    EXPECT_TRUE(runner.runDue());
    log.push_back("handler end");  // what the handler does after scheduling comes first
  });
  Turns();
  EXPECT_EQ(log, (std::vector<std::string>{"handler end", "trim"}));
  EXPECT_EQ(runner.pending(), Command::None);
  EXPECT_FALSE(runner.runDue());
  EXPECT_FALSE(runner.jobRunning());
}

TEST_F(CommandRunnerTest, ALaterCommandReplacesOneNotYetRunUnlessALoadWaits) {
  const struct {
    const char* name;
    Command first;
    Command second;
    Command runs;
  } cases[] = {
      {"later replaces", Command::ChangeOrder, Command::Trim, Command::Trim},
      {"play replaced by make dat", Command::Play, Command::MakeDat, Command::MakeDat},
      {"a load replaces", Command::Trim, Command::LoadPictures, Command::LoadPictures},
      {"load kept", Command::LoadPictures, Command::Trim, Command::LoadPictures},
      {"load kept from a reload", Command::LoadPictures, Command::Reload, Command::LoadPictures},
      {"reload kept", Command::Reload, Command::MakeDat, Command::Reload},
      {"reload kept from a load", Command::Reload, Command::LoadPictures, Command::Reload},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ran.clear();
    runner.schedule(c.first);
    runner.schedule(c.second);
    EXPECT_TRUE(ran.empty());  // never inside schedule
    EXPECT_EQ(runner.pending(), c.runs);
    Turns();
    EXPECT_EQ(ran, std::vector<Command>{c.runs});
    EXPECT_EQ(runner.pending(), Command::None);
    EXPECT_FALSE(runner.runDue());
  }
}

TEST_F(CommandRunnerTest, CancelledCommandNeverRuns) {
  runner.schedule(Command::Trim);
  runner.cancel();
  EXPECT_FALSE(runner.runDue());
  Turns();
  EXPECT_TRUE(ran.empty());
  // The slot works on afterwards.
  runner.schedule(Command::MakeDat);
  Turns();
  EXPECT_EQ(ran, std::vector<Command>{Command::MakeDat});
}

TEST_F(CommandRunnerTest, CommandScheduledInsideAJobRunsWhenItHasReturned) {
  std::vector<std::string> log;
  runner.setJob(Command::Play, [&] {
    log.push_back("play start");
    runner.schedule(Command::Trim);
    Turns();  // the job yields: the command waits in its slot
    log.push_back(runner.pending() == Command::Trim && !runner.runDue() ? "play end" : "slot lost");
  });
  runner.setJob(Command::Trim, [&] { log.push_back(runner.jobRunning() ? "trim" : "trim outside a job?"); });
  runner.schedule(Command::Play);
  Turns();
  EXPECT_EQ(log, (std::vector<std::string>{"play start", "play end", "trim"}));
}

}  // namespace

}  // namespace roz
