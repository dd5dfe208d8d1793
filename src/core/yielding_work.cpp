/*
 * Lets the window thread wait on work while it keeps yielding to events, either by polling a done
 * predicate or through runOffWindowThread with a relay left unused.
 */
#include "core/yielding_work.h"

#include "core/window_relay.h"

namespace roz {

void waitYielding(JobContext& context, const std::function<bool()>& done,
                  const std::function<void(std::chrono::milliseconds)>& wait) {
  using Clock = std::chrono::steady_clock;
  auto lastYield = Clock::now();
  while (!done()) {
    const auto sinceYield = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastYield);
    if (sinceYield >= kYieldInterval) {
      context.yield();
      lastYield = Clock::now();
      continue;
    }
    // Sleeps only what remains of the interval, so a wake-up does not delay the next yield.
    wait(kYieldInterval - sinceYield);
  }
}

void runYielding(JobContext& context, const std::function<void()>& work) {
  runOffWindowThread(context, [&work](WindowRelay&) { work(); });
}

}  // namespace roz
