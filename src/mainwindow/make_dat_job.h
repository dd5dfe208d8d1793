#pragma once

namespace roz {

// Make DAT as command 7 of the main window, and the Make DAT and Options
// buttons (also the Export menu's entries) that lead to it.
class MainWindow;

// Runs MakeAprop for Command::MakeDat and lets the build open the Exemplar
// Options window over the main window.
void Register_MakeDatJob(MainWindow& window);

// The Make DAT button: with options ready for a build, asks "Make DAT" with
// the package name (any answer but OK unconfirms the options, so the next
// Make DAT opens the window); otherwise opens the Exemplar Options window.
// Schedules Command::MakeDat when the options are then ready.
void MakeDat_Click(MainWindow& window);

// The Options button: the Exemplar Options window, nothing scheduled.
void Options_Click(MainWindow& window);

}  // namespace roz
