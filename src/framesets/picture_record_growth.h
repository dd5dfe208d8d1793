#pragma once
// Room in a picture record's per-target lists while the intake fills them.
#include <cstdint>

#include "core/model_types.h"

namespace roz {

// When count is a multiple of 10 (0 included), makes room in the five
// per-target lists of rec for indices 0 to count + 12, keeping their
// contents; otherwise, or when the lists are already that long, nothing.
// Lists never shrink.
void growPictureRecord(PictureRecord& rec, int32_t count);

}  // namespace roz
