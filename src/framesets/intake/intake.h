#pragma once
// The intake of the BAT's exports: the renders, the model package and the
// export marker that the BAT leaves in the temp folder become a frame folder
// of BMP pictures with their picture records.
//
// The new frame set is built in a staging folder inside the temp folder
// (<temp>/ROZ_INTAKE/<folder name>), so that a failed intake never costs
// the user the set an earlier export left in the work folder. The BAT run
// moves the staging folder into the work folder with commitIntakeFolder once
// the set has been checked and its Anim.inf written and read back, or drops
// it with discardIntakeFolder.
#include <QHash>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <thread>

#include "core/frame_set.h"
#include "core/job_context.h"
#include "core/model_types.h"
#include "core/work_folders.h"
#include "platform/worker_threads.h"

namespace roz {

// Status texts of the intake's last steps.
inline constexpr char kTgaCheckingText[] = "Checking and Sorting BMP";
inline constexpr char kTgaIncompleteText[] = "TGA-Files are not complete";
inline constexpr char kBmpConfirmingText[] = "Confirming BMP-Files";
inline constexpr char kBmpIncompleteText[] = "BMP-Files are not complete";
inline constexpr char kBmpAvailableText[] = " BMP-Files are available";  // after the count

// How one step of the intake ended.
enum class IntakeStep { Done, Failed };

// The most picture records one intake takes in.
constexpr int32_t kMaxTgaRecords = 999990;

// The key and kind of one render, read from its file name.
struct RenderKey {
  int32_t frame = 0;  // -1 for the extra "CGF___" set
  int32_t zoom = 0;   // 0-4
  int32_t view = 0;   // 0-3, the letter's place in "ESWN"
  bool night = false;
};

// Reads a render's file name (positions from 1, Len the whole name's length):
// characters 10-15 the frame (six decimal digits, or "CGF___"), Len-12 to
// Len-8 "Night" for a night render, Len-5 the zoom digit 1-5, Len-4 the view
// letter E, S, W or N. False, with key unchanged, for a name shorter than 15
// characters or any field outside that pattern.
bool parseRenderName(const QString& renderName, RenderKey& key);

// Model name, frame folder and IDs from the package's file name (no folder):
// sets set.modelName; when the work folder already holds a frame folder of
// that name, reads its Anim.inf head (which may replace the model name, and
// then the two ID texts) without changing anything in it; prepares an empty
// staging folder for the new set and makes it set.folder.
// False, before anything on disk is touched, when the model or folder name
// cannot be cut, comes out empty, "." or "..", or names a path, when the work
// folder's entry of that name is not a folder, or when the model name (also
// one read from the old Anim.inf) is not a plain name; false too when the
// staging folder cannot be made.
bool prepareStagingFolder(const QString& modelFile, const WorkFolders& folders, FrameSet& set);

// What a caller may choose about an intake.
struct IntakeOptions {
  // Numbers uniform in [0, 1) for the new instance ID; empty: std::rand,
  // seeded at start-up.
  std::function<double()> random;
  // The most picture records taken in; 0 or less: kMaxTgaRecords.
  int32_t recordLimit = kMaxTgaRecords;
  // Worker threads that read, decode, convert and compose renders ahead of
  // the writes; negative: one fewer than the cores (at most 7); 0: all on
  // the calling thread. The pictures are the same either way.
  int32_t workerThreads = -1;
  // Starts a worker thread; empty: std::thread. A start that throws is a
  // thread the system refused.
  ThreadStart startThread;
};

// The renders counted per picture record while an intake takes them in:
// records 0 to count - 1 in the order their first render came in, with the
// render names of each (the set's own records get the picture names).
struct RenderTally {
  QVector<PictureRecord> records;
  int32_t count = 0;
  // Where each record stands among the first count, by its frame, zoom and
  // view (recordKey): a render finds its record at once, however many
  // frames the export holds.
  QHash<int64_t, int32_t> recordAt;
  static int64_t recordKey(int32_t frame, int32_t zoom, int32_t view) {
    return (int64_t{frame} << 8) | (int64_t{zoom} << 4) | int64_t{view};
  }
};

// Takes the export set of the temp folder into set, which it first empties
// (its zooms and model size aside): Done when every render has been
// converted into the staging folder; Failed for no export marker, no model package, a package
// without a sound model entry, a render name outside the pattern, a render
// that cannot be converted, the stop, or more than the record limit, the
// last with the message "TGAOverFlow" and the stop requested.
// An existing frame folder whose Anim.inf head gives no sound name and IDs
// stops it before a new instance ID is drawn, with the message "Error"
// (reusedHeadProblem). failure (when given) then says why, naming the file.
IntakeStep takeInRenders(const WorkFolders& folders, JobContext& context, FrameSet& set, RenderTally& tally,
                         const IntakeOptions& options = {}, QString* failure = nullptr);

// Done when the records taken in make a whole set (20 per frame from 0 to
// frameCount and 20 for the extra set, each with at least one day target and,
// when the set has night renders, as many night as day targets), set.pics 0
// to tally.count - 1 then sorted by frame, zoom and view; else the message
// "TGAsetError" and Failed.
IntakeStep checkRenderSet(JobContext& context, FrameSet& set, const RenderTally& tally);

// Replaces the work folder's frame folder of set's staging folder by it:
// the night alpha pictures (".NAL") leave the staging folder, the old
// folder's files that its set does not name are carried into it
// (carryOverLooseFiles), the old folder is renamed aside, the new one
// renamed in, the old one's sub-folders moved into the new one and the old
// one removed. On failure the
// old folder is put back and the result is false with error (when given)
// set. On success set.folder is the frame folder in the work folder.
bool commitIntakeFolder(FrameSet& set, const WorkFolders& folders, QString* error = nullptr);

// Removes the staging area of a failed run (never anything in the work
// folder); set.folder is cleared when it named a staging folder.
void discardIntakeFolder(FrameSet& set, const WorkFolders& folders);

// The frame folder set's staging folder will be committed to; empty when
// set.folder is no staging folder.
QString intakeFinalFolder(const FrameSet& set, const WorkFolders& folders);

// How the intake of an export ended.
enum class IntakeEnd {
  Taken,          // the set is in its frame folder, Anim.inf read back
  Failed,         // takeInRenders failed (the stop is then requested)
  Stopped,        // the stop was asked for after the renders were taken in
  TgaIncomplete,  // checkRenderSet failed
  BmpIncomplete,  // Anim.inf not written or read back, or the commit failed
};

struct IntakeResult {
  IntakeEnd end = IntakeEnd::Failed;
  // Taken: the set as read back from its frame folder (pictures not loaded).
  // Otherwise the set as far as the intake got, its folder perhaps still
  // the staging folder, for the caller to discard.
  FrameSet set;
  // The trimming size: as given, or as the read-back Anim.inf gives it.
  int32_t trimSize = 0;
  // Failed, TgaIncomplete and BmpIncomplete: why, naming the file or folder
  // ("" when nothing more is known, and after a stop).
  QString failure;
};

// A failure's status text as the user reads it: the status text itself, then
// " --- " and why, when that is known.
QString statusWithReason(const QString& statusText, const QString& failure);

// The intake of the export in the temp folder: the renders into the staging
// folder (takeInRenders), the check (checkRenderSet), the frame count raised
// by one for the "CGF___" entry, Anim.inf written stating trimSize and read
// back, and the staging folder committed into the work folder. Ends with the
// status line saying how it went ("<n> BMP-Files are available" when Taken,
// "BMP-Files are not complete --- " and why when BmpIncomplete).
IntakeResult takeInExport(const WorkFolders& folders, int32_t trimSize, JobContext& context,
                          const IntakeOptions& options = {});

// "<picCount> BMP-Files are available".
QString intakeCountText(int32_t picCount);

}  // namespace roz
