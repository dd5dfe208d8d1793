/*
 * Tests for the frame-set model helpers. They cover copying picture records and zoom levels,
 * rebuilding the zoom and frame arrays, finding the first matching picture record, keeping the
 * set's header in zoom record 0, deriving a view's target layout string, and deciding whether a
 * record's targets can be composed. A copy duplicates arrays element by element but shares the
 * pictures, so a copy's pixels sit at the same address as the source's. Frame arrays always hold
 * FrameCount + 1 entries, the last one empty.
 */
#include "framesets/model/anim_model.h"

#include <gtest/gtest.h>

#include <QImage>

#include "formats/order_string.h"
#include "model_test_print.h"

namespace roz {

namespace {

// Each test gets a default FrameSet, whose zooms start empty. ZoomHeaderKeepsNameCountAndIds
// depends on this when it stores and restores before any zoom exists.
class AnimModelTest : public testing::Test {
 protected:
  FrameSet set_;
};

// A solid RGB32 picture. The tests compare constBits() of copies, so a shared picture shows up as
// the same pixel buffer.
QImage Filled(int w, int h, QRgb colour) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(colour);
  return img;
}

// Fills each per-target array with exactly `targets` entries and adds no trailing empty entry.
// Each name carries the frame and target index, so Record(3, 1, 2, 2) gives dayNames "M_3_DT0.BMP"
// and "M_3_DT1.BMP". The boxes are default PixelBox values.
PictureRecord Record(int frame, int zoom, int view, int targets) {
  PictureRecord p;
  p.frame = frame;
  p.zoom = zoom;
  p.view = view;
  p.targetCount = targets;
  for (int t = 0; t < targets; ++t) {
    p.targetBoxes.append(PixelBox{});
    p.dayNames.append(QStringLiteral("M_%1_DT%2.BMP").arg(frame).arg(t));
    p.alphaNames.append(QStringLiteral("M_%1_DA%2.BMP").arg(frame).arg(t));
    p.nightNames.append(QStringLiteral("M_%1_NT%2.BMP").arg(frame).arg(t));
  }
  return p;
}

TEST_F(AnimModelTest, RecordCopiesCopyArraysAndSharePictures) {
  PictureRecord a = Record(3, 1, 2, 2);
  a.pictureSize.width = 256;
  PictureRecord b;
  copyPictureRecord(a, b);
  EXPECT_EQ(b, a);
  // The copy is edited after copying. If the arrays were shared, the source's name and box would
  // change as well.
  b.dayNames[0] = QStringLiteral("other");
  b.targetBoxes[1].left = 9;
  EXPECT_EQ(a.dayNames[0], QStringLiteral("M_3_DT0.BMP"));  // element by element, not shared
  EXPECT_EQ(a.targetBoxes[1].left, 0);

  ZoomLevel z;
  z.modelName = QStringLiteral("Fountain");
  z.views[2].order = defaultOrderString(3);
  recreateFrames(z.views[2], 1);
  z.views[2].frames[0].dayPicture = Filled(4, 4, qRgb(1, 2, 3));
  ZoomLevel copy;
  copyZoomLevel(z, copy);
  EXPECT_EQ(copy, z);
  // The picture is the same object: same pixels in memory.
  EXPECT_EQ(copy.views[2].frames[0].dayPicture.constBits(), z.views[2].frames[0].dayPicture.constBits());
  // recreateFrames(…, 1) made two entries, one frame plus the extra. Growing the copy must leave
  // the source's array at two.
  copy.views[2].frames.append(FrameEntry{});
  EXPECT_EQ(z.views[2].frames.size(), 2);
}

TEST_F(AnimModelTest, ZoomsSavedEqualsZoomsAfterCopy) {
  recreateZooms(set_.zooms);
  set_.zooms[4].views[3].present = true;
  set_.zooms[4].views[3].boundingBox = PixelBox{0, 0, 123, 0};
  recreateFrames(set_.zooms[4].views[3], 2);
  set_.zooms[4].views[3].frames[1].alphaPicture = Filled(2, 2, qRgb(9, 9, 9));
  QVector<ZoomLevel> saved;
  copyZooms(set_.zooms, saved);
  ASSERT_EQ(saved.size(), 5);
  EXPECT_EQ(saved, set_.zooms);
  EXPECT_EQ(saved[4].views[3].frames[1].alphaPicture.constBits(),
            set_.zooms[4].views[3].frames[1].alphaPicture.constBits());
  // Copying onto itself must keep every record, pictures included.
  copyZooms(set_.zooms, set_.zooms);  // onto itself: unchanged
  EXPECT_EQ(saved, set_.zooms);
}

TEST_F(AnimModelTest, ReCreateZoomsGivesFiveEmptyRecords) {
  set_.zooms.resize(2);
  set_.zooms[0].modelName = QStringLiteral("old");
  set_.zooms[1].views[0].present = true;
  recreateZooms(set_.zooms);
  // The prior size of two and the edited contents are both discarded. The result is kZoomCount
  // default records.
  ASSERT_EQ(set_.zooms.size(), kZoomCount);
  for (const ZoomLevel& z : set_.zooms) EXPECT_EQ(z, ZoomLevel{});
}

TEST_F(AnimModelTest, FramesHoldFrameCountPlusTheExtraEntry) {
  View v;
  ASSERT_TRUE(recreateFrames(v, 0));
  EXPECT_EQ(v.frames.size(), 1);
  ASSERT_TRUE(recreateFrames(v, 120));
  ASSERT_EQ(v.frames.size(), 121);
  // An entry that no record fills stays empty: PicIdx 0, no pictures.
  EXPECT_EQ(v.frames[120].pictureIndex, 0);
  EXPECT_TRUE(v.frames[120].dayPicture.isNull());
  EXPECT_TRUE(v.frames[120].nightPicture.isNull());
  EXPECT_TRUE(v.frames[120].alphaPicture.isNull());
  // A negative count is refused and the 121 existing entries stay.
  EXPECT_FALSE(recreateFrames(v, -1));
  EXPECT_EQ(v.frames.size(), 121);
}

TEST_F(AnimModelTest, FindPicRecGivesTheFirstMatchingRecord) {
  set_.pics = {Record(0, 0, 0, 1), Record(1, 0, 0, 1), Record(1, 0, 0, 2),
               Record(0, 4, 3, 1), Record(2, 0, 0, 1), PictureRecord{}};
  set_.picCount = 5;
  struct Case {
    int frame, zoom, view, want;
  };
  // Records 1 and 2 both match frame 1, zoom 0, view 0, and the first one, index 1, wins. Frame 3
  // matches nothing and gives -1.
  const Case cases[] = {
      {0, 0, 0, 0},  {1, 0, 0, 1},  {0, 4, 3, 3}, {2, 0, 0, 4}, {3, 0, 0, -1},  // no record: the entry stays empty
      {0, 0, 1, -1}, {0, 3, 3, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(findPictureRecord(set_, c.frame, c.zoom, c.view), c.want) << c.frame << c.zoom << c.view;
  // Only records 0 to PicCount - 1 are searched; a count past the array is bounded.
  set_.picCount = 4;
  EXPECT_EQ(findPictureRecord(set_, 2, 0, 0), -1);
  // The overload with an explicit count clamps 1000 to the six records, so record 4 is found. A
  // negative count or an empty array searches nothing.
  EXPECT_EQ(findPictureRecord(set_.pics, 1000, 2, 0, 0), 4);
  EXPECT_EQ(findPictureRecord(set_.pics, -3, 0, 0, 0), -1);
  EXPECT_EQ(findPictureRecord({}, 10, 0, 0, 0), -1);
}

TEST_F(AnimModelTest, ZoomHeaderKeepsNameCountAndIds) {
  // With no zoom records, both calls do nothing.
  storeZoomHeader(set_);  // nothing to store into: no crash
  restoreZoomHeader(set_);
  recreateZooms(set_.zooms);
  set_.modelName = QStringLiteral("Fountain");
  set_.frameCount = 12;
  set_.groupIdText = QStringLiteral("AB12CD34");
  set_.instanceIdText = QStringLiteral("56780000");
  storeZoomHeader(set_);
  EXPECT_EQ(set_.zooms[0].modelName, QStringLiteral("Fountain"));
  EXPECT_EQ(set_.zooms[0].frameCount, 12);
  EXPECT_EQ(set_.zooms[1], ZoomLevel{});  // only zoom record 0 keeps them
  set_.modelName = QStringLiteral("Edited");
  set_.frameCount = 30;
  set_.groupIdText = QStringLiteral("00000000");
  set_.instanceIdText = QStringLiteral("11110000");
  restoreZoomHeader(set_);
  EXPECT_EQ(set_.modelName, QStringLiteral("Fountain"));
  EXPECT_EQ(set_.frameCount, 12);
  EXPECT_EQ(set_.groupIdText, QStringLiteral("AB12CD34"));
  EXPECT_EQ(set_.instanceIdText, QStringLiteral("56780000"));
}

TEST_F(AnimModelTest, ViewOrderComesFromTheFirstFrameOfSeveralTargets) {
  // Single-target frames keep the order empty.
  View single;
  EXPECT_EQ(ensureViewOrder(single, 1), QString());
  EXPECT_EQ(ensureViewOrder(single, 1), QString());
  EXPECT_TRUE(single.order.isEmpty());

  View two;
  // Two targets give a fixed layout string, stored in the view and also returned.
  EXPECT_EQ(ensureViewOrder(two, 2), QStringLiteral("0201000000::010001::.."));
  EXPECT_EQ(two.order, QStringLiteral("0201000000::010001::.."));

  // Three targets: a 2 x 2 grid with its last cell empty; a later frame with
  // more targets keeps that layout.
  View v;
  // Once an order is stored, later frames with more targets return that same string. A
  // single-target frame returns an empty string without clearing it.
  EXPECT_EQ(ensureViewOrder(v, 3), QStringLiteral("020200000001::010002::.."));
  EXPECT_EQ(ensureViewOrder(v, 4), QStringLiteral("020200000001::010002::.."));
  EXPECT_EQ(ensureViewOrder(v, 1), QString());  // a single target is shown as it is
  EXPECT_EQ(v.order, QStringLiteral("020200000001::010002::.."));

  // More than 100 targets cannot be described by an order string.
  View big;
  EXPECT_EQ(ensureViewOrder(big, 101), QString());
  EXPECT_TRUE(big.order.isEmpty());
}

TEST_F(AnimModelTest, WhichRecordsCanBeComposed) {
  const QString three = defaultOrderString(3);
  PictureRecord noNight = Record(0, 0, 0, 3);
  noNight.nightNames.clear();
  PictureRecord shortNames = Record(0, 0, 0, 3);
  shortNames.alphaNames.removeLast();
  PictureRecord shortBoxes = Record(0, 0, 0, 2);
  shortBoxes.targetBoxes.removeLast();
  struct Case {
    const char* name;
    PictureRecord rec;
    QString order;
    bool night;
    bool want;
  };
  // A record is composable when its count is between 1 and 100. Its name and box arrays must each
  // cover the count, and night names count only when night is asked for. A given layout must name
  // no more targets than the record has. With one target, the layout is ignored.
  const Case cases[] = {
      {"one target", Record(0, 0, 0, 1), QString(), false, true},
      {"one target, any view order", Record(0, 0, 0, 1), three, true, true},
      {"no target", Record(0, 0, 0, 0), QString(), false, false},
      {"negative count", Record(0, 0, 0, -1), QString(), false, false},
      {"default layout", Record(0, 0, 0, 5), QString(), true, true},
      {"more targets than the layout names", Record(0, 0, 0, 4), three, false, true},
      {"fewer targets than the layout names", Record(0, 0, 0, 2), three, false, false},
      {"unreadable layout", Record(0, 0, 0, 2), QStringLiteral("0201"), false, false},
      {"more than 100 targets", Record(0, 0, 0, 101), QString(), false, false},
      {"names missing", shortNames, QString(), false, false},
      {"boxes missing", shortBoxes, QString(), false, false},
      {"night names needed", noNight, QString(), true, false},
      {"night names not needed", noNight, QString(), false, true},
  };
  for (const Case& c : cases) EXPECT_EQ(canCompose(c.rec, c.order, c.night), c.want) << c.name;
}

}  // namespace

}  // namespace roz
