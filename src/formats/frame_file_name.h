#pragma once
// The file names of a frame folder's pictures.
#include <QString>
#include <cstdint>
#include <optional>

namespace roz {

// The kinds of frame picture: day colour, day alpha, night colour, and the
// night alpha that exists only while the intake composes the night pictures.
enum class FrameKind { DT, DA, NT, NA };

// "DT", "DA", "NT" or "NA".
QString frameKindText(FrameKind kind);

// The target number in a render's name: its characters 7 and 8 as they stand
// (fewer when the name is shorter).
QString renderTargetDigits(const QString& tgaName);

// Model name, "_", the frame as six digits (or "CGF___" for a frame below 0),
// "_Z", the zoom digit ("12345"), the view letter ("SENW"), "_", the kind and
// the target, then ".BMP" (".NAL" for NA). Empty when the zoom or view index
// is out of range or the name would hold a path separator.
QString frameFileName(const QString& modelName, int32_t frame, int32_t zoom, int32_t view, FrameKind kind,
                      const QString& target);

// What a frame file name says: the arguments frameFileName made it from (the
// frame -1 for "CGF___").
struct FrameFileNameParts {
  QString modelName;
  int32_t frame = 0;
  int32_t zoom = 0;
  int32_t view = 0;
  FrameKind kind = FrameKind::DT;
  QString target;  // up to two characters
};

// Reads a name as frameFileName makes it, without regard to letter case (the
// folders of the game's system do not tell "a.bmp" from "A.BMP"); the model
// name is what stands before the last "_<frame>_Z<zoom><view>_" and comes
// back as written. Nothing for any other name, also for a kind whose ending
// is not its own (".NAL" for NA, ".BMP" for the others).
std::optional<FrameFileNameParts> parseFrameFileName(const QString& fileName);

}  // namespace roz
