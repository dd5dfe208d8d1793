#pragma once
// What the main window works on, owned by the window: so far the exemplar
// options last confirmed in the Exemplar Options window (empty until the
// first OK), from which Make DAT builds. The frame sets, the current zoom,
// view and frame, the trimming size and the state flags still live in the
// program state App until they move here too.
#include "package/exm_options.h"

namespace roz {

struct Document {
  ExmOptions exemplarOptions;
};

}  // namespace roz
