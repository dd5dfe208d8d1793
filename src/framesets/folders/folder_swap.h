#pragma once
// Putting a complete, newly built frame set in place of a frame folder: the
// intake, trimming, merge and connect build the new set in a staging folder
// and swap it in only when it is whole, so a failure never costs the user the
// old set. The swap is safe against a kill or a power cut at any step, on one
// volume or two: the new set reaches the disk and stands whole beside the
// old one before either changes its name, and every folder it parks beside
// the frame folders carries the program's marker (platform/owned_folder.h),
// which the start-up recovery (frame_folder_recovery.h) goes by.
#include <QString>
#include <functional>

#include "core/job_context.h"
#include "core/name_check.h"

namespace roz {

enum class SwapStep { None, NotAFolder, Aside, Place };

// What becomes of the old folder once the new one is in place: removed
// before the swap returns, or left under its ".ROZ_OLD" name for the caller
// to let go (removeInBackground), so that the user need not wait while a
// disk frees the blocks of many pictures one by one.
enum class OldFolder { Remove, Leave };

struct FolderSwap {
  SwapStep failedStep = SwapStep::None;  // the step that failed, None on success
  QString error;                         // why that step failed
  bool notFlushed = false;               // Place failed: the new set could not be pushed to the disk
  QString aside;                         // where the old folder stood aside
  bool oldInPlace = true;                // false only when the old folder could not be put back
  QString putBackError;                  // why it could not
  QString leftAside;                     // OldFolder::Leave: the old folder, still to be removed
  bool ok() const { return failedStep == SwapStep::None; }
};

// A free name beside path: path + suffix, then path + suffix + 1, 2, ...
QString freeNameBeside(const QString& path, const QString& suffix);

// Moves every sub-folder of the folder from (none of a frame set's own)
// into the folder to; true when all of them moved.
bool moveSubFolders(const QString& from, const QString& to);

// Replaces the folder target by the folder staging, in steps that a kill or
// a power cut may cut off anywhere without a set that is not whole taking
// the name:
// 1. staging gets the program's marker and its files and entries are pushed
//    to the disk (a file that cannot be synced fails the swap: Place, with
//    notFlushed and the file and the system's words in error);
// 2. it moves beside target under a free ".ROZ_NEW" name: renamed, or where
//    no rename can carry it there (another volume), copied file by file into
//    a marked folder of that name, each file written whole and synced, then
//    the folder; a copy that fails leaves no such folder;
// 3. the old folder (when there is one; with targetMayBeMissing false there
//    must be) gets the marker and steps aside under a free ".ROZ_OLD" name
//    (a link steps aside unmarked);
// 4. the new set takes target's name (one rename in one folder) and drops
//    the marker;
// 5. the old folder's sub-folders move over and the old folder goes (a link:
//    only the link; links inside it as links), or with OldFolder::Leave
//    stays aside, marked, named in leftAside.
// On failure the old folder is put back and the new set goes back to
// staging (or its copy is removed). beforeAside runs before step 3,
// beforePlace before step 4 (progress texts).
FolderSwap swapInFolder(const QString& staging, const QString& target, bool targetMayBeMissing,
                        const std::function<void()>& beforeAside = {}, const std::function<void()>& beforePlace = {},
                        OldFolder oldFolder = OldFolder::Remove);

// The progress texts a frame folder swap shows before its two steps.
struct SwapTexts {
  QString eraseOld;  // before the old folder steps aside
  QString copy;      // before the new one goes into place
};

// The new frame set of staging becomes the frame folder active through
// swapInFolder, off the window thread, each step announced with its text.
// False, with why (the status line's words), on failure; oldInPlace is then
// false only when the old folder could not be put back. Given leftAside,
// the old folder is left aside (OldFolder::Leave) and named there; it stays
// empty when there is none to remove.
bool swapInFrameFolder(const QString& staging, const QString& active, const SwapTexts& texts, JobContext& context,
                       QString* why, bool* oldInPlace, QString* leftAside = nullptr);

// Removes a folder (a replaced frame folder left aside) on a thread of its
// own that nobody waits for, not even the program's end, as removeOwnedTree
// does; a program ended before it is done leaves the rest of the folder,
// still marked, under its ".ROZ_OLD" name. Nothing for "".
void removeInBackground(const QString& folder);

}  // namespace roz
