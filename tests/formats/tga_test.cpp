/*
 * Checks decodeTga against byte images built by the tgafix fixture: a 2 x 2 render, run-length
 * packets that cross row ends, an image ID to be skipped, and a table of broken files. A
 * successful call fills width, height, the preMultiplied flag and pixels, which hold 4 bytes per
 * pixel with rows in file order. A failed call must return false, give a non-empty reason when an
 * error string is passed, and leave the picture as it was. Any prefix of a good file must also
 * fail without crashing.
 */
#include "formats/tga.h"

#include <gtest/gtest.h>

#include "framesets/tga_fixture.h"

namespace roz {

namespace {

using tgafix::Bytes;
using tgafix::Packet;
using tgafix::Pixel;

TEST(TgaDecode, TwoByTwoRenderGivesItsRowsInFileOrder) {
  TgaPicture pic;
  QString error;
  ASSERT_TRUE(decodeTga(tgafix::TwoByTwo(0), &pic, &error)) << error.toStdString();
  EXPECT_EQ(pic.width, 2);
  EXPECT_EQ(pic.height, 2);
  EXPECT_FALSE(pic.preMultiplied);
  // The run of two ends the first row and begins the second.
  EXPECT_EQ(pic.pixels, Bytes({200, 100, 50, 255, 10, 20, 30, 128,  //
                               10, 20, 30, 128, 5, 0, 0, 0}));
  // Each row is 2 pixels x 4 bytes, so row(1) starts 8 bytes in. Byte [0] is the first byte of the
  // run's second copy, and byte [4] is the first byte of the last pixel.
  EXPECT_EQ(pic.row(1)[0], 10);
  EXPECT_EQ(pic.row(1)[4], 5);
}

// Only the exact value 4 counts. Value 5 has the same bit set as 4, yet it stays false, so the
// byte is compared whole rather than masked.
TEST(TgaDecode, AttributesTypeFourMeansPreMultiplied) {
  const struct {
    uint8_t attributes;
    bool preMultiplied;
  } cases[] = {{0, false}, {3, false}, {4, true}, {5, false}, {255, false}};
  for (const auto& c : cases) {
    TgaPicture pic;
    ASSERT_TRUE(decodeTga(tgafix::TwoByTwo(c.attributes), &pic)) << int(c.attributes);
    EXPECT_EQ(pic.preMultiplied, c.preMultiplied) << int(c.attributes);
  }
}

// A standard TGA packet holds 1 to 128 pixels. With 16 pixels a row, the run fills pixels 0-127
// (rows 0-7) and the raw packet fills pixels 128-255 (rows 8-15).
TEST(TgaDecode, PacketsRunOnAcrossRowsAndHoldUpTo128Pixels) {
  // 16 x 16: a run of 128 and a raw packet of 128, each spanning 8 rows, on a
  // picture whose rows start mid-packet.
  std::vector<Pixel> raw;
  // Pixel i is (i, 255 - i, i / 2, i * 2), so every pixel differs and any shift or reordering
  // shows. i * 2 stays at or below 254 for i < 128.
  for (int i = 0; i < 128; ++i) raw.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), uint8_t(i * 2)});
  const QByteArray file = tgafix::Render(16, 16, {{true, 128, {{1, 2, 3, 4}}}, {false, 128, raw}}, 4);
  TgaPicture pic;
  ASSERT_TRUE(decodeTga(file, &pic));
  ASSERT_EQ(pic.pixels.size(), 16 * 16 * 4);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(pic.pixels.mid(i * 4, 4), Bytes({1, 2, 3, 4}));
  for (int i = 0; i < 128; ++i) {
    // Pixel 128 + i starts at byte (128 + i) * 4. For i = 0 that is byte 512, the start of row 8.
    const auto* p = reinterpret_cast<const uint8_t*>(pic.pixels.constData()) + (128 + i) * 4;
    EXPECT_EQ(Pixel({p[0], p[1], p[2], p[3]}), raw[i]) << i;
  }
}

TEST(TgaDecode, ImageIdBeforeThePixelsIsSkipped) {
  QByteArray body = tgafix::header(2, 2);
  // In a TGA header, byte 0 gives the length of the image ID that follows the header. Here that is
  // the 3 bytes "abc".
  body[0] = 3;
  body += "abc";
  body += tgafix::Packets({{true, 4, {{9, 8, 7, 6}}}});
  // Tail takes the offset its footer records. body.size() places it just after the packets.
  const QByteArray file = body + tgafix::Tail(body.size(), 0);
  TgaPicture pic;
  ASSERT_TRUE(decodeTga(file, &pic));
  // A single run of 4 fills the whole 2 x 2 picture. The result is correct only if the 3 ID bytes
  // were not taken for packet data.
  EXPECT_EQ(pic.pixels, Bytes({9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6}));
}

