#pragma once
// The file names of a frame folder's pictures.
#include <QString>
#include <cstdint>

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
QString frameFileName(const QString& modelName, int32_t frame, int32_t zoom, int32_t view,
                      FrameKind kind, const QString& target);

}  // namespace roz
