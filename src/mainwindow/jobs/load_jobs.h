#pragma once
// The load commands of the main window: loading a frame folder (the Bitmap
// Loader's "LOAD" and the reload after trimming) and rebuilding the loaded
// set after a change of the trimming size.
#include <QString>

namespace roz {

class Document;
class JobContext;
class WindowView;

// The status texts of a load.
inline constexpr char kConfirmingText[] = "Confirming BMP-Files";
inline constexpr char kNotCompleteText[] = "BMP-files are not complete";

// Reads folder's Anim.inf into the active set (its pictures not yet loaded)
// and the trimming size into document's. False when it cannot be read; nothing
// is changed then, and failure (when given) says why as readFrameSet does.
[[nodiscard]] bool readActiveSet(Document& document, const QString& folder, QString* failure = nullptr);

// Loads every picture of the active set (loadFramePictures) in the busy
// state; the document's zoom and view are where the load ended. Loaded: the
// set kept as the document's last loaded one (for Reset), its frame 0 and
// its sequence unchanged. Otherwise false, with failText the loader's reason
// (empty when stopped), and no last loaded set.
[[nodiscard]] bool loadActiveSet(WindowView& view, JobContext& context, QString* failText = nullptr);

// The job of Command::LoadPictures: takes the document's next load (none
// afterwards) and runs its workflow: none or a load, loadFrameSet; a merge,
// shadow merge or connect, runMergeRequest with the second set's folder.
// True when a set is loaded at its end.
bool runLoadCommand(WindowView& view, JobContext& context);

// Loads the frame set of the active folder (Anim.inf, then every picture) and
// shows it. Success: AnimLoaded, the overlay on, the day display, the first
// frame, the idle mode. Failure: AnimLoaded false, the start picture, the
// nothing-loaded mode, the caption without a folder, and in the status line
// "BMP-files are not complete" (no Anim.inf; with " --- " and the file, the
// line and what is wrong when it cannot be read or used), the
// loader's own reason (a picture it could not use), or "Not Ready" (ABORT).
// Either way the document's options are unconfirmed afterwards. True when
// the set was loaded.
bool loadFrameSet(WindowView& view, JobContext& context);

// The job of Command::Reload: nothing unless a set is loaded; rebuilds the
// zooms from the records in memory (no Anim.inf is read), fitted to the
// current trimming size. Success: the set untrimmed, the first frame shown.
// Failure: AnimLoaded false, the start picture. Ends in the idle mode.
// True when the set was rebuilt.
bool reloadFrameSet(WindowView& view, JobContext& context);

}  // namespace roz
