/*
 * Checks the shared blend tables and blendAlpha. mul[a][c] holds c weighted by a/255, and
 * inv[a][c] holds c weighted by (255 - a)/255. blendAlpha adds the two table entries, after
 * clamping each argument to 0-255. For example, a = 128, c1 = 100, c2 = 8 gives 50 + 4 = 54.
 */
#include "framesets/alpha_blend.h"

#include <gtest/gtest.h>

namespace roz {

namespace {

TEST(BlendTablesTest, HoldTheWeightedColoursRoundedHalfToEven) {
  const BlendTables& t = blendTables();
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(t.mul[255][c], c);
    EXPECT_EQ(t.mul[0][c], 0);
    EXPECT_EQ(t.inv[0][c], c);
    EXPECT_EQ(t.inv[255][c], 0);
  }
  EXPECT_EQ(t.mul[128][255], 128);
  // 255 x 127/255 is exactly 127, which explains why the two halves of 255 come out as 128 and
  // 127.
  EXPECT_EQ(t.inv[128][255], 127);
  EXPECT_EQ(t.mul[1][128], 1);  // 0.502 rounds up
  EXPECT_EQ(t.mul[1][127], 0);  // 0.498 rounds down
}

TEST(BlendAlphaTest, WeighsTheFirstColourByAlphaAndTheSecondByItsInverse) {
  const struct {
    int32_t a, c1, c2, expected;
  } cases[] = {
      {255, 40, 99, 40},    // full alpha: the first colour
      {0, 40, 99, 99},      // no alpha: the second colour
      {128, 100, 8, 54},    // 50 + 4
      {128, 50, 9, 29},     // 25 + 4
      {128, 0, 15, 7},      // 0 + round(7.47)
      {1, 128, 0, 1},       // 0.502 rounds up
      {255, 255, 255, 255},
      {0, 0, 0, 0},
      {300, 40, 99, 40},    // arguments are kept within 0-255
      {-5, 40, 99, 99},
      {128, 999, -3, 128},
  };
  for (const auto& c : cases)
    EXPECT_EQ(blendAlpha(c.a, c.c1, c.c2), c.expected) << c.a << " " << c.c1 << " " << c.c2;
}

TEST(BlendAlphaTest, SumIsCappedAt255) {
  // makeBlendTables returns a separate copy that can be written to. Forcing 200 + 100 = 300 shows
  // the overload that takes a table caps the sum at 255.
  std::unique_ptr<BlendTables> tables = makeBlendTables();
  tables->mul[200][250] = 200;
  tables->inv[200][250] = 100;
  EXPECT_EQ(blendAlpha(*tables, 200, 250, 250), 255);
}

}  // namespace

}  // namespace roz
