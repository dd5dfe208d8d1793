#pragma once

namespace roz {

// Connects the jobs of the frame-set and package subsystems to the command
// codes of the main window's command slot.
class MainWindow;

void registerJobs(MainWindow& window);

}  // namespace roz
