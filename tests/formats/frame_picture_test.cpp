/*
 * Round-trip tests for 32-bit uncompressed BMP frame pictures with a 54-byte header.
 * frameBmpHeader builds the header fields and encodeBmpHeader serialises them. encodeFramePicture
 * puts that header in front of rows that have no padding, and decodeFramePicture reads it back
 * into a FramePicture. Every malformed input must fail with a non-empty error.
 */
#include "formats/frame_picture.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace roz {

namespace {

// Each int is cut to its low byte, so values from 0 to 255 come out as single bytes.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// The header of a 2x2 frame picture, byte by byte.
QByteArray TwoByTwoHeader() {
  // All multi-byte fields are little-endian. The pixel data offset of 54 is the 14-byte file
  // header plus the 40-byte information header.
  return Bytes({'B', 'M', 70, 0, 0, 0,          // type, file size 54 + 16
                0,   0,   0,  0,                // reserved
                54,  0,   0,  0,                // pixel data offset
                40,  0,   0,  0,                // information header size
                2,   0,   0,  0,                // width
                2,   0,   0,  0,                // height (bottom-up)
                1,   0,   32, 0,                // planes, bits per pixel
                0,   0,   0,  0,                // compression
                0,   0,   0,  0,                // image size
                0,   0,   0,  0, 0, 0, 0, 0,    // resolutions
                0,   0,   0,  0, 0, 0, 0, 0});  // colours used, important colours
}

TEST(FramePicture, HeaderHoldsTheFixedFields) {
  // The first argument is the pixel byte count: 16 is 2 x 2 pixels x 4 bytes, which gives the file
  // size of 70.
  EXPECT_EQ(encodeBmpHeader(frameBmpHeader(16, 2, 2)), TwoByTwoHeader());

  // With 256 x 256 pixels the sizes reach the third byte of each field, so the test checks every
  // byte of the little-endian fields.
  const QByteArray b = encodeBmpHeader(frameBmpHeader(256 * 256 * 4, 256, 256));
  // The file size field at offset 2 holds 54 + 262144 = 262198, which is 0x00040036.
  EXPECT_EQ(b.mid(2, 4), Bytes({0x36, 0x00, 0x04, 0x00}));  // 54 + 262144
  // Offset 18 holds the width and offset 22 the height, each 256 = 0x00000100.
  EXPECT_EQ(b.mid(18, 8), Bytes({0, 1, 0, 0, 0, 1, 0, 0}));
}

TEST(FramePicture, EncodesHeaderThenUnpaddedRows) {
  const QByteArray pixels = Bytes({1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255});
  // A 2 x 2 picture at 4 bytes per pixel needs exactly 16 pixel bytes after the header.
  EXPECT_EQ(encodeFramePicture(2, 2, pixels), TwoByTwoHeader() + pixels);

  // Odd widths have no padding: 3 x 1 gives 12 pixel bytes.
  const QByteArray row = Bytes({1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255});
  EXPECT_EQ(encodeFramePicture(3, 1, row).size(), 54 + 12);

  // Fifteen bytes is one short of 2 x 2 x 4, so the encoder returns nothing.
  EXPECT_TRUE(encodeFramePicture(2, 2, pixels.left(15)).isEmpty());
  EXPECT_TRUE(encodeFramePicture(0, 2, QByteArray()).isEmpty());
}

TEST(FramePicture, DecodeReadsBackWhatEncodeWrote) {
  // The last alpha byte is 0, which shows that decoding keeps alpha exactly as stored.
  const QByteArray pixels = Bytes({1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 0});
  FramePicture pic;
  QString error;
  ASSERT_TRUE(decodeFramePicture(encodeFramePicture(2, 2, pixels), &pic, &error)) << error.toStdString();
  EXPECT_EQ(pic.width, 2);
  EXPECT_EQ(pic.height, 2);
  // pixelsAt is the byte offset at which the pixels were found.
  EXPECT_EQ(pic.pixelsAt, 54);
  EXPECT_EQ(pic.pixels, pixels);
}

TEST(FramePicture, BrokenPicturesFailCleanly) {
  const QByteArray good = encodeFramePicture(2, 2, QByteArray(16, '\x7f'));
  // Each helper copies the good picture and overwrites one little-endian field at a header offset.
  auto with32 = [&](int at, int32_t value) {
    QByteArray b = good;
    qToLittleEndian<int32_t>(value, b.data() + at);
    return b;
  };
  auto with16 = [&](int at, int16_t value) {
    QByteArray b = good;
    qToLittleEndian<int16_t>(value, b.data() + at);
    return b;
  };
  const struct {
    const char* what;
    QByteArray data;
  } cases[] = {
      {"empty", QByteArray()},
      {"truncated header", good.left(53)},
      {"truncated pixels", good.left(good.size() - 1)},
      {"not BM", QByteArray("XM") + good.mid(2)},
      {"24 bits", with16(28, 24)},
      {"compressed", with32(30, 1)},
      {"zero width", with32(18, 0)},
      {"negative height", with32(22, -2)},
      {"huge width", with32(18, 0x7fffffff)},
      {"data offset past the end", with32(10, 1000)},
      {"data offset inside the header", with32(10, 10)},
      {"data offset leaving too few bytes", with32(10, 55)},
  };
  // In each broken case, decoding must return false and also set an error message.
  for (const auto& c : cases) {
    FramePicture pic;
    QString error;
    EXPECT_FALSE(decodeFramePicture(c.data, &pic, &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
  }
}

}  // namespace

}  // namespace roz
