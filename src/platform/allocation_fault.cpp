#include "platform/allocation_fault.h"

#include <atomic>

namespace roz {

namespace {

// Allocations still to succeed before the armed one fails; -1 when none is
// armed.
std::atomic<int> g_allocationsBeforeFault{-1};

}  // namespace

void injectAllocationFailure(int after) { g_allocationsBeforeFault = after < 0 ? 0 : after; }

bool takeAllocationFault() {
  int left = g_allocationsBeforeFault.load();
  while (left >= 0) {
    // Counting down to -1: the allocation that takes the count from 0 fails.
    if (g_allocationsBeforeFault.compare_exchange_weak(left, left - 1)) return left == 0;
  }
  return false;
}

void clearAllocationFaults() { g_allocationsBeforeFault = -1; }

}  // namespace roz
