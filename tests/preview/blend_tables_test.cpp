/*
 * Checks blendTables: the rows for alpha 0 and 255 give zero or the colour itself, three sample
 * entries show rounding going both ways, and repeated calls return one object.
 */
#include "preview/blend_tables.h"

#include <gtest/gtest.h>

namespace roz {

namespace {

TEST(BlendTablesTest, HoldTheRoundedProductsOfAlphaAndColour) {
  const BlendTables& t = blendTables();
  for (size_t c = 0; c < 256; ++c) {
    // At full alpha the first table passes the colour through and the inverse table zeroes it; at
    // alpha 0 the roles swap.
    EXPECT_EQ(t.alphaMul[255][c], int32_t(c));
    EXPECT_EQ(t.alphaMul[0][c], 0);
    EXPECT_EQ(t.invAlphaMul[0][c], int32_t(c));
    EXPECT_EQ(t.invAlphaMul[255][c], 0);
  }
  const struct {
    size_t alpha, colour;
    int32_t mul, inv;
  } cases[] = {
      {128, 255, 128, 127},
      {1, 128, 1, 127},  // 0.502 rounds up
      {1, 127, 0, 127},  // 0.498 rounds down
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t.alphaMul[c.alpha][c.colour], c.mul) << c.alpha << " " << c.colour;
    EXPECT_EQ(t.invAlphaMul[c.alpha][c.colour], c.inv) << c.alpha << " " << c.colour;
  }
}

TEST(BlendTablesTest, AreBuiltOnce) { EXPECT_EQ(&blendTables(), &blendTables()); }

}  // namespace

}  // namespace roz
