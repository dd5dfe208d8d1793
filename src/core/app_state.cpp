#include "core/app_state.h"

#include <cmath>

namespace roz {

ProgramState App;
int32_t AlphaMulTab[256][256];
int32_t InvAlphaMulTab[256][256];

void Build_BlendTables() {
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      // The quotient first, then the product; nearbyint rounds halves to even.
      AlphaMulTab[a][c] = static_cast<int32_t>(std::nearbyint(a / 255.0 * c));
      InvAlphaMulTab[a][c] = static_cast<int32_t>(std::nearbyint((255 - a) / 255.0 * c));
    }
  }
}

void Reset_ProgramState() { App = ProgramState(); }

}  // namespace roz
