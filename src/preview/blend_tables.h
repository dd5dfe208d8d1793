#pragma once
// The alpha blend's products, worked out once: the intake's night composite
// and the preview's blended display look them up per pixel instead of
// multiplying and rounding for every channel.
#include <array>
#include <cstdint>

namespace roz {

struct BlendTables {
  // [alpha][colour] = the nearest integer to alpha / 255 * colour.
  std::array<std::array<int32_t, 256>, 256> alphaMul;
  // [alpha][colour] = the nearest integer to (255 - alpha) / 255 * colour.
  std::array<std::array<int32_t, 256>, 256> invAlphaMul;
};

// The tables, built on first use (safe from any thread) and never changed.
const BlendTables& blendTables();

}  // namespace roz
