#pragma once

namespace roz {

// Connects trimming, the load workflows and the reload to the command codes
// of the main window's timer.
class Form1;

// Cmd_TrimPic runs TrimPic, Cmd_LoadBMP runs LoadBMP, Cmd_ReloadBMP runs
// LoadBMP_R.
void Register_TrimAndLoadJobs(Form1& form);

}  // namespace roz
