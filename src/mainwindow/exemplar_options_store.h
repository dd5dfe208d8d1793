#pragma once
// The exemplar options the window last confirmed.
//
// PROGRAM-WIDE STATE, to be replaced: this is the one copy of the options
// until the main window's document holds them. The Exemplar Options window
// fills it at OK (confirmOptions for the set and IDs it was opened for), and
// Make DAT builds from it; nothing under src/package reads it.
#include "package/exm_options.h"

namespace roz {

// Empty until the first OK.
extern ExmOptions exemplarOptions;

}  // namespace roz
