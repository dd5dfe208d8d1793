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

struct FolderSwap {
  SwapStep failedStep = SwapStep::None;  // the step that failed, None on success
  QString error;                         // why that step failed
  QString aside;                         // where the old folder stood aside
  bool oldInPlace = true;                // false only when the old folder could not be put back
  QString putBackError;                  // why it could not
  bool ok() const { return failedStep == SwapStep::None; }
};

// A free name beside path: path + suffix, then path + suffix + 1, 2, ...
QString freeNameBeside(const QString& path, const QString& suffix);

// Replaces the folder target by the folder staging. The old folder (when
// there is one; with targetMayBeMissing false there must be) steps aside
// under a free ".ROZ_OLD" name, staging is renamed into place or, where a
// rename cannot carry it there (another volume), its files are copied into a
// new folder of that name, each written whole. The old folder's sub-folders
// then move over and the old folder goes (a link: only the link). On failure
// the old folder is put back. beforeAside and beforePlace run just before
// those two steps (progress texts).
FolderSwap swapInFolder(const QString& staging, const QString& target, bool targetMayBeMissing,
                         const std::function<void()>& beforeAside = {},
                         const std::function<void()>& beforePlace = {});

// The progress texts a frame folder swap shows before its two steps.
struct SwapTexts {
  QString eraseOld;  // before the old folder steps aside
  QString copy;      // before the new one goes into place
};

// The new frame set of staging becomes the frame folder active: staging's
// files are flushed to the disk, then swapInFolder, each step announced with
// its text. False, with why (the status line's words), on failure;
// oldInPlace is then false only when the old folder could not be put back.
bool swapInFrameFolder(const QString& staging, const QString& active, const SwapTexts& texts,
                       JobContext& context, QString* why, bool* oldInPlace);

}  // namespace roz
