#pragma once
// What the main window shows once a frame-set job has ended: the one place
// where the load, the reload, the BAT run and a failed trimming hand the
// window back to the user.
#include <QString>

namespace roz {

class JobContext;
class WindowView;

enum class JobEnd {
  Loaded,          // a frame folder was loaded: overlay on, day display, first frame, idle
  TakenIn,         // the BAT run's new set was loaded: as Loaded, with its caption and count
  Reloaded,        // the set was rebuilt from its records: overlay borders, first frame
  LoadFailed,      // nothing is loaded: no marks, the start picture, only BAT and Load
  ReloadFailed,    // the rebuild failed: no marks, the start picture
  RunFailed,       // the BAT run ended without a set: the start picture, only BAT and Load
  TrimFailed,      // the trimming failed: the set as it was, the reason, idle
  CombineRefused,  // a merge or connect ended before the main folder changed: the window as before it,
                   // the loaded set's frame redrawn with the overlay its switch says and idle, else as
                   // nothing is loaded; no marks
  CombineFailed,   // a failed merge or connect could not put the main folder back: no marks, the start
                   // picture, only BAT and Load, the caption without a folder
};

// Applies the end of a job to the window: its calls go to view, its status
// line and button marks to context. statusText is the text the status
// line ends with where the end shows one (TakenIn: the count of pictures;
// TrimFailed: the reason, in the error state).
void showJobEnd(WindowView& view, JobContext& context, JobEnd end, const QString& statusText = QString());

}  // namespace roz
