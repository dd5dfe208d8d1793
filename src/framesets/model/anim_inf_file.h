#pragma once
// A frame folder's Anim.inf on disk: read into a new frame set (nothing is
// changed when it cannot be read) and written whole.
#include <QSet>
#include <QString>
#include <optional>

#include "core/frame_set.h"
#include "formats/anim_inf.h"

namespace roz {

// The name of the file that describes a frame folder's set.
inline constexpr char kAnimInfFileName[] = "Anim.inf";

// The parse read, or MissingPicture when one of the pictures its records
// name (read.pictures, in their order) is not in presentFiles under exactly
// that name: the first such, with the line that names it. The pictures
// named before a line the parse found wrong are checked too and a missing
// one is reported instead, so that the user is told of the first thing
// wrong in the order the records are read.
[[nodiscard]] AnimInfParse withMissingPicture(AnimInfParse read, const QSet<QString>& presentFiles);

// Reads folder/Anim.inf; the set's folder is folder. NoFile when folder is ""
// or holds no Anim.inf (problem empty), or the file cannot be read (problem
// says why: a folder or named pipe of that name is not read); MissingPicture when a record names a picture the
// folder does not hold under exactly that name (withMissingPicture).
[[nodiscard]] AnimInfParse readAnimInf(const QString& folder);

// A frame set as a load reads it from its folder, and the trimming size
// that follows from it.
struct FrameSetRead {
  FrameSet set;  // its pictures not yet loaded
  int32_t trimSize = 0;
};

// Reads folder/Anim.inf into a new set; the trimming size is the one the file
// states for a trimmed set, 248 for an untrimmed one, else trimSize as it
// was. Nothing when the file cannot be read; failure (when given) then says
// why as animInfReadFailureText does (the file, the line and what is wrong
// with it), and is empty when the folder holds no Anim.inf at all.
[[nodiscard]] std::optional<FrameSetRead> readFrameSet(const QString& folder, int32_t trimSize,
                                                       QString* failure = nullptr);

// Writes folder/Anim.inf of set whole: to a temporary file beside it, renamed
// over the old file when complete. False when it could not be written (the
// old file, if any, is then untouched) or when folder is "", with error (when
// given) naming the file and the system's reason.
[[nodiscard]] bool writeAnimInf(const FrameSet& set, int32_t trimSize, const QString& folder, QString* error = nullptr);

// folder/Anim.inf as the user reads it in a message.
[[nodiscard]] QString animInfPathShown(const QString& folder);

// Why a read of folder/Anim.inf failed, naming the file: the line (from 1)
// and what is wrong with it; for a head that breaks its rules, which one; for
// a file that cannot be read, the system's words.
[[nodiscard]] QString animInfReadFailureText(const QString& folder, const AnimInfParse& read);

// Before an export into an existing frame folder takes the IDs of its
// Anim.inf head: "" when there is no Anim.inf or its head gives a sound name
// and IDs; else the text of the message "Error", naming the file and saying
// that the IDs could not be read (the export then stops before it draws new
// IDs, so the next package does not get a second name).
[[nodiscard]] QString reusedHeadProblem(const QString& folder);

// The model name and IDs of folder/Anim.inf (its first seven lines; see
// parseAnimInfHead).
[[nodiscard]] std::optional<AnimInfHead> readAnimInfHead(const QString& folder);

}  // namespace roz
