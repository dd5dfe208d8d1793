#pragma once
// The intake of the BAT's exports: the renders, the model package and the
// export marker that the BAT leaves in the temp folder become a frame folder
// of BMP pictures with their picture records.
//
// The new frame set is built in a staging folder inside the temp folder
// (TempFolder/ROZ_INTAKE/<folder name>), so that a failed intake never costs
// the user the set an earlier export left in the work folder. The BAT run
// moves the staging folder into the work folder with Commit_IntakeFolder once
// the set has been checked and its Anim.inf written and read back, or drops
// it with Discard_IntakeFolder.
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

#include "core/job_context.h"
#include "core/model_types.h"

namespace roz {

// Status texts of the intake's last steps.
inline constexpr char kTgaCheckingText[] = "Checking and Sorting BMP";
inline constexpr char kTgaIncompleteText[] = "TGA-Files are not complete";
inline constexpr char kBmpConfirmingText[] = "Confirming BMP-Files";
inline constexpr char kBmpIncompleteText[] = "BMP-Files are not complete";
inline constexpr char kBmpAvailableText[] = " BMP-Files are available";  // after the count

// Results of the intake routines.
constexpr int32_t kIntakeOk = 1;
constexpr int32_t kIntakeFail = 9;

// The most picture records one intake takes in.
constexpr int32_t kMaxTgaRecords = 999990;

// The key and kind of one render, read from its file name.
struct RenderKey {
  int32_t frame = 0;  // -1 for the extra "CGF___" set
  int32_t zoom = 0;   // 0-4
  int32_t view = 0;   // 0-3, the letter's place in "ESWN"
  bool Night = false;
};

// Reads a render's file name (positions from 1, Len the whole name's length):
// characters 10-15 the frame (six decimal digits, or "CGF___"), Len-12 to
// Len-8 "Night" for a night render, Len-5 the zoom digit 1-5, Len-4 the view
// letter E, S, W or N. False, with key unchanged, for a name shorter than 15
// characters or any field outside that pattern.
bool Parse_RenderName(const QString& TgaName, RenderKey& key);

// Model name, frame folder and IDs from the package's file name (no folder):
// sets ModelName; when the work folder already holds a frame folder of that
// name, reads its Anim.inf head (which may replace ModelName, and then
// GroupIdText and InstanceIdText) without changing anything in it; prepares
// an empty staging folder for the new set and makes it the ActiveFolder.
// False, before anything on disk is touched, when the model or folder name
// cannot be cut, comes out empty, "." or "..", or names a path, when the work
// folder's entry of that name is not a folder, or when the model name (also
// one read from the old Anim.inf) is not a plain name; false too when the
// staging folder cannot be made.
bool Set_PropFolder(const QString& ModelFile);

// What a caller may choose about an intake.
struct IntakeOptions {
  // Numbers uniform in [0, 1) for the new instance ID; empty: std::rand,
  // seeded at start-up.
  std::function<double()> random;
  // The most picture records taken in; 0 or less: kMaxTgaRecords.
  int32_t recordLimit = kMaxTgaRecords;
};

// The renders counted per picture record while an intake takes them in:
// records 0 to count - 1 in the order their first render came in, with the
// render names of each (the set's own records get the picture names).
struct RenderTally {
  QVector<PictureRecord> records;
  int32_t count = 0;
};

// Takes in the export set of TempFolder: 1 when every render has been
// converted into the staging folder, else 9 (no export marker, no model
// package, a package without a sound model entry, a render name outside the
// pattern, a render that cannot be converted, the stop flag, or more than
// kMaxTgaRecords picture records, the last with the message "TGAOverFlow").
int32_t Import_TGA(JobContext& context, RenderTally& tally, const IntakeOptions& options = {});

// 1 when the records taken in make a whole set (20 per frame from 0 to
// FrameCount and 20 for the extra set, each with at least one day target and,
// when the set has night renders, as many night as day targets), Pics(0 to
// tally.count - 1) then sorted by frame, zoom and view; else the message
// "TGAsetError" and 9.
int32_t Check_TGAset(JobContext& context, const RenderTally& tally);

// Replaces RozFolder/<folder name> by the staging folder: the old folder is
// renamed aside, the new one renamed in, the old one's sub-folders moved into
// the new one and the old one removed. On failure the old folder is put back
// and the result is false with error (when given) set. On success
// ActiveFolder is the frame folder in the work folder.
bool Commit_IntakeFolder(QString* error = nullptr);

// Removes the staging folder of a failed run (never anything in the work
// folder); ActiveFolder is cleared when it named the staging folder.
void Discard_IntakeFolder();

// The frame folder the pending intake will commit to; empty when none.
QString Intake_FinalFolder();

// How the intake of an export ended.
enum class IntakeEnd {
  Taken,          // the set is in its frame folder, Anim.inf read back
  Failed,         // Import_TGA failed (the stop is then requested)
  Stopped,        // the stop was asked for after the renders were taken in
  TgaIncomplete,  // Check_TGAset failed
  BmpIncomplete,  // Anim.inf not written or read back, or the commit failed
};

// The intake of the export in the temp folder: the renders into the staging
// folder (Import_TGA), the check (Check_TGAset), the frame count raised by
// one for the "CGF___" entry, Anim.inf written and read back into the active
// set, and the staging folder committed into the work folder. Ends with the
// status line saying how it went ("<n> BMP-Files are available" when Taken).
// The staging folder of a failed intake is left for the caller to discard.
IntakeEnd takeInExport(JobContext& context, const IntakeOptions& options = {});

// "<picCount> BMP-Files are available".
QString intakeCountText(int32_t picCount);

}  // namespace roz
