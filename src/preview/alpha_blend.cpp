/*
 * Clamps the three inputs into the tables' 0 to 255 range, adds the two lookups and caps the sum
 * at 255.
 */
#include "preview/alpha_blend.h"

#include <algorithm>

#include "preview/blend_tables.h"

namespace roz {

int32_t blendAlpha(int32_t a, int32_t c1, int32_t c2) {
  a = std::clamp(a, 0, 255);
  c1 = std::clamp(c1, 0, 255);
  c2 = std::clamp(c2, 0, 255);
  const BlendTables& t = blendTables();
  return std::min(t.alphaMul[size_t(a)][size_t(c1)] + t.invAlphaMul[size_t(a)][size_t(c2)], 255);
}

}  // namespace roz
