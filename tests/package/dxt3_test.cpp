#include "package/dxt3.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cmath>
#include <cstdlib>

#include "package/exm_options.h"
#include "package/solid_picture.h"

namespace roz {

namespace {

QImage solidPlane(QRgb c) { return test::solidPicture(kPlaneSide, kPlaneSide, c); }

QImage grey(int v) { return solidPlane(qRgb(v, v, v)); }

// Smooth colours with some texture, and a varied alpha.
QImage gradient() {
  QImage img(kPlaneSide, kPlaneSide, QImage::Format_RGB32);
  for (int y = 0; y < kPlaneSide; ++y)
    for (int x = 0; x < kPlaneSide; ++x) img.setPixel(x, y, qRgb(x, y, (x + y) / 2));
  return img;
}
QImage alphaRamp() {
  QImage img(kPlaneSide, kPlaneSide, QImage::Format_RGB32);
  for (int y = 0; y < kPlaneSide; ++y)
    for (int x = 0; x < kPlaneSide; ++x) {
      const int a = (x * 7 + y * 3) & 0xFF;
      img.setPixel(x, y, qRgb(a, a, a));
    }
  return img;
}

std::vector<uint8_t> decode(const QByteArray& dxt) {
  std::vector<uint8_t> rgba(kPlaneSide * kPlaneSide * 4);
  squish::DecompressImage(rgba.data(), kPlaneSide, kPlaneSide, dxt.constData(), squish::kDxt3);
  return rgba;
}

const uint8_t* blockAt(const QByteArray& dxt, int bx, int by) {
  return reinterpret_cast<const uint8_t*>(dxt.constData()) + (by * 64 + bx) * 16;
}

uint16_t endpoint(const uint8_t* block, int i) { return block[8 + 2 * i] | (block[9 + 2 * i] << 8); }

TEST(Dxt3, RefusesPlanesThatAreNot256Square) {
  struct Case {
    QImage colour, alpha;
  } cases[] = {
      {QImage(), grey(255)},
      {QImage(255, 256, QImage::Format_RGB32), grey(255)},
      {grey(0), QImage(256, 257, QImage::Format_RGB32)},
      {QImage(512, 512, QImage::Format_RGB32), QImage(512, 512, QImage::Format_RGB32)},
  };
  for (const auto& c : cases) {
    QByteArray out("kept");
    QString error;
    EXPECT_FALSE(compressDxt3(c.colour, c.alpha, kExmDxtFlags, &out, &error));
    EXPECT_EQ(out, QByteArray("kept"));
    EXPECT_TRUE(error.contains(QStringLiteral("256 x 256"))) << error.toStdString();
  }
}

TEST(Dxt3, PlaneGivesDxt3BytesThatDecodeCloseToIt) {
  const QImage colour = gradient();
  const QImage alpha = alphaRamp();
  QByteArray dxt;
  ASSERT_TRUE(compressDxt3(colour, alpha, kExmDxtFlags, &dxt));
  ASSERT_EQ(dxt.size(), 65536);
  const std::vector<uint8_t> rgba = decode(dxt);
  double sum = 0;
  int worst = 0;
  for (int y = 0; y < kPlaneSide; ++y) {
    for (int x = 0; x < kPlaneSide; ++x) {
      const uint8_t* t = &rgba[(y * kPlaneSide + x) * 4];
      const QRgb c = colour.pixel(x, y);
      const int d[3] = {std::abs(t[0] - qRed(c)), std::abs(t[1] - qGreen(c)), std::abs(t[2] - qBlue(c))};
      for (int e : d) {
        sum += e;
        worst = std::max(worst, e);
      }
      // Explicit 4-bit alpha: within half a step of 17.
      EXPECT_LE(std::abs(t[3] - qBlue(alpha.pixel(x, y))), 9) << x << "," << y;
    }
  }
  EXPECT_LT(sum / (kPlaneSide * kPlaneSide * 3), 3.0);
  EXPECT_LE(worst, 24);
}

// The same bytes as libsquish gives when it is asked, under the installed
// library's names, for DXT3 with range fit, perceptual metric and colour
// weighted by alpha: the stored 0xB0 is translated, never passed on as is.
TEST(Dxt3, StoredFlagsMeanRangeFitPerceptualWeightedByAlpha) {
  const QImage colour = gradient();
  const QImage alpha = alphaRamp();
  std::vector<uint8_t> texels;
  ASSERT_TRUE(dxt3Texels(colour, alpha, &texels));
  QByteArray want(65536, '\0');
  float metric[3] = {0.2126f, 0.7152f, 0.0722f};
  squish::CompressImage(texels.data(), 256, 256, want.data(),
                        squish::kDxt3 | squish::kColourRangeFit | squish::kWeightColourByAlpha, metric);
  QByteArray got;
  ASSERT_TRUE(compressDxt3(colour, alpha, kExmDxtFlags, &got));
  EXPECT_EQ(got, want);
  // A second run gives the same bytes whatever the threads did.
  QByteArray again;
  ASSERT_TRUE(compressDxt3(colour, alpha, kExmDxtFlags, &again));
  EXPECT_EQ(again, got);
}

TEST(Dxt3, AlphaHalfComesFirstWithOneNibblePerTexel) {
  // Block (0, 0): texel i (row by row) has alpha 17 x i; the rest opaque.
  QImage alpha = grey(255);
  for (int i = 0; i < 16; ++i) {
    const int a = 17 * i;
    alpha.setPixel(i % 4, i / 4, qRgb(a, a, a));
  }
  QByteArray dxt;
  ASSERT_TRUE(compressDxt3(grey(128), alpha, kExmDxtFlags, &dxt));
  const uint8_t want[8] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(blockAt(dxt, 0, 0)), 8),
            QByteArray(reinterpret_cast<const char*>(want), 8));
  const uint8_t opaque[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(blockAt(dxt, 1, 0)), 8),
            QByteArray(reinterpret_cast<const char*>(opaque), 8));
}

