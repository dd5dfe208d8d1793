// Reading BMP files: whatever way a file is read, the picture is the one the
// byte decoder gives for the same bytes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/bmp.h"

namespace roz {

namespace {

// A 32-bit picture of w x h with every byte different (alpha not 255), rows
// bottom-up (or top-down for a negative height), the pixels at offset.
QByteArray Picture32(int w, int h, uint32_t offset = BmpHeader::kSize) {
  // The header's DataOffset points past any gap, so the decoder must skip the filler bytes to find
  // the pixels.
  BmpHeader hdr;
  hdr.BitCount = 32;
  hdr.width = w;
  hdr.height = h;
  hdr.DataOffset = offset;
  QByteArray b = hdr.Bytes();
  // The gap between the header and offset is filled with 0x7f bytes, none of them pixel data.
  b.append(QByteArray(offset - BmpHeader::kSize, '\x7f'));
  // abs(h) because a negative height only flips the row order; there are still w times abs(h)
  // pixels, 4 bytes each.
  const int n = w * std::abs(h) * 4;
  // 37 is odd, so any 256 bytes in a row are all different: i = 0 gives 11, i = 1 gives 48, i = 2
  // gives 85.
  for (int i = 0; i < n; ++i) b.append(static_cast<char>((i * 37 + 11) & 0xFF));
  return b;
}

// Filled pixel by pixel from x and y, so a swapped row or column shows up when the pictures are
// compared.
QImage Picture24(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x & 0xFF, (y * 9) & 0xFF, (x * 5 + y) & 0xFF));
  return img;
}

// Bmp_Decode of the same bytes is the reference, so the cases test that loading from a file gives
// the decoder's picture for every layout.
TEST(BmpLoad, ReadsFilesAsTheDecoderReadsTheirBytes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* Name;
    QByteArray Bytes;
  };
  const Case cases[] = {
      {"one pixel", Picture32(1, 1)},
      {"odd height, fewer than 8 pixels", Picture32(1, 3)},
      {"odd height and width", Picture32(9, 5)},
      {"even height", Picture32(16, 4)},
      {"top-down", Picture32(3, -3)},
      {"pixels after a gap", Picture32(5, 2, 60)},
      {"trailing bytes", Picture32(4, 4) + QByteArray(10, 'x')},
      {"24 bits, padded rows", Bmp_Encode24(Picture24(123, 7))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case rewrites the same path with Truncate, so a longer file from the case before cannot
    // leave bytes behind.
    const QString path = dir.filePath(QStringLiteral("p.bmp"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.Bytes);
    f.close();
    QImage want, got;
    ASSERT_TRUE(Bmp_Decode(c.Bytes, &want));
    ASSERT_TRUE(Bmp_Load(path, &got));
    EXPECT_EQ(got, want);
    // Every layout, 24-bit included, comes back as Format_RGB32.
    EXPECT_EQ(got.format(), QImage::Format_RGB32);
  }
}

TEST(BmpLoad, FailsOnFilesItCannotRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A directory named like a BMP file, loaded at the end to check that a path that is not a file
  // fails.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.bmp")));
  struct Case {
    const char* Name;
    QByteArray Bytes;  // null: no file written
  };
  // The good 4 x 4 file is the base for the truncated cases: one byte short of the pixels, or the
  // header alone.
  const QByteArray good = Picture32(4, 4);
  const Case cases[] = {
      {"missing", QByteArray()},
      {"truncated 32-bit pixels", good.left(good.size() - 1)},
      {"header only", good.left(BmpHeader::kSize)},
      {"not a picture", QByteArray("hello")},
      {"empty", QByteArray("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(QLatin1String(c.Name) + QStringLiteral(".bmp"));
    // QByteArray() is null, so no file is written; QByteArray("") is empty but not null, so an
    // empty file is written.
    if (!c.Bytes.isNull()) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.Bytes);
    }
    QImage out;
    QString err;
    EXPECT_FALSE(Bmp_Load(path, &out, &err));
    // Every failure also gives error text when the caller asks for it.
    EXPECT_FALSE(err.isEmpty());
  }
  QImage out;
  // Here no error string is passed, so loading must still fail cleanly without one.
  EXPECT_FALSE(Bmp_Load(dir.filePath(QStringLiteral("folder.bmp")), &out));
}

}  // namespace

}  // namespace roz
