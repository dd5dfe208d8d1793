// The ATC and AVP records' bytes.
#include "formats/atc_avp.h"

#include <gtest/gtest.h>

namespace roz {

namespace {

constexpr uint32_t kBase = 0x5D2E0000;
constexpr uint32_t kGroup = 0x6A3F1B2C;

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// Plane 3, X 0, Y 80, size 100 by 80 and offsets -3 and 5 come out as 03, the tag 08, then 00, 50,
// 64, 50, fd and 05: one byte per value, with the negative offset written as its two's-complement
// byte.
TEST(AnimRecords, AvpViewBytes) {
  AvpView v;
  ASSERT_TRUE(makeAvpView(3, 0, 80, 100, 80, -3, 5, &v));
  // Plane, tag 8, X, Y (X and Y together the 16-bit Y x 256 + X), size, offsets.
  EXPECT_EQ(encodeAvpView(v), Hex("0308005064"
                                  "50fd05"));
  // The top of each range: 255 for plane, position and size, and -128 and 127 for the offsets,
  // which are signed bytes (80 and 7f).
  ASSERT_TRUE(makeAvpView(255, 255, 255, 255, 255, -128, 127, &v));
  EXPECT_EQ(encodeAvpView(v), Hex("ff08ffffffff807f"));
}

// Each case puts one value outside its byte: plane, X and Y must fit 0 to 255, width and height 1
// to 255, and the offsets -128 to 127.
TEST(AnimRecords, AvpViewRefusesValuesOutsideTheirByte) {
  struct Case {
    int32_t plane, x, y, w, h, ox, oy;
  } cases[] = {
      {256, 0, 0, 4, 4, 0, 0}, {-1, 0, 0, 4, 4, 0, 0},  {0, 256, 0, 4, 4, 0, 0},  {0, -1, 0, 4, 4, 0, 0},
      {0, 0, 256, 4, 4, 0, 0}, {0, 0, 0, 0, 4, 0, 0},   {0, 0, 0, 256, 4, 0, 0},  {0, 0, 0, 4, 0, 0, 0},
      {0, 0, 0, 4, 256, 0, 0}, {0, 0, 0, 4, 4, 128, 0}, {0, 0, 0, 4, 4, -129, 0}, {0, 0, 0, 4, 4, 0, 200},
  };
  for (const auto& c : cases) {
    AvpView v;
    // Plane 42 marks the view, so the check below shows that a refused call leaves every field as
    // it was.
    v.Plane = 42;
    QString error;
    EXPECT_FALSE(makeAvpView(c.plane, c.x, c.y, c.w, c.h, c.ox, c.oy, &v, &error))
        << c.plane << " " << c.x << " " << c.y << " " << c.w << " " << c.h << " " << c.ox << " " << c.oy;
    EXPECT_EQ(v, (AvpView{42, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(error.isEmpty());
  }
}

// Only the instances tell day from night; every other word, the two leading words included, is
// equal in both records. The five AVP instances follow as little-endian words in zoom order, the
// first two zero, and the frame count 20 ends the record as 14000000.
TEST(AnimRecords, AtcBytesOfADayAndNightPropShownAtZoom345) {
  // The day and night records of a prop shown at zoom levels 3 to 5, 20 frames.
  AtcRec day;
  day.FshGroup = kGroup;
  day.FshInstance = kBase;
  day.AvpGroup = kGroup;
  day.AvpInstance = {0, 0, kBase, kBase + 1, kBase + 2};
  day.frameCount = 20;
  AtcRec night = day;
  night.FshInstance = kBase + 0x1000;
  night.AvpInstance = {0, 0, kBase + 0x1000, kBase + 0x1001, kBase + 0x1002};
  EXPECT_EQ(encodeAtc(day), Hex("ecd1a529"
                                "440eb57a"
                                "2c1b3f6a"
                                "00002e5d"
                                "75cdad09"
                                "2c1b3f6a"
                                "00000000"
                                "00000000"
                                "00002e5d"
                                "01002e5d"
                                "02002e5d"
                                "14000000"));
  EXPECT_EQ(encodeAtc(night), Hex("ecd1a529"
                                  "440eb57a"
                                  "2c1b3f6a"
                                  "00102e5d"
                                  "75cdad09"
                                  "2c1b3f6a"
                                  "00000000"
                                  "00000000"
                                  "00102e5d"
                                  "01102e5d"
                                  "02102e5d"
                                  "14000000"));
}

// A default head fills the first 36 bytes, then the four views follow at 8 bytes each, 68 in all;
// view v has plane v, X 4v and offsets 50-v and -v, so view 1 ends 31 ff.
TEST(AnimRecords, AvpBytesHeadThenFourViews) {
  AvpRec avp;  // the head as a new record has it
  for (int v = 0; v < 4; ++v) ASSERT_TRUE(makeAvpView(v, 4 * v, 80, 100, 80, 50 - v, -v, &avp.views[v]));
  const QByteArray b = encodeAvp(avp);
  ASSERT_EQ(b.size(), 68);
  EXPECT_EQ(b, Hex("75cdad09"
                   "04000000"
                   "01000000"
                   "01000000"
                   "00000000000000000000000000000000"
                   "04000000"
                   "0008005064503200"
                   "010804506450"
                   "31ff"
                   "020808506450"
                   "30fe"
                   "03080c506450"
                   "2ffd"));
}

}  // namespace

}  // namespace roz
