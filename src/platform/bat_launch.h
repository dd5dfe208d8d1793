#pragma once
// Starting the BAT launcher and watching for gmax. The BAT is a Windows
// program: under Linux the launcher runs through Wine, or, for trying the
// program without gmax, it is a stand-in script or program. Wine names its
// processes after the Windows program, so gmax shows as a process called
// "gmax.exe" for as long as it is open.
#include <QString>

namespace roz {

// Starts the program at `path` without waiting for it and without a shell,
// in its own folder, detached so that it outlives nothing of ours and leaves
// no zombie behind. How it is started follows its first bytes: "#!" (a
// script) or an ELF header runs directly; "MZ" (a Windows program) runs
// through `wine` found on PATH. A missing or unreadable file, any other
// content, no wine for a Windows program, or a start that fails gives false
// with the reason in *error (when given).
bool startBatLauncher(const QString& path, QString* error = nullptr);

// True while a process runs whose name is "gmax.exe" in any letter case: its
// comm (procRoot/<pid>/comm) or the last part of its argv[0] (procRoot/<pid>/
// cmdline up to the first NUL, split at "/" and "\"). Zombies (state Z or X
// in procRoot/<pid>/stat) do not count: they have ended, but stay listed
// until their parent reaps them. Entries that are not numbers or cannot be
// read are skipped. procRoot lets tests point at a tree of their own.
bool gmaxWindowPresent(const QString& procRoot = QStringLiteral("/proc"));

}  // namespace roz
