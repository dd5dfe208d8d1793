#include "framesets/alpha_blend.h"

#include <algorithm>
#include <cmath>

namespace roz {

std::unique_ptr<BlendTables> makeBlendTables() {
  auto tables = std::make_unique<BlendTables>();
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      // The quotient first, then the product; nearbyint rounds halves to even.
      tables->mul[a][c] = static_cast<int32_t>(std::nearbyint(a / 255.0 * c));
      tables->inv[a][c] = static_cast<int32_t>(std::nearbyint((255 - a) / 255.0 * c));
    }
  }
  return tables;
}

const BlendTables& blendTables() {
  // Constant once made; C++ makes the first use thread-safe.
  static const std::unique_ptr<const BlendTables> tables = makeBlendTables();
  return *tables;
}

int32_t blendAlpha(const BlendTables& tables, int32_t a, int32_t c1, int32_t c2) {
  a = std::clamp(a, 0, 255);
  c1 = std::clamp(c1, 0, 255);
  c2 = std::clamp(c2, 0, 255);
  return std::min(tables.mul[a][c1] + tables.inv[a][c2], 255);
}

int32_t blendAlpha(int32_t a, int32_t c1, int32_t c2) { return blendAlpha(blendTables(), a, c1, c2); }

}  // namespace roz
