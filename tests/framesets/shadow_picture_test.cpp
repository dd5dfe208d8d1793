// Shadow pictures: the worked values of the transparency and slope, the
// night tint, and reading the other set's BMPs with the checked reader.
#include "framesets/combine/shadow_picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/bmp.h"
#include "platform/allocation_fault.h"

namespace roz {

namespace {

QRgb Grey(int g) { return qRgb(g, g, g); }

// A one-row day picture of the given brightnesses (grey pixels) and its
// alpha (white where alphaSet).
struct Row {
  QImage day, alpha;
};
Row MakeRow(const QVector<int>& brightness, const QVector<bool>& alphaSet) {
  Row r{QImage(brightness.size(), 1, QImage::Format_RGB32), QImage(brightness.size(), 1, QImage::Format_RGB32)};
  for (int x = 0; x < brightness.size(); ++x) {
    r.day.setPixel(x, 0, Grey(brightness[x]));
    r.alpha.setPixel(x, 0, alphaSet[x] ? Grey(255) : Grey(0));
  }
  return r;
}

TEST(ShadowPictureTest, WorkedValues) {
  struct Case {
    const char* name;
    int transparency, slope;
    QVector<int> brightness;
    QVector<bool> alphaSet;
    QVector<int> wantAlpha, wantGrey;
  };
  const Case cases[] = {
      // Black with alpha, the darkest lit pixel without alpha and with, the
      // brightest, halfway.
      {"T 10, S 30",
       10,
       30,
       {0, 10, 10, 110, 60},
       {true, false, true, false, false},
       {230, 0, 230, 0, 115},
       {4, 0, 4, 31, 18}},
      {"T 50, S 253", 50, 253, {0, 10, 110}, {true, true, true}, {128, 128, 0}, {128, 128, 254}},
      {"T 0", 0, 30, {0, 10, 110}, {true, true, false}, {255, 255, 0}, {1, 1, 31}},
      // Black without alpha stays black in day and alpha.
      {"black without alpha", 10, 30, {0, 0, 40, 80}, {false, true, false, false}, {0, 230, 0, 0}, {0, 4, 0, 31}},
      // Black everywhere: range 1, every pixel with alpha the densest.
      {"black everywhere", 10, 30, {0, 0}, {true, false}, {230, 0}, {4, 0}},
      // All lit pixels equally bright: d = 0 everywhere.
      {"one brightness", 10, 30, {50, 50, 0}, {true, false, false}, {230, 0, 0}, {4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Row row = MakeRow(c.brightness, c.alphaSet);
    const ShadowPictures s = makeShadow(row.day, row.alpha, {c.transparency, c.slope}, false);
    EXPECT_TRUE(s.night.isNull());
    for (int x = 0; x < c.brightness.size(); ++x) {
      SCOPED_TRACE(x);
      EXPECT_EQ(s.alpha.pixel(x, 0), Grey(c.wantAlpha[x]));
      EXPECT_EQ(s.day.pixel(x, 0), Grey(c.wantGrey[x]));
    }
  }
}

// Brightness is the mean of the three bytes; the darkest lit pixel sets min.
TEST(ShadowPictureTest, BrightnessIsTheMeanOfTheColourBytes) {
  QImage day(2, 1, QImage::Format_RGB32), alpha(2, 1, QImage::Format_RGB32);
  day.setPixel(0, 0, qRgb(30, 0, 0));       // 10
  day.setPixel(1, 0, qRgb(100, 110, 120));  // 110
  alpha.fill(Grey(0));
  const ShadowPictures s = makeShadow(day, alpha, {10, 30}, false);
  EXPECT_EQ(s.day.pixel(0, 0), Grey(0));
  EXPECT_EQ(s.day.pixel(1, 0), Grey(31));
}

TEST(ShadowPictureTest, NightTint) {
  const Row row = MakeRow({0, 10, 110}, {true, true, false});
  const ShadowPictures s = makeShadow(row.day, row.alpha, {10, 30}, true);
  ASSERT_FALSE(s.night.isNull());
  EXPECT_EQ(s.night.pixel(0, 0), qRgb(2, 2, 3));     // grey 4
  EXPECT_EQ(s.night.pixel(2, 0), qRgb(16, 15, 23));  // grey 31
  EXPECT_EQ(nightTintedByte(31, 0), 23);
  EXPECT_EQ(nightTintedByte(31, 1), 15);
  EXPECT_EQ(nightTintedByte(31, 2), 16);
}

void Write(const QString& path, const QImage& picture) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const QByteArray bytes = encodeBmp24(picture);
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Widths that are not a multiple of 4 have padded rows; the checked reader
// takes them as they are.
TEST(ShadowPictureTest, ReadsPaddedRowsAndChecksTheSizes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (int width : {4, 5, 6, 7}) {
    SCOPED_TRACE(width);
    QImage day(width, 3, QImage::Format_RGB32), alpha(width, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < width; ++x) {
        day.setPixel(x, y, Grey((x * 37 + y * 11) % 200));
        alpha.setPixel(x, y, Grey(x % 2 ? 255 : 0));
      }
    Write(QDir(dir.path()).filePath("D.BMP"), day);
    Write(QDir(dir.path()).filePath("A.BMP"), alpha);
    ShadowPictures got;
    QString why;
    ASSERT_TRUE(readShadow(dir.path(), "D.BMP", "A.BMP", {10, 30}, true, &got, &why)) << why.toStdString();
    const ShadowPictures want = makeShadow(day, alpha, {10, 30}, true);
    EXPECT_EQ(got.day, want.day);
    EXPECT_EQ(got.alpha, want.alpha);
    EXPECT_EQ(got.night, want.night);
  }

  Write(QDir(dir.path()).filePath("SMALL.BMP"), QImage(4, 2, QImage::Format_RGB32));
  QFile(QDir(dir.path()).filePath("BAD.BMP")).open(QIODevice::WriteOnly);
  struct Case {
    const char* day;
    const char* alpha;
    const char* why;
  };
  const Case cases[] = {
      {"D.BMP", "SMALL.BMP", "D.BMP and SMALL.BMP differ in size"},
      {"MISSING.BMP", "A.BMP", "cannot read the shadow picture MISSING.BMP (No such file or directory)"},
      {"D.BMP", "BAD.BMP", "cannot read the shadow picture BAD.BMP (BMP file shorter than its header)"},
      {"../D.BMP", "A.BMP", "cannot read the shadow picture ../D.BMP (not a file name inside the frame folder)"},
  };
  for (const Case& c : cases) {
    ShadowPictures got;
    QString why;
    EXPECT_FALSE(readShadow(dir.path(), c.day, c.alpha, {10, 30}, false, &got, &why));
    EXPECT_EQ(why, QString::fromLatin1(c.why));
  }
  // Pictures that find no memory for the shadow.
  injectAllocationFailure(1);
  ShadowPictures got;
  QString why;
  EXPECT_FALSE(readShadow(dir.path(), "D.BMP", "A.BMP", {10, 30}, true, &got, &why));
  EXPECT_EQ(why, QStringLiteral("not enough memory"));
  clearAllocationFaults();
  EXPECT_TRUE(readShadow(dir.path(), "D.BMP", "A.BMP", {10, 30}, true, &got, &why));
}

}  // namespace

}  // namespace roz
