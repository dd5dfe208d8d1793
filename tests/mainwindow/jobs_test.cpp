// Every command code that has its job is connected once the program wires
// its jobs; the Matrix Sorter (code 4) is not part of the program yet.
#include <gtest/gtest.h>

#include "core/app_state.h"
#include "mainwindow/main_window.h"
#include "mainwindow/jobs.h"

namespace roz {

namespace {

TEST(Jobs, EveryBuiltJobReachesItsCommandCode) {
  Reset_ProgramState();
  MainWindow form;
  Register_Jobs(form);
  const struct {
    Command command;
    bool connected;
  } cases[] = {
      {Command::Init, true},       {Command::RunBat, true},  {Command::LoadPictures, true},
      {Command::ChangeOrder, false},  {Command::Trim, true}, {Command::Play, true},
      {Command::MakeDat, true},  {Command::Reload, true},
  };
  for (const auto& c : cases) EXPECT_EQ(bool(form.job(c.command)), c.connected) << int(c.command);
}

}  // namespace

}  // namespace roz
