#pragma once
// Fault injection for tests: an allocation of the picture work (merge,
// connect, shadow, trimming, the Matrix Sorter's re-ordering) that fails as
// if the machine had no memory left. The work asks takeAllocationFault at
// each picture it makes (core/picture_memory); a test arms it with
// injectAllocationFailure. Safe from any thread: a merge makes its pictures
// on several.

namespace roz {

// The allocation after `after` more that ask succeed fails, once.
void injectAllocationFailure(int after = 0);
// True, and the fault used up, when an armed failure is due at this
// allocation.
bool takeAllocationFault();
void clearAllocationFaults();

}  // namespace roz
