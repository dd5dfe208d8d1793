#pragma once
// Room in a picture record's per-target lists while the intake fills them.
#include <QString>
#include <cstdint>

#include "core/model_types.h"

namespace roz {

// When count is a multiple of 10 (0 included), makes room in the five
// per-target lists of rec for indices 0 to count + 12, keeping their
// contents; otherwise, or when the lists are already that long, nothing.
// Lists never shrink.
void growPictureRecord(PictureRecord& rec, int32_t count);

// Counts a render into its record as the intake does: room in both the
// counted record (which lists render names) and the set's record of the
// same frame, zoom and view (growPictureRecord at the count so far), then
// the render's name entered at that count and the day or night count raised.
void countRender(PictureRecord& counted, PictureRecord& record, const QString& renderName, bool night);

}  // namespace roz
