// Every command code that has its job is connected once the program wires
// its jobs; the Matrix Sorter (code 4) is not part of the program yet.
#include <gtest/gtest.h>

#include "core/app_state.h"
#include "mainwindow/form1.h"
#include "mainwindow/jobs.h"

namespace roz {

namespace {

TEST(Jobs, EveryBuiltJobReachesItsCommandCode) {
  Reset_ProgramState();
  Form1 form;
  Register_Jobs(form);
  const struct {
    int32_t code;
    bool connected;
  } cases[] = {
      {Cmd_Init, true},       {Cmd_RunBAT, true},  {Cmd_LoadBMP, true},
      {Cmd_NewOrder, false},  {Cmd_TrimPic, true}, {Cmd_Play, true},
      {Cmd_MakeAprop, true},  {Cmd_ReloadBMP, true},
  };
  for (const auto& c : cases) EXPECT_EQ(bool(form.Jobs[size_t(c.code)]), c.connected) << c.code;
}

}  // namespace

}  // namespace roz
