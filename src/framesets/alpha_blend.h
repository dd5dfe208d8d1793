#pragma once
// The alpha blend with which the intake composes the night pictures and the
// preview lays a picture over the city background.
#include <cstdint>
#include <memory>

namespace roz {

// mul[a][c] is the nearest integer to a / 255 * c, inv[a][c] the nearest to
// (255 - a) / 255 * c; halves go to even.
struct BlendTables {
  int32_t mul[256][256];
  int32_t inv[256][256];
};

// A fresh copy of the tables (on the heap: they are half a megabyte).
std::unique_ptr<BlendTables> makeBlendTables();

// The tables every blend uses: made on first use, never changed.
const BlendTables& blendTables();

// tables.mul[a][c1] + tables.inv[a][c2], at most 255. Arguments outside
// 0-255 are clamped.
int32_t blendAlpha(const BlendTables& tables, int32_t a, int32_t c1, int32_t c2);
// The same over blendTables().
int32_t blendAlpha(int32_t a, int32_t c1, int32_t c2);

}  // namespace roz
