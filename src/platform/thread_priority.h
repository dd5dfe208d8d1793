#pragma once
// Worker threads of long jobs yield the processor to the window thread: the
// window thread's own share of a job (packing planes, status texts, the
// preview) and its event loop go first, the workers take every core left.

namespace roz {

// Lowers the calling thread's scheduling priority for the rest of its life
// (threads it starts inherit it). Where the system has no per-thread
// priority, nothing changes.
void lowerThisThreadPriority();

}  // namespace roz