// Broken renders fail with a reason and leave the output untouched.
TEST(TgaDecode, BrokenRendersFailCleanly) {
  const QByteArray good = tgafix::TwoByTwo(4);
  // A raw pixel, a run of 2, then a raw pixel: 4 pixels in all, which is exactly the 2 x 2
  // picture. The cases below change only one thing about this body.
  const QByteArray goodBody =
      tgafix::header(2, 2) +
      tgafix::Packets({{false, 1, {tgafix::kP0}}, {true, 2, {tgafix::kRun}}, {false, 1, {tgafix::kP3}}});
  auto withBody = [](const QByteArray& body) { return body + tgafix::Tail(body.size(), 0); };
  auto withOffset = [&](uint32_t offset) { return goodBody + tgafix::Tail(offset, 0); };
  // Header bytes in TGA: 0 is the ID length, 1 the colour-map type, 2 the image type and 16 the
  // bits per pixel. So these cases show that only 32-bit run-length images without a colour map
  // are accepted.
  auto withHeaderByte = [&](int at, int value) {
    QByteArray b = good;
    b[at] = static_cast<char>(value);
    return b;
  };

  // 495 and 26 are the sizes of the TGA 2.0 extension area and footer. The offset cases put the
  // extension area at the file's end, over the footer, inside the header, or before the pixels.
  const struct {
    const char* what;
    QByteArray data;
  } cases[] = {
      {"empty file", QByteArray()},
      {"truncated header", good.left(10)},
      {"header only", tgafix::header(2, 2)},
      {"header and footer but no extension area", tgafix::header(2, 2) + good.right(26)},
      {"file cut short", good.left(good.size() - 100)},
      {"zero width", withBody(tgafix::header(0, 2) + tgafix::Packets({{true, 4, {{1, 1, 1, 1}}}}))},
      {"zero height", withBody(tgafix::header(2, 0) + tgafix::Packets({{true, 4, {{1, 1, 1, 1}}}}))},
      {"negative width", withBody(tgafix::header(-2, 2) + tgafix::Packets({{true, 4, {{1, 1, 1, 1}}}}))},
      {"negative height", withBody(tgafix::header(2, -2) + tgafix::Packets({{true, 4, {{1, 1, 1, 1}}}}))},
      {"huge size for tiny data",
       withBody(tgafix::header(32767, 32767) + tgafix::Packets({{true, 4, {{1, 1, 1, 1}}}}))},
      {"raw packet past the end of the pixel data",
       withBody(tgafix::header(2, 2) + Bytes({0x03, 1, 2, 3, 4, 5, 6, 7, 8}))},
      {"packet header without its value", withBody(tgafix::header(2, 2) + Bytes({0x00, 1, 2, 3, 4, 0x82, 1, 2}))},
      {"too few packets", withBody(tgafix::header(2, 2) + tgafix::Packets({{true, 3, {{1, 1, 1, 1}}}}))},
      {"run past the last pixel", withBody(tgafix::header(2, 2) + tgafix::Packets({{true, 5, {{1, 1, 1, 1}}}}))},
      {"raw packet past the last pixel",
       withBody(tgafix::header(2, 2) +
                tgafix::Packets({{true, 3, {{1, 1, 1, 1}}}, {false, 2, {{2, 2, 2, 2}, {3, 3, 3, 3}}}}))},
      {"footer offset past the end", withOffset(0xFFFFFFFFu)},
      {"footer offset at the end", withOffset(goodBody.size() + 495 + 26)},
      {"extension area overlapping the footer", withOffset(goodBody.size() + 1)},
      {"footer offset inside the header", withOffset(0)},
      {"footer offset before the pixels", withOffset(17)},
      {"uncompressed image type", withHeaderByte(2, 2)},
      {"colour-mapped image", withHeaderByte(1, 1)},
      {"24 bits per pixel", withHeaderByte(16, 24)},
      {"image ID reaching past the extension offset", withHeaderByte(0, 255)},
  };
  for (const auto& c : cases) {
    TgaPicture pic;
    // 77 acts as a marker. If it is still 77 after a failure, the decoder wrote nothing to the
    // picture.
    pic.width = 77;
    QString error;
    EXPECT_FALSE(decodeTga(c.data, &pic, &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
    EXPECT_EQ(pic.width, 77) << c.what;
    EXPECT_TRUE(pic.pixels.isEmpty()) << c.what;
  }
}

TEST(TgaDecode, EveryTruncationOfAGoodRenderFailsWithoutCrashing) {
  const QByteArray good = tgafix::TwoByTwo(4);
  // Tries every prefix from 0 bytes up to one byte short of the whole file.
  for (int n = 0; n < good.size(); ++n) {
    TgaPicture pic;
    EXPECT_FALSE(decodeTga(good.left(n), &pic)) << n;
  }
}

}  // namespace

}  // namespace roz
