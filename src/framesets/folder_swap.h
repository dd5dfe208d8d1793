#pragma once
// Putting a complete, newly built frame set in place of a frame folder: the
// intake and trimming build the new set beside the old one and swap it in
// only when it is whole, so a failure never costs the user the old set.
#include <QString>
#include <functional>

#include "core/job_context.h"

namespace roz {

// The suffix of the name an old frame folder steps aside under while a new
// one is swapped in (then 1, 2, ... when taken).
inline constexpr char kAsideSuffix[] = ".ROZ_OLD";

enum class SwapStep { None, NotAFolder, Aside, Place };

// What becomes of the old folder once the new one is in place: removed
// before the swap returns, or left under its ".ROZ_OLD" name for the caller
// to let go (removeInBackground), so that the user need not wait while a
// disk frees the blocks of many pictures one by one.
enum class OldFolder { Remove, Leave };

struct FolderSwap {
  SwapStep failedStep = SwapStep::None;  // the step that failed, None on success
  QString error;                         // why that step failed
  QString aside;                         // where the old folder stood aside
  bool oldInPlace = true;                // false only when the old folder could not be put back
  QString putBackError;                  // why it could not
  QString leftAside;                     // OldFolder::Leave: the old folder, still to be removed
  bool ok() const { return failedStep == SwapStep::None; }
};

// A free name beside path: path + suffix, then path + suffix + 1, 2, ...
QString freeNameBeside(const QString& path, const QString& suffix);

// Replaces the folder target by the folder staging. The old folder (when
// there is one; with targetMayBeMissing false there must be) steps aside
// under a free ".ROZ_OLD" name, staging is renamed into place or, where a
// rename cannot carry it there (another volume), its files are copied into a
// new folder of that name, each written whole. The old folder's sub-folders
// then move over and the old folder goes (a link: only the link), or with
// OldFolder::Leave stays aside, named in leftAside. On failure the old
// folder is put back. beforeAside and beforePlace run just before those two
// steps (progress texts).
FolderSwap swapInFolder(const QString& staging, const QString& target, bool targetMayBeMissing,
                         const std::function<void()>& beforeAside = {},
                         const std::function<void()>& beforePlace = {},
                         OldFolder oldFolder = OldFolder::Remove);

// The progress texts a frame folder swap shows before its two steps.
struct SwapTexts {
  QString eraseOld;  // before the old folder steps aside
  QString copy;      // before the new one goes into place
};

// The new frame set of staging becomes the frame folder active: staging's
// files are flushed to the disk, then swapInFolder, each step announced with
// its text. False, with why (the status line's words), on failure;
// oldInPlace is then false only when the old folder could not be put back.
// Given leftAside, the old folder is left aside (OldFolder::Leave) and
// named there; it stays empty when there is none to remove.
bool swapInFrameFolder(const QString& staging, const QString& active, const SwapTexts& texts,
                       JobContext& context, QString* why, bool* oldInPlace, QString* leftAside = nullptr);

// Removes a folder (a replaced frame folder left aside) on a thread of its
// own that nobody waits for, not even the program's end; a program ended
// before it is done leaves the rest of the folder under its ".ROZ_OLD" name.
// Nothing for "".
void removeInBackground(const QString& folder);

}  // namespace roz
