#pragma once
// Starting the BAT launcher and watching for gmax. The BAT is a Windows
// program: under Linux the launcher runs through Wine, or, for trying the
// program without gmax, it is a stand-in script or program. Wine names its
// processes after the Windows program, so gmax shows as a process called
// "gmax.exe" for as long as it is open.
#include <sys/types.h>

#include <QString>
#include <memory>
#include <optional>

namespace roz {

// How a started BAT launcher ended.
struct LauncherEnd {
  bool killed = false;    // ended by a signal rather than by exiting
  int number = 0;         // its exit status, or the signal's number when killed
  QString lastErrorLine;  // the last line not blank it wrote to stderr before it ended; "" when none
  bool failed() const { return killed || number != 0; }
};

struct LauncherWatch;

// A launcher that startBatLauncher started. The launcher lives on its own:
// dropping this object neither waits for it nor stops it. What the launcher,
// and every program it starts with its stderr (gmax under Wine), writes to
// stderr passes on to this program's stderr for as long as this program
// runs; of it only the last line is kept, for the reason of a failure.
class BatLauncher {
 public:
  BatLauncher(const BatLauncher&) = delete;
  BatLauncher& operator=(const BatLauncher&) = delete;

  // The launcher as a text names it: its quoted path, and the runner when
  // one runs it ("wine").
  const QString& name() const { return name_; }
  // How it ended; nothing while it runs.
  std::optional<LauncherEnd> end() const;

 private:
  BatLauncher(QString name, std::shared_ptr<LauncherWatch> watch);
  friend std::unique_ptr<BatLauncher> startBatLauncher(const QString& path, QString* error);

  QString name_;
  std::shared_ptr<LauncherWatch> watch_;  // shared with the thread that watches the launcher
};

// Starts the program at `path` without waiting for it and without a shell,
// in its own folder and its own session. How it is started follows its
// first bytes: "#!" (a script) or an ELF header runs directly; "MZ" (a
// Windows program) runs through `wine` found on PATH. A missing or
// unreadable file, any other content, no wine for a Windows program, or a
// start that fails gives null with the reason in *error (when given). A
// thread of its own watches the launcher and reaps it when it ends, so it
// never lingers as a zombie.
std::unique_ptr<BatLauncher> startBatLauncher(const QString& path, QString* error = nullptr);

// Why a launcher that ended with a failure before gmax opened stopped the
// run: the launcher named, how it ended and its last line on stderr.
QString launcherFailureText(const BatLauncher& launcher, const LauncherEnd& end);

// True while a process of this program's user (its effective uid) runs whose
// name is "gmax.exe" in any letter case.
bool gmaxWindowPresent();

// The same look over a process table laid out as /proc at procRoot, for
// processes whose effective uid (the second number of the "Uid:" line of
// procRoot/<pid>/status) is owner. The name is the process's comm
// (procRoot/<pid>/comm) or the last part of its argv[0] (procRoot/<pid>/
// cmdline up to the first NUL, split at "/" and "\"). Another user's gmax
// does not count, nor does a process whose owner cannot be read. Zombies
// (state Z or X in procRoot/<pid>/stat) do not count: they have ended, but
// stay listed until their parent reaps them. Entries that are not numbers or
// cannot be read are skipped.
bool gmaxWindowPresent(const QString& procRoot, uid_t owner);

}  // namespace roz
