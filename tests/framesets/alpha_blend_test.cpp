#include "framesets/alpha_blend.h"

#include <gtest/gtest.h>

#include "core/app_state.h"

namespace roz {

namespace {

class BlendAlphaTest : public ::testing::Test {
 protected:
  void SetUp() override { Build_BlendTables(); }
  void TearDown() override { Build_BlendTables(); }
};

TEST_F(BlendAlphaTest, WeighsTheFirstColourByAlphaAndTheSecondByItsInverse) {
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

TEST_F(BlendAlphaTest, SumIsCappedAt255) {
  AlphaMulTab[200][250] = 200;
  InvAlphaMulTab[200][250] = 100;
  EXPECT_EQ(blendAlpha(200, 250, 250), 255);
}

}  // namespace

}  // namespace roz
