/*
 * Checks the BMP codec: a 5x3 picture written by encodeBmp24 decodes back, copies of it with one
 * header field broken are refused by both decodeBmp and bmpPictureSize with a reason, and a
 * hand-made top-down 32-bit file decodes with its rows and channels in place.
 */
#include "formats/bmp.h"

#include <gtest/gtest.h>

namespace roz {

namespace {

TEST(Bmp, RejectsBrokenFiles) {
  QImage picture(5, 3, QImage::Format_RGB32);
  picture.fill(qRgb(1, 2, 3));
  const QByteArray good = encodeBmp24(picture);
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  auto patched = [&](int pos, QByteArray with) {
    QByteArray b = good;
    b.replace(pos, with.size(), with);
    return b;
  };
  // The patched positions are the BMP header's fields: 10 the pixel data offset, 18 the width, 28
  // the bit count and 30 the compression.
  const Case cases[] = {
      {"empty", QByteArray()},
      {"short header", good.left(20)},
      {"truncated pixels", good.left(good.size() - 1)},
      {"not BM", patched(0, "XX")},
      {"8 bit", patched(28, QByteArray("\x08\x00", 2))},
      {"compressed", patched(30, QByteArray("\x01\x00\x00\x00", 4))},
      {"zero width", patched(18, QByteArray("\x00\x00\x00\x00", 4))},
      {"huge width", patched(18, QByteArray("\xff\xff\xff\x7f", 4))},
      {"offset past end", patched(10, QByteArray("\xff\xff\x00\x00", 4))},
  };
  for (const auto& k : cases) {
    QImage out;
    QString err;
    EXPECT_FALSE(decodeBmp(k.bytes, &out, &err)) << k.name;
    EXPECT_FALSE(err.isEmpty()) << k.name;
    // Nor does the header alone give a size.
    int32_t width = 0, height = 0;
    EXPECT_FALSE(bmpPictureSize(k.bytes, k.bytes.size(), &width, &height)) << k.name;
  }
  QImage out;
  EXPECT_TRUE(decodeBmp(good, &out));
  EXPECT_EQ(out.size(), QSize(5, 3));
  int32_t width = 0, height = 0;
  // The header bytes alone are enough when the full file length is passed as the second argument.
  ASSERT_TRUE(bmpPictureSize(good.left(BmpHeader::kSize), good.size(), &width, &height));
  EXPECT_EQ(QSize(width, height), QSize(5, 3));
}

TEST(Bmp, ReadsTopDownAnd32BitPictures) {
  // A 2x1 top-down 32-bit picture written by hand.
  BmpHeader h;
  h.BitCount = 32;
  h.width = 2;
  h.height = -2;
  QByteArray b = encodeBmpHeader(h);
  // Pixels lie in blue, green, red, alpha order, so 1, 2, 3 reads as qRgb(3, 2, 1); with the
  // negative height the last four bytes are row 1, column 1.
  const char px[] = {1, 2, 3, (char)255, 4, 5, 6, (char)255, 7, 8, 9, (char)255, 10, 11, 12, (char)255};
  b.append(px, sizeof px);
  QImage out;
  ASSERT_TRUE(decodeBmp(b, &out));
  EXPECT_EQ(out.pixel(0, 0), qRgb(3, 2, 1));
  EXPECT_EQ(out.pixel(1, 1), qRgb(12, 11, 10));
  int32_t width = 0, height = 0;
  ASSERT_TRUE(bmpPictureSize(b, b.size(), &width, &height));
  EXPECT_EQ(QSize(width, height), QSize(2, 2));
}

}  // namespace

}  // namespace roz
