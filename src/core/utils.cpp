#include "core/utils.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace roz {

void waitTenths(double tenths) {
  if (!std::isfinite(tenths) || tenths <= 0.0) return;
  // Far beyond any playback delay, and safely inside the clock's range.
  constexpr double kMaxTenths = 1.0e9;
  if (tenths > kMaxTenths) tenths = kMaxTenths;
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double, std::milli>(tenths * 100.0));
  // sleep_until may wake early on a signal; sleep again until the end is reached.
  while (std::chrono::steady_clock::now() < end) std::this_thread::sleep_until(end);
}

}  // namespace roz