TEST(Dxt3, AlphaIsTheFirstByteOfTheAlphaPlanesPixel) {
  // A pixel stored as blue 0x33, green 0x22, red 0x11: alpha 0x33, nibble 3.
  QByteArray dxt;
  ASSERT_TRUE(compressDxt3(grey(128), solidPlane(qRgb(0x11, 0x22, 0x33)), kExmDxtFlags, &dxt));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(blockAt(dxt, 5, 9)[i], 0x33) << i;
}

TEST(Dxt3, BlocksRunInRowsFromTheTopLeftToRight) {
  // One transparent texel in the block at column 2, row 1 of blocks, and one
  // in the block at column 63, row 63.
  QImage alpha = grey(255);
  alpha.setPixel(2 * 4 + 1, 1 * 4 + 2, qRgb(0, 0, 0));  // texel 9 of its block
  alpha.setPixel(255, 255, qRgb(0, 0, 0));              // texel 15 of the last block
  QByteArray dxt;
  ASSERT_TRUE(compressDxt3(grey(200), alpha, kExmDxtFlags, &dxt));
  for (int by = 0; by < 64; ++by) {
    for (int bx = 0; bx < 64; ++bx) {
      const uint8_t* b = blockAt(dxt, bx, by);
      uint8_t want4 = 0xFF, want7 = 0xFF;
      if (bx == 2 && by == 1) want4 = 0x0F;    // texel 9: high nibble of byte 4
      if (bx == 63 && by == 63) want7 = 0x0F;  // texel 15: high nibble of byte 7
      ASSERT_EQ(b[4], want4) << bx << "," << by;
      ASSERT_EQ(b[7], want7) << bx << "," << by;
    }
  }
}

