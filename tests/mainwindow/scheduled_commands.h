#pragma once
// Waiting for the main window's scheduled commands themselves: a command
// runs at the next turn of the event loop, so a test runs the loop until
// the slot is empty and no job runs rather than for a time.
#include <QCoreApplication>

#include "mainwindow/main_window.h"
#include "support/wait.h"

namespace roz::test {

// True once no command waits in the window's slot and no job runs.
inline bool commandsSettled(const MainWindow& window) {
  return window.pendingCommand() == Command::None && !window.commandDue() && !window.jobRunning();
}

// Runs the event loop until what was scheduled has run (false when it never
// settles: a job that does not return).
inline bool runScheduledCommands(MainWindow& window) {
  return waitUntil([&window] { return commandsSettled(window); });
}

}  // namespace roz::test
