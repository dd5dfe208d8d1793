#include "preview/blend_tables.h"

#include <cmath>
#include <memory>

namespace roz {

namespace {

std::unique_ptr<const BlendTables> buildBlendTables() {
  auto tables = std::make_unique<BlendTables>();
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      // The quotient first, then the product; nearbyint rounds halves to even.
      tables->alphaMul[size_t(a)][size_t(c)] = static_cast<int32_t>(std::nearbyint(a / 255.0 * c));
      tables->invAlphaMul[size_t(a)][size_t(c)] = static_cast<int32_t>(std::nearbyint((255 - a) / 255.0 * c));
    }
  }
  return tables;
}

}  // namespace

const BlendTables& blendTables() {
  // 512 KiB: on the heap rather than in static storage of every program.
  static const std::unique_ptr<const BlendTables> tables = buildBlendTables();
  return *tables;
}

}  // namespace roz
