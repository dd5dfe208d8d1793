#pragma once
// The alpha blend with which the intake composes the night pictures.
#include <cstdint>

namespace roz {

// alphaMul[a][c1] + invAlphaMul[a][c2] of the blend tables, at most 255.
// Arguments outside 0-255 are clamped.
int32_t blendAlpha(int32_t a, int32_t c1, int32_t c2);

}  // namespace roz