TEST(Dxt3, ColoursArePassedAsRedGreenBlue) {
  struct Case {
    QRgb pixel;
    uint16_t setBits, clearBits;  // in the 5:6:5 endpoints
  } cases[] = {
      {qRgb(255, 0, 0), 0xF800, 0x001F},  // pure red: bytes 0, 0, 255 in a BMP
      {qRgb(0, 0, 255), 0x001F, 0xF800},
      {qRgb(0, 255, 0), 0x07E0, 0xF81F},
  };
  for (const auto& c : cases) {
    QByteArray dxt;
    ASSERT_TRUE(compressDxt3(solidPlane(c.pixel), grey(255), kExmDxtFlags, &dxt));
    const uint8_t* b = blockAt(dxt, 17, 33);
    // A uniform block may keep its colour in one endpoint only; no endpoint may
    // carry a channel the colour lacks, and the decoded texels are the colour.
    EXPECT_TRUE((endpoint(b, 0) & c.setBits) == c.setBits || (endpoint(b, 1) & c.setBits) == c.setBits);
    EXPECT_EQ(endpoint(b, 0) & c.clearBits, 0);
    EXPECT_EQ(endpoint(b, 1) & c.clearBits, 0);
    const std::vector<uint8_t> rgba = decode(dxt);
    const uint8_t* t = &rgba[(133 * kPlaneSide + 70) * 4];
    EXPECT_EQ(t[0], qRed(c.pixel));
    EXPECT_EQ(t[1], qGreen(c.pixel));
    EXPECT_EQ(t[2], qBlue(c.pixel));
    EXPECT_EQ(t[3], 255);
  }
}

TEST(Dxt3, SameBytesWhateverThePictureFormat) {
  const QImage colour = gradient();
  const QImage alpha = alphaRamp();
  QByteArray want;
  ASSERT_TRUE(compressDxt3(colour, alpha, kExmDxtFlags, &want));
  for (QImage::Format f : {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_BGR888}) {
    QByteArray got;
    ASSERT_TRUE(compressDxt3(colour.convertToFormat(f), alpha.convertToFormat(f), kExmDxtFlags, &got));
    EXPECT_EQ(got, want) << f;
  }
  QByteArray got;
  ASSERT_TRUE(compressDxt3(colour, alpha.convertToFormat(QImage::Format_Grayscale8), kExmDxtFlags, &got));
  EXPECT_EQ(got, want);
}

// The batch gives each plane the bytes it gets alone, whatever thread took it.
TEST(Dxt3, BatchGivesEveryPlaneItsOwnBytes) {
  std::vector<QImage> colours, alphas;
  for (int i = 0; i < 11; ++i) {
    colours.push_back(gradient().mirrored(i & 1, i & 2));
    alphas.push_back(alphaRamp().mirrored(i & 4, false));
  }
  std::vector<QByteArray> outs(colours.size());
  QVector<Dxt3Job> jobs;
  for (size_t i = 0; i < colours.size(); ++i) jobs.push_back({&colours[i], &alphas[i], &outs[i]});
  ASSERT_TRUE(compressDxt3Batch(jobs, kExmDxtFlags));
  for (size_t i = 0; i < colours.size(); ++i) {
    QByteArray alone;
    ASSERT_TRUE(compressDxt3(colours[i], alphas[i], kExmDxtFlags, &alone));
    EXPECT_EQ(outs[i], alone) << i;
  }
  EXPECT_NE(outs[0], outs[1]);
}

TEST(Dxt3, BatchWithABadPlaneChangesNothing) {
  const QImage good = grey(10);
  const QImage bad(256, 128, QImage::Format_RGB32);
  QByteArray a("a"), b("b"), c("c");
  QString error;
  EXPECT_FALSE(compressDxt3Batch({{&good, &good, &a}, {&good, &good, &b}, {&good, &bad, &c}}, kExmDxtFlags, &error));
  EXPECT_EQ(a, QByteArray("a"));
  EXPECT_EQ(b, QByteArray("b"));
  EXPECT_EQ(c, QByteArray("c"));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Plane 2:"))) << error.toStdString();
  EXPECT_FALSE(compressDxt3Batch({{&good, nullptr, &a}}, kExmDxtFlags, &error));
  EXPECT_EQ(a, QByteArray("a"));
}

}  // namespace

}  // namespace roz
