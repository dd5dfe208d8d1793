#pragma once
// The preview's wait between two frames of its playback.

namespace roz {

// Blocks for about tenths/10 seconds without processing events; zero, a
// negative or a non-finite argument returns at once (no calibration is needed).
void waitTenths(double tenths);

}  // namespace roz
