#include "framesets/alpha_blend.h"

#include <algorithm>

#include "core/app_state.h"

namespace roz {

int32_t blendAlpha(int32_t a, int32_t c1, int32_t c2) {
  a = std::clamp(a, 0, 255);
  c1 = std::clamp(c1, 0, 255);
  c2 = std::clamp(c2, 0, 255);
  return std::min(AlphaMulTab[a][c1] + InvAlphaMulTab[a][c2], 255);
}

}  // namespace roz
