#include "preview/alpha_blend.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "preview/blend_tables.h"

namespace roz {

namespace {

TEST(BlendAlphaTest, WeighsTheFirstColourByAlphaAndTheSecondByItsInverse) {
  const struct {
    int32_t a, c1, c2, expected;
  } cases[] = {
      {255, 40, 99, 40},                                             // full alpha: the first colour
      {0, 40, 99, 99},                                               // no alpha: the second colour
      {128, 100, 8, 54},                                             // 50 + 4
      {128, 50, 9, 29},                                              // 25 + 4
      {128, 0, 15, 7},                                               // 0 + round(7.47)
      {1, 128, 0, 1},                                                // 0.502 rounds up
      {255, 255, 255, 255}, {0, 0, 0, 0},        {300, 40, 99, 40},  // arguments are kept within 0-255
      {-5, 40, 99, 99},     {128, 999, -3, 128},
  };
  for (const auto& c : cases) EXPECT_EQ(blendAlpha(c.a, c.c1, c.c2), c.expected) << c.a << " " << c.c1 << " " << c.c2;
}

// The cap at 255 guards a sum the tables never reach: the two weights of an
// alpha add up to one, and each product rounds to at most its colour's share.
TEST(BlendAlphaTest, SumNeverReachesTheCap) {
  const BlendTables& t = blendTables();
  int32_t highest = 0;
  for (size_t a = 0; a < 256; ++a)
    for (size_t c1 = 0; c1 < 256; ++c1)
      for (size_t c2 = 0; c2 < 256; ++c2) highest = std::max(highest, t.alphaMul[a][c1] + t.invAlphaMul[a][c2]);
  EXPECT_EQ(highest, 255);
  EXPECT_EQ(blendAlpha(200, 250, 250), 250);
  EXPECT_EQ(blendAlpha(255, 255, 255), 255);
}

}  // namespace

}  // namespace roz
