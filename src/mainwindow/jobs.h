#pragma once

namespace roz {

// Connects the jobs of the frame-set and package subsystems to the command
// codes of the main window's timer.
class Form1;

void Register_Jobs(Form1& form);

}  // namespace roz
