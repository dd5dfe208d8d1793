// A window's place as the settings file keeps it (twips) and as the program
// works with it (pixels).
#include <gtest/gtest.h>

#include "startup/settings.h"

namespace roz {

namespace {

TEST(WindowPixelsTest, TwipsBecomePixelsRoundedAndBack) {
  struct Case {
    const char* what;
    int32_t twipsX, twipsY;
    QPoint pixels;
  } cases[] = {
      {"whole pixels", 3000, 1500, QPoint(200, 100)},
      {"negative", -1500, -555, QPoint(-100, -37)},
      {"rounded to the nearest pixel", 22, 7, QPoint(1, 0)},
      {"zero", 0, 0, QPoint(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwipsPoint twips;
    twips.x = c.twipsX;
    twips.y = c.twipsY;
    EXPECT_EQ(windowPixels(twips), c.pixels);
    const TwipsPoint back = windowTwips(c.pixels);
    EXPECT_EQ(back.x, c.pixels.x() * 15);
    EXPECT_EQ(back.y, c.pixels.y() * 15);
  }
}

}  // namespace

}  // namespace roz
