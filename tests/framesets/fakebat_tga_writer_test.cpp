// The stand-in BAT's TGA writer: the render files byte for byte.
#include <gtest/gtest.h>

#include <QtEndian>

#include "fakebat/tga_writer.h"
#include "fakebat_fixture.h"
#include "formats/tga.h"

namespace roz {

namespace {

using namespace fakebatfix;

// ---------------------------------------------------------------- TGA writer

TEST(FakeTgaWriterTest, WritesHeaderPacketsExtensionAreaAndFooterByteForByte) {
  // Two different pixels, laid out as a then b, b, so the one row has a lone pixel followed by a
  // repeat.
  const QByteArray a = Px(1, 2, 3, 255), b = Px(9, 8, 7, 128);
  // The last argument marks the pixels as pre-multiplied. The expected bytes below show that this
  // sets the attributes type, the extension area's last byte, to 4.
  const QByteArray tga = encodeTgaRle(3, 1, a + b + b, true);

  QByteArray expected;
  expected += QByteArray("\0\0\x0A\0\0\0\0\0\0\0\0\0", 12);  // no ID, no colour map, type 10
  expected += QByteArray("\x03\0\x01\0\x20\x08", 6);         // 3 x 1, 32 bits, 8 alpha bits, bottom-left
  // A packet head's high bit marks a run, and its low seven bits hold the count minus one. So 0x00
  // is one raw pixel and 0x81 is a run of two.
  expected += QByteArray("\x00", 1) + a;                     // raw packet of one
  expected += QByteArray("\x81", 1) + b;                     // run of two
  // The extension area is 495 bytes. Its first two bytes hold its own size, little-endian: 0x01EF
  // = 495.
  QByteArray extension(495, '\0');
  extension[0] = static_cast<char>(0xEF);  // its own size, 495
  extension[1] = 0x01;
  extension[494] = 4;  // pre-multiplied
  expected += extension;
  // The extension offset 0x1C = 28 is the 18-byte header plus 5 bytes of raw packet plus 5 bytes
  // of run packet. A zero developer-area offset follows.
  expected += QByteArray("\x1C\0\0\0\0\0\0\0", 8);  // extension area at 28; no developer area
  expected += QByteArray("TRUEVISION-XFILE.\0", 18);
  EXPECT_EQ(tga.toHex(), expected.toHex());

  // Not pre-multiplied: attributes type 3.
  const QByteArray plain = encodeTgaRle(3, 1, a + b + b, false);
  // The 26-byte footer is 8 bytes of offsets plus the 18-byte signature. The attributes byte just
  // before it is at size - 27.
  EXPECT_EQ(plain.at(plain.size() - 26 - 1), 3);
}

TEST(FakeTgaWriterTest, PacksRowsApartAndSplitsLongPacketsAndDecodesBack) {
  struct Case {
    const char* what;
    int32_t width, height;
    std::function<QByteArray(int32_t x, int32_t y)> pixel;
    QByteArray packetHeads;  // every packet head byte, in order
  };
  const auto same = [](int32_t, int32_t) { return Px(5, 6, 7, 8); };
  const auto ramp = [](int32_t x, int32_t y) { return Px(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255); };
  // In each case, 0xFF is a run of 128 and 0x7F is 128 raw pixels. For example, 130 equal pixels
  // give 0xFF then 0x81, that is 128 + 2.
  const Case cases[] = {
      {"a run never crosses a row end", 2, 2, same, QByteArray("\x81\x81")},
      {"runs longer than 128 are split", 130, 1, same, QByteArray("\xFF\x81")},
      {"raw stretches longer than 128 are split", 130, 1, ramp, QByteArray("\x7F\x01")},
      {"a lone pixel between runs", 5, 1, [](int32_t x, int32_t) { return x == 2 ? Px(1, 1, 1, 1) : Px(0, 0, 0, 0); },
       QByteArray("\x81\x00\x81", 3)},
      {"raw stops where a run starts", 4, 1,
       [](int32_t x, int32_t) { return x < 2 ? Px(static_cast<uint8_t>(x), 0, 0, 9) : Px(3, 3, 3, 3); },
       QByteArray("\x01\x81")},
  };
  for (const Case& c : cases) {
    QByteArray pixels;
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) pixels += c.pixel(x, y);
    const QByteArray tga = encodeTgaRle(c.width, c.height, pixels, true);
    ASSERT_FALSE(tga.isEmpty()) << c.what;

    // Walk the packets to collect their heads.
    QByteArray heads;
    // Packets start right after the 18-byte header, because the writer emits no ID field.
    qsizetype i = 18;
    int64_t done = 0;
    // The pixel count is taken in 64 bits, so width times height cannot overflow.
    while (done < int64_t{c.width} * c.height) {
      const uint8_t h = static_cast<uint8_t>(tga.at(i));
      heads += static_cast<char>(h);
      const int n = (h & 0x7F) + 1;
      // A run packet carries one 4-byte pixel; a raw packet carries n of them.
      i += 1 + ((h & 0x80) ? 4 : 4 * n);
      done += n;
    }
    EXPECT_EQ(heads.toHex(), c.packetHeads.toHex()) << c.what;

    TgaPicture pic;
    QString error;
    ASSERT_TRUE(decodeTga(tga, &pic, &error)) << c.what << ": " << error.toStdString();
    EXPECT_EQ(pic.width, c.width);
    EXPECT_EQ(pic.height, c.height);
    EXPECT_TRUE(pic.preMultiplied);
    EXPECT_EQ(pic.pixels, pixels) << c.what;
  }
}

// Zero width, zero height and a width of 32768 all give an empty result. So does a pixel buffer
// one byte short of 2 x 2 x 4 = 16.
TEST(FakeTgaWriterTest, RefusesSizesItCannotWrite) {
  EXPECT_TRUE(encodeTgaRle(0, 1, {}, true).isEmpty());
  EXPECT_TRUE(encodeTgaRle(1, 0, {}, true).isEmpty());
  EXPECT_TRUE(encodeTgaRle(32768, 1, QByteArray(32768 * 4, '\0'), true).isEmpty());
  EXPECT_TRUE(encodeTgaRle(2, 2, QByteArray(15, '\0'), true).isEmpty());
}

}  // namespace

}  // namespace roz
