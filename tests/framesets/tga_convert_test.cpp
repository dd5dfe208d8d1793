/*
 * Tests the conversion of TGA renders into a frame set's BMP and NAL pictures, and the night
 * compositing that follows. The ConvertRenderTest fixture writes each render into a temp folder
 * and counts it into a shadow record the way the intake does. It then calls convertRender with the
 * set, that record and a cache kept for the whole test, and checks the bytes in the set's folder
 * and the fields of its picture records. Night targets are composed once their pair is complete,
 * in either arrival order. composeNightTarget is also called directly for its failure cases.
 */
#include "framesets/intake/tga_convert.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "framesets/model/box_geometry.h"
#include "framesets/model/picture_record_growth.h"
#include "support/named_pipe.h"
#include "support/row_name.h"
#include "tga_fixture.h"

namespace roz {

namespace {

using tgafix::Bytes;
using tgafix::Packet;
using tgafix::Pixel;

// The 54-byte header every 2 x 2 output shares: 'BM', a file size of 70 (54 + 16 pixel bytes),
// pixel data at offset 54, a 40-byte info header, width and height 2, one plane and 32 bits per
// pixel; outputs are compared as this plus their pixel bytes.
QByteArray Header2x2() {
  return Bytes({'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1,
                0,   32,  0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

// The night render paired with tgafix::TwoByTwo: opaque colour, a
// half-transparent run across the row end, and an empty pixel.
QByteArray NightTwoByTwo(uint8_t attributesType) {
  // In file order (bottom row first) the pixels are (40, 80, 120, 255), then (100, 50, 0, 128)
  // twice, then transparent black, in the blue, green, red, alpha order of tgafix::Pixel.
  return tgafix::Render(2, 2,
                        {{false, 1, {{40, 80, 120, 255}}}, {true, 2, {{100, 50, 0, 128}}}, {false, 1, {{0, 0, 0, 0}}}},
                        attributesType);
}

// gtest builds a fresh fixture for each test, so runs_ starts at 0 and the first SetUp makes
// run1/temp and run1/Fountain; FailedWritesAreReported rebuilds that run1 path by hand.
class ConvertRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    set_ = FrameSet();
    // Each (re)start gets fresh folders, so that loops over cases start clean.
    const QString run = QStringLiteral("run%1/").arg(++runs_);
    ASSERT_TRUE(QDir(dir_.path()).mkpath(run + "temp"));
    ASSERT_TRUE(QDir(dir_.path()).mkpath(run + "Fountain"));
    temp_ = dir_.filePath(run + "temp");
    set_.folder = dir_.filePath(run + "Fountain");
    set_.modelName = QStringLiteral("Fountain");
    // Two records, so a test can convert into picIdx 1 while index 2 lies past the lists for
    // BadCallsFail; set_.pics and counted_ keep the same length so counted_[picIdx] pairs with
    // set_.pics[picIdx].
    set_.pics.resize(2);
    counted_ = QVector<PictureRecord>(2);
    for (int i = 0; i < 2; ++i) {
      growPictureRecord(set_.pics[i], 0);
      growPictureRecord(counted_[i], 0);
    }
  }

  // Puts the render into the temp folder, counts it as the intake
  // does and converts it.
  TgaConvertResult Convert(const QString& name, const QByteArray& tga, int32_t frame, int32_t zoom, int32_t view,
                           bool night, int32_t picIdx = 0) {
    QFile f(QDir(temp_).filePath(name));
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tga);
    f.close();
    // The frame, zoom and view of the key name the output files, whatever the render's own name
    // says; a target count of 1 on exactly one side marks it day or night, and BadCallsFail shows
    // that both or neither is refused.
    PictureRecord key;
    key.frame = frame;
    key.zoom = zoom;
    key.view = view;
    (night ? key.nightTargetCount : key.targetCount) = 1;
    // Counting happens render by render, just before each conversion, so counted_ holds only the
    // renders seen so far; in the pairs test this keeps target 00 of the second record from being
    // composed early.
    countRender(counted_[picIdx], set_.pics[picIdx], name, night);
    // recent_ persists across every Convert call in one test, standing for the conversions of a
    // single intake.
    return convertRender(set_, temp_, picIdx, name, key, counted_[picIdx], recent_);
  }

  QByteArray ReadActive(const QString& name) {
    QFile f(QDir(set_.folder).filePath(name));
    // An absent or unreadable file reads as empty, so a byte comparison fails with a diff instead
    // of stopping the test.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
  }
  QStringList ActiveFiles() { return QDir(set_.folder).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir dir_;
  QString temp_;                    // the BAT's temp folder the renders lie in
  FrameSet set_;                    // the set the renders are converted into
  DayPictureCache recent_;          // the conversions of one intake
  QVector<PictureRecord> counted_;  // the renders counted as the intake counts them
  // Counts SetUp calls on this instance, giving each call its own runN folders.
  int runs_ = 0;
};

// The content box the conversion records, over the mask rows it scans.
TEST(TgaConvertContentBox, FindsTheEdgesOfTheColouredPixels) {
  // 5 x 4 pictures, rows stored bottom-up; (x, y) counts y from the top.
  const struct {
    const char* what;
    std::vector<std::array<int, 2>> pixels;
    int left, top, right, bottom;
  } cases[] = {
      {"black", {}, -1, -1, -1, -1},
      {"one pixel", {{{2, 1}}}, 2, 1, 2, 1},
      {"top-left corner", {{{0, 0}}}, 0, 0, 0, 0},
      {"bottom-right corner", {{{4, 3}}}, 4, 3, 4, 3},
      {"two pixels", {{{1, 3}}, {{3, 0}}}, 1, 0, 3, 3},
      {"a row", {{{0, 2}}, {{1, 2}}, {{4, 2}}}, 0, 2, 4, 2},
  };
  for (const auto& c : cases) {
    // 80 zero bytes: 20 pixels of 4 bytes each.
    QByteArray rows(5 * 4 * 4, '\0');
    // Alpha alone is not content.
    for (int i = 3; i < rows.size(); i += 4) rows[i] = char(255);
    // Sets byte 1 of the pixel, not its alpha byte, to 1; the row is 3 - y because rows are stored
    // bottom-up, so (2, 1) lands at ((3 - 1) * 5 + 2) * 4 + 1 = 49.
    for (const auto& p : c.pixels) rows[((3 - p[1]) * 5 + p[0]) * 4 + 1] = 1;
    PixelBox box;
    // The scan succeeds even for the black case; an empty box has all four edges at -1.
    EXPECT_TRUE(scanPictureBox(rows, 4, 5, box)) << c.what;
    EXPECT_EQ(box.left, c.left) << c.what;
    EXPECT_EQ(box.top, c.top) << c.what;
    EXPECT_EQ(box.right, c.right) << c.what;
    EXPECT_EQ(box.bottom, c.bottom) << c.what;
  }
}

// Target 03 of frame 12; outputs carry the 03 as their DT03, DA03, NT03 or NA03 suffix, and the
// night render differs only by its Night_ part.
const QString kDayName = QStringLiteral("Render03_000012_3E.TGA");
const QString kNightName = QStringLiteral("Render03_000012_Night_3E.TGA");

TEST_F(ConvertRenderTest, PreMultipliedDayRenderGivesColourAndAlphaAsGrey) {
  // Key frame 12, zoom 2 and view 0 give the 000012_Z3S part of the names below; attributes 4
  // marks the render pre-multiplied.
  const TgaConvertResult r = Convert(kDayName, tgafix::TwoByTwo(4), 12, 2, 0, false);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // Colour bytes pass through in file order with alpha set to 255, including those of the alpha-0
  // pixel (5, 0, 0).
  EXPECT_EQ(ReadActive("Fountain_000012_Z3S_DT03.BMP"), Header2x2() + Bytes({200, 100, 50, 255, 10, 20, 30, 255,  //
                                                                             10, 20, 30, 255, 5, 0, 0, 255}));
  // Colour with alpha 0 is black in the alpha picture.
  EXPECT_EQ(ReadActive("Fountain_000012_Z3S_DA03.BMP"), Header2x2() + Bytes({255, 255, 255, 255, 128, 128, 128, 255,  //
                                                                             128, 128, 128, 255, 0, 0, 0, 255}));
  // Only the two day pictures are written; sorted by name, DA comes before DT.
  EXPECT_EQ(ActiveFiles(), QStringList({"Fountain_000012_Z3S_DA03.BMP", "Fountain_000012_Z3S_DT03.BMP"}));

  const PictureRecord& rec = set_.pics[0];
  EXPECT_EQ(rec.targetCount, 1);
  EXPECT_EQ(rec.nightTargetCount, 0);
  EXPECT_EQ(rec.dayNames[0], "Fountain_000012_Z3S_DT03.BMP");
  EXPECT_EQ(rec.alphaNames[0], "Fountain_000012_Z3S_DA03.BMP");
  EXPECT_EQ(rec.pictureSize.height, 2);
  EXPECT_EQ(rec.pictureSize.width, 2);
  // The box spans the whole picture although the top-right pixel has alpha 0: the bottom row's two
  // opaque pixels cover columns 0 and 1, and the top row's run pixel covers row 0.
  EXPECT_EQ(rec.targetBoxes[0].left, 0);
  EXPECT_EQ(rec.targetBoxes[0].top, 0);
  EXPECT_EQ(rec.targetBoxes[0].right, 1);
  EXPECT_EQ(rec.targetBoxes[0].bottom, 1);
}

TEST_F(ConvertRenderTest, DayRenderNotPreMultipliedGivesWhiteWhereverThereIsColour) {
  ASSERT_TRUE(Convert(kDayName, tgafix::TwoByTwo(0), 12, 2, 0, false).ok);
  EXPECT_EQ(ReadActive("Fountain_000012_Z3S_DT03.BMP"), Header2x2() + Bytes({200, 100, 50, 255, 10, 20, 30, 255,  //
                                                                             10, 20, 30, 255, 5, 0, 0, 255}));
  // In this straight render every pixel has some colour, (5, 0, 0) included, so all 16 alpha bytes
  // are white.
  EXPECT_EQ(ReadActive("Fountain_000012_Z3S_DA03.BMP"), Header2x2() + QByteArray(16, '\xff'));
}

// The TGA's attribute bits: 4 for a pre-multiplied render, 0 for a straight one.
struct AttributesRow {
  const char* name;
  uint8_t attributes;
};

// Inherits the fixture's SetUp, so each parameter row gets fresh folders too.
class NightRenderTest : public ConvertRenderTest, public testing::WithParamInterface<AttributesRow> {};

TEST_P(NightRenderTest, GivesColourAndAlphaAsGreyEitherWay) {
  {
    // Both attribute types must give the same night pictures, with the alpha-0 pixel opaque black
    // in NT and black in the .NAL alpha picture.
    const TgaConvertResult r = Convert(kNightName, NightTwoByTwo(GetParam().attributes), 12, 2, 0, true);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(ReadActive("Fountain_000012_Z3S_NT03.BMP"), Header2x2() + Bytes({40, 80, 120, 255, 100, 50, 0, 255,  //
                                                                               100, 50, 0, 255, 0, 0, 0, 255}));
    EXPECT_EQ(ReadActive("Fountain_000012_Z3S_NA03.NAL"),
              Header2x2() + Bytes({255, 255, 255, 255, 128, 128, 128, 255,  //
                                   128, 128, 128, 255, 0, 0, 0, 255}));
    const PictureRecord& rec = set_.pics[0];
    EXPECT_EQ(rec.nightTargetCount, 1);
    EXPECT_EQ(rec.targetCount, 0);
    EXPECT_EQ(rec.nightNames[0], "Fountain_000012_Z3S_NT03.BMP");
    EXPECT_EQ(rec.nightAlphaNames[0], "Fountain_000012_Z3S_NA03.NAL");
    EXPECT_EQ(rec.pictureSize.width, 0);  // only day renders give the size
  }
}

// Runs the night test once with straight (0) and once with pre-multiplied (4) renders.
INSTANTIATE_TEST_SUITE_P(Attributes, NightRenderTest,
                         testing::Values(AttributesRow{"straight", 0}, AttributesRow{"pre-multiplied", 4}),
                         test::RowName());

struct ArrivalRow {
  const char* name;
  bool nightFirst;
};

class NightComposeTest : public ConvertRenderTest, public testing::WithParamInterface<ArrivalRow> {};

// In either arrival order the pair is composed once it is complete.
TEST_P(NightComposeTest, NightPictureIsComposedOverTheDarkenedDayPicture) {
  // With nightFirst the night render is converted before the day one; the expected bytes are the
  // same both ways, so compositing waits for whichever render completes the pair.
  const bool nightFirst = GetParam().nightFirst;
  {
    if (nightFirst) {
      ASSERT_TRUE(Convert(kNightName, NightTwoByTwo(4), 12, 2, 0, true).ok);
    }
    ASSERT_TRUE(Convert(kDayName, tgafix::TwoByTwo(4), 12, 2, 0, false).ok);
    if (!nightFirst) {
      ASSERT_TRUE(Convert(kNightName, NightTwoByTwo(4), 12, 2, 0, true).ok);
    }

    // a = 255: the night colour; a = 128: 50 + 4, 25 + 4, 0 + 7 over the day
    // (10, 20, 30) darkened to (8, 9, 15); a = 0: the day (5, 0, 0) darkened.
    EXPECT_EQ(ReadActive("Fountain_000012_Z3S_NT03.BMP"), Header2x2() + Bytes({40, 80, 120, 255, 54, 29, 7, 255,  //
                                                                               54, 29, 7, 255, 4, 0, 0, 255}))
        << nightFirst;
    // The day colour and the night alpha stay as written.
    EXPECT_EQ(ReadActive("Fountain_000012_Z3S_DT03.BMP"), Header2x2() + Bytes({200, 100, 50, 255, 10, 20, 30, 255,  //
                                                                               10, 20, 30, 255, 5, 0, 0, 255}));
    EXPECT_EQ(ReadActive("Fountain_000012_Z3S_NA03.NAL"),
              Header2x2() + Bytes({255, 255, 255, 255, 128, 128, 128, 255,  //
                                   128, 128, 128, 255, 0, 0, 0, 255}));
  }
}

INSTANTIATE_TEST_SUITE_P(Arrival, NightComposeTest,
                         testing::Values(ArrivalRow{"day first", false}, ArrivalRow{"night first", true}),
                         test::RowName());

TEST_F(ConvertRenderTest, DarkenedDayUsesTheThreeChannelFactors) {
  // Night alpha 0 everywhere: the night picture becomes the darkened day.
  ASSERT_TRUE(
      Convert(kDayName, tgafix::Render(2, 1, {{false, 2, {{255, 255, 255, 9}, {200, 100, 50, 9}}}}, 4), 1, 0, 0, false)
          .ok);
  // A run of two transparent pixels, so only the darkened day shows. The same factors applied to
  // the day (10, 20, 30) of NightComposeTest give 7.5, 9.4 and 15.1, rounded to its 8, 9 and 15.
  ASSERT_TRUE(Convert(kNightName, tgafix::Render(2, 1, {{true, 2, {{0, 0, 0, 0}}}}, 4), 1, 0, 0, true).ok);
  const QByteArray nt = ReadActive("Fountain_000001_Z1S_NT03.BMP");
  // 54 header bytes plus a 2 x 1 picture of 4-byte pixels.
  ASSERT_EQ(nt.size(), 54 + 8);
  // 255 x (0.752941, 0.470588, 0.501961) and 200, 100, 50 likewise.
  EXPECT_EQ(nt.mid(54), Bytes({192, 120, 128, 255, 151, 47, 25, 255}));
}

TEST_F(ConvertRenderTest, TargetsInPairsAreEachComposedButOnlyCompletingPairsCount) {
  auto name = [](const char* target, bool night) {
    return QStringLiteral("Render%1_000000_%2Z1E.TGA")
        .arg(QLatin1String(target), night ? QStringLiteral("Night_") : QString());
  };
  const QByteArray day = tgafix::Render(1, 1, {{false, 1, {{100, 100, 100, 255}}}}, 4);
  const QByteArray nightRender = tgafix::Render(1, 1, {{false, 1, {{0, 0, 0, 0}}}}, 4);
  // Day, night, day, night: both targets composed (night becomes dark day).
  ASSERT_TRUE(Convert(name("00", false), day, 0, 0, 1, false).ok);
  ASSERT_TRUE(Convert(name("00", true), nightRender, 0, 0, 1, true).ok);
  ASSERT_TRUE(Convert(name("01", false), day, 0, 0, 1, false).ok);
  ASSERT_TRUE(Convert(name("01", true), nightRender, 0, 0, 1, true).ok);
  // The darkened opaque day: 100 times 0.752941, 0.470588 and 0.501961 rounds to 75, 47 and 50.
  const QByteArray composed = Bytes({75, 47, 50, 255});
  EXPECT_EQ(ReadActive("Fountain_000000_Z1E_NT00.BMP").mid(54), composed);
  EXPECT_EQ(ReadActive("Fountain_000000_Z1E_NT01.BMP").mid(54), composed);
  EXPECT_EQ(set_.pics[0].targetCount, 2);
  EXPECT_EQ(set_.pics[0].nightTargetCount, 2);
  EXPECT_EQ(set_.pics[0].dayNames[1], "Fountain_000000_Z1E_DT01.BMP");
  EXPECT_EQ(set_.pics[0].nightAlphaNames[1], "Fountain_000000_Z1E_NA01.NAL");

  // Day, day, night, night in another record: only the last target is
  // composed, when its night render completes the counts.
  ASSERT_TRUE(Convert(name("00", false), day, 1, 0, 1, false, 1).ok);
  ASSERT_TRUE(Convert(name("01", false), day, 1, 0, 1, false, 1).ok);
  // Both days were counted first, so night 00 arrives with totals of 2 days and 1 night and is
  // only converted; night 01 brings them to 2 and 2, and only target 01 is composed.
  ASSERT_TRUE(Convert(name("00", true), nightRender, 1, 0, 1, true, 1).ok);
  ASSERT_TRUE(Convert(name("01", true), nightRender, 1, 0, 1, true, 1).ok);
  // Left uncomposed, NT00 keeps the converted night colour: transparent black with alpha set to
  // 255.
  EXPECT_EQ(ReadActive("Fountain_000001_Z1E_NT00.BMP").mid(54), Bytes({0, 0, 0, 255}));
  EXPECT_EQ(ReadActive("Fountain_000001_Z1E_NT01.BMP").mid(54), composed);
}

struct ContentBoxRow {
  const char* name;
  uint8_t attributes;
  int left, top, right, bottom;
};

class ContentBoxTest : public ConvertRenderTest, public testing::WithParamInterface<ContentBoxRow> {};

TEST_P(ContentBoxTest, CoversTheMaskNotTheRawColour) {
  // 4 x 3, rows bottom-up. Bottom row: colour at x = 3 but alpha 0. Middle
  // row: content at x = 1. Top row: alpha without colour at x = 0.
  const std::vector<Packet> packets = {
      {true, 3, {{0, 0, 0, 0}}},    {false, 1, {{9, 9, 9, 0}}},     // bottom row
      {true, 1, {{0, 0, 0, 0}}},    {false, 1, {{0, 50, 0, 200}}},  // middle row
      {true, 2, {{0, 0, 0, 0}}},                                    //
      {false, 1, {{0, 0, 0, 255}}}, {true, 3, {{0, 0, 0, 0}}},      // top row
  };
  const ContentBoxRow& c = GetParam();
  {
    // Counting y from the top, the alpha-200 pixel sits at (1, 1) and the alpha-0 colour at (3,
    // 2); the opaque black pixel at (0, 0) never counts, since alpha alone is not content.
    ASSERT_TRUE(Convert(kDayName, tgafix::Render(4, 3, packets, c.attributes), 12, 2, 0, false).ok);
    const PixelBox& box = set_.pics[0].targetBoxes[0];
    EXPECT_EQ(box.left, c.left) << int(c.attributes);
    EXPECT_EQ(box.top, c.top) << int(c.attributes);
    EXPECT_EQ(box.right, c.right) << int(c.attributes);
    EXPECT_EQ(box.bottom, c.bottom) << int(c.attributes);
    EXPECT_EQ(set_.pics[0].pictureSize.height, 3);
    EXPECT_EQ(set_.pics[0].pictureSize.width, 4);
  }
}

// Pre-multiplied, only (1, 1) remains in the mask; straight, (3, 2) joins it and widens the box to
// right 3, bottom 2.
INSTANTIATE_TEST_SUITE_P(Attributes, ContentBoxTest,
                         testing::Values(
                             // pre-multiplied: the alpha-0 pixel is black in the mask
                             ContentBoxRow{"pre-multiplied", 4, 1, 1, 1, 1},
                             // else every pixel with colour counts
                             ContentBoxRow{"straight", 0, 1, 1, 3, 2}),
                         test::RowName());

TEST_F(ConvertRenderTest, BlackRenderGivesBlackAlphaAndAnEmptyBox) {
  // One run of six opaque black pixels fills the 3 x 2 picture.
  ASSERT_TRUE(Convert(kDayName, tgafix::Render(3, 2, {{true, 6, {{0, 0, 0, 255}}}}, 4), 12, 2, 0, false).ok);
  const QByteArray blackOpaque =
      Bytes({0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
  EXPECT_EQ(ReadActive("Fountain_000012_Z3S_DT03.BMP").mid(54), blackOpaque);
  // Opaque alpha with no colour does not make the alpha picture white; it stays black, matching
  // the content scan.
  EXPECT_EQ(ReadActive("Fountain_000012_Z3S_DA03.BMP").mid(54), blackOpaque);
  const PixelBox& box = set_.pics[0].targetBoxes[0];
  EXPECT_EQ(box.left, -1);
  EXPECT_EQ(box.top, -1);
  EXPECT_EQ(box.right, -1);
  EXPECT_EQ(box.bottom, -1);
  // isEmpty agrees with the all -1 edges.
  EXPECT_TRUE(box.isEmpty());
}

TEST_F(ConvertRenderTest, ExtraEntryAndViewLettersNameTheFiles) {
  // Frame -1 is the extra entry; with zoom 4 and view 3 the names take the extra entry's text and
  // Z5W, and Render00 gives target 00.
  ASSERT_TRUE(Convert("Render00_CGF____5N.TGA", tgafix::TwoByTwo(4), -1, 4, 3, false).ok);
  ASSERT_TRUE(Convert("Render00_CGF____Night_5N.TGA", NightTwoByTwo(4), -1, 4, 3, true).ok);
  EXPECT_EQ(ActiveFiles(), QStringList({"Fountain_CGF____Z5W_DA00.BMP", "Fountain_CGF____Z5W_DT00.BMP",
                                        "Fountain_CGF____Z5W_NA00.NAL", "Fountain_CGF____Z5W_NT00.BMP"}));
}

struct BrokenRenderRow {
  const char* name;
  QByteArray (*tga)();
};

class BrokenRenderTest : public ConvertRenderTest, public testing::WithParamInterface<BrokenRenderRow> {};

TEST_P(BrokenRenderTest, FailsAndLeavesRecordAndFolderAlone) {
  const char* what = GetParam().name;
  {
    // Each broken render goes through the same day conversion, and none may write files or touch
    // the record.
    const TgaConvertResult r = Convert(kDayName, GetParam().tga(), 12, 2, 0, false);
    EXPECT_FALSE(r.ok) << what;
    // The error must carry the render's name.
    EXPECT_TRUE(r.error.contains(kDayName)) << what << ": " << r.error.toStdString();
    EXPECT_TRUE(ActiveFiles().isEmpty()) << what;
    EXPECT_EQ(set_.pics[0].targetCount, 0) << what;
    EXPECT_TRUE(set_.pics[0].dayNames[0].isEmpty()) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Renders, BrokenRenderTest,
                         testing::Values(BrokenRenderRow{"empty", [] { return QByteArray(); }},
                                         BrokenRenderRow{"truncated",
                                                         [] {
                                                           QByteArray cut = tgafix::TwoByTwo(4);
                                                           // TwoByTwo ends with a 495-byte extension area and a
                                                           // 26-byte footer, so cutting 30 bytes removes the
                                                           // footer and the last 4 bytes of the extension area.
                                                           cut.chop(30);
                                                           return cut;
                                                         }},
                                         BrokenRenderRow{"zero size",
                                                         [] {
                                                           // A 0 x 0 header followed by a packet.
                                                           return tgafix::Render(0, 0, {{true, 1, {{1, 1, 1, 1}}}}, 4);
                                                         }},
                                         BrokenRenderRow{"run past the pixels",
                                                         [] {
                                                           // A run of 8 pixels into a picture that holds only
                                                           // 4.
                                                           return tgafix::Render(2, 2, {{true, 8, {{1, 1, 1, 1}}}}, 4);
                                                         }}),
                         test::RowName());

// A valid render is written first, so each failure comes from the call's arguments rather than
// from the file.
TEST_F(ConvertRenderTest, BadCallsFail) {
  QFile f(QDir(temp_).filePath(kDayName));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(tgafix::TwoByTwo(4));
  f.close();
  // The day cases only need the day count; frame, zoom and view keep their defaults.
  PictureRecord day;
  day.targetCount = 1;
  PictureRecord both = day;
  both.nightTargetCount = 1;
  PictureRecord neither;
  // Zoom 5 lies past the range the passing tests use, which ends at 4.
  PictureRecord badZoom = day;
  badZoom.zoom = 5;
  const struct {
    const char* what;
    int32_t picIdx;
    QString name;
    PictureRecord key;
  } cases[] = {
      {"record index past the lists", 2, kDayName, day},
      {"negative record index", -1, kDayName, day},
      {"missing render", 0, QStringLiteral("Render00_000000_1E.TGA"), day},
      {"name leading out of the temp folder", 0, QStringLiteral("../x/") + kDayName, day},
      {"key both day and night", 0, kDayName, both},
      {"key neither day nor night", 0, kDayName, neither},
      {"zoom out of range", 0, kDayName, badZoom},
  };
  for (const auto& c : cases) {
    // QVector::value returns a default record for indexes 2 and -1, so the shadow record can be
    // passed without going out of bounds; rejecting the index is left to convertRender.
    const TgaConvertResult r = convertRender(set_, temp_, c.picIdx, c.name, c.key, counted_.value(c.picIdx), recent_);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.error.isEmpty()) << c.what;
  }
  // No case may write a file or count a target.
  EXPECT_TRUE(ActiveFiles().isEmpty());
  EXPECT_EQ(set_.pics[0].targetCount, 0);
}

// A render that is a named pipe or a folder is refused at once, named, and
// never waited on.
TEST_F(ConvertRenderTest, ARenderThatIsNoRegularFileFailsNamingIt) {
  PictureRecord day;
  day.targetCount = 1;
  const QString path = QDir(temp_).filePath(kDayName);
  // Both kinds share one path, so each pass first clears whatever the previous pass made there.
  for (const char* kind : {"pipe", "folder"}) {
    SCOPED_TRACE(kind);
    QFile::remove(path);
    QDir(path).removeRecursively();
    // Opening a named pipe for reading blocks until a writer comes, so this case shows that the
    // conversion returns instead.
    ASSERT_TRUE(QByteArray(kind) == "pipe" ? test::makeNamedPipe(path) : QDir().mkpath(path));
    const TgaConvertResult r = convertRender(set_, temp_, 0, kDayName, day, counted_.value(0), recent_);
    EXPECT_FALSE(r.ok);
    const QString why = QByteArray(kind) == "pipe" ? QStringLiteral("it is a named pipe, not a regular file")
                                                   : QStringLiteral("it is a folder, not a file");
    // The message names the full path in the temp folder, not only the render's name.
    EXPECT_EQ(r.error, QStringLiteral("cannot open %1: %2").arg(path, why));
  }
  EXPECT_TRUE(ActiveFiles().isEmpty());
}

TEST_F(ConvertRenderTest, RecordWithoutRoomInItsListsStillTakesTheNames) {
  ASSERT_TRUE(Convert(kDayName, tgafix::TwoByTwo(4), 12, 2, 0, false).ok);
  // The caller forgot to make room for the second target.
  set_.pics[0].dayNames.resize(1);
  set_.pics[0].alphaNames.resize(1);
  set_.pics[0].targetBoxes.resize(1);
  // Render04 is the second day render counted, so it lands at index 1 of the shrunken lists, which
  // must grow again to hold it.
  ASSERT_TRUE(Convert(QStringLiteral("Render04_000012_3E.TGA"), tgafix::TwoByTwo(4), 12, 2, 0, false).ok);
  EXPECT_EQ(set_.pics[0].targetCount, 2);
  EXPECT_EQ(set_.pics[0].dayNames[1], "Fountain_000012_Z3S_DT04.BMP");
  EXPECT_EQ(set_.pics[0].targetBoxes[1].right, 1);
}

TEST_F(ConvertRenderTest, FailedWritesAreReported) {
  // The frame folder is a regular file.
  const QString plainFile = dir_.filePath("plain");
  QFile f(plainFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // With a plain file as the set's folder, no picture can be written.
  set_.folder = plainFile;
  TgaConvertResult r = Convert(kDayName, tgafix::TwoByTwo(4), 12, 2, 0, false);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_EQ(set_.pics[0].targetCount, 0);

  // A folder stands where the alpha picture goes.
  set_.folder = QFileInfo(plainFile).dir().filePath("run1/Fountain");
  // dir_.filePath("run1/Fountain") leads back to the folder SetUp made; a folder named like the DA
  // picture blocks only that path, and the record must still stay uncounted.
  ASSERT_TRUE(QDir(set_.folder).mkdir("Fountain_000012_Z3S_DA03.BMP"));
  r = Convert(kDayName, tgafix::TwoByTwo(4), 12, 2, 0, false);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(set_.pics[0].targetCount, 0);
}

TEST_F(ConvertRenderTest, CompositeOfPicturesOfDifferentSizesFails) {
  ASSERT_TRUE(Convert(kDayName, tgafix::TwoByTwo(4), 12, 2, 0, false).ok);
  // A 3 x 1 night render against the 2 x 2 day picture: the conversion writes NT, then compositing
  // fails on the size mismatch.
  const TgaConvertResult r =
      Convert(kNightName, tgafix::Render(3, 1, {{true, 3, {{1, 2, 3, 255}}}}, 4), 12, 2, 0, true);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.isEmpty());
  // The night picture stays as converted.
  EXPECT_EQ(ReadActive("Fountain_000012_Z3S_NT03.BMP").mid(54), Bytes({1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255}));
}

TEST_F(ConvertRenderTest, CompositeOfAMissingOrBrokenPictureFails) {
  ASSERT_TRUE(Convert(kDayName, tgafix::TwoByTwo(4), 12, 2, 0, false).ok);
  ASSERT_TRUE(Convert(kNightName, NightTwoByTwo(4), 12, 2, 0, true).ok);
  // The day picture cut short.
  QFile f(QDir(set_.folder).filePath("Fountain_000012_Z3S_DT03.BMP"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The header plus 5 bytes, short of the 16 pixel bytes a 2 x 2 picture needs.
  f.write(Header2x2() + QByteArray(5, '\0'));
  f.close();
  // The arguments are the record index, then the target index.
  EXPECT_FALSE(composeNightTarget(set_, 0, 0).ok);
  // No such target or record.
  EXPECT_FALSE(composeNightTarget(set_, 0, 40).ok);
  EXPECT_FALSE(composeNightTarget(set_, 0, 1).ok);  // names still empty
  EXPECT_FALSE(composeNightTarget(set_, 7, 0).ok);
  // The night alpha picture gone.
  ASSERT_TRUE(QFile::remove(QDir(set_.folder).filePath("Fountain_000012_Z3S_NA03.NAL")));
  EXPECT_FALSE(composeNightTarget(set_, 0, 0).ok);
}

}  // namespace

}  // namespace roz
