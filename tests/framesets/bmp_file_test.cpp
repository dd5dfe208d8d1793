// BMP files on disk. Reading: whatever way a file is read, the picture is the
// one the byte decoder gives for the same bytes. Writing: a 24-bit file,
// complete or not at all.
#include "framesets/model/bmp_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/bmp.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

// A 32-bit picture of w x h with every byte different (alpha not 255), rows
// bottom-up (or top-down for a negative height), the pixels at offset.
QByteArray Picture32(int w, int h, uint32_t offset = BmpHeader::kSize) {
  BmpHeader hdr;
  hdr.BitCount = 32;
  hdr.width = w;
  hdr.height = h;
  hdr.DataOffset = offset;
  QByteArray b = encodeBmpHeader(hdr);
  b.append(QByteArray(offset - BmpHeader::kSize, '\x7f'));
  const int n = w * std::abs(h) * 4;
  for (int i = 0; i < n; ++i) b.append(static_cast<char>((i * 37 + 11) & 0xFF));
  return b;
}

QImage Picture24(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x & 0xFF, (y * 9) & 0xFF, (x * 5 + y) & 0xFF));
  return img;
}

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
      {"24 bits, padded rows", encodeBmp24(Picture24(123, 7))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(QStringLiteral("p.bmp"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.Bytes);
    f.close();
    QImage want, got;
    ASSERT_TRUE(decodeBmp(c.Bytes, &want));
    ASSERT_TRUE(loadBmp(path, &got));
    EXPECT_EQ(got, want);
    EXPECT_EQ(got.format(), QImage::Format_RGB32);
  }
}

// A load reads picture after picture into one: a picture nobody else holds
// is read into again, one that another holds is left to it.
TEST(BmpLoad, ReadsIntoAPictureOnlyWhenNoOtherHoldsIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray first = Picture32(6, 5);
  QByteArray second = first;
  for (qsizetype i = BmpHeader::kSize; i < second.size(); ++i) second[i] = static_cast<char>(second[i] ^ 0x5A);
  const QString a = dir.filePath(QStringLiteral("a.bmp")), b = dir.filePath(QStringLiteral("b.bmp"));
  for (const auto& [path, bytes] : {std::pair{a, first}, std::pair{b, second}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QImage wantA, wantB;
  ASSERT_TRUE(decodeBmp(first, &wantA));
  ASSERT_TRUE(decodeBmp(second, &wantB));

  QImage picture;
  ASSERT_TRUE(loadBmp(a, &picture));
  const uchar* memory = picture.constBits();
  ASSERT_TRUE(loadBmp(b, &picture));
  EXPECT_EQ(picture, wantB);
  EXPECT_EQ(picture.constBits(), memory);  // read into again

  const QImage held = picture;
  ASSERT_TRUE(loadBmp(a, &picture));
  EXPECT_EQ(picture, wantA);
  EXPECT_EQ(held, wantB);  // the other holder's picture is untouched
}

TEST(BmpLoad, FailsOnFilesItCannotRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.bmp")));
  struct Case {
    const char* Name;
    QByteArray Bytes;  // null: no file written
  };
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
    if (!c.Bytes.isNull()) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.Bytes);
    }
    QImage out;
    QString err;
    EXPECT_FALSE(loadBmp(path, &out, &err));
    EXPECT_FALSE(err.isEmpty());
  }
  QImage out;
  EXPECT_FALSE(loadBmp(dir.filePath(QStringLiteral("folder.bmp")), &out));
}

TEST(BmpSave, WritesA24BitBmpWithPaddedRows) {
  QTemporaryDir dir;
  QImage image(123, 2, QImage::Format_RGB32);  // 123 x 3 bytes = 369, padded to 372
  image.fill(qRgb(0, 0, 0));
  image.setPixel(0, 0, qRgb(1, 2, 3));
  image.setPixel(122, 1, qRgb(4, 5, 6));
  const QString path = dir.filePath("x.bmp");
  ASSERT_TRUE(saveBmp24(image, path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray b = f.readAll();
  ASSERT_EQ(b.size(), 54 + 372 * 2);
  BmpHeader h;
  ASSERT_TRUE(decodeBmpHeader(b, &h));
  EXPECT_EQ(h.BitCount, 24);
  EXPECT_EQ(h.ImageSize, 372u * 2);
  EXPECT_EQ(h.FileSize, static_cast<uint32_t>(b.size()));
  EXPECT_EQ(h.height, 2);
  // Bottom-up: the first stored row is the bottom one; pixels are B, G, R.
  EXPECT_EQ(static_cast<uint8_t>(b[54 + 122 * 3]), 6);
  EXPECT_EQ(static_cast<uint8_t>(b[54 + 372]), 3);
  EXPECT_EQ(static_cast<uint8_t>(b[54 + 372 + 2]), 1);
  QImage back;
  ASSERT_TRUE(loadBmp(path, &back));
  EXPECT_EQ(back.pixel(0, 0), qRgb(1, 2, 3));
  EXPECT_EQ(back.pixel(122, 1), qRgb(4, 5, 6));
}

TEST(BmpSave, AFailedSaveKeepsTheFormerFileWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("x.bmp");
  QImage before(3, 2, QImage::Format_RGB32);
  before.fill(qRgb(7, 8, 9));
  ASSERT_TRUE(saveBmp24(before, path));
  QImage after(5, 5, QImage::Format_RGB32);
  after.fill(qRgb(1, 1, 1));
  for (FileOp op : {FileOp::Write, FileOp::Rename}) {
    clearFileFaults();
    injectFileFault(op, path);
    QString error;
    EXPECT_FALSE(saveBmp24(after, path, &error));
    EXPECT_FALSE(error.isEmpty());
    QImage back;
    ASSERT_TRUE(loadBmp(path, &back));
    EXPECT_EQ(back, before.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"x.bmp"});
  }
  clearFileFaults();
}

}  // namespace

}  // namespace roz
