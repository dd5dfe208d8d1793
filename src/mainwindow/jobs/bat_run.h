#pragma once
// The BAT run: the job behind the BAT button and File > Run B.A.T. It empties
// the BAT's temp folder, starts the BAT launcher, waits until gmax has opened
// and closed again, takes in what the BAT exported (a frame folder with its
// Anim.inf), loads the new set and shows it. Whatever happens it ends with the
// temp folder empty and no night alpha picture of the model (".NAL") left in
// the active folder (the user's own files there stay); a failed or stopped
// run leaves any earlier frame folder as it was.
#include <QString>
#include <cstdint>
#include <functional>

namespace roz {

class JobContext;
class WindowView;

// Status texts of the run.
inline constexpr char kBatStartingText[] = "Starting B.A.T.";
inline constexpr char kBatGmaxClosingText[] = "Waiting for gmax closed";
inline constexpr char kBatAbortedWaitText[] = "ABORTED : Waiting for gmax closed";
inline constexpr char kBatCanceledText[] = "ABORTED : BAT Exporting is canceled";
inline constexpr char kBatFilesIncompleteText[] = "BAT-Files are not complete";
// The start of the status text when the launcher cannot be started; the
// reason follows.
inline constexpr char kBatStartFailText[] = "B.A.T. cannot be started --- ";

// The launcher's file name in the BAT folder.
inline constexpr char kBatLauncherName[] = "SC4BatLauncher.exe";

// How often the waits look for gmax, in milliseconds; the window's events
// run in between.
inline constexpr int kGmaxPollMs = 250;

// What tells the run whether gmax is open: gmaxWindowPresent for the real
// program, the test's own look at its stand-in otherwise.
using GmaxProbe = std::function<bool()>;

// The job: run by the command timer for Command::RunBat. Its texts, marks and
// questions go to context, its window calls to view. True when the export
// was taken in and its set loaded.
bool runBatExport(WindowView& view, JobContext& context, const GmaxProbe& gmaxOpen);

}  // namespace roz
