/*
 * Checks the frame-file helpers against hand-built expectations: FrameFileName builds a picture's
 * name from model, frame, zoom, view, kind and target, and RenderTargetDigits takes the target
 * from a render file's name. Make_BMPheader, FramePic_Encode and FramePic_Decode write and read
 * 32-bit, uncompressed, bottom-up BMP frame pictures, compared byte for byte with TwoByTwoHeader.
 * Blend_Alpha mixes two colours through the tables that Build_BlendTables fills. PicRec_Grow
 * enlarges the parallel lists of a PictureRecord in steps.
 */
#include "framesets/frame_files.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include "core/app_state.h"

namespace roz {

namespace {

// Each int is truncated to a char, so header bytes can be written as plain numbers.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// The header of a 2x2 frame picture, byte by byte.
QByteArray TwoByTwoHeader() {
  // The file size is 70: a 54-byte header plus 2 x 2 pixels of 4 bytes.
  return Bytes({'B', 'M', 70, 0, 0, 0,  // type, file size 54 + 16
                0, 0, 0, 0,             // reserved
                54, 0, 0, 0,            // pixel data offset
                40, 0, 0, 0,            // information header size
                2, 0, 0, 0,             // width
                2, 0, 0, 0,             // height (bottom-up)
                1, 0, 32, 0,            // planes, bits per pixel
                0, 0, 0, 0,             // compression
                0, 0, 0, 0,             // image size
                0, 0, 0, 0, 0, 0, 0, 0,  // resolutions
                0, 0, 0, 0, 0, 0, 0, 0});  // colours used, important colours
}

// Zoom z is written as Z(z+1), and view indices 0 to 3 become S, E, N, W. The frame is six
// zero-padded digits. NA pictures end in .NAL, and the other kinds end in .BMP. An empty string
// means the name was refused.
TEST(FrameFileName, NamesFollowModelFrameZoomViewKindAndTarget) {
  const struct {
    const char* model;
    int32_t frame, zoom, view;
    FrameKind kind;
    const char* target;
    const char* expected;
  } cases[] = {
      {"Fountain", 12, 2, 0, FrameKind::DT, "03", "Fountain_000012_Z3S_DT03.BMP"},
      {"Fountain", 12, 2, 0, FrameKind::DA, "03", "Fountain_000012_Z3S_DA03.BMP"},
      {"Fountain", 12, 2, 0, FrameKind::NT, "03", "Fountain_000012_Z3S_NT03.BMP"},
      {"Fountain", 12, 2, 0, FrameKind::NA, "03", "Fountain_000012_Z3S_NA03.NAL"},
      {"Fountain", 0, 0, 1, FrameKind::DT, "00", "Fountain_000000_Z1E_DT00.BMP"},
      {"Fountain", 999999, 4, 3, FrameKind::DA, "11", "Fountain_999999_Z5W_DA11.BMP"},
      {"Mill", 123456, 3, 2, FrameKind::NT, "07", "Mill_123456_Z4N_NT07.BMP"},
      // The extra centre-marker set: any frame below 0.
      {"Fountain", -1, 0, 0, FrameKind::DT, "00", "Fountain_CGF____Z1S_DT00.BMP"},
      {"Fountain", -1, 4, 3, FrameKind::NA, "01", "Fountain_CGF____Z5W_NA01.NAL"},
      {"Fountain", -7, 1, 2, FrameKind::DA, "02", "Fountain_CGF____Z2N_DA02.BMP"},
      // The target is taken as it stands.
      {"M", 5, 0, 0, FrameKind::DT, "x", "M_000005_Z1S_DTx.BMP"},
      // No name for indices outside the tables or with a path separator.
      {"Fountain", 1, 5, 0, FrameKind::DT, "00", ""},
      {"Fountain", 1, -1, 0, FrameKind::DT, "00", ""},
      {"Fountain", 1, 0, 4, FrameKind::DT, "00", ""},
      {"Fountain", 1, 0, -1, FrameKind::DT, "00", ""},
      {"../Fountain", 1, 0, 0, FrameKind::DT, "00", ""},
      {"Fountain", 1, 0, 0, FrameKind::DT, "\\0", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameFileName(QString::fromLatin1(c.model), c.frame, c.zoom, c.view, c.kind,
                            QString::fromLatin1(c.target)),
              QString::fromLatin1(c.expected))
        << c.expected;
  }
}

TEST(FrameFileName, BatViewLettersMapToFileLetters) {
  // The BAT's letters give view indices by "ESWN"; the files write "SENW".
  const struct {
    char bat, file;
  } cases[] = {{'E', 'S'}, {'S', 'E'}, {'W', 'N'}, {'N', 'W'}};
  for (const auto& c : cases) {
    // The view index is the BAT letter's place in "ESWN". For example, W is index 2, which
    // FrameFileName writes as N.
    const int view = QStringLiteral("ESWN").indexOf(QLatin1Char(c.bat));
    const QString name = FrameFileName(QStringLiteral("M"), 1, 0, view, FrameKind::DT,
                                       QStringLiteral("00"));
    EXPECT_EQ(name, QStringLiteral("M_000001_Z1%1_DT00.BMP").arg(QLatin1Char(c.file))) << c.bat;
  }
}

// The target is the characters at indexes 6 and 7 when present. "Render7" has only index 6, so it
// gives "7", while "Rende" is too short and gives nothing.
TEST(FrameFileName, TargetComesFromCharactersSevenAndEightOfTheRenderName) {
  EXPECT_EQ(RenderTargetDigits(QStringLiteral("Render03_000012_3E.TGA")), "03");
  EXPECT_EQ(RenderTargetDigits(QStringLiteral("Render1A_CGF____Night_5N.TGA")), "1A");
  EXPECT_EQ(RenderTargetDigits(QStringLiteral("Rende")), "");
  EXPECT_EQ(RenderTargetDigits(QStringLiteral("Render7")), "7");
}

TEST(FramePicture, HeaderHoldsTheFixedFields) {
  BmpHeader hdr;
  // ImageSize and ClrUsed are preset to nonzero values, so the comparison proves that
  // Make_BMPheader writes them back to zero.
  hdr.ImageSize = 99;
  hdr.ClrUsed = 5;
  Make_BMPheader(hdr, 16, 2, 2);
  EXPECT_EQ(hdr.Bytes(), TwoByTwoHeader());

  Make_BMPheader(hdr, 256 * 256 * 4, 256, 256);
  const QByteArray b = hdr.Bytes();
  // The file size is 54 + 262144 = 262198 = 0x00040036, stored little-endian at bytes 2 to 5.
  EXPECT_EQ(b.mid(2, 4), Bytes({0x36, 0x00, 0x04, 0x00}));  // 54 + 262144
  // Width and height are both 256 = 0x100, stored little-endian at bytes 18 and 22.
  EXPECT_EQ(b.mid(18, 8), Bytes({0, 1, 0, 0, 0, 1, 0, 0}));
}

TEST(FramePicture, EncodesHeaderThenUnpaddedRows) {
  const QByteArray pixels = Bytes({1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255});
  // The pixel bytes follow the header unchanged, with no reordering.
  EXPECT_EQ(FramePic_Encode(2, 2, pixels), TwoByTwoHeader() + pixels);

  // Odd widths have no padding: 3 x 1 gives 12 pixel bytes.
  const QByteArray row = Bytes({1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255});
  EXPECT_EQ(FramePic_Encode(3, 1, row).size(), 54 + 12);

  // 15 bytes is one short of 2 x 2 x 4, and a zero width is refused; both give an empty result.
  EXPECT_TRUE(FramePic_Encode(2, 2, pixels.left(15)).isEmpty());
  EXPECT_TRUE(FramePic_Encode(0, 2, QByteArray()).isEmpty());
}

TEST(FramePicture, DecodeReadsBackWhatEncodeWrote) {
  // The last pixel's alpha is 0, which shows that alpha is read back as stored and not forced.
  const QByteArray pixels = Bytes({1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 0});
  FramePicture pic;
  QString error;
  ASSERT_TRUE(FramePic_Decode(FramePic_Encode(2, 2, pixels), &pic, &error)) << error.toStdString();
  EXPECT_EQ(pic.width, 2);
  EXPECT_EQ(pic.height, 2);
  EXPECT_EQ(pic.PixelsAt, 54);
  EXPECT_EQ(pic.Pixels, pixels);
}

TEST(FramePicture, BrokenPicturesFailCleanly) {
  // with32 and with16 each patch one little-endian field at a byte offset of an otherwise valid
  // picture. The offsets used below are 10 for the data offset, 18 for width, 22 for height, 28
  // for bits per pixel and 30 for compression.
  const QByteArray good = FramePic_Encode(2, 2, QByteArray(16, '\x7f'));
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
  for (const auto& c : cases) {
    FramePicture pic;
    QString error;
    EXPECT_FALSE(FramePic_Decode(c.data, &pic, &error)) << c.what;
    EXPECT_FALSE(error.isEmpty()) << c.what;
  }
}

class BlendAlphaTest : public ::testing::Test {
 protected:
  // The tables are rebuilt before and after each test, because SumIsCappedAt255 overwrites entries
  // and later tests must see the built values.
  void SetUp() override { Build_BlendTables(); }
  void TearDown() override { Build_BlendTables(); }
};

TEST_F(BlendAlphaTest, WeighsTheFirstColourByAlphaAndTheSecondByItsInverse) {
  const struct {
    int32_t a, c1, c2, expected;
  } cases[] = {
      {255, 40, 99, 40},    // full alpha: the first colour
      {0, 40, 99, 99},      // no alpha: the second colour
      {128, 100, 8, 54},    // 50 + 4
      {128, 50, 9, 29},     // 25 + 4
      {128, 0, 15, 7},      // 0 + round(7.47)
      {1, 128, 0, 1},       // 0.502 rounds up
      {255, 255, 255, 255},
      {0, 0, 0, 0},
      {300, 40, 99, 40},    // arguments are kept within 0-255
      {-5, 40, 99, 99},
      {128, 999, -3, 128},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Blend_Alpha(c.a, c.c1, c.c2), c.expected) << c.a << " " << c.c1 << " " << c.c2;
}

TEST_F(BlendAlphaTest, SumIsCappedAt255) {
  // Planting 200 and 100 in the two tables makes a raw sum of 300. That shows the result is capped
  // at 255 and not wrapped.
  AlphaMulTab[200][250] = 200;
  InvAlphaMulTab[200][250] = 100;
  EXPECT_EQ(Blend_Alpha(200, 250, 250), 255);
}

// A count that is a multiple of ten, 0 included, grows every list to count + 13 if that is larger.
// For example, 10 from 13 gives 23, and 100 from 43 gives 113. Other counts, negative counts and
// lists already that long are left as they are.
TEST(PicRecGrow, GrowsAtMultiplesOfTenKeepingContents) {
  const struct {
    int32_t count;
    qsizetype before, after;
  } cases[] = {
      {0, 0, 13},  {1, 13, 13},  {9, 13, 13},  {10, 13, 23}, {10, 0, 23},
      {11, 23, 23}, {20, 23, 33}, {15, 23, 23}, {30, 33, 43}, {100, 43, 113},
      // Lists never shrink, and a negative count changes nothing.
      {10, 40, 40}, {0, 20, 20}, {-10, 0, 0},  {-3, 5, 5},
  };
  for (const auto& c : cases) {
    PictureRecord rec;
    rec.targetBoxes.resize(c.before);
    rec.dayNames.resize(c.before);
    rec.alphaNames.resize(c.before);
    rec.nightNames.resize(c.before);
    rec.nightAlphaNames.resize(c.before);
    // Entry 3 of every list is marked, so growth can be shown to keep the existing contents.
    if (c.before > 3) {
      rec.dayNames[3] = QStringLiteral("day");
      rec.alphaNames[3] = QStringLiteral("alpha");
      rec.nightNames[3] = QStringLiteral("night");
      rec.nightAlphaNames[3] = QStringLiteral("nightalpha");
      rec.targetBoxes[3].left = 42;
    }
    PicRec_Grow(rec, c.count);
    EXPECT_EQ(rec.targetBoxes.size(), c.after) << c.count << " " << c.before;
    EXPECT_EQ(rec.dayNames.size(), c.after) << c.count << " " << c.before;
    EXPECT_EQ(rec.alphaNames.size(), c.after) << c.count << " " << c.before;
    EXPECT_EQ(rec.nightNames.size(), c.after) << c.count << " " << c.before;
    EXPECT_EQ(rec.nightAlphaNames.size(), c.after) << c.count << " " << c.before;
    if (c.before > 3) {
      EXPECT_EQ(rec.dayNames[3], "day");
      EXPECT_EQ(rec.alphaNames[3], "alpha");
      EXPECT_EQ(rec.nightNames[3], "night");
      EXPECT_EQ(rec.nightAlphaNames[3], "nightalpha");
      EXPECT_EQ(rec.targetBoxes[3].left, 42);
    }
  }
}

// Calling with each count before writing that entry stays in range. At 10 the size becomes 23,
// which covers entries 10 to 19 until 20 grows it to 33.
TEST(PicRecGrow, KeepsRoomForTheNextEntryWhenCalledWithTheCount) {
  PictureRecord rec;
  for (int32_t n = 0; n < 95; ++n) {
    PicRec_Grow(rec, n);
    ASSERT_GT(rec.dayNames.size(), n) << n;
    rec.dayNames[n] = QString::number(n);
  }
  for (int32_t n = 0; n < 95; ++n) EXPECT_EQ(rec.dayNames[n], QString::number(n));
}

}  // namespace

}  // namespace roz
