#pragma once
// The commands the main window runs from its one command slot.
#include <cstdint>

namespace roz {

// Each names the job the window runs for it.
enum class Command : int32_t {
  None = 0,
  Init = 1,          // the window's initialisation
  RunBat = 2,        // the BAT run
  LoadPictures = 3,  // the load workflows, by the load mode
  ChangeOrder = 4,   // the Matrix Sorter
  Trim = 5,          // trimming
  Play = 6,          // the playback
  MakeDat = 7,       // Make DAT
  Reload = 8,        // the reload after a change of the trimming size
};
inline constexpr int32_t kCommandCount = 9;

// What the window lets the user do while a job runs or none does.
enum class CommandState : int32_t {
  Busy = 0,           // a job runs and can be stopped: ABORT shown
  Idle = 1,           // controls follow the state flags
  BusyNoAbort = 2,    // a job runs that cannot be stopped
  NothingLoaded = 3,  // only BAT and Load
};

}  // namespace roz
