#pragma once
// Which of the main window's controls and menus can be used: decided from a
// mode and the state of the loaded frame set.
#include <cstdint>

namespace roz {

class Form1;

enum CmdSttMode : int32_t {
  Stt_Busy = 0,         // a job runs and can be stopped: ABORT shown
  Stt_Ready = 1,        // idle: controls follow the state flags
  Stt_BusyNoAbort = 2,  // a job runs that cannot be stopped
  Stt_Empty = 3,        // nothing loaded: only BAT and Load
};

// Applies the mode (any value outside 0-3 counts as Stt_Ready) to the window's
// controls and menus and clears App.AbortFlag. Reads App.AnimState,
// App.set.nightPresent, App.MaxTrimSize and the window's Playing flag.
void CmdStt(Form1& form, int32_t mode);

}  // namespace roz
