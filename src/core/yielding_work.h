#pragma once
// Heavy pure work (DXT3 of a slot's planes, QFS of a large package entry) runs
// on worker threads while the window thread goes on answering its events: the
// build's status texts and stop checks stay on the window thread, in their
// order, and only the number crunching moves off it.
#include <chrono>
#include <functional>

#include "core/job_context.h"

namespace roz {

// How often the waiting window thread lets pending events run.
inline constexpr std::chrono::milliseconds kYieldInterval{50};

// Runs work off the window thread (runOffWindowThread, for work that hands
// no steps back); the calling thread meanwhile yields through the job
// context every kYieldInterval until work has returned. The work must not touch the window or the program-wide
// state the event handlers change. An exception thrown by the work is thrown
// again on the calling thread.
void runYielding(JobContext& context, const std::function<void()>& work);

// Waits until done() is true, yielding through the job context every
// kYieldInterval meanwhile. wait(timeout) blocks the calling thread for at
// most timeout and returns early when done() may have changed (a condition
// variable's wait_for, for example); done() is checked after every wake-up.
void waitYielding(JobContext& context, const std::function<bool()>& done,
                  const std::function<void(std::chrono::milliseconds)>& wait);

}  // namespace roz
