#pragma once
// The alpha blend with which the intake composes the night pictures.
#include <cstdint>

namespace roz {

// AlphaMulTab(a, c1) + InvAlphaMulTab(a, c2), at most 255. Arguments outside
// 0-255 are clamped. Needs the blend tables (Build_BlendTables).
int32_t blendAlpha(int32_t a, int32_t c1, int32_t c2);

}  // namespace roz
