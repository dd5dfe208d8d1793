/*
 * Checks that growPictureRecord resizes the five parallel lists of a PictureRecord together and
 * keeps what they already hold. In the table, a count that is a multiple of ten (zero included)
 * brings each list to count + 13, unless the lists are already that long. Other counts and
 * negative counts leave the sizes unchanged. Calling it with each new index before writing there
 * always leaves room.
 */
#include "framesets/model/picture_record_growth.h"

#include <gtest/gtest.h>

namespace roz {

namespace {

TEST(PicRecGrow, GrowsAtMultiplesOfTenKeepingContents) {
  const struct {
    int32_t count;
    qsizetype before, after;
  } cases[] = {
      {0, 0, 13},
      {1, 13, 13},
      {9, 13, 13},
      {10, 13, 23},
      {10, 0, 23},
      {11, 23, 23},
      {20, 23, 33},
      {15, 23, 23},
      {30, 33, 43},
      {100, 43, 113},
      // Lists never shrink, and a negative count changes nothing.
      {10, 40, 40},
      {0, 20, 20},
      {-10, 0, 0},
      {-3, 5, 5},
  };
  for (const auto& c : cases) {
    PictureRecord rec;
    rec.targetBoxes.resize(c.before);
    rec.dayNames.resize(c.before);
    rec.alphaNames.resize(c.before);
    rec.nightNames.resize(c.before);
    rec.nightAlphaNames.resize(c.before);
    // Slot 3 is marked in every list whenever it exists, so the later checks prove the entries
    // survive a resize, e.g. count 20 taking 23 entries to 33.
    if (c.before > 3) {
      rec.dayNames[3] = QStringLiteral("day");
      rec.alphaNames[3] = QStringLiteral("alpha");
      rec.nightNames[3] = QStringLiteral("night");
      rec.nightAlphaNames[3] = QStringLiteral("nightalpha");
      rec.targetBoxes[3].left = 42;
    }
    growPictureRecord(rec, c.count);
    EXPECT_EQ(rec.targetBoxes.size(), c.after) << c.count << " " << c.before;
    EXPECT_EQ(rec.dayNames.size(), c.after) << c.count << " " << c.before;
    EXPECT_EQ(rec.alphaNames.size(), c.after) << c.count << " " << c.before;
    EXPECT_EQ(rec.nightNames.size(), c.after) << c.count << " " << c.before;
    EXPECT_EQ(rec.nightAlphaNames.size(), c.after) << c.count << " " << c.before;
    if (c.before > 3) {
      EXPECT_EQ(rec.dayNames[3], "day");
      EXPECT_EQ(rec.alphaNames[3], "alpha");
      EXPECT_EQ(rec.nightNames[3], "night");
      EXPECT_EQ(rec.nightAlphaNames[3], "nightalpha");
      EXPECT_EQ(rec.targetBoxes[3].left, 42);
    }
  }
}

TEST(PicRecGrow, KeepsRoomForTheNextEntryWhenCalledWithTheCount) {
  PictureRecord rec;
  // At n 10 the size of 13 becomes 23, so index 10 stays in range.
  for (int32_t n = 0; n < 95; ++n) {
    growPictureRecord(rec, n);
    ASSERT_GT(rec.dayNames.size(), n) << n;
    rec.dayNames[n] = QString::number(n);
  }
  for (int32_t n = 0; n < 95; ++n) EXPECT_EQ(rec.dayNames[n], QString::number(n));
}

}  // namespace

}  // namespace roz
